/*
 * Projects the centroid of a triangle onto the surface of its face and gives the distance as the
 * value. The surface parameters found are kept under the triangle's vertices and serve as the
 * start of a local projection for later triangles touching them, so results feed forward from call
 * to call. The global projection steps in when no vertex has a start value or the local result is
 * rejected.
 */
#include "tools/metric/tessellation/chord_height/ToolMetricChordHeight.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmFace.h"

namespace QmKernelTools::Metric::Tessellation {

namespace {

constexpr char16_t kSource[] = u"tools/metric/tessellation/chord_height/toolmetricchordheight";
constexpr uint32_t kNoSurface = 200;
constexpr uint32_t kFailed = 0xFFFFFFFFu;

// The residual of the orthogonality condition small beside the distance.
bool IsFootPoint(const QmgSurfacePointResult& result) {
  // The absolute part lets a centroid on the surface pass, where the relative part is 0. At
  // distance 0.01 the residual may reach 1e-5 plus 5e-9.
  return result.m_dResidual <= 1e-3 * result.m_dDistance + ToolMetricChordHeight::kProjectionTolerance;
}

}  // namespace

uint32_t ToolMetricChordHeight::ComputeTriangleValue(const TriangleOnTessDataWithTopo& triangle, double& value) {
  QmFace* face = triangle.GetFace();
  const QmgSurface* surface = nullptr;
  if (face != nullptr) {
    const Kernel::Topology::IFace& topology = *face;
    surface = topology.GetSurface();
  }
  if (surface == nullptr) {
    QmKGeomTraceError(kNoSurface, kSource, __LINE__, 0);
    return kNoSurface;
  }
  // Parameters have a meaning on one surface alone. Consecutive faces on the same surface go on
  // sharing their start values.
  if (surface != m_oCache.m_pCurrentSurface) {
    m_oCache.m_mEntries.clear();
    m_oCache.m_pCurrentSurface = surface;
  }
  QmgVector3d points[3];
  if (!triangle.GetPoints(points)) return kFailed;
  const QmgVector3d centroid((points[0].m_dX + points[1].m_dX + points[2].m_dX) / 3.0,
                             (points[0].m_dY + points[1].m_dY + points[2].m_dY) / 3.0,
                             (points[0].m_dZ + points[1].m_dZ + points[2].m_dZ) / 3.0);
  const double tolerance = kProjectionTolerance;
  bool found = false;
  double distance = 0.0, u = 0.0, v = 0.0;
  for (uint32_t corner = 0; corner < 3; ++corner) {
    const auto entry = m_oCache.m_mEntries.find({surface, triangle.GetPointIndex(corner)});
    // A corner without an entry passes the search on to the next corner.
    if (entry == m_oCache.m_mEntries.end()) continue;
    QmgDomain domain;
    face->GetUVDomain(domain);
    uint8_t converged = 0;
    QmgSurfacePointResult result;
    const uint32_t status = surface->ProjectPointLocal(&domain, centroid, QmgVector2d(entry->second.first, entry->second.second),
                                                       &tolerance, 0, 0, &converged, &result);
    // A local projection can stop where the parameters meet the domain's
    // limits (at the poles of a sphere) with the point off the surface's
    // normal there: such a point is no foot point, and the global
    // projection is asked instead.
    if (status == 0 && converged != 0 && IsFootPoint(result)) {
      found = true;
      distance = result.m_dDistance;
      u = result.m_dU;
      v = result.m_dV;
    }
    // One start value is tried per triangle: if its result is rejected, the global projection
    // follows and the other corners' entries are not consulted.
    break;
  }
  if (!found) {
    QmgArray<QmgSurfacePointResult> results;
    if (surface->ProjectPoint(centroid, true, nullptr, &tolerance, 0, &results) == 0 && results.Count() != 0) {
      found = true;
      distance = results[0].m_dDistance;
      u = results[0].m_dU;
      v = results[0].m_dV;
    }
  }
  if (!found) return kFailed;
  // The parameters belong to the centroid's foot point, not to the vertices themselves, so an
  // entry is a start value and not a vertex position. emplace leaves existing entries as they are.
  for (uint32_t corner = 0; corner < 3; ++corner)
    m_oCache.m_mEntries.emplace(std::make_pair(surface, triangle.GetPointIndex(corner)), std::make_pair(u, v));
  // Written on success alone; the failing returns above leave the caller's value untouched.
  value = distance;
  return 0;
}

}  // namespace QmKernelTools::Metric::Tessellation
