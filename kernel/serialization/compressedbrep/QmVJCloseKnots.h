#pragma once
// Knots of a B-spline direction that lie closer than a relative tolerance
// merged before the knot vector is coded.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

// Merges neighbouring distinct knots whose span, relative to the whole
// range, is at most *tolerance into their midpoint with the summed
// multiplicity. When a close pair would exceed degree + 1 the tolerance is
// divided by 5 and the scan starts again; false (nothing changed) once it
// falls below 1e-12, or for fewer than two knots, a mismatched
// multiplicity array or an empty range. One pass: a merged knot is not
// tested again against the next one. *tolerance holds the one used.
QM_KERNEL_API bool MergeVJCloseKnots(uint32_t degree, double* tolerance, std::vector<uint32_t>& multiplicities,
                                     std::vector<double>& knots);
