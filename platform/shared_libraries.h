#pragma once
// Libraries opened at run time with dlopen rather than linked, so that the splash paints
// before they load. Each stays open for the life of the process: the audio and speech
// libraries leave threads and exit handlers behind.
#include <initializer_list>
#include <vector>

namespace platform {

class SharedLibraries {
public:
    // Opens every soname; false when one of them is missing.
    bool open(std::initializer_list<const char*> sonames);
    // Points pointer at the named function of any of the opened libraries; false when none has it.
    template <typename Pointer>
    bool resolve(Pointer& pointer, const char* name) const
    {
        void* found = find(name);
        if (found)
            pointer = reinterpret_cast<Pointer>(found);
        return found != nullptr;
    }

private:
    void* find(const char* name) const;
    std::vector<void*> handles_;
};

} // namespace platform
