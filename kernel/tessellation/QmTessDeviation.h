#pragma once
// How far the triangles of a face tessellation stray from the face's
// surface: the largest distance to the surface of the triangles' centres and
// edge midpoints (the places where a flat triangle lies farthest from a
// smooth surface whose points its corners are).
#include <cstdint>

#include "base/QmKernelExport.h"

class Qm3DTessData;
class QmSolidFaceTessData;
class QmgSurface;

struct QmTessDeviation {
  // The largest distance met, in the units of the point pool.
  double m_dLargest = 0.0;
  // Points measured (projected, or settled by a bound no larger than the
  // largest distance), and points whose projection failed (not counted in
  // the largest distance).
  uint32_t m_uiMeasured = 0;
  uint32_t m_uiFailed = 0;
  // Triangles with a corner outside the point pool (not measured).
  uint32_t m_uiBadTriangles = 0;
  // Points projected onto the whole surface (the others were settled by a
  // projection from their triangle's parameters).
  uint32_t m_uiGlobal = 0;
};

// The pool's points are the surface's points times the scale (the B-rep
// model's scale): each sample point is divided by it before it is
// projected, and the distance multiplied by it. What the measure needs of
// the surface (its domain and characteristic size) is worked out once per
// call. A triangle whose corners carry parameters in the face's stripes
// bounds each sample's distance by the surface's point at the middle of
// those parameters, and projects it from there (a corner the stripes do
// not place, a point the triangulation added, takes the foot that a
// projection from a neighbour's parameters finds, as the corners of an
// assembled record below do); a sample goes to the projection onto the
// whole surface only when that finds nothing or its
// local distance is the largest left (a foot from a start across a seam
// can be a far one). Samples are settled largest bound first, and those
// whose bound cannot reach the largest distance found count as measured
// without a projection: the largest distance is the one the projection of
// every sample onto the whole surface gives, at the cost of the few samples
// near it. 0 when measured (a face without triangles measures nothing); 20
// for a face without point pool, a scale that is not a positive finite
// number or a stride of 0. A stride above 1 measures only every stride-th
// triangle.
QM_KERNEL_API uint32_t QmMeasureTessDeviation(const QmSolidFaceTessData& face, const QmgSurface& surface, double scale,
                                              QmTessDeviation& result, uint32_t stride = 1);

// The same for face record faceRecord of an assembled tessellation (its
// triangles, fans and strips split, over the tessellation's coordinates):
// the record keeps no parameters, so each corner's foot stands for them:
// found by a projection from the foot of a corner it shares a triangle
// with, and by one onto the whole surface only for the first corner of each
// connected part and where that projection does not find the corner on the
// surface (a triangle with a corner whose projection finds nothing has its
// samples projected onto the whole surface). A stride above 1 measures only every
// stride-th triangle (a spread sample where a global projection per point
// costs too much). 20 also for a tessellation without coordinates, a record not below
// its face count or a stride of 0.
QM_KERNEL_API uint32_t QmMeasureTessDeviation(const Qm3DTessData& tess, uint32_t faceRecord, const QmgSurface& surface,
                                              double scale, QmTessDeviation& result, uint32_t stride = 1);
