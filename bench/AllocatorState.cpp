// Every benchmark program holds the C library's allocator in one state from
// its start: blocks of up to 32 MiB come from the heap, and the heap keeps up
// to 64 MiB free at its top. Left to itself, glibc raises both limits the
// first time it frees a large block, so a call's time would depend on what
// ran before it in the process: a peer that frees its large blocks after
// each call gave the memory back to the system and took its page faults
// again in a short run, and not after a large part had been measured (the
// same mesh of shell1 took 20.5 ms alone and 11.8 ms after terrain, ours
// 5.9 ms either way). Both sides now run as in a process that has kept its
// memory, whichever rows run first.
#include <malloc.h>

namespace {

struct AllocatorState {
  AllocatorState() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  }
};

const AllocatorState kHeld;

}  // namespace
