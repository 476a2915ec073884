#pragma once
// The desktop's registry of applications: which ones open files of a type, launching one with a
// file, and whether links of a scheme have a handler. The real one asks GIO; the shared registry is
// an empty one until the application installs the desktop's, so that no test ever starts a program.

#include <memory>
#include <string>
#include <vector>

namespace services {

struct RegisteredApplication {
    // The desktop's identifier ("org.gnome.eog.desktop") and the name it shows.
    std::string id;
    std::string name;
};

class ApplicationRegistry {
public:
    virtual ~ApplicationRegistry() = default;

    static std::shared_ptr<ApplicationRegistry> shared();
    // Null goes back to the empty registry.
    static void setShared(std::shared_ptr<ApplicationRegistry> registry);

    // The applications registered for a MIME type ("image/jpeg"); none for anything that is not one.
    virtual std::vector<RegisteredApplication> applicationsForType(const std::string& /*mimeType*/) { return {}; }
    // Starts the application with the file as its only document; false with the reason in error.
    virtual bool open(const std::string& applicationId, const std::string& /*path*/, std::string& error) {
        error = "no application is registered under " + applicationId;
        return false;
    }
    // Whether some application takes links of the scheme ("sms").
    virtual bool handlesScheme(const std::string& /*scheme*/) { return false; }
};

// GIO's application registry, read afresh on every question so that an application installed while
// this one runs is offered.
class GioApplicationRegistry : public ApplicationRegistry {
public:
    std::vector<RegisteredApplication> applicationsForType(const std::string& mimeType) override;
    bool open(const std::string& applicationId, const std::string& path, std::string& error) override;
    bool handlesScheme(const std::string& scheme) override;
};

} // namespace services
