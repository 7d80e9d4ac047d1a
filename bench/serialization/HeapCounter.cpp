// The malloc family of the benchmark program: the C library's, with the
// usable size of every block counted in and out. Every library the program
// loads allocates through these.
#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// Replaces the program's allocation functions with ones that forward to these C library entry
// points and keep two atomic totals, the bytes held and their peak. Blocks are counted by usable
// size, which can exceed the size requested. A caller resets the peak, does its work, then reads
// the peak against the total it noted before.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<int64_t> g_current{0}, g_peak{0};

void* Counted(void* p) {
  if (p != nullptr) {
    // fetch_add returns the old total, so the size is added again: 1000 held plus 64 gives 1064.
    const int64_t now = g_current.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                        static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    // A failed exchange reloads peak, so a higher value from another thread ends the loop.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
  }
  return p;
}
void Uncounted(void* p) {
  if (p != nullptr) g_current.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* malloc(size_t n) { return Counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t s) { return Counted(__libc_calloc(n, s)); }
void free(void* p) {
  // The size must be read while the block still exists.
  Uncounted(p);
  __libc_free(p);
}
void* realloc(void* p, size_t n) {
  if (p == nullptr) return malloc(n);
  if (n == 0) {
    free(p);
    return nullptr;
  }
  const int64_t before = static_cast<int64_t>(malloc_usable_size(p));
  void* q = __libc_realloc(p, n);
  if (q != nullptr) {
    g_current.fetch_sub(before);
    Counted(q);
  }
  return q;
}
void* memalign(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
void* aligned_alloc(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
int posix_memalign(void** out, size_t a, size_t n) {
  void* p = Counted(__libc_memalign(a, n));
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace heapcounter {
int64_t Current() { return g_current.load(); }
int64_t Peak() { return g_peak.load(); }
void ResetPeak() { g_peak.store(g_current.load()); }
}  // namespace heapcounter
