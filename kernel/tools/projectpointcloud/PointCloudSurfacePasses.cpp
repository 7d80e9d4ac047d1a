// The surface, face-domain and wire passes of the point-cloud projection:
// each record's exact projection onto its face's surface, whether it lies
// inside the trimmed face, and the face wire nearest it.
#include <cfloat>
#include <cmath>
#include <limits>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tools/projectpointcloud/FaceTessEdgeTree.h"
#include "tools/projectpointcloud/PointCloudParallelRanges.h"
#include "tools/projectpointcloud/PointCloudProjectionRun.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "topology/QmFace.h"
#include "topology/tools/QmFaceIntersectManager.h"

namespace QmKernelTools::ProjectPointCloud {

namespace {

// In the surface's own units, since points are divided by the body scale before they meet it. It
// also serves as the margin by which a whole-surface projection must beat a local one.
constexpr double kProjectionTolerance = 1e-8;
// Relative to the surface's size: a point whose partial derivatives are
// this short is singular.
constexpr double kSingularTolerance = 1e-9;

// The kinds the sibling library projects without shared state: plane,
// cylinder, cone, torus and sphere.
bool IsElementaryKind(uint32_t type) {
  // A type missing from this list still projects correctly, but under the run's surface lock, so
  // one at a time across the threads.
  return type == 15011 || type == 15034 || type == 15033 || type == 15035 || type == 15036;
}

QmgVector3d Transformed(const double m[16], const QmgVector3d& p, bool translate) {
  // Coefficients are stored by column with the translation in 12 to 14. A direction such as a
  // normal must not pick that up, so w is 0 for it.
  const double w = translate ? 1.0 : 0.0;
  return {m[0] * p.m_dX + m[4] * p.m_dY + m[8] * p.m_dZ + w * m[12],
          m[1] * p.m_dX + m[5] * p.m_dY + m[9] * p.m_dZ + w * m[13],
          m[2] * p.m_dX + m[6] * p.m_dY + m[10] * p.m_dZ + w * m[14]};
}

// DBL_MAX passes through unscaled: a factor above one would turn it into infinity, and one below
// would make it look like an ordinary distance.
double Scaled(double value, double factor) { return value == DBL_MAX ? value : value * factor; }

QmgVector3d Unit(const QmgVector3d& v) {
  const double l2 = v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ;
  // A length of 1e-12 or less yields the zero vector instead of a division by almost nothing, and
  // a dot product with it is then 0, neither side.
  if (l2 <= 1e-24) return {0.0, 0.0, 0.0};
  const double l = std::sqrt(l2);
  return {v.m_dX / l, v.m_dY / l, v.m_dZ / l};
}

double Dot(const QmgVector3d& a, const QmgVector3d& b) {
  return a.m_dX * b.m_dX + a.m_dY * b.m_dY + a.m_dZ * b.m_dZ;
}

// The centroid of the triangle's corner parameters, its corners first
// brought a period apart at most in the closed directions, wrapped into
// the domain in those directions.
QmgVector2d StartParameters(const QmProjectPointCloudManager& manager, const FaceResultList& list,
                            const QmgDomain& domain, uint32_t triangle) {
  const QmTArray<unsigned int>& uvTriangles = manager.GetUVTriangles();
  const QmTArray<float>& uv = manager.GetUVCoordinates();
  double c[3][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
  for (int k = 0; k < 3; ++k) {
    const uint32_t at = uvTriangles[3 * triangle + k];
    // The entries are offsets into the flat coordinate array, not point numbers. If one corner has
    // no parameters, the middle of the domain is the start.
    if (at == 0xFFFFFFFFu || at + 1 >= uv.GetCount()) return {0.5 * (domain.m_min.m_dX + domain.m_max.m_dX),
                                                               0.5 * (domain.m_min.m_dY + domain.m_max.m_dY)};
    c[k][0] = uv[at];
    c[k][1] = uv[at + 1];
  }
  const bool closed[2] = {list.m_bClosedU != 0, list.m_bClosedV != 0};
  const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY};
  const double period[2] = {domain.m_max.m_dX - domain.m_min.m_dX, domain.m_max.m_dY - domain.m_min.m_dY};
  double out[2];
  for (int d = 0; d < 2; ++d) {
    const double p = period[d];
    // With a domain of 0 to 6, corners at 5.7, 0.3 and 0.3 become 5.7, 6.3 and 6.3. Their mean is
    // 6.1, which wraps to 0.1. The plain mean would be 2.1, far from the triangle.
    if (closed[d] && p > 0.0)
      for (int k = 1; k < 3; ++k)
        if (std::fabs(c[k][d] - c[0][d]) > 0.5 * p) c[k][d] += c[0][d] > c[k][d] ? p : -p;
    out[d] = (c[0][d] + c[1][d] + c[2][d]) / 3.0;
    if (closed[d] && p > 0.0) out[d] -= std::floor((out[d] - lo[d]) / p) * p;
  }
  return {out[0], out[1]};
}

// Lengths and the point go back from surface units to body units here. With a body scale of 2, a
// distance of 0.5 is stored as 1. The parameters belong to the surface and are not scaled.
void TakeSolution(QmProjectPointCloudResult& r, const QmgSurfacePointResult& s, double bodyScale, bool local) {
  r.m_bFinal = 1;
  r.m_bLocalProjection = local ? 1 : 0;
  r.m_dSurfaceDistance = s.m_dDistance * bodyScale;
  r.m_surfacePoint = QmgVector3d(s.m_point.m_dX * bodyScale, s.m_point.m_dY * bodyScale, s.m_point.m_dZ * bodyScale);
  r.m_uv = QmgVector2d(s.m_dU, s.m_dV);
}

void ProjectRecord(ProjectionRun& run, const QmgSurface& surface, const QmgDomain& domain, bool elementary,
                   bool hasLoops, const FaceResultList& list, QmProjectPointCloudResult& r, bool secondMode) {
  // Cleared first, so that a record for which both projections fail stays non-final, and
  // ClassifyInFaces then passes over it.
  r.m_bFinal = 0;
  const QmgVector2d start = StartParameters(run.m_manager, list, domain, r.m_uiTriangle);
  // The second mode starts from the record's present projected point instead of the queried point.
  const QmgVector3d& from = secondMode ? r.m_projectedPoint : r.m_point;
  const double bodyScale = list.m_dBodyScale > 0.0 ? list.m_dBodyScale : 1.0;
  const QmgVector3d p(from.m_dX / bodyScale, from.m_dY / bodyScale, from.m_dZ / bodyScale);
  const double tolerance = kProjectionTolerance;
  std::unique_lock<std::mutex> lock(run.m_surfaceProjection, std::defer_lock);
  // Held until the function returns, so it covers the singularity test and the whole-surface
  // projection as well as the local one.
  if (!elementary) lock.lock();
  uint8_t found = 0;
  QmgSurfacePointResult s;
  const bool local =
      surface.ProjectPointLocal(&domain, p, start, &tolerance, 0, hasLoops ? 1 : 0, &found, &s, 1) == 0 && found != 0;
  // A local projection that ends on a singular point (a pole) may have
  // stopped there only because the parameters collapse: from a start whose
  // meridian leads away from the foot, the pole is a minimum over the
  // parameters but not on the surface. The projection over the whole
  // surface decides then, unless it finds nothing nearer.
  if (local && !surface.IsSingularAt(QmgVector2d(s.m_dU, s.m_dV), kSingularTolerance)) {
    TakeSolution(r, s, bodyScale, true);
    return;
  }
  QmgArray<QmgSurfacePointResult> all;
  const bool global = surface.ProjectPointAll(p, &tolerance, &all) == 0 && all.Count() != 0;
  // A local foot at distance 2.0 on a pole gives way to a whole-surface one at 1.5, but stays when
  // that one is also at 2.0. The first entry is taken as the nearest.
  if (global && !(local && all[0].m_dDistance >= s.m_dDistance - tolerance)) TakeSolution(r, all[0], bodyScale, false);
  else if (local) TakeSolution(r, s, bodyScale, true);
}

// body(face, its result list, its B-rep face or null) in parallel for
// every face holding records, while no stop is asked for. 0, 300 when
// stopped, 301 when a body threw.
template <class Body>
uint32_t OverFacesWithRecords(ProjectionRun& run, const Body& body) {
  QmProjectPointCloudManager& manager = run.m_manager;
  std::vector<FaceResultList>& lists = manager.GetFaceResultLists();
  const bool ok = ParallelForRanges(run.m_uiThreads, manager.GetFaceCount(), [&](uint32_t f) {
    FaceResultList& list = lists[f];
    // The stop is polled once per face, so a face already begun is carried through to its last
    // record.
    if (list.m_aResults.empty() || run.StopRequested()) return;
    body(f, list, manager.GetFaces()[f]);
  });
  if (!ok) return 301;
  return run.m_bStopped.load() ? 300u : 0u;
}

}  // namespace

bool ProjectionRun::StopRequested() {
  // Once one thread has seen the request the flag stays set, and the others stop without asking
  // the progress functions again.
  if (m_bStopped.load()) return true;
  if (!IsProgressStopRequested(&g_PrintFunctions)) return false;
  m_bStopped.store(true);
  return true;
}

ItemFrame::ItemFrame(const QmProjectPointCloudManager& manager, uint32_t face) {
  // Without placements the frame stays unplaced, and callers must test m_bPlaced before using its
  // matrices or scale.
  if (manager.GetPlacements().empty()) return;
  // Placements, inverses and scales are indexed by item, so the face is first mapped to its item.
  const uint32_t item = static_cast<uint32_t>(manager.GetFaceItems()[face]);
  m_bPlaced = true;
  manager.GetInversePlacements()[item].GetCoefficients(m_adToItem);
  manager.GetPlacements()[item].GetCoefficients(m_adToWorld);
  m_dScale = manager.GetItemScales()[item];
}

// The matrix and the factor must describe the same change of frame: with an item scale of 2, a
// distance of 6 goes in with factor 0.5 as 3 and returns with factor 2 as 6. The query's own
// m_normal is not touched and stays in world space.
void TransformRecord(QmProjectPointCloudResult& r, const double m[16], double factor) {
  r.m_point = Transformed(m, r.m_point, true);
  r.m_projectedPoint = Transformed(m, r.m_projectedPoint, true);
  r.m_surfacePoint = Transformed(m, r.m_surfacePoint, true);
  r.m_surfaceNormal = Transformed(m, r.m_surfaceNormal, false);
  r.m_dDistance = Scaled(r.m_dDistance, factor);
  r.m_dSurfaceDistance = Scaled(r.m_dSurfaceDistance, factor);
}

uint32_t ProjectOnFaceSurfaces(ProjectionRun& run, uint32_t level, bool secondMode) {
  const QmProjectPointCloudManager& manager = run.m_manager;
  return OverFacesWithRecords(run, [&](uint32_t f, FaceResultList& list, const QmFace* face) {
    // With no B-rep face there is nothing to refine: the record counts as final with the distance
    // and projected point it already has.
    if (face == nullptr) {
      for (QmProjectPointCloudResult* r : list.m_aResults)
        if (r->m_uiLevel == level) r->m_bFinal = 1;
      return;
    }
    const QmgSurface* surface = face->GetSurface();
    if (surface == nullptr) return;
    const bool hasLoops = face->GetNumberOfLoops() != 0;
    const bool orientation = manager.GetFaceOrientations()[f] != 0;
    const bool elementary = IsElementaryKind(surface->GetType());
    QmgDomain domain;
    face->GetUVDomain(domain);
    // Worked out once per list and kept. This has to come before ProjectRecord, whose start
    // parameters depend on the closed flags.
    if (list.m_bSurfaceFlagsComputed == 0) {
      list.m_bClosedU = surface->IsPeriodicInDirection(true) ? 1 : 0;
      list.m_bClosedV = surface->IsPeriodicInDirection(false) ? 1 : 0;
      list.m_bSurfaceFlagsComputed = 1;
    }
    const ItemFrame frame(manager, f);
    for (QmProjectPointCloudResult* r : list.m_aResults) {
      if (r->m_uiLevel != level) continue;
      // The second mode retries only records on an edge that were found outside their face, so it
      // relies on the flags an earlier ClassifyInFaces left.
      if (secondMode && (r->m_bInsideFace != 0 || r->m_bOnEdge == 0)) continue;
      // The surface lives in the item's frame. From here to the matching call below, the record's
      // points and distances are in item space, so no early exit may be added between the two.
      if (frame.m_bPlaced) TransformRecord(*r, frame.m_adToItem, 1.0 / frame.m_dScale);
      ProjectRecord(run, *surface, domain, elementary, hasLoops, list, *r, secondMode);
      QmgVector3d normal;
      if (r->m_bFinal != 0 && surface->EvaluateNormal(QmgVector2d(r->m_uv.m_dX, r->m_uv.m_dY), &normal) == 0) {
        // The normal is turned to the face's side before the behind test, which depends on its
        // sign.
        if (!orientation) normal = QmgVector3d(-normal.m_dX, -normal.m_dY, -normal.m_dZ);
        r->m_bHasSurfaceNormal = 1;
        r->m_surfaceNormal = normal;
        const QmgVector3d d(r->m_point.m_dX - r->m_surfacePoint.m_dX, r->m_point.m_dY - r->m_surfacePoint.m_dY,
                            r->m_point.m_dZ - r->m_surfacePoint.m_dZ);
        // With the foot at z = 0 and the normal along +z, a point at z = -2 gives -2 and is
        // behind. A point on the surface gives 0 and is not.
        r->m_bBehind = Dot(d, normal) < 0.0 ? 1 : 0;
      } else {
        r->m_bBehind = 0;
      }
      if (frame.m_bPlaced) TransformRecord(*r, frame.m_adToWorld, frame.m_dScale);
      // Done after the return to world space, because the query's normal was never moved out of
      // it.
      if (run.m_bOrientation && r->m_bHasSurfaceNormal != 0) {
        if (r->m_bHasNormal != 0) {
          r->m_dSide = Dot(r->m_normal, r->m_surfaceNormal);
        } else {
          // Without a normal of its own, the record uses the direction from its foot to the point:
          // positive in front of the face, negative behind, 0 when the two coincide.
          const QmgVector3d u = Unit(QmgVector3d(r->m_point.m_dX - r->m_surfacePoint.m_dX,
                                                 r->m_point.m_dY - r->m_surfacePoint.m_dY,
                                                 r->m_point.m_dZ - r->m_surfacePoint.m_dZ));
          r->m_dSide = Dot(u, r->m_surfaceNormal);
        }
      }
    }
  });
}

namespace {

// The record takes its surface projection, and the records behind it that
// lie farther from the expected distance than it by more than the
// tolerance leave the level passes.
void TakeInside(ProjectionRun& run, QmProjectPointCloudResult& r, std::vector<QmProjectPointCloudResult*>& pruned) {
  r.m_bInsideFace = 1;
  r.m_dDistance = r.m_dSurfaceDistance;
  r.m_projectedPoint = r.m_surfacePoint;
  // With an error of 0.2 and a tolerance of 0.01 the bound is 0.21: a later record with error
  // 0.205 stays, one with 0.5 is pruned. Records earlier in the chain are not looked at.
  const double bound = r.GetDistanceError() + run.m_manager.GetTolerance();
  for (QmProjectPointCloudResult* b = r.m_pNext; b != nullptr; b = b->m_pNext)
    if (b->GetDistanceError() > bound) pruned.push_back(b);
}

}  // namespace

// Needs ProjectOnFaceSurfaces to have run for the same level, since it reads the final flag and
// the parameters set there.
uint32_t ClassifyInFaces(ProjectionRun& run, uint32_t level) {
  const uint32_t status = OverFacesWithRecords(run, [&](uint32_t, FaceResultList& list, const QmFace* face) {
    std::vector<QmProjectPointCloudResult*> pruned;
    if (face == nullptr) {
      for (QmProjectPointCloudResult* r : list.m_aResults)
        if (r->m_uiLevel == level && r->m_bFinal != 0) r->m_bInsideFace = 1;
      return;
    }
    // A face without loops is untrimmed, so a foot on its surface is inside without any
    // classification.
    if (face->GetNumberOfLoops() == 0) {
      for (QmProjectPointCloudResult* r : list.m_aResults)
        if (r->m_uiLevel == level && r->m_bFinal != 0) TakeInside(run, *r, pruned);
    } else {
      QmFaceIntersectManager classifier;
      QmgDomain domain;
      face->GetUVDomain(domain);
      for (QmProjectPointCloudResult* r : list.m_aResults) {
        if (r->m_uiLevel != level || r->m_bFinal == 0) continue;
        const double u = r->m_uv.m_dX, v = r->m_uv.m_dY;
        bool inside = false;
        // The cheap domain test comes first and spares the classifier. A classifier that fails
        // counts as outside.
        if (u >= domain.m_min.m_dX && u <= domain.m_max.m_dX && v >= domain.m_min.m_dY && v <= domain.m_max.m_dY &&
            classifier.IsPointInFace(face, u, v, nullptr, inside) == 0 && inside) {
          TakeInside(run, *r, pruned);
        } else {
          r->m_bInsideFace = 0;
        }
      }
    }
    if (!pruned.empty()) {
      // Each face gathers its pruned records locally, so the shared list is locked at most once
      // per face.
      std::lock_guard<std::mutex> lock(run.m_resultLists);
      run.m_aPruned.insert(run.m_aPruned.end(), pruned.begin(), pruned.end());
    }
  });
  // Levels of records of other faces change once no face is being read.
  for (QmProjectPointCloudResult* r : run.m_aPruned) r->m_uiLevel = 0xFFFFFFFFu;
  // A record pruned by several nearer ones was just marked more than once, to no further effect.
  // Emptying the list, even after a stop, keeps these records out of the next level's call.
  run.m_aPruned.clear();
  return status;
}

// Runs once the inside flags are settled, as they decide both where each search starts and how far
// it reaches.
uint32_t FindNearestWires(ProjectionRun& run) {
  QmProjectPointCloudManager& manager = run.m_manager;
  const double tolerance = manager.GetTolerance();
  const bool ok = ParallelForRanges(run.m_uiThreads, static_cast<uint32_t>(run.m_results.size()), [&](uint32_t i) {
    if (run.StopRequested()) return;
    QmProjectPointCloudResult& head = run.m_results[i];
    bool hasReference = false;
    double reference = 0.0;
    // Without an offset the nearest record inside its face sets the reference. With one, it is the
    // record closest to the wanted distance, whether inside or not.
    if (head.m_dOffset == 0.0) {
      for (const QmProjectPointCloudResult* r = &head; r != nullptr; r = r->m_pNext)
        if (r->m_bInsideFace != 0 && (!hasReference || r->m_dDistance < reference)) {
          reference = r->m_dDistance;
          hasReference = true;
        }
    } else {
      double error = std::numeric_limits<double>::infinity();
      for (const QmProjectPointCloudResult* r = &head; r != nullptr; r = r->m_pNext)
        if (r->GetDistanceError() < error) {
          error = r->GetDistanceError();
          reference = r->m_dDistance;
          hasReference = true;
        }
    }
    // The reference is fixed before this loop, which overwrites distances, so the order of the
    // chain does not change any reach.
    for (QmProjectPointCloudResult* r = &head; r != nullptr; r = r->m_pNext) {
      if (r->m_uiGlobalFace >= manager.GetFaceCount()) continue;
      const bool inside = r->m_bInsideFace != 0;
      const QmgVector3d& from = inside ? r->m_projectedPoint : r->m_point;
      const double p[3] = {from.m_dX, from.m_dY, from.m_dZ};
      // With a reference of 2.0 and a tolerance of 0.1, an outside record looks for wires only up
      // to 2.1, as a farther one could not compete. With no reference the search is unbounded.
      const double reach =
          inside ? run.m_dEdgeDistance
                 : (hasReference ? reference + tolerance : std::numeric_limits<double>::infinity());
      uint32_t wire = 0xFFFFFFFFu;
      double distance = reach;
      manager.GetFaceWireTree(r->m_uiGlobalFace).FindNearestWire(p, manager.GetCoordinates(), reach, wire, distance);
      r->m_uiEdge = wire;
      // Outside the trimmed face the nearest wire gives the distance. The variable starts out as
      // the reach, possibly infinite, so it is stored only when a wire was found.
      if (!inside && wire != 0xFFFFFFFFu) r->m_dDistance = distance;
    }
  });
  if (!ok) return 301;
  return run.m_bStopped.load() ? 300u : 0u;
}

}  // namespace QmKernelTools::ProjectPointCloud
