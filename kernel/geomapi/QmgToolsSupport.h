#pragma once
// What the curve and surface tools share: their tracing, the mapping of a
// library status onto the bridge's answers, and the ranking of knots by
// the continuity the library reads at them.
#include <cstdint>

#include "base/QmTArray.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

enum GxContinuityType : uint32_t;

// Traces the status for the source file and the line; answers it.
uint32_t QmgToolsTraced(uint32_t status, const char16_t* source, int line);
// Reports the library status, traces and answers 300 for an interrupted
// run, 0xFFFFFFFF for any other failure.
uint32_t QmgToolsLibraryFailure(GxStatus status, const char16_t* source, const wchar_t* librarySource, int line);

// Appends to breaks the knot values at which continuity drops, in three
// levels whose numbers go into counts (added to what they hold). Level 1,
// while the overall code is below C1: the knots whose code is below C1,
// then the interior knots of multiplicity at least the degree. Level 2,
// while it is below C2: the knots of code C1 or C1G2, then the interior
// knots of multiplicity degree - 1. Level 3, while it is at most C2: the
// knots of code C2, then the interior knots of multiplicity degree - 2.
// A value already listed (compared exactly) is not listed again; codes
// beyond the library's list count as C2 and more.
void QmgCollectContinuityBreaks(uint32_t overall, const GxTA<GxContinuityType>& codes, const double* knots,
                                const uint32_t* multiplicities, uint32_t count, uint32_t degree,
                                uint32_t counts[3], QmTArray<double>& breaks);
