/*
 * Keeps the latest error reports in one shared ring of fixed capacity, where a new entry
 * overwrites the oldest once it is full. The entry count stops at the capacity while the total
 * goes on, so their difference is the number of entries lost. Writers and readers take the same
 * lock: each call sees a consistent ring, but two calls in a row may see different ones.
 */
#include "qmkgeom/QmKGeomTrace.h"

#include <mutex>

namespace {

struct TraceRing {
  std::mutex lock;
  QmKGeomTraceEntry entries[kQmKGeomTraceCapacity];
  std::size_t next = 0;   // slot of the next entry
  std::size_t count = 0;  // entries held
  uint64_t total = 0;
};

// Built on the first call, so tracing works during static initialisation too.
TraceRing& Ring() {
  static TraceRing ring;
  return ring;
}

}  // namespace

void QmKGeomTraceError(uint32_t status, const char16_t* source, int32_t line, int32_t) {
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  QmKGeomTraceEntry& e = ring.entries[ring.next];
  e.status = status;
  e.line = line;
  std::size_t n = 0;
  if (source != nullptr) {
    // One slot is kept for the terminator; longer names are cut.
    for (; n + 1 < kQmKGeomTraceSourceLength && source[n] != 0; ++n) e.source[n] = source[n];
  }
  e.source[n] = 0;
  ring.next = (ring.next + 1) % kQmKGeomTraceCapacity;
  if (ring.count < kQmKGeomTraceCapacity) ++ring.count;
  ++ring.total;
}

std::size_t QmKGeomTraceCount() {
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  return ring.count;
}

uint64_t QmKGeomTraceTotal() {
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  return ring.total;
}

std::size_t QmKGeomGetTrace(QmKGeomTraceEntry* out, std::size_t maxEntries) {
  if (out == nullptr) return 0;
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  // With less room than entries, the oldest ones are given.
  std::size_t n = ring.count < maxEntries ? ring.count : maxEntries;
  // Index of the oldest entry. With a capacity of 8 and next 3, 2 entries start at 1 and 8 entries
  // at 3.
  std::size_t first = (ring.next + kQmKGeomTraceCapacity - ring.count) % kQmKGeomTraceCapacity;
  for (std::size_t i = 0; i < n; ++i) out[i] = ring.entries[(first + i) % kQmKGeomTraceCapacity];
  return n;
}

bool QmKGeomLastTrace(QmKGeomTraceEntry* out) {
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  if (ring.count == 0 || out == nullptr) return false;
  *out = ring.entries[(ring.next + kQmKGeomTraceCapacity - 1) % kQmKGeomTraceCapacity];
  return true;
}

void QmKGeomClearTrace() {
  TraceRing& ring = Ring();
  std::lock_guard<std::mutex> guard(ring.lock);
  ring.next = 0;
  ring.count = 0;
  ring.total = 0;
}
