/*
 * Gives each thread its own walk-depth counter, starting at 0.
 */
#include "view/QmAnnotationTreeDepth.h"

uint32_t& QmAnnotationTreeDepth::Current() {
  thread_local uint32_t depth = 0;
  return depth;
}
