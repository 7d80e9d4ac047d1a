/*
 * Creates a thread's run state on its first call; later calls return the same object with the
 * values left in it.
 */
#include "tools/compare/QmCompareRunState.h"

namespace QmKernelTools::Compare {

QmCompareRunState& CompareRunState() {
  thread_local QmCompareRunState state;
  return state;
}

}  // namespace QmKernelTools::Compare
