#pragma once
// The general pasteboard that copy, cut and paste go through. It keeps its text in memory unless a
// front end installs a backend that reaches the desktop's clipboard.

#include <memory>
#include <string>

namespace ui {

class PasteboardBackend {
public:
    virtual ~PasteboardBackend() = default;
    virtual std::string string() const = 0;
    virtual void setString(const std::string& utf8) = 0;
};

class Pasteboard {
public:
    // Made on first use; foundation::resetSharedInstances() gives tests a fresh, empty one.
    static Pasteboard& general();

    std::string string() const;
    void setString(const std::string& utf8);
    bool hasString() const { return !string().empty(); }

    // Null goes back to keeping the text in memory.
    void setBackend(std::shared_ptr<PasteboardBackend> backend) { mBackend = std::move(backend); }

private:
    std::shared_ptr<PasteboardBackend> mBackend;
    std::string mString;
};

} // namespace ui
