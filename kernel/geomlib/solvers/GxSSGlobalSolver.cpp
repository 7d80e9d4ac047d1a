// The surface/surface distance solver's box test and its work on one pair
// of patches: the pair itself for type 0, for the nearest points a meeting
// first and the pair pruned by the best distance (boxes, slab volumes, the
// hulls of the control nets), alternate projections of the patches on each
// other for the nearest and the farthest points, the searched sides of
// each patch against the other patch, and one local solve of the common
// normal from the patches' centres where the normal cones allow one. For
// the nearest points that solve comes first, and the alternate projections
// only where it finds no strict minimum inside the pair.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxIsoCurve.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/solvers/GxBoxDirectionCone.h"
#include "geomlib/solvers/GxCommonNormalTests.h"
#include "geomlib/solvers/GxCurvePiecePair.h"
#include "geomlib/solvers/GxHullDistance.h"
#include "geomlib/solvers/GxSolvePointOnPatch.h"
#include "geomlib/solvers/GxSolveCurveOnPatch.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The solve mode of the common normal that keeps a solve held by the
// extent's edge.
constexpr uint32_t kCommonNormal = 3;
// Projections of one patch on the other for the nearest points.
constexpr uint32_t kAlternations = 60;

double Mid(double a, double b) { return 0.5 * (a + b); }


// A volume holding side k of the prepared patch (0, 1: u at its minimum,
// maximum; 2, 3: v likewise): where the side is a side of the leaf's
// Bezier patch, the box of that side's control points (the side lies in
// their hull); otherwise the leaf's whole volume.
GxParallelepiped SideVolume(const GxPreparedPatch& patch, uint32_t k) {
  const GxSrfPatch* leaf = patch.record;
  const GwSurface* bezier = leaf->m_pBezier;
  const GxExtent2d box = leaf->GetBox();
  const double at = k == 0 ? patch.extent.UMin() : k == 1 ? patch.extent.UMax() : k == 2 ? patch.extent.VMin()
                                                                                       : patch.extent.VMax();
  const double edge = k == 0 ? box.UMin() : k == 1 ? box.UMax() : k == 2 ? box.VMin() : box.VMax();
  if (bezier == nullptr || bezier->net == nullptr || at != edge) return leaf->m_oVolume;
  const GwPointMatrix& net = *bezier->net;
  GxParallelepiped out;
  const uint32_t count = k < 2 ? net.lastColumn + 1 : net.lastRow + 1;
  for (uint32_t e = 0; e < count; ++e) {
    // Rows run with u, columns with v.
    const GwPoint& q = k == 0 ? net.rows[0][e] : k == 1 ? net.rows[net.lastRow][e] : k == 2 ? net.rows[e][0]
                                                                                          : net.rows[e][net.lastColumn];
    if (q.w == kGwNonRationalW) {
      out.AddPoint({q.x, q.y, q.z});
    } else {
      if (!(q.w > 0.0)) return leaf->m_oVolume;
      out.AddPoint({q.x / q.w, q.y / q.w, q.z / q.w});
    }
  }
  return out;
}

// Whether side k of the prepared patch is a side of its leaf's patch (not
// a line across it where the domain cuts it).
bool IsLeafSide(const GxPreparedPatch& patch, uint32_t k) {
  const GxExtent2d box = patch.record->GetBox();
  return k == 0 ? patch.extent.UMin() == box.UMin() : k == 1 ? patch.extent.UMax() == box.UMax()
       : k == 2 ? patch.extent.VMin() == box.VMin() : patch.extent.VMax() == box.VMax();
}

// Whether (u, v) lies inside the extent, off its sides.
bool InsideExtent(const GxExtent2d& e, double u, double v) {
  const auto inside = [](double x, double lo, double hi) {
    const double margin = (std::fabs(lo) + std::fabs(hi) + 1.0) * 1e-9;
    return x > lo + margin && x < hi - margin;
  };
  return inside(u, e.UMin(), e.UMax()) && inside(v, e.VMin(), e.VMax());
}

// Whether no direction of the box cone can be normal to both patches.
GxStatus NormalsExcludePair(GxSurfaceCache* cache1, GxTreeNode* n1, GxSurfaceCache* cache2, GxTreeNode* n2,
                            bool* excluded) {
  *excluded = false;
  GxVector3d axis;
  double half = 0.0;
  const GxStatus status = GxComputeBoxDirectionCone(n1->m_oBox, n2->m_oBox, &axis, &half);
  if (status != kGxSuccess) return status;
  const GxDirectionCone* c1 = cache1->GetPatchNormalCone(n1);
  const GxDirectionCone* c2 = cache2->GetPatchNormalCone(n2);
  if (c1 == nullptr || c2 == nullptr) return kGxSuccess;
  *excluded = (half < std::numbers::pi && (c1->ExcludesCone(axis, half) || c2->ExcludesCone(axis, half))) ||
              c1->IsDisjointFrom(*c2);
  return kGxSuccess;
}

// The nearest points of the two patches by alternate projections of each
// on the other from the first patch's centre (at most 60, until the
// distance stops falling): a local minimum of the distance, also where
// the border of either holds it. The farthest points likewise, climbing
// from the pair of patch corners farthest apart.
GxStatus ExtremeByAlternation(const GxSurface& S1, const GxExtent2d& E1, const GxSurface& S2, const GxExtent2d& E2,
                              bool farthest, bool* found, GxPointSolveResult* result) {
  *found = false;
  double u1 = Mid(E1.UMin(), E1.UMax()), v1 = Mid(E1.VMin(), E1.VMax()), u2 = 0.0, v2 = 0.0;
  GxVector3d p;
  GxStatus status = S1.EvaluatePoint(u1, v1, &p);
  if (status != kGxSuccess) return status;
  if ((status = GxFindPatchStartPoint(S2, E2, p, &u2, &v2)) != kGxSuccess) return status;
  if (farthest) {
    double best = -1.0;
    GxVector3d corners2[4];
    for (uint32_t k = 0; k < 4; ++k)
      if ((status = S2.EvaluatePoint(k < 2 ? E2.UMin() : E2.UMax(), k % 2 == 0 ? E2.VMin() : E2.VMax(),
                                     &corners2[k])) != kGxSuccess)
        return status;
    for (uint32_t i = 0; i < 4; ++i) {
      const double cu = i < 2 ? E1.UMin() : E1.UMax(), cv = i % 2 == 0 ? E1.VMin() : E1.VMax();
      GxVector3d c;
      if ((status = S1.EvaluatePoint(cu, cv, &c)) != kGxSuccess) return status;
      for (uint32_t k = 0; k < 4; ++k)
        if ((corners2[k] - c).Length() > best) {
          best = (corners2[k] - c).Length(), u1 = cu, v1 = cv, p = c;
          u2 = k < 2 ? E2.UMin() : E2.UMax(), v2 = k % 2 == 0 ? E2.VMin() : E2.VMax();
        }
    }
  }
  double last = farthest ? -1.0 : HUGE_VAL;
  for (uint32_t step = 0; step < kAlternations; ++step) {
    bool settled = false;
    GxPointSolveResult on2, on1;
    status = farthest ? S2.FindFarthestPointLocally(E2, p, u2, v2, &settled, &on2)
                      : S2.ProjectPointLocally(E2, p, u2, v2, &settled, &on2);
    if (status != kGxSuccess) return status;
    status = farthest ? S1.FindFarthestPointLocally(E1, on2.point, u1, v1, &settled, &on1)
                      : S1.ProjectPointLocally(E1, on2.point, u1, v1, &settled, &on1);
    if (status != kGxSuccess) return status;
    u1 = on1.u, v1 = on1.v, u2 = on2.u, v2 = on2.v, p = on1.point;
    const double d = (on1.point - on2.point).Length();
    *found = true;
    result->u = u1, result->v = v1, result->u2 = u2, result->v2 = v2, result->distance = d;
    result->kind = kGxSolvedOnTwoSurfaces;
    const bool gained = farthest ? d > last + 1e-15 * (1.0 + d) : d < last - 1e-15 * (1.0 + d);
    if (!gained) break;
    last = d;
  }
  return kGxSuccess;
}

}  // namespace

namespace {

GxTree* TreeOf(GxSurfaceCache* cache, bool deferred) {
  return cache == nullptr ? nullptr : deferred ? cache->GetSearchTree() : cache->GetTree();
}

}  // namespace

GxSSGlobalSolver::GxSSGlobalSolver(GxSurfaceCache* cache1, GxSurfaceCache* cache2, const GxExtent2d* domain1,
                                   const GxExtent2d* domain2, bool deferred)
    : GxGlobalSolver(TreeOf(cache1, deferred), TreeOf(cache2, deferred), 1),
      m_pCache1(cache1),
      m_pCache2(cache2),
      m_pDomain1(domain1),
      m_pDomain2(domain2),
      m_oDeferredSearch(cache1, cache2) {
  m_bNearestFirst = true;
}

GxSSGlobalSolver::~GxSSGlobalSolver() = default;

int GxSSGlobalSolver::MayContainSolution(const GxNodeList& list) {
  GxTreeNode* n1 = list.nodes[0];
  GxTreeNode* n2 = list.nodes[1];
  // An extremum held by a border need not lie on a common normal.
  if (m_eProblemType != 5 || m_bExtrema || n1->m_uiKind != kGxSurfaceBezierLeaf ||
      n2->m_uiKind != kGxSurfaceBezierLeaf)
    return GxGlobalSolver::MayContainSolution(list);
  if (GxSurfaceCache::GetPatch(n1) == nullptr || GxSurfaceCache::GetPatch(n2) == nullptr) return kGxOutOfMemory;
  bool excluded = false;
  const GxStatus status = NormalsExcludePair(m_pCache1, n1, m_pCache2, n2, &excluded);
  if (status != kGxSuccess) return status;
  return excluded ? 0 : GxGlobalSolver::MayContainSolution(list);
}

GxStatus GxSSGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (!GxIsSurfaceStepType(m_eProblemType, {0, 3, 4, 5})) return kGxNotAvailable;
  GxTreeNode* n1 = list.nodes[0];
  GxTreeNode* n2 = list.nodes[1];
  if (m_pCache1 == nullptr || m_pCache2 == nullptr || m_pCache1->GetSurface() == nullptr ||
      m_pCache2->GetSurface() == nullptr || m_pDomain1 == nullptr || m_pDomain2 == nullptr)
    return kGxOutOfMemory;
  if (const bool deferred1 = GxSurfaceCache::IsDeferredLeaf(n1), deferred2 = GxSurfaceCache::IsDeferredLeaf(n2);
      deferred1 || deferred2) {
    // A leaf whose refinement waits: for the nearest points the pair is
    // dropped whole where it lies beyond the best distance; else the leaf
    // is refined and, split, searched again as the parts.
    GxHullNet hull1, hull2;
    if (m_eProblemType == 3 &&
        GxPairBeyondBest(m_dBestValue, m_dTolerance, {n1, &GxSurfaceCache::GetPatch(n1)->m_oVolume, m_pCache1, nullptr},
                         {n2, &GxSurfaceCache::GetPatch(n2)->m_oVolume, m_pCache2, nullptr}, &hull1, &hull2))
      return kGxSuccess;
    GxStatus status = m_pCache1->RefineDeferred(n1);
    if (status == kGxSuccess) status = m_pCache2->RefineDeferred(n2);
    if (status != kGxSuccess) return status;
    // Only a refined leaf is split (a node of a face's cache over its
    // trimming's box leaves is searched as a leaf).
    if ((deferred1 && n1->HasChildren()) || (deferred2 && n2->HasChildren())) {
      *splitFurther = 1;
      return kGxSuccess;
    }
  }
  GxPreparedPatch p1, p2;
  bool usable1 = false, usable2 = false;
  GxStatus status = GxPrepareSurfacePatch(n1, *m_pDomain1, &p1, &usable1);
  if (status != kGxSuccess) return status;
  if ((status = GxPrepareSurfacePatch(n2, *m_pDomain2, &p2, &usable2)) != kGxSuccess) return status;
  if (!usable1 || !usable2) return kGxSuccess;
  const uint32_t type = m_eProblemType;
  const double tol = m_dTolerance;
  if (type == 0) {
    if (!GxBoxesApartBeyond(n1->m_oBox, n2->m_oBox, tol)) {
      GxSolution s{};
      s.kind = kGxSolutionPoint;
      s.nodes[0] = n1;
      s.nodes[1] = n2;
      s.curveCount = 2;
      s.curve1 = n1;
      s.curve2 = n2;
      // Each leaf pair is visited once and its record carries no
      // parameters, so no two records are alike or merge: append them
      // in visiting order rather than scanning the list for each one.
      if (m_bAllSolutions != 0) {
        const uint32_t before = m_pSolutions->GetCount();
        m_pSolutions->Add(s);
        if (m_pSolutions->GetCount() == before) return kGxOutOfMemory;
      } else {
        AddSolution(s, kGxOrderByValue);
      }
    }
    return kGxSuccess;
  }
  if (type != 5 || !m_bExtrema) return SolvePair(n1, n2, p1, p2, type);
  if ((status = AllowExtremaPairs()) != kGxSuccess) return status;
  // The candidates of the extrema: those of the nearest and the farthest
  // points of the pair.
  for (const uint32_t kind : {3u, 4u})
    if ((status = SolvePair(n1, n2, p1, p2, kind)) != kGxSuccess) return status;
  return kGxSuccess;
}

GxStatus GxSSGlobalSolver::AllowExtremaPairs() {
  if (m_bPairsCounted) return kGxSuccess;
  if (m_pCache1->GetTree() == nullptr || m_pCache2->GetTree() == nullptr) return kGxOutOfMemory;
  uint64_t patches1 = 0, patches2 = 0;
  GxStatus status = GxCountUsablePatches(m_pCache1->GetTree()->GetRoot(), *m_pDomain1, &patches1);
  if (status == kGxSuccess) status = GxCountUsablePatches(m_pCache2->GetTree()->GetRoot(), *m_pDomain2, &patches2);
  if (status != kGxSuccess) return status;
  // Counts of patches stay far below 2^32, so neither product overflows.
  if (patches1 * patches2 > kGxExtremaPairsPerPatch * (patches1 + patches2)) return kGxNotAvailable;
  m_bPairsCounted = true;
  return kGxSuccess;
}

GxStatus GxSSGlobalSolver::SolvePair(GxTreeNode* n1, GxTreeNode* n2, const GxPreparedPatch& p1,
                                     const GxPreparedPatch& p2, uint32_t type) {
  const double tol = m_dTolerance;
  GxStatus status = kGxSuccess;
  const GxSurface& S1 = *m_pCache1->GetSurface();
  const GxSurface& S2 = *m_pCache2->GetSurface();
  const GxExtent2d &E1 = p1.extent, &E2 = p2.extent;
  // A record, also one found on a searched side, must lie in both faces.
  const auto record = [&](double u1, double v1, double u2, double v2, double distance, uint32_t order) {
    if (!GxSurfaceCache::IsParamInDomain(n1, u1, v1) || !GxSurfaceCache::IsParamInDomain(n2, u2, v2)) return;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = distance;
    s.a.t1 = u1;
    s.a.t2 = v1;
    s.a.extra[0] = u2;
    s.a.extra[1] = v2;
    s.paramCount = 4;
    s.nodes[0] = n1;
    s.nodes[1] = n2;
    AddSolution(s, order);
  };
  const uint32_t order = type == 3 || type == 4 ? kGxOrderByValueThenParams : kGxOrderBeforeBothParams;
  // A solve held by a side a boundary-search switch leaves unsearched
  // counts only where it is a common normal.
  const auto heldOutside = [&](const GxPointSolveResult& r) {
    return (GxIsOnUnsearchedSide(p1, r.u, r.v) || GxIsOnUnsearchedSide(p2, r.u2, r.v2)) &&
           !GxIsSurfaceSurfaceCriticalPoint(S1, r.u, r.v, S2, r.u2, r.v2);
  };
  // The control nets' hulls, read when a bound first asks for them.
  GxHullNet hull1, hull2;
  if (type == 3) {
    if (!GxBoxesApartBeyond(n1->m_oBox, n2->m_oBox, tol)) {
      bool found = false;
      GxPointSolveResult r;
      if ((status = S1.IntersectSurfaceLocally(E1, S2, E2, tol, Mid(E1.UMin(), E1.UMax()), Mid(E1.VMin(), E1.VMax()),
                                               Mid(E2.UMin(), E2.UMax()), Mid(E2.VMin(), E2.VMax()), nullptr, nullptr,
                                               true, &found, &r)) != kGxSuccess)
        return status;
      if (found && r.distance <= tol) record(r.u, r.v, r.u2, r.v2, r.distance, kGxOrderByValueThenParams);
    }
    if (GxPairBeyondBest(m_dBestValue, tol, {n1, &p1.record->m_oVolume, m_pCache1, nullptr},
                         {n2, &p2.record->m_oVolume, m_pCache2, nullptr}, &hull1, &hull2))
      return kGxSuccess;
  }
  // One interior common normal, where the normal cones allow it; minimum
  // tells whether it is a strict local minimum of the distance inside both
  // extents.
  const auto solveInterior = [&](bool* minimum) {
    *minimum = false;
    bool excluded = false;
    GxStatus st = NormalsExcludePair(m_pCache1, n1, m_pCache2, n2, &excluded);
    if (st != kGxSuccess || excluded) return st;
    bool found = false;
    GxPointSolveResult r;
    if ((st = S1.SolveSurfaceDistanceLocally(E1, S2, E2, kCommonNormal, nullptr, Mid(E1.UMin(), E1.UMax()),
                                             Mid(E1.VMin(), E1.VMax()), Mid(E2.UMin(), E2.UMax()),
                                             Mid(E2.VMin(), E2.VMax()), &found, &r)) != kGxSuccess)
      return st;
    if (!found || heldOutside(r)) return kGxSuccess;
    if (type == 5 && !GxIsSurfaceSurfaceCriticalPoint(S1, r.u, r.v, S2, r.u2, r.v2)) return kGxSuccess;
    GxVector3d a, b;
    if ((st = S1.EvaluatePoint(r.u, r.v, &a)) != kGxSuccess || (st = S2.EvaluatePoint(r.u2, r.v2, &b)) != kGxSuccess)
      return st;
    record(r.u, r.v, r.u2, r.v2, (a - b).Length(), order);
    *minimum = InsideExtent(E1, r.u, r.v) && InsideExtent(E2, r.u2, r.v2) &&
               GxIsSurfaceSurfaceStrictMinimalNormal(S1, r.u, r.v, S2, r.u2, r.v2);
    return kGxSuccess;
  };
  // The nearest points: the interior common normal first; the descent by
  // alternate projections where it is no strict minimum inside the pair
  // (a saddle, or a minimum held by a side).
  bool minimum = false;
  if (type == 3 && (status = solveInterior(&minimum)) != kGxSuccess) return status;
  if ((type == 3 && !minimum) || type == 4) {
    bool found = false;
    GxPointSolveResult r;
    if ((status = ExtremeByAlternation(S1, E1, S2, E2, type == 4, &found, &r)) != kGxSuccess) return status;
    if (found && !heldOutside(r)) record(r.u, r.v, r.u2, r.v2, r.distance, kGxOrderByValueThenParams);
  }
  // The searched sides of each patch, as iso-curves against the other.
  for (uint32_t which = 0; which < 2; ++which) {
    const GxSurface& A = which == 0 ? S1 : S2;
    const GxSurface& B = which == 0 ? S2 : S1;
    const GxPreparedPatch& PA = which == 0 ? p1 : p2;
    GxPreparedPatch PB = which == 0 ? p2 : p1;
    // The other patch's sides were searched in the first pass.
    if (which == 1)
      for (uint32_t& side : PB.sides) side = kGxSideInner;
    for (uint32_t k = 0; k < 4; ++k) {
      if (!PA.Searched(k)) continue;
      // A side farther from the other patch than the best distance found
      // holds no nearer point.
      if (type == 3 && m_dBestValue < 1e19) {
        const double reach = std::sqrt(std::max(m_dBestValue, 0.0)) + tol;
        if (GxVolumesApartBeyond(SideVolume(PA, k), PB.record->m_oVolume, reach)) continue;
        // The side's row of control points holds it where it is a side of
        // the leaf's patch.
        GxHullNet side;
        const GxHullNet& other = which == 0 ? hull2 : hull1;
        if (other.rows > 0 && IsLeafSide(PA, k) &&
            GxReadPatchHull(which == 0 ? *m_pCache1 : *m_pCache2, which == 0 ? n1 : n2, k, &side) &&
            GxHullsApartBeyond(side, other, reach))
          continue;
      }
      const bool fixedU = k < 2;
      const double fixed = k == 0 ? PA.extent.UMin() : k == 1 ? PA.extent.UMax() : k == 2 ? PA.extent.VMin()
                                                                                          : PA.extent.VMax();
      GxIsoCurve iso(&A, fixedU ? 0 : 1, fixed, k % 2 == 0 ? 1 : 0);
      GxPreparedPiece piece;
      piece.range = fixedU ? GxExtent1d{PA.extent.VMin(), PA.extent.VMax()}
                           : GxExtent1d{PA.extent.UMin(), PA.extent.UMax()};
      piece.ends[0] = PA.sides[fixedU ? 2 : 0];
      piece.ends[1] = PA.sides[fixedU ? 3 : 1];
      if (!(piece.range.m_dMax > piece.range.m_dMin) || iso.IsClosed(piece.range, 1e-12)) continue;
      GxSolution storage[10];
      GxSolutionArray found(storage, 10);
      if ((status = GxSolveCurveOnPatch(B, PB, iso, piece, tol, type, false, found)) != kGxSuccess) return status;
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        const GxSolution& f = found[i];
        const double ua = fixedU ? fixed : f.a.t1, va = fixedU ? f.a.t1 : fixed;
        if (which == 0) record(ua, va, f.a.t2, f.a.extra[0], f.a.value, kGxOrderByValueThenParams);
        else record(f.a.t2, f.a.extra[0], ua, va, f.a.value, kGxOrderByValueThenParams);
      }
    }
  }
  // For the nearest points the interior was solved before the descent.
  if (type == 3) return kGxSuccess;
  return solveInterior(&minimum);
}
