#pragma once
// Orientation of a loop from the UV polygon of its stripes.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmArrayOfStripes;
class QmPoolOfPoints;
class QmgListOfIntersect;

// The polygon is every stripe's first boundary, UV entries and second
// boundary, each without its last point; in a closed direction it is
// unwrapped (a step of half the domain's period or more is a jump across
// the seam). S, minus twice the signed area, goes to area when given. 0
// with ccw = 1 for a counter-clockwise polygon (S < 0), 0 for clockwise;
// 20 when S is exactly 0 (an empty polygon too), ccw untouched. With a
// segment list, the polygon's segments are appended to it (the first runs
// from the last point to the first).
QM_KERNEL_API int ComputeStripesOrientationOnDomain(const QmArrayOfStripes& stripes, const QmPoolOfPoints* pool,
                                                    uint8_t& ccw, QmgListOfIntersect* segments, bool closedU,
                                                    bool closedV, const QmgDomain& domain, double* area);
