/*
 * Finds a face that passes near a given world point, together with the UV and surface point where
 * it does. The face tree is descended to its leaves, and the first leaf that accepts the point
 * ends the search. A leaf first tries the cheap answers drawn from the run state (reference face,
 * current face, stored UV), then looks for the closest triangle in the face's own frame, projects
 * the point onto the surface from there and judges the sideways offset. Not finding a face is a
 * success with host left null, so host must be null on entry.
 */
#include "tools/compare/CompareTrace.h"
#include "tools/compare/FindFaceNearPoint.h"

#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgSurface.h"
#include "tools/compare/CompareFaceGeometry.h"
#include "tools/compare/IsSameGeometry.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace QmKernelTools::Compare {

namespace {

constexpr double kEvaluationTolerance = 5e-9;

QmgVector3d Times(const QmgVector3d& v, double s) { return QmgVector3d(v.m_dX * s, v.m_dY * s, v.m_dZ * s); }

bool BoundariesSettled(const QmCompareFaceData& face) {
  return face.m_uiPendingLoops == 0 && face.m_bBoundary != 0;
}

// The face's surface at the run's stored UV, in the world frame.
int32_t StoredUVPoint(const QmCompareFaceData& face, QmgVector3d& world) {
  const QmgSurface* surface = GetCompareFaceSurface(face);
  if (surface == nullptr) return TraceCompareFailure(-1, __LINE__);
  QmgVector3d local;
  if (const uint32_t status = surface->Evaluate(CompareRunState().m_oStoredUV, &kEvaluationTolerance, &local);
      status != 0)
    return TraceCompareFailure(static_cast<int32_t>(status), __LINE__);
  if (const int32_t status = CompareFaceLocalToWorld(face, local, world, true, true); status != 0)
    return TraceCompareFailure(status, __LINE__);
  return 0;
}

// How far P lies aside from the normal of the host's surface through C, P
// and C in the world frame: found when within the tolerance, or within the
// allowance and, on a boundary polyline, that edge's deviation.
int32_t TangentialTest(const QmgVector3d& p, const QmgVector3d& c, const QmCompareFaceData& host,
                       const QmgVector2d& uv, double t, bool onBorder, uint32_t a, uint32_t b, bool& found) {
  // The offset from c to P is split into a part along the normal, which is ignored, and a part
  // across it, which is measured. Without a surface normal there is nothing to measure against and
  // the point is accepted.
  found = false;
  const QmgSurface* surface = GetCompareFaceSurface(host);
  QmgVector3d normal;
  if (surface == nullptr || surface->EvaluateNormal(uv, &kEvaluationTolerance, &normal) != 0) {
    found = true;
    return 0;
  }
  QmgVector3d n;
  // The last flag is false because a direction is converted here; the calls that convert positions
  // pass true. The flag before it is true for values that come from the surface and false for
  // those that come from the triangles.
  if (const int32_t status = CompareFaceLocalToWorld(host, normal, n, true, false); status != 0)
    return TraceCompareFailure(status, __LINE__);
  const double squared = CompareDot(n, n);
  // A normal no longer than 1e-12 cannot be scaled to length 1 reliably, so it counts as a
  // failure.
  if (squared <= 1e-24) return TraceCompareFailure(-1, __LINE__);
  n = Times(n, 1.0 / std::sqrt(squared));
  const QmgVector3d w = p - c;
  // With n = (0, 0, 1) and w = (0.3, 0.4, 2) the part across the normal is (0.3, 0.4, 0), so d =
  // 0.5. This holds only because n was scaled to length 1 before.
  const QmgVector3d aside = w - Times(n, CompareDot(w, n));
  const double d = std::sqrt(CompareDot(aside, aside));
  // The limit is the smaller of two allowances. With t = 0.01, a host allowance of 0.5 gives 0.11,
  // and a reference allowance of 0.05 lowers it to 0.06.
  double limit = host.m_dDistanceAllowance / 5.0 + t;
  const QmCompareFaceData* reference = CompareRunState().m_pReferenceFace;
  if (reference != nullptr && t + reference->m_dDistanceAllowance < limit) limit = t + reference->m_dDistanceAllowance;
  if (d > limit) return 0;
  if (d <= t) {
    found = true;
    return 0;
  }
  QmCompareEdgeData* edge = nullptr;
  // Reached only for offsets between t and the limit. On a boundary edge the edge's own deviation
  // decides; elsewhere the limit already passed is enough.
  if (onBorder && IsTessEdgeOnBoundary(host, c, a, b, edge) && edge != nullptr) {
    found = d <= edge->GetDeviation() + t;
    return 0;
  }
  found = true;
  return 0;
}

// Tries one face, from the cheapest test to the dearest. Acceptance is shown by host being set,
// while a return of 0 alone says just that no step failed.
int32_t SearchLeaf(const QmgVector3d& p, QmCompareFaceData& h, double t, QmCompareFaceData*& host, QmgVector2d& uv,
                   QmgVector3d& point, bool* identical, bool borderCheck) {
  if (h.m_eMatchingType == kMatchingNotComparable) return 0;
  if (const int32_t status = PrepareCompareFace(h); status != 0) return TraceCompareFailure(status, __LINE__);
  // Tested again because preparation receives the face as modifiable and its type may differ
  // afterwards.
  if (h.m_eMatchingType == kMatchingNotComparable) return 0;
  QmCompareRunState& run = CompareRunState();
  const QmCompareFaceData* reference = run.m_pReferenceFace;
  bool shortcut = false;
  // When host and reference have the same surface and both boundaries are settled, the face is
  // taken without measuring the point. uv and point are not written in that case, so a caller must
  // look at identical before reading them.
  if (identical != nullptr && reference != nullptr && BoundariesSettled(h) && BoundariesSettled(*reference) &&
      IsSameSurface(GetCompareFaceSurface(h), GetCompareFaceSurface(*reference))) {
    *identical = true;
    host = &h;
    shortcut = true;
  }
  QmgVector3d pm;
  if (const int32_t status = CompareFaceWorldToLocal(h, p, pm, false, true); status != 0) return TraceCompareFailure(status, __LINE__);
  if (shortcut) return 0;

  const bool settledPair = reference != nullptr && BoundariesSettled(h) && BoundariesSettled(*reference);
  // For the face currently in work, the stored UV may already give the answer. Only point is
  // written on this way out; uv keeps what the caller had in it.
  if (run.m_pCurrentFace == &h && settledPair) {
    if (const int32_t status = StoredUVPoint(h, point); status != 0) return TraceCompareFailure(status, __LINE__);
    if (CompareDistance(point, p) < t) {
      host = &h;
      return 0;
    }
  }

  // The triangles only approximate the surface, so the search reaches farther than t by the face's
  // allowance: t = 0.01 and an allowance of 0.2 give 0.21. The search then shrinks this value as
  // it finds triangles.
  double radius = t + h.m_dDistanceAllowance;
  uint32_t k = kQmCompareNoTriangle, a = kQmCompareNoTriangle, b = kQmCompareNoTriangle;
  bool onBorder = false;
  QmgVector3d closest;
  // Without borderCheck the border outputs are not requested; onBorder stays false and the edge
  // deviation is never consulted.
  if (const int32_t status = FindClosestFaceTriangle(pm, h.m_oTriangleTree, h, radius, k, closest,
                                                     borderCheck ? &onBorder : nullptr, borderCheck ? &a : nullptr,
                                                     borderCheck ? &b : nullptr);
      status != 0)
    return TraceCompareFailure(status, __LINE__);
  if (k == kQmCompareNoTriangle) return 0;
  QmgVector3d c;
  if (const int32_t status = CompareFaceLocalToWorld(h, closest, c, false, true); status != 0)
    return TraceCompareFailure(status, __LINE__);

  // Unlike the earlier attempt, this one does not require settled boundaries, so a close stored
  // point must also pass the tangential test. If it does not, the projection below still gets its
  // chance.
  if (run.m_pCurrentFace == &h) {
    if (const int32_t status = StoredUVPoint(h, point); status != 0) return TraceCompareFailure(status, __LINE__);
    if (CompareDistance(point, p) < t) {
      bool found = false;
      if (const int32_t status = TangentialTest(p, c, h, uv, t, onBorder, a, b, found); status != 0)
        return TraceCompareFailure(status, __LINE__);
      if (found) {
        host = &h;
        return 0;
      }
    }
  }

  bool projected = false;
  if (const int32_t status = ProjectPointOnCompareFaceNearTriangle(p, h, k, t, uv, point, projected, false);
      status != 0)
    return TraceCompareFailure(status, __LINE__);
  if (!projected) return 0;
  // When both faces carry the boundary flag, a successful projection is enough and the sideways
  // offset is not tested.
  if (reference != nullptr && reference->m_bBoundary != 0 && h.m_bBoundary != 0) {
    host = &h;
    return 0;
  }
  bool found = false;
  if (const int32_t status = TangentialTest(p, c, h, uv, t, onBorder, a, b, found); status != 0)
    return TraceCompareFailure(status, __LINE__);
  if (found) host = &h;
  return 0;
}

}  // namespace

int32_t FindFaceNearPoint(const QmgVector3d& point, QmCompareFaceNode& node, double tolerance,
                          QmCompareFaceData*& host, QmgVector2d& uv, QmgVector3d& found, bool* identical,
                          bool borderCheck) {
  if (!IsPointInCompareBox(node.m_oBox, point, tolerance)) return 0;
  if (!node.IsLeaf()) {
    for (QmCompareFaceNode* child : {node.m_pFirst.get(), node.m_pSecond.get()}) {
      if (child == nullptr) continue;
      if (const int32_t status = FindFaceNearPoint(point, *child, tolerance, host, uv, found, identical, borderCheck);
          status != 0)
        return TraceCompareFailure(status, __LINE__);
      // Stops at the first accepting face, not the nearest one, so the order of the children
      // decides between several candidates.
      if (host != nullptr) return 0;
    }
    return 0;
  }
  if (!node.m_pFace) return 0;
  return SearchLeaf(point, *node.m_pFace, tolerance, host, uv, found, identical, borderCheck);
}

// point must be in the frame of the face's triangles. radius is both the reach and the result: it
// shrinks to the distance of the best triangle so far. If nothing lies within it, the outputs stay
// untouched, so the caller must preset triangle to kQmCompareNoTriangle.
int32_t FindClosestFaceTriangle(const QmgVector3d& point, const QmCompareTriangleNode& node,
                                const QmCompareFaceData& face, double& radius, uint32_t& triangle,
                                QmgVector3d& closest, bool* onBorder, uint32_t* first, uint32_t* second) {
  if (!IsPointInCompareBox(node.m_oBox, point, radius)) return 0;
  if (node.IsLeaf()) {
    const QmCompareFaceTessellation tessellation(face);
    if (!tessellation.IsUsable()) return TraceCompareFailure(-1, __LINE__);
    const double p[3] = {point.m_dX, point.m_dY, point.m_dZ};
    for (uint32_t i = 0; i < node.m_aTriangles.GetCount(); ++i) {
      const uint32_t k = node.m_aTriangles[i];
      if (k >= tessellation.GetTriangleCount()) return TraceCompareFailure(-1, __LINE__);
      uint32_t indices[3];
      tessellation.GetTriangleIndices(k, indices);
      QmgVector3d v[3];
      tessellation.GetTriangle(k, v);
      QmgBox box;
      for (const QmgVector3d& corner : v) AddPointToCompareBox(box, corner);
      if (!IsPointInCompareBox(box, point, radius)) continue;
      const double a[3] = {v[0].m_dX, v[0].m_dY, v[0].m_dZ}, b[3] = {v[1].m_dX, v[1].m_dY, v[1].m_dZ},
                   c[3] = {v[2].m_dX, v[2].m_dY, v[2].m_dZ};
      const QmgVector3d e0 = v[1] - v[0], e1 = v[2] - v[0];
      const double ve0[3] = {e0.m_dX, e0.m_dY, e0.m_dZ}, ve1[3] = {e1.m_dX, e1.m_dY, e1.m_dZ};
      double s = 0.0, u = 0.0;
      const double d2 = SpacePartition::ComputePointTriangleSquaredDistance(p, a, b, c, ve0, ve1, s, u);
      // The test is strict, so of two equally near triangles the first met is kept; written in
      // this negated form, it also rejects a distance that is not a number.
      if (!(d2 < radius * radius)) continue;
      radius = std::sqrt(d2);
      triangle = k;
      closest = v[0] + Times(e0, s) + Times(e1, u);
      // Exact comparison picks out points on the triangle's outline: s = 0 is the side from corner
      // 0 to 2, u = 0 the side from 0 to 1, and s + u = 1 the side from 1 to 2.
      const bool border = s == 0.0 || u == 0.0 || s + u == 1.0;
      if (onBorder != nullptr) *onBorder = border;
      // An interior point leaves first and second from an earlier triangle in place, so they may
      // be read only when onBorder is true.
      if (border && first != nullptr && second != nullptr) {
        *second = kQmCompareNoTriangle;
        // Corners are tested before sides, as a corner satisfies two of the side conditions. s =
        // 0, u = 1 yields corner 2 alone, with second left as no triangle; s = 0.5, u = 0 yields
        // corners 0 and 1.
        if (s == 0.0 && u == 0.0) {
          *first = indices[0];
        } else if (s == 1.0 && u == 0.0) {
          *first = indices[1];
        } else if (s == 0.0 && u == 1.0) {
          *first = indices[2];
        } else if (s == 0.0) {
          *first = indices[0];
          *second = indices[2];
        } else if (u == 0.0) {
          *first = indices[0];
          *second = indices[1];
        } else {
          *first = indices[1];
          *second = indices[2];
        }
      }
    }
    return 0;
  }
  if (!node.m_pSecond) return TraceCompareFailure(-1, __LINE__);
  const bool inFirst = IsPointInCompareBox(node.m_pFirst->m_oBox, point, 0.0);
  const bool inSecond = IsPointInCompareBox(node.m_pSecond->m_oBox, point, 0.0);
  const bool secondFirst = inSecond && !inFirst;
  const QmCompareTriangleNode* order[2] = {secondFirst ? node.m_pSecond.get() : node.m_pFirst.get(),
                                           secondFirst ? node.m_pFirst.get() : node.m_pSecond.get()};
  // The second child is searched with the radius the first one left, which is often small enough
  // to drop it at its box.
  for (const QmCompareTriangleNode* child : order)
    if (const int32_t status =
            FindClosestFaceTriangle(point, *child, face, radius, triangle, closest, onBorder, first, second);
        status != 0)
      return TraceCompareFailure(status, __LINE__);
  return 0;
}

// Looks for a boundary polyline running through the triangle side a-b, or through the corner a
// when b is kQmCompareNoTriangle. point is given in the world frame and serves to pass over loops
// and edges whose boxes do not contain it. A failed conversion also gives false.
bool IsTessEdgeOnBoundary(const QmCompareFaceData& face, const QmgVector3d& point, uint32_t a, uint32_t b,
                          QmCompareEdgeData*& edge) {
  edge = nullptr;
  QmgVector3d local;
  if (CompareFaceWorldToLocal(face, point, local, false, true) != 0) return false;
  for (const QmCompareLoopData& loop : face.m_aLoops) {
    if (!IsPointInCompareBox(loop.m_oBox, local, 0.0)) continue;
    for (const QmCompareEdgeData& record : loop.m_aEdges) {
      if (!IsPointInCompareBox(record.m_oBox, local, 0.0) || record.m_pPolyline == nullptr) continue;
      const QmTArray<int>& indexes = record.m_pPolyline->m_aIndexes;
      for (uint32_t i = 1; i < indexes.GetCount(); ++i) {
        const uint32_t p = static_cast<uint32_t>(indexes[i - 1]), q = static_cast<uint32_t>(indexes[i]);
        // A side matches in either direction. For indexes 4, 7, 9, the side a = 9, b = 7 matches
        // the second segment, and the single corner a = 7 already matches the first.
        const bool on = b == kQmCompareNoTriangle ? (p == a || q == a) : ((p == a && q == b) || (p == b && q == a));
        if (on) {
          // The result points into the face's own loop records, so it is valid only as long as
          // those arrays are not changed.
          edge = const_cast<QmCompareEdgeData*>(&record);
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace QmKernelTools::Compare
