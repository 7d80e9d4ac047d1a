#pragma once
// The status every operation of the NURBS library answers: 1000 for
// success, a code with its text otherwise. Operations never throw; results
// travel through out-parameters.
#include <cstdint>

#include "geomlib/base/GxExport.h"

using GxStatus = uint32_t;

inline constexpr GxStatus kGxSuccess = 1000;
// Unsupported by this kind of object, or an argument out of range or
// inconsistent.
inline constexpr GxStatus kGxBadArgument = 1001;
inline constexpr GxStatus kGxOutOfMemory = 1006;
// Degenerate input: a vector too short to normalise, coincident points.
inline constexpr GxStatus kGxDegenerate = 1007;
// Not available for this object or option.
inline constexpr GxStatus kGxNotAvailable = 1008;
// The host's interrupt flag was found set.
inline constexpr GxStatus kGxInterrupted = 1009;
// A pivot of a dense decomposition vanished and was replaced by 1e-12:
// the factors and any solution from them are complete but ill-conditioned,
// which iterating callers (Newton steps) accept.
inline constexpr GxStatus kGxPivotReplaced = 1023;
// A curve followed in a surface's parameter space ran off the domain (or
// jumped across a closed direction), left the surface while inside the
// domain, or got stuck on one parameter point.
inline constexpr GxStatus kGxUVOffDomain = 1020;
inline constexpr GxStatus kGxUVOffSurface = 1021;
inline constexpr GxStatus kGxUVTraceStuck = 1022;
// A march reached the bound on its steps before its branch ended: the
// outputs hold every curve traced, the cut branch up to where it stopped,
// and the answer may lack the rest of that branch.
inline constexpr GxStatus kGxStepLimitReached = 1024;

// The English text of a status ("unknown status" for codes the library
// does not answer); never null.
QM_GEOMLIB_API const char* GxStatusText(GxStatus status);

// The shared answer of operations a kind of object does not offer.
QM_GEOMLIB_API GxStatus GxUnsupportedOperation();
