/*
 * Keeps a process-wide started flag and a removal count in atomics; starting resets the count to
 * zero, while stopping leaves it readable.
 */
#include "qmkgeom/QmKGeomNotices.h"

#include <atomic>

namespace {
std::atomic<bool> g_started{false};
std::atomic<uint32_t> g_removed{0};
}  // namespace

void QmKGeomKernelStarted() {
  g_started = true;
  g_removed = 0;
}
void QmKGeomKernelStopping() { g_started = false; }
void QmKGeomModelFileRemoved() { ++g_removed; }
bool QmKGeomIsKernelStarted() { return g_started; }
uint32_t QmKGeomModelFileRemovedCount() { return g_removed; }
