#pragma once
// Exact tests of whether two triangles of a mesh cross or overlap, by the
// signs of orientation determinants: evaluated in double with an error
// bound, and exactly (expansion arithmetic) where the bound cannot decide,
// so that near-misses and contacts are told apart whatever the triangles'
// size. Triangles are closed sets: a contact counts as a crossing, except
// where the two triangles share corners, where only what lies beyond the
// shared corner or edge counts.
#include <cstdint>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Metric::Tessellation {

// The sign (-1, 0, 1) of ((b - a) x (c - a)) . (d - a): positive when d
// lies on the side of the plane a b c that the normal (b - a) x (c - a)
// points to. Not-a-number coordinates give 0.
QM_KERNEL_API int Orient3d(const double a[3], const double b[3], const double c[3], const double d[3]);

// Whether the closed triangles a and b (three points each) meet.
QM_KERNEL_API bool TrianglesMeet(const double a[3][3], const double b[3][3]);

// Whether the triangles a and b, whose corners a[0] and b[0] are one and
// the same point, meet anywhere else.
QM_KERNEL_API bool TrianglesMeetBeyondCommonCorner(const double a[3][3], const double b[3][3]);

// Whether the triangles a and b, whose corners a[0], a[1] and b[0], b[1]
// are the same points (the common edge), fold onto each other: b's third
// corner in a's plane and on the same side of the common edge as a's.
QM_KERNEL_API bool TrianglesFoldOnCommonEdge(const double a[3][3], const double b[3][3]);

}  // namespace QmKernelTools::Metric::Tessellation
