#include "platform/foundation/LoadedLibrary.h"

#include <dlfcn.h>

namespace foundation {

LoadedLibrary::LoadedLibrary(const char* fileName) {
    // Its own symbols stay its own: nothing else in the process binds to them by accident.
    mHandle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    mUsable = mHandle != nullptr;
    if (!mHandle) {
        const char* why = dlerror();
        mError = why ? why : std::string("cannot open ") + fileName;
    }
}

void* LoadedLibrary::symbol(const char* name) {
    if (!mHandle)
        return nullptr;
    dlerror();
    void* found = dlsym(mHandle, name);
    if (!found && mUsable) {
        mUsable = false;
        mError = std::string("no function ") + name;
    }
    return found;
}

} // namespace foundation
