// The boundary-edge pass of the point-cloud projection: records beside
// their face, or near its boundary, are projected onto the face's co-edge
// curves.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "tools/projectpointcloud/PointCloudParallelRanges.h"
#include "tools/projectpointcloud/PointCloudProjectionRun.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace QmKernelTools::ProjectPointCloud {

namespace {

constexpr const char16_t* kSource = u"tools/projectpointcloud/pointcloudedgepass";
constexpr uint32_t kPolylineSegments = 10;

}  // namespace

// The computed flag is set before any evaluation, so a curve that fails is not tried again by
// GetPolyline; the valid flag follows only when all points are in.
uint32_t EdgePolyline::Compute(const QmgCurve& curve, const QmgInterval& interval, uint32_t segments) {
  m_bComputed = 1;
  m_bValid = 0;
  m_aPoints.assign(static_cast<size_t>(segments) + 1, QmgVector3d());
  m_aSegments.assign(segments, QmgInterval());
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  double previous = t0;
  for (uint32_t k = 0; k <= segments; ++k) {
    const double f = static_cast<double>(k) / segments;
    // Both ends are taken as they are, free of rounding. Between them the parameter is blended:
    // from 2 to 6 in ten segments, k = 3 gives 0.7 * 2 + 0.3 * 6 = 3.2.
    const double t = k == 0 ? t0 : (k == segments ? t1 : (1.0 - f) * t0 + f * t1);
    if (const uint32_t status = curve.Evaluate(t, 1e-8, 0, &m_aPoints[k]); status != 0) {
      QmKGeomTraceError(status, kSource, __LINE__, 0);
      return status;
    }
    if (k != 0) m_aSegments[k - 1] = QmgInterval(previous, t);
    previous = t;
  }
  m_bValid = 1;
  return 0;
}

uint32_t EdgePolyline::FindClosestParameter(const QmgVector3d& q, double& parameter) const {
  if (m_aSegments.empty()) return 0;
  // The fallback when no segment yields a distance. With no segments at all, the parameter is left
  // as the caller set it.
  parameter = m_aSegments[0].m_dMin;
  double best = std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < m_aSegments.size(); ++k) {
    double d = 0.0, s = 0.0;
    if (QmKGeomDistancePointToLine(m_aPoints[k], m_aPoints[k + 1], q, &d, &s, nullptr) != 0) continue;
    // The foot is kept on the segment.
    s = std::clamp(s, 0.0, 1.0);
    const QmgVector3d foot(m_aPoints[k].m_dX + s * (m_aPoints[k + 1].m_dX - m_aPoints[k].m_dX),
                           m_aPoints[k].m_dY + s * (m_aPoints[k + 1].m_dY - m_aPoints[k].m_dY),
                           m_aPoints[k].m_dZ + s * (m_aPoints[k + 1].m_dZ - m_aPoints[k].m_dZ));
    d = std::sqrt((foot - q).SquaredLength());
    if (d < best) {
      best = d;
      // The fraction along the straight segment is carried over to the parameter range, which is
      // only an estimate on a curve: a quarter of the way through 3.2 to 3.6 gives 3.3. The caller
      // refines it.
      parameter = (1.0 - s) * m_aSegments[k].m_dMin + s * m_aSegments[k].m_dMax;
    }
  }
  return 0;
}

// Marked initialised before anything can fail, so a face whose co-edges cannot be read is
// attempted once and afterwards skipped through the valid flag.
uint32_t FaceEdgeCurves::Initialize(const QmFace& face, std::mutex& curveBuilding) {
  m_bInitialised = 1;
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t status = face.GetCoEdgePointers(coEdges); status != 0) {
    QmKGeomTraceError(status, kSource, __LINE__, 0);
    return status;
  }
  const uint32_t n = coEdges.GetCount();
  // The four arrays stay parallel to the co-edge list, with empty slots for co-edges that have no
  // curve, because a record's edge number is an index into them.
  m_aCurves.assign(n, QmCstPtr<QmgCurve>());
  m_aIntervals.assign(n, QmgInterval());
  m_aBoxes.assign(n, QmgBox());
  m_aPolylines.assign(n, EdgePolyline());
  for (uint32_t k = 0; k < n; ++k) {
    const QmCoEdge* c = coEdges[k];
    if (c == nullptr) continue;
    QmCstPtr<QmgCurve> curve;
    c->GetEdgeCurve(curve);
    if (curve.Get() != nullptr && c->GetEdge() != nullptr) {
      m_aIntervals[k] = c->GetEdge()->GetInterval();
    } else if (c->GetUVCurve() != nullptr && face.GetSurface() != nullptr) {
      // Combining the surface with the UV curve is serialised across faces, since the workers
      // share this mutex.
      std::lock_guard<std::mutex> lock(curveBuilding);
      QmgCountedPtr<QmgCurve> built;
      if (QmKGeomCombineCountedGeometries(face.GetSurface(), c->GetUVCurve(), &built) != 0 || built.Get() == nullptr)
        continue;
      curve = built.Get();
      curve->GetInterval(&m_aIntervals[k]);
    } else {
      continue;
    }
    // A default box must count as invalid: ProjectOnEdges passes over such slots and dereferences
    // the curve of each valid one.
    if (curve->ComputeBox(&m_aIntervals[k], &m_aBoxes[k]) != 0) m_aBoxes[k] = QmgBox();
    m_aCurves[k] = curve;
  }
  m_bValid = 1;
  return 0;
}

// Built on first use and without a lock, which holds because one worker handles a face and its
// curves at a time. A co-edge without a curve gives a polyline that is not valid.
EdgePolyline& FaceEdgeCurves::GetPolyline(uint32_t coEdge) {
  EdgePolyline& p = m_aPolylines[coEdge];
  if (p.m_bComputed == 0 && m_aCurves[coEdge].Get() != nullptr)
    p.Compute(*m_aCurves[coEdge], m_aIntervals[coEdge], kPolylineSegments);
  return p;
}

namespace {

// The search distance of a record outside its face: the edge distance
// grown by the distance of the first exact record of its chain from it on
// (a record facing the point only counts records facing it) and by the
// offset; +infinity without one.
double SearchDistance(const ProjectionRun& run, const QmProjectPointCloudResult& r) {
  // With an edge distance of 0.5, an offset of 0.1 and a chain record at distance 2, the search
  // reaches 2.6. A record inside its face uses the 0.5 alone.
  double d = run.m_dEdgeDistance;
  if (r.m_bInsideFace != 0) return d;
  const bool facing = r.GetSideClass() == 2;
  for (const QmProjectPointCloudResult* c = &r; c != nullptr; c = c->m_pNext) {
    if (c->m_bInsideFace == 0 && c->m_bOnEdge == 0) continue;
    if (facing && c->GetSideClass() != 2) continue;
    return d + c->m_dDistance + run.m_dOffset;
  }
  return std::numeric_limits<double>::infinity();
}

void ProjectOnEdges(ProjectionRun& run, FaceEdgeCurves& edges, const FaceResultList& list,
                    QmProjectPointCloudResult& r, const ItemFrame& frame) {
  const double bodyScale = list.m_dBodyScale > 0.0 ? list.m_dBodyScale : 1.0;
  // The reach is computed before the record is transformed, while its distance is still in the
  // same space as those of its chain. A reach of 6 with body scale 2 and item scale 3 becomes 1.
  double d = SearchDistance(run, r) / bodyScale;
  if (frame.m_bPlaced) {
    TransformRecord(r, frame.m_adToItem, 1.0 / frame.m_dScale);
    d /= frame.m_dScale;
  }
  const bool inside = r.m_bInsideFace != 0;
  // A record inside its face is measured from its projection on the face, one outside from the
  // original point.
  const QmgVector3d& from = inside ? r.m_projectedPoint : r.m_point;
  const QmgVector3d q(from.m_dX / bodyScale, from.m_dY / bodyScale, from.m_dZ / bodyScale);
  std::vector<std::pair<double, uint32_t>> order;
  for (uint32_t k = 0; k < edges.m_aBoxes.size(); ++k)
    if (edges.m_aBoxes[k].IsValid())
      order.emplace_back(std::sqrt(SpacePartition::PointToBoxSquaredDistance(edges.m_aBoxes[k], q)), k);
  std::sort(order.begin(), order.end());
  // The incoming edge number only selected the record; it is cleared so that it stays unset when
  // no co-edge lies within reach.
  r.m_uiEdge = 0xFFFFFFFFu;
  // Accepting a co-edge shrinks the reach to its distance, so later ones must be strictly nearer.
  // A record inside its face gets the edge and parameter but keeps its own projected point and
  // distance.
  auto take = [&](uint32_t k, double parameter, const QmgVector3d& point, double distance) {
    r.m_uiEdge = k;
    r.m_dEdgeParameter = parameter;
    r.m_bOnEdge = 1;
    d = distance;
    if (!inside) {
      r.m_projectedPoint = QmgVector3d(point.m_dX * bodyScale, point.m_dY * bodyScale, point.m_dZ * bodyScale);
      r.m_dDistance = distance * bodyScale;
    }
  };
  for (const auto& [boxDistance, k] : order) {
    // A box distance is never more than the distance to the curve within it, and the list is
    // sorted, so the remaining co-edges cannot be nearer either.
    if (boxDistance > d) break;
    const QmgCurve& curve = *edges.m_aCurves[k];
    const QmgInterval& interval = edges.m_aIntervals[k];
    const EdgePolyline& polyline = edges.GetPolyline(k);
    double start = 0.0;
    if (polyline.m_bValid != 0 && polyline.FindClosestParameter(q, start) == 0) {
      const double tolerance = run.m_dEdgeDistance / 100.0;
      bool converged = false;
      double t = start;
      if (curve.ProjectPointLocal(q, start, &interval, &tolerance, &converged, &t) == 0 && converged) {
        QmgVector3d point;
        if (curve.Evaluate(t, 1e-8, 0, &point) == 0) {
          const double distance = std::sqrt((point - q).SquaredLength());
          if (distance < d) take(k, t, point, distance);
          // A converged local projection settles this co-edge even when it was not nearer; the
          // full projection is left for curves without a usable start or without convergence.
          continue;
        }
      }
    }
    // The fallback projects over the whole interval and runs under the mutex that also guards
    // curve building.
    std::lock_guard<std::mutex> lock(run.m_curveBuilding);
    const double tolerance = 1e-8;
    QmgArray<QmgCurvePointResult> all;
    if (curve.ProjectPointAll(q, &interval, &tolerance, &all) == 0 && all.Count() != 0 && all[0].m_dValue < d)
      take(k, all[0].m_dParameter, all[0].m_vectors[0], all[0].m_dValue);
  }
  // Leaving the loop early still passes here, so a placed record is brought back to world space
  // whether or not an edge was taken.
  if (frame.m_bPlaced) TransformRecord(r, frame.m_adToWorld, frame.m_dScale);
}

}  // namespace

// The edges vector is indexed by face and needs an entry for each. Its entries keep their curves
// and polylines, so a later call with the same vector reuses them.
uint32_t ProjectOnFaceEdges(ProjectionRun& run, std::vector<FaceEdgeCurves>& edges, uint32_t level) {
  QmProjectPointCloudManager& manager = run.m_manager;
  std::vector<FaceResultList>& lists = manager.GetFaceResultLists();
  const bool ok = ParallelForRanges(run.m_uiThreads, manager.GetFaceCount(), [&](uint32_t f) {
    // Tested at the start of each face, so a face already begun is finished after a stop or an
    // abort.
    if (run.m_bAborted.load() || run.StopRequested()) return;
    FaceResultList& list = lists[f];
    const QmFace* face = manager.GetFaces()[f];
    if (list.m_aResults.empty() || face == nullptr) return;
    try {
      bool any = false;
      // The boundary is built only if the face has a record at this level that carries an edge
      // number or has side class 2. The loop below repeats the same test, so the two must change
      // together.
      for (const QmProjectPointCloudResult* r : list.m_aResults)
        if (r->m_uiLevel == level && (r->m_uiEdge != 0xFFFFFFFFu || r->GetSideClass() == 2)) any = true;
      if (!any) return;
      FaceEdgeCurves& e = edges[f];
      if (e.m_bInitialised == 0 && e.Initialize(*face, run.m_curveBuilding) != 0) return;
      if (e.m_bValid == 0) return;
      const ItemFrame frame(manager, f);
      for (QmProjectPointCloudResult* r : list.m_aResults)
        if (r->m_uiLevel == level && (r->m_uiEdge != 0xFFFFFFFFu || r->GetSideClass() == 2))
          ProjectOnEdges(run, e, list, *r, frame);
    } catch (...) {
      // The status is written under the lock before the abort flag is raised, as several workers
      // may fail at once.
      std::lock_guard<std::mutex> lock(run.m_errors);
      run.m_uiStatus = 301;
      run.m_bAborted.store(true);
    }
  });
  // An abort outranks a stop: if both happened, the pass answers 301, not 300.
  if (!ok || run.m_bAborted.load()) {
    QmKGeomTraceError(301, kSource, __LINE__, 0);
    return 301;
  }
  return run.m_bStopped.load() ? 300u : 0u;
}

}  // namespace QmKernelTools::ProjectPointCloud
