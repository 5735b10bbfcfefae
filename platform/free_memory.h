#pragma once

namespace platform {

// Hands the free pages of the malloc heaps back to the system. glibc keeps memory freed by a
// thread in that thread's arena, and pages freed in the middle of a heap stay resident until
// asked for; after a burst of work (a tune or anthem rendered, flags drawn, a window deleted)
// that is megabytes no one will reuse soon. Costs a few milliseconds; call it where a pause
// is already expected, never per frame.
void returnFreeMemory();

} // namespace platform
