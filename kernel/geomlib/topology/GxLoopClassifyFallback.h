#pragma once
// The choice of loop classifier while curves are merged into a B-rep. With
// the fallback switch set, a failing orientation of a new loop is taken
// again from points sampled along it, and once that has happened (the
// used switch) only the sampled classifier is asked. Both are per thread,
// 0 at start; the merge sets and restores them around its work.
#include <cstdint>

#include "geomlib/base/GxExport.h"

QM_GEOMLIB_API uint8_t& GxLoopClassifyFallback();
QM_GEOMLIB_API uint8_t& GxLoopClassifyFallbackUsed();
