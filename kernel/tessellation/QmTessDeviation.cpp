#include "tessellation/QmTessDeviation.h"

#include <cmath>
#include <unordered_map>

#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

constexpr double kTolerance = 1e-9;

// The distance of the point to the surface at the parameters, or a
// negative value when the surface cannot be evaluated there.
double DistanceAt(const QmgSurface& surface, const QmgVector3d& point, double u, double v) {
  QmgVector3d foot;
  if (surface.Evaluate(QmgVector2d(u, v), &foot) != 0) return -1.0;
  return std::sqrt((point - foot).SquaredLength());
}

// The distance of one point (surface units) to the surface. With a start
// (the middle of the parameters of the triangle's corners) the point is
// first projected from there: any foot on the surface bounds the distance
// from above, so a local distance no larger than bound cannot raise the
// largest distance and is taken as it is. Otherwise, and without a start,
// the distance is the nearest of the surface's own projections and of the
// local one (which finds the foot where a global search on a degenerate
// patch does not, while a start taken across a seam may land far off).
// Negative when nothing is found.
double DistanceToSurface(const QmgSurface& surface, const QmgDomain& domain, const QmgVector3d& point,
                         const QmgVector2d* start, double bound, QmTessDeviation& result) {
  double distance = -1.0;
  auto keep = [&](double d) {
    if (d >= 0.0 && (distance < 0.0 || d < distance)) distance = d;
  };
  if (start != nullptr) {
    uint8_t found = 0;
    QmgSurfacePointResult local;
    if (surface.ProjectPointLocal(&domain, point, *start, &kTolerance, 0, 0, &found, &local) == 0 && found != 0)
      keep(DistanceAt(surface, point, local.m_dU, local.m_dV));
    if (distance >= 0.0 && distance <= bound) return distance;
  }
  ++result.m_uiGlobal;
  QmgArray<QmgSurfacePointResult> results;
  if (surface.ProjectPoint(point, false, nullptr, &kTolerance, 0, &results) == 0)
    for (uint32_t i = 0; i < results.Count(); ++i) keep(DistanceAt(surface, point, results[i].m_dU, results[i].m_dV));
  return distance;
}

using StripeSets = QmArrayBase<QmCstPtr<QmArrayOfStripes>>;

// The parameters of the points the stripe sets place, by coordinate index.
void CollectParameters(const StripeSets& sets, std::unordered_map<uint32_t, QmgVector2d>& out) {
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    const QmArrayOfStripes* set = sets.m_pData[i].Get();
    for (uint32_t s = 0; set != nullptr && s < set->GetCount(); ++s) {
      const QmStripe& stripe = set->GetStripe(s);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount() && 2 * k + 1 < stripe.m_aParameters.GetCount(); ++k)
        if (stripe.m_aIndexes[k] >= 0)
          out.emplace(static_cast<uint32_t>(stripe.m_aIndexes[k]),
                      QmgVector2d(stripe.m_aParameters[2 * k], stripe.m_aParameters[2 * k + 1]));
    }
  }
}

// Measures one triangle whose corners are coordinate indexes of xyz (count
// floats); uv, when known, holds the corners' parameters.
void MeasureTriangle(const QmgSurface& surface, const QmgDomain& domain, const float* xyz, uint32_t count,
                     const uint32_t (&t)[3], const QmgVector2d* uv, double scale, QmTessDeviation& result) {
  if (t[0] >= count || count - t[0] < 3 || t[1] >= count || count - t[1] < 3 || t[2] >= count || count - t[2] < 3) {
    ++result.m_uiBadTriangles;
    return;
  }
  QmgVector3d c[3];
  for (int k = 0; k < 3; ++k) c[k] = QmgVector3d(xyz[t[k]], xyz[t[k] + 1], xyz[t[k] + 2]) * (1.0 / scale);
  const QmgVector3d samples[4] = {(c[0] + c[1] + c[2]) * (1.0 / 3.0), (c[0] + c[1]) * 0.5, (c[1] + c[2]) * 0.5,
                                  (c[2] + c[0]) * 0.5};
  QmgVector2d starts[4];
  if (uv != nullptr) {
    starts[0] = QmgVector2d((uv[0].m_dX + uv[1].m_dX + uv[2].m_dX) / 3, (uv[0].m_dY + uv[1].m_dY + uv[2].m_dY) / 3);
    for (int k = 0; k < 3; ++k)
      starts[k + 1] = QmgVector2d((uv[k].m_dX + uv[(k + 1) % 3].m_dX) / 2, (uv[k].m_dY + uv[(k + 1) % 3].m_dY) / 2);
  }
  for (int s = 0; s < 4; ++s) {
    const double d = DistanceToSurface(surface, domain, samples[s], uv != nullptr ? &starts[s] : nullptr,
                                       result.m_dLargest / scale, result);
    if (d < 0.0) {
      ++result.m_uiFailed;
      continue;
    }
    ++result.m_uiMeasured;
    result.m_dLargest = std::fmax(result.m_dLargest, d * scale);
  }
}

bool UsableScale(double scale) { return scale > 0.0 && std::isfinite(scale); }

}  // namespace

uint32_t QmMeasureTessDeviation(const QmSolidFaceTessData& face, const QmgSurface& surface, double scale,
                                QmTessDeviation& result, uint32_t stride) {
  result = QmTessDeviation();
  const QmPoolOfPoints* pool = face.GetPoolOfPoints();
  if (pool == nullptr || pool->GetCoordinates() == nullptr || !UsableScale(scale) || stride == 0) return 20;
  const QmTArray<float>& xyz = *pool->GetCoordinates();
  std::unordered_map<uint32_t, QmgVector2d> parameters;
  CollectParameters(face.m_aLoops, parameters);
  CollectParameters(face.m_aInnerWires, parameters);
  const QmgDomain domain = surface.GetDomain();
  const std::vector<std::array<uint32_t, 3>> triangles = CollectFaceTriangleCorners(face);
  for (size_t i = 0; i < triangles.size(); i += stride) {
    const uint32_t t[3] = {triangles[i][0], triangles[i][1], triangles[i][2]};
    QmgVector2d uv[3];
    bool known = true;
    for (int k = 0; k < 3 && known; ++k) {
      const auto it = parameters.find(t[k]);
      known = it != parameters.end();
      if (known) uv[k] = it->second;
    }
    MeasureTriangle(surface, domain, xyz.GetData(), xyz.GetCount(), t, known ? uv : nullptr, scale, result);
  }
  return 0;
}

uint32_t QmMeasureTessDeviation(const Qm3DTessData& tess, uint32_t faceRecord, const QmgSurface& surface,
                                double scale, QmTessDeviation& result, uint32_t stride) {
  result = QmTessDeviation();
  const QmSharedFloatArray* holder = tess.GetCoordinatesHolder();
  if (holder == nullptr || !UsableScale(scale) || stride == 0) return 20;
  QmTArray<unsigned int> points, normals;
  if (tess.CollectFaceTriangles(faceRecord, points, normals, nullptr) != 0) return 20;
  const QmgDomain domain = surface.GetDomain();
  const uint64_t step = 3ull * stride;
  for (uint64_t k = 0; k + 2 < points.GetCount(); k += step) {
    const uint32_t t[3] = {points[k], points[k + 1], points[k + 2]};
    MeasureTriangle(surface, domain, holder->m_aValues.GetData(), holder->m_aValues.GetCount(), t, nullptr, scale,
                    result);
  }
  return 0;
}
