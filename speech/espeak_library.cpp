#include "speech/espeak_library.h"

#include <dlfcn.h>
#include <mutex>

namespace {

// The soname of the ABI the headers describe (Debian's libespeak-ng1).
const char kLibrary[] = "libespeak-ng.so.1";

const EspeakLibrary* load()
{
    // Kept open for the life of the process: the library is terminated by an exit handler.
    void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static EspeakLibrary library;
    bool complete = true;
#define ORVANTA_ESPEAK_RESOLVE(name)                                                                                   \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name));                                     \
    complete = complete && library.name;
    ORVANTA_ESPEAK_FUNCTIONS(ORVANTA_ESPEAK_RESOLVE)
#undef ORVANTA_ESPEAK_RESOLVE
    return complete ? &library : nullptr;
}

} // namespace

const EspeakLibrary* espeakLibrary()
{
    static std::once_flag once;
    static const EspeakLibrary* library = nullptr;
    std::call_once(once, [] { library = load(); });
    return library;
}
