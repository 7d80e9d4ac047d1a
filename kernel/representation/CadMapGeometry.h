#pragma once
// Geometric helpers that sit with the CAD-to-PRC entity map and serve the
// tessellation tools: appending points as floats, centroids, and the
// intersection of a line with a triangle.
//
// A vector is normalised here when its squared length exceeds 1e-24 and
// becomes the zero vector otherwise.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"

// Appends the three coordinates in single precision; returns the number of
// floats before the append.
QM_KERNEL_API uint32_t AppendPointAsFloats(const double point[3], QmTArray<float>& floats);
// The average of the floats read as x, y, z triples (a partial triple at
// the end is ignored): 0, or -1 when there is no complete triple.
QM_KERNEL_API int32_t ComputeCentroidOfFloatPoints(const QmArrayBase<float>& floats, QmgVector3d& centroid);
// The average of the points: 0, or -1 for no point.
QM_KERNEL_API int32_t ComputeCentroidOfPoints(const QmArrayBase<QmgVector3d>& points, QmgVector3d& centroid);
// a > b and a > b / 1e-12.
QM_KERNEL_API bool IsMuchGreater(double a, double b);
// Whether the line through point along direction meets the triangle a b c
// (border included); hit receives the point. A line whose direction makes
// with the triangle's plane an absolute cosine below tolerance misses it.
QM_KERNEL_API bool IntersectLineWithTriangle(const QmgVector3d& point, const QmgVector3d& direction,
                                             const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                             double tolerance, QmgVector3d& hit);
// The same with single-precision vertices (three floats each).
QM_KERNEL_API bool IntersectLineWithFloatTriangle(const QmgVector3d& point, const QmgVector3d& direction,
                                                  const float a[3], const float b[3], const float c[3],
                                                  double tolerance, QmgVector3d& hit);
