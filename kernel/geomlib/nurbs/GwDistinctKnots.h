#pragma once
// The distinct values of a knot vector with their multiplicities: knots
// closer than kGwDistinctKnotTolerance (absolute) to the last value kept
// count as repetitions of it, so that a knot a rounding step away from its
// neighbour does not make a span of its own.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/nurbs/GwRecords.h"

inline constexpr double kGwDistinctKnotTolerance = 1e-12;

// Empties both arrays (multiplicities may be null) and fills them from
// knots[0 .. m]: kGxSuccess, kGxBadArgument for a missing vector,
// kGxOutOfMemory when the arrays cannot grow.
QM_GEOMLIB_API GxStatus GwGetDistinctKnots(const GwKnotVector* knots, GxTA<double>& values,
                                           GxTA<unsigned long>* multiplicities);
