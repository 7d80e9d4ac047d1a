#pragma once
// Measures of a surface's control net, which bounds and characterises the
// surface by the convex-hull property: the box, slab volume and corners of
// the part of the net over an index range with its flatness, the flatness
// of a whole patch net (optionally completed by samples of the surface it
// approximates), and the control points nearest to and farthest from a
// point. Flatness per net line: the chord deviation (largest distance of
// its points from the line through its first and last point) and the
// turning angle (sum of the angles between consecutive segments, degrees);
// rows (v varying) give the v measures, columns the u measures, each the
// largest over its lines. Points are read as Cartesian points.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

// Optional outputs are null. kGxBadArgument for fewer than two rows or
// columns or a range outside the net. The box and slab hold every point of
// the range except the points of rows skipped as degenerate for the
// deviation (all their points coincide).
QM_GEOMLIB_API GxStatus GwMeasureSubNet(const GwSurface* surface, uint32_t i0, uint32_t j0, uint32_t i1, uint32_t j1,
                                        double box[6], GxParallelepiped* slab, double corner00[3],
                                        double corner10[3], double corner01[3], double corner11[3],
                                        double* uDeviation, double* vDeviation, double* uAngle, double* vAngle);
// The point of the surface a patch net approximates; a status other than
// kGxSuccess is passed on.
using GwSurfacePointFunction = GxStatus (*)(const void* surface, double u, double v, GxVector3d* point);
// With a surface (evaluate non-null) the 5 x 5 iso lines over the extent
// are measured too; kGxOutOfMemory (the library's answer for a missing
// extent) when the extent is null.
QM_GEOMLIB_API GxStatus GwMeasurePatchFlatness(GwSurfacePointFunction evaluate, const void* surface,
                                               const GxExtent2d* extent, const GwSurface* patch, double* uDeviation,
                                               double* vDeviation, double* uAngle, double* vAngle);
// The turning angles (degrees) of the rows (vAngle) and columns (uAngle)
// of the patch's net, the same values GwMeasurePatchFlatness gives without
// a surface, its deviations not measured; unless a bound from above,
// which takes no arc cosine, shows every line within the limit (degrees):
// within is set then, and both angles are left 0. False when the net is
// missing or holds more than 64 points.
QM_GEOMLIB_API bool GwMeasurePatchTurning(const GwSurface* patch, double limit, double* uAngle, double* vAngle,
                                          bool* within);
// Up to k nearest (ascending squared distances) and farthest (descending)
// control points, net order deciding ties; each output holds k entries.
QM_GEOMLIB_API GxStatus GwFindNearestAndFarthestNetPoints(const GwSurface* surface, const double point[3], uint32_t k,
                                                          double* nearest, uint32_t (*nearestIndex)[2],
                                                          double* farthest, uint32_t (*farthestIndex)[2],
                                                          uint32_t* nearestCount, uint32_t* farthestCount);
