#pragma once
// Candidate start pairs ordered by a key (a distance): the multi-start
// projections try the nearest candidates first.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector2d.h"

// Sorts the keys ascending and moves each pair with its key; equal keys
// keep their order, keys that are not numbers go last. kGxBadArgument
// when the two arrays differ in length (both untouched), kGxOutOfMemory
// when the work array cannot be made.
QM_GEOMLIB_API GxStatus GxSortPairsByKey(GxTA<double>& keys, GxTA<GxVector2d>& pairs);
