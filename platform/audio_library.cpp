#include "platform/audio_library.h"

#include <dlfcn.h>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

// The sonames of the ABI the headers describe (Debian's libsdl2-2.0-0, libsdl2-mixer-2.0-0,
// libfluidsynth3, libsndfile1). FluidSynth needs libsndfile itself, so opening it loads
// nothing more; it decodes the compressed anthems in pieces (sound_decode.h).
const char* const kLibraries[] = {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libfluidsynth.so.3",
                                  "libsndfile.so.1"};
constexpr int kLibraryCount = int(std::size(kLibraries));

// Looks a function up in any of the opened libraries.
template <typename Pointer>
bool resolve(Pointer& pointer, const char* name, void* const (&handles)[kLibraryCount])
{
    for (void* handle : handles) {
        if (void* found = dlsym(handle, name)) {
            pointer = reinterpret_cast<Pointer>(found);
            return true;
        }
    }
    return false;
}

void setHints(const AudioLibrary& sdl)
{
    // SDL would otherwise turn SIGTERM and SIGINT into quit events nobody reads, and the
    // game could not be stopped from outside.
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name sound servers show for the program's audio streams.
    sdl.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orvanta");
}

const AudioLibrary* load()
{
    void* handles[kLibraryCount] = {};
    for (int i = 0; i < kLibraryCount; ++i) {
        // Kept open for the life of the process: SDL and FluidSynth leave threads and
        // exit handlers behind.
        handles[i] = dlopen(kLibraries[i], RTLD_LAZY | RTLD_LOCAL);
        if (!handles[i])
            return nullptr;
    }
    static AudioLibrary library;
    bool complete = true;
#define ORVANTA_AUDIO_RESOLVE(name) complete = resolve(library.name, #name, handles) && complete;
    ORVANTA_AUDIO_FUNCTIONS(ORVANTA_AUDIO_RESOLVE)
#undef ORVANTA_AUDIO_RESOLVE
    if (!complete)
        return nullptr;
    setHints(library);
    return &library;
}

} // namespace

const AudioLibrary* audioLibrary()
{
    static std::once_flag once;
    static const AudioLibrary* library = nullptr;
    std::call_once(once, [] { library = load(); });
    return library;
}

} // namespace platform
