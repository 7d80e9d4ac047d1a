/*
 * Bounds a B-spline surface by its control points, ranks surface kinds, tests boxes against a size
 * limit and scales a tessellation's points. The functions are independent and keep no state
 * between calls.
 */
#include "tessellation/QmSurfaceBoxHelpers.h"

#include <cmath>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmTessData.h"

namespace {
constexpr double kBoxLimit = 1e8;
}  // namespace

int32_t ComputeBSplineSurfaceControlBox(const QmgSurface& surface, QmgBox& box, uint8_t& reliabilityFlag) {
  box.SetEmpty();
  reliabilityFlag = 0;
  if (surface.GetType() != kQmgTypeBSplineSurface) return -1;
  const auto& spline = static_cast<const QmgBSplineSurface&>(surface);
  QmgArray<QmgVector3d> points;
  uint32_t uDegree = 0, vDegree = 0;
  if (spline.GetDefinitionArrays(&points, nullptr, nullptr, nullptr, &uDegree, &vDegree) != 0) return -1;
  // With positive weights the surface stays within the hull of its control points, so this box may
  // be larger than the surface's own.
  for (uint32_t i = 0; i < points.Count(); ++i) box.Extend(points[i]);
  return 0;
}

int32_t GetSurfaceKindPriority(uint32_t surfaceKind) {
  switch (surfaceKind) {
    case kQmgTypeBSplineSurface: return 10;
    case kQmgTypeOffsetSurface: return 50;
    case kQmgTypeBlendXt: return 100;
    default: return 1;
  }
}

// Equal priorities answer true in both orders; offset against B-spline is 50 >= 10, true, and the
// reverse is false.
bool HasSurfacePriorityAtLeast(uint32_t a, uint32_t b) { return GetSurfaceKindPriority(a) >= GetSurfaceKindPriority(b); }

bool IsBoxBeyondLimit(const double box[6]) {
  // The negated less-than also reports NaN as beyond the limit, which a plain >= would let
  // through.
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(box[i]) < kBoxLimit)) return true;
  return false;
}

bool IsBoxBeyondLimit(const QmgBox& box) {
  const double values[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                            box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
  return IsBoxBeyondLimit(values);
}

void ScaleTessDataPoints(QmTessData& tessellation, double factor) {
  if (QmPoolOfPoints* pool = tessellation.GetPoolOfPoints()) pool->Scale(factor);
}
