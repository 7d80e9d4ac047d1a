#include "tessellation/QmTessDeviation.h"

#include <cmath>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"

namespace {

// The distance of one point (surface units) to the surface, or a negative
// value when the projection gives nothing.
double DistanceToSurface(const QmgSurface& surface, const QmgVector3d& point) {
  const double tolerance = 1e-9;
  QmgArray<QmgSurfacePointResult> results;
  double distance = -1.0;
  if (surface.ProjectPoint(point, false, nullptr, &tolerance, 0, &results) == 0) {
    // Every local foot is evaluated again (not every kind fills the
    // distance) and the nearest taken.
    for (uint32_t i = 0; i < results.Count(); ++i) {
      QmgVector3d foot;
      if (surface.Evaluate(QmgVector2d(results[i].m_dU, results[i].m_dV), &foot) != 0) continue;
      const double d = std::sqrt((point - foot).SquaredLength());
      if (distance < 0.0 || d < distance) distance = d;
    }
  }
  results.Clear();
  return distance;
}

}  // namespace

uint32_t QmMeasureTessDeviation(const QmSolidFaceTessData& face, const QmgSurface& surface, double scale,
                                QmTessDeviation& result) {
  result = QmTessDeviation();
  const QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (pool == nullptr || pool->GetCoordinates() == nullptr || !(scale > 0.0) || !std::isfinite(scale)) return 20;
  const QmTArray<float>& xyz = *pool->GetCoordinates();
  const uint32_t count = xyz.GetCount();
  for (const std::array<uint32_t, 3>& t : CollectFaceTriangleCorners(face)) {
    if (t[0] >= count || count - t[0] < 3 || t[1] >= count || count - t[1] < 3 || t[2] >= count ||
        count - t[2] < 3) {
      ++result.m_uiBadTriangles;
      continue;
    }
    QmgVector3d c[3];
    for (int k = 0; k < 3; ++k) c[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]) * (1.0 / scale);
    const QmgVector3d samples[4] = {(c[0] + c[1] + c[2]) * (1.0 / 3.0), (c[0] + c[1]) * 0.5, (c[1] + c[2]) * 0.5,
                                    (c[2] + c[0]) * 0.5};
    for (const QmgVector3d& p : samples) {
      const double d = DistanceToSurface(surface, p);
      if (d < 0.0) {
        ++result.m_uiFailed;
        continue;
      }
      ++result.m_uiMeasured;
      result.m_dLargest = std::fmax(result.m_dLargest, d * scale);
    }
  }
  return 0;
}
