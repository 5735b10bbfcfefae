#include "platform/shared_libraries.h"

#include <dlfcn.h>

namespace platform {

bool SharedLibraries::open(std::initializer_list<const char*> sonames)
{
    for (const char* soname : sonames) {
        void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return false;
        handles_.push_back(handle);
    }
    return true;
}

void* SharedLibraries::find(const char* name) const
{
    for (void* handle : handles_)
        if (void* found = dlsym(handle, name))
            return found;
    return nullptr;
}

} // namespace platform
