#pragma once
// A shared library opened when it is first needed rather than with the program. The sound mixer with
// its decoders, and the place's libraries with their network stack, bring some forty further
// libraries each; loaded with the program they cost every start a good part of its time, though
// most runs never play a sound or ask for a place.

#include <string>

namespace foundation {

class LoadedLibrary {
public:
    // Opens the library by its file name ("libSDL2_mixer-2.0.so.0"); it stays open for the process.
    explicit LoadedLibrary(const char* fileName);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Points function at the library's function of that name. A library that lacks one is not used.
    template <class Function> void bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(symbol(name));
    }
    // Whether the library was opened and had every function bound so far.
    bool usable() const { return mUsable; }
    // Why it is not, for a message.
    const std::string& error() const { return mError; }

private:
    void* symbol(const char* name);

    void* mHandle = nullptr;
    bool mUsable = false;
    std::string mError;
};

} // namespace foundation
