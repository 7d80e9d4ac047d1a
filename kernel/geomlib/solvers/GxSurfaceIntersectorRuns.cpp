// The complete run of the surface intersector: where the patch trees
// overlap, the early answers (corner contact only, shared straight
// boundary edges), the boundary start points, the tracing of every seed,
// the patch-pair pass for branches no boundary reaches, and the hand-over
// of the curves.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxSurfaceGlobalSolvers.h"
#include "geomlib/solvers/GxSurfaceIntersector.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

// The march's steps per fourth root of the common box's diagonal over the
// tolerance: a unit circle traced at 1e-9 takes about 1500 steps, a torus's
// circles in a box of diagonal 9 about 3200, against bounds of 15000 and
// 20000.
constexpr double kStepsPerRoot = 64.0;

// The record of the overlap run: the common box, the count of leaf pairs,
// and the uv unions.
constexpr uint32_t kOverlapParams = 7;

// The surface's evaluation cache with its patch tree built; null without.
GxSurfaceCache* PatchCache(const GxSurface& surface) {
  GxObject* entry = surface.GetEvalCache();
  // The kind has to be known before the cast below. Callers see null for a wrong kind, a missing
  // tree and an empty tree alike, and report it as out of memory.
  if (entry == nullptr || !entry->IsKindOf(kGxClassSurfaceCache)) return nullptr;
  auto* cache = static_cast<GxSurfaceCache*>(entry);
  GxTree* tree = cache->EnsureTree();
  return tree != nullptr && tree->GetRoot() != nullptr ? cache : nullptr;
}

GxTree* PatchTree(const GxSurface& surface) {
  GxSurfaceCache* cache = PatchCache(surface);
  return cache != nullptr ? cache->GetTree() : nullptr;
}

template <typename T>
bool HandOver(GxTA<T>& own, GxTA<T>* out) {
  // An array the caller did not ask for counts as handed over.
  if (out == nullptr) return true;
  out->SetSize(0);
  out->Append(own);
  return out->GetCount() == own.GetCount();
}

// The set's entries into the caller's arrays; the curves of an array not
// asked for stay in the set and are deleted with it.
GxStatus HandOverAll(GxIntersectionCurves& own, GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uv1, GxTA<GxCurve*>* uv2,
                     GxTA<GxTsectCurveType>* kinds, GxTA<double>* tolerances) {
  // All or nothing: if one copy comes out short, the caller's arrays are emptied again and the set
  // still owns its curves.
  if (!HandOver(own.curves, curves) || !HandOver(own.uv1, uv1) || !HandOver(own.uv2, uv2) ||
      !HandOver(own.kinds, kinds) || !HandOver(own.tolerances, tolerances)) {
    for (GxTA<GxCurve*>* out : {curves, uv1, uv2})
      if (out != nullptr) out->SetSize(0);
    if (kinds != nullptr) kinds->SetSize(0);
    if (tolerances != nullptr) tolerances->SetSize(0);
    return kGxOutOfMemory;
  }
  // Until here both sides hold the same pointers. Emptying the set's arrays passes the ownership
  // on; without it the caller would be left with curves deleted along with the set.
  if (curves != nullptr) own.curves.SetSize(0);
  if (uv1 != nullptr) own.uv1.SetSize(0);
  if (uv2 != nullptr) own.uv2.SetSize(0);
  return kGxSuccess;
}

// A straight boundary edge: its start, unit direction and length.
struct EdgeLine {
  bool straight = false;
  GxVector3d start, direction;
  double length = 0.0;
};

// Samples the edge at nine points and calls it straight if the inner ones lie on the line through
// the ends. A curved, collapsed or closed edge returns success with straight false.
GxStatus ReadEdgeLine(const GxSurface& s, const GxExtent2d& d, uint32_t edge, EdgeLine* line) {
  constexpr int kSamples = 9;
  const bool fixedU = edge % 2 == 0;
  // Edges 0 and 2 hold u at its minimum and maximum, edges 1 and 3 do the same for v, so an even
  // number means fixed u.
  const double value = edge == 0 ? d.UMin() : edge == 1 ? d.VMin() : edge == 2 ? d.UMax() : d.VMax();
  const double lo = fixedU ? d.VMin() : d.UMin(), hi = fixedU ? d.VMax() : d.UMax();
  GxVector3d p[kSamples];
  double size = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = lo + (hi - lo) * i / (kSamples - 1);
    const GxStatus status = fixedU ? s.EvaluatePoint(value, t, &p[i]) : s.EvaluatePoint(t, value, &p[i]);
    if (status != kGxSuccess) return status;
    // The largest coordinate sets the scale of the straightness limit: at a coordinate of 999 the
    // limit is 1000 * 1e-9 = 1e-6.
    size = std::max({size, std::fabs(p[i].x), std::fabs(p[i].y), std::fabs(p[i].z)});
  }
  *line = EdgeLine{};
  GxVector3d chord = p[kSamples - 1] - p[0];
  line->length = chord.Length();
  // Without a chord there is no direction to divide out. The negated form also stops on a NaN
  // length.
  if (!(line->length > (size + 1.0) * 1e-9)) return kGxSuccess;
  chord = (1.0 / line->length) * chord;
  for (int i = 1; i < kSamples - 1; ++i) {
    const GxVector3d w = p[i] - p[0];
    if ((w - Dot(w, chord) * chord).Length() > (size + 1.0) * 1e-9) return kGxSuccess;
  }
  line->straight = true;
  line->start = p[0];
  line->direction = chord;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSurfaceIntersector::IntersectSharedBoundaryLines(GxIntersectionCurves& out, uint32_t* result) {
  *result = 2;
  // The result 2 tells the caller to go on with the full run; 0 means that a shared edge was found
  // and its curves are the whole answer.
  if (!m_pSurface1->IsKindOf(kGxClassBSplineSurface) || !m_pSurface2->IsKindOf(kGxClassBSplineSurface))
    return kGxSuccess;
  EdgeLine a[4], b[4];
  GxStatus status = kGxSuccess;
  for (uint32_t e = 0; e < 4; ++e) {
    if ((status = ReadEdgeLine(*m_pSurface1, m_oDomain1, e, &a[e])) != kGxSuccess) return status;
    if ((status = ReadEdgeLine(*m_pSurface2, m_oDomain2, e, &b[e])) != kGxSuccess) return status;
  }
  for (uint32_t e1 = 0; e1 < 4; ++e1) {
    for (uint32_t e2 = 0; e2 < 4; ++e2) {
      const EdgeLine& l1 = a[e1];
      const EdgeLine& l2 = b[e2];
      // Only edges that run against each other are paired, so the dot product of their unit
      // directions has to be -0.9999 or less.
      if (!l1.straight || !l2.straight || Dot(l1.direction, l2.direction) > -0.9999) continue;
      // Both ends of the first edge on the second edge's line.
      const GxVector3d end1 = l1.start + l1.length * l1.direction;
      const auto offLine = [&](const GxVector3d& x) {
        const GxVector3d w = x - l2.start;
        return (w - Dot(w, l2.direction) * l2.direction).Length();
      };
      if (offLine(l1.start) > m_dTolerance || offLine(end1) > m_dTolerance) continue;
      // The common part along the second edge.
      const double t0 = Dot(l1.start - l2.start, l2.direction), t1 = Dot(end1 - l2.start, l2.direction);
      // With a second edge of length 10 and a first edge running from 12 to 4 along it, the common
      // part is 4 to 10. Since the first edge runs backwards, p is taken at 10 and q at 4.
      const double from = std::max(std::min(t0, t1), 0.0), to = std::min(std::max(t0, t1), l2.length);
      // A gap along the line of up to the tolerance still counts as meeting. The smaller of the
      // two values is used for q, so p and q then coincide and a point curve results.
      if (to < from - m_dTolerance) continue;
      *result = 0;
      GxBSplineCurve* curve = nullptr;
      // The common part in the first edge's direction; a single point where
      // the edges only meet end to end.
      const GxVector3d p = l2.start + to * l2.direction, q = l2.start + std::min(from, to) * l2.direction;
      if (to - from > 1e-12) {
        status = GxBSplineCurve::CreateLine(m_pContext, 3, p, q, curve);
      } else {
        status = GxBSplineCurve::CreatePointCurve(m_pContext, 3, 0.5 * (p + q), curve);
      }
      if (status != kGxSuccess) return status;
      if (curve == nullptr) return kGxOutOfMemory;
      // These entries have a space curve only; both parameter curves are null. Their tolerance is
      // the distance of the first edge's start from the second edge's line.
      if ((status = out.Add(curve, nullptr, nullptr, kGxTsectCurveTransversal, offLine(l1.start))) != kGxSuccess)
        return status;
    }
  }
  return kGxSuccess;
}

// Takes the pairs of domain corners that lie in the given boxes and coincide in space, and asks
// whether a side of the second surface runs into the angle between the first surface's sides. One
// that does settles the flag at 0. The flag is 1 only if at least one pair could be judged and
// none ran inside; pairs with unusable tangents are passed over.
GxStatus GxSurfaceIntersector::IsCornerContactOnly(const GxExtent2d& box1, const GxExtent2d& box2, uint32_t* flag) {
  *flag = 0;
  const auto inside = [](const GxExtent2d& b, double u, double v) {
    return u >= b.UMin() && u <= b.UMax() && v >= b.VMin() && v <= b.VMax();
  };
  const auto corner = [](const GxExtent2d& d, int i, int j, double* u, double* v) {
    *u = std::clamp(d.UMin() + i * (d.UMax() - d.UMin()), d.UMin(), d.UMax());
    *v = std::clamp(d.VMin() + j * (d.VMax() - d.VMin()), d.VMin(), d.VMax());
  };
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double u1 = 0, v1 = 0;
      corner(m_oDomain1, i, j, &u1, &v1);
      if (!inside(box1, u1, v1)) continue;
      for (int k = 0; k < 2; ++k) {
        for (int l = 0; l < 2; ++l) {
          double u2 = 0, v2 = 0;
          corner(m_oDomain2, k, l, &u2, &v2);
          if (!inside(box2, u2, v2)) continue;
          GxVector3d p1, p2, su1, sv1, su2, sv2;
          GxStatus status = m_pSurface1->EvaluatePointAndTangents(u1, v1, 1, 1, &p1, &su1, &sv1);
          if (status == kGxSuccess) status = m_pSurface2->EvaluatePointAndTangents(u2, v2, 1, 1, &p2, &su2, &sv2);
          if (status != kGxSuccess) return status;
          // A partial points towards growing parameters, which at the upper end leads out of the
          // domain. Turned round, the four directions all lead from the corner into their patches.
          if (i == 1) su1 = -1.0 * su1;
          if (j == 1) sv1 = -1.0 * sv1;
          if (k == 1) su2 = -1.0 * su2;
          if (l == 1) sv2 = -1.0 * sv2;
          if (!((p1 - p2).Length() < m_dTolerance)) continue;
          GxVector3d* dirs[4] = {&su1, &sv1, &su2, &sv2};
          bool usable = true;
          // A side with no length at the corner gives no direction to compare.
          for (GxVector3d* d : dirs) usable = usable && d->SquaredLength() >= 1e-12;
          if (!usable) continue;
          for (GxVector3d* d : dirs)
            if (d->Normalize() != kGxSuccess) return kGxDegenerate;
          const GxVector3d n1 = Cross(su1, sv1);
          if (n1.SquaredLength() < 1e-12) continue;
          // The second surface's sides laid into the tangent plane of the first, the only part
          // that can be compared with its sector.
          const GxVector3d bb = Cross(Cross(n1, su2), n1), cc = Cross(Cross(n1, sv2), n1);
          // Both sides stand upright on the first surface, so the angle test has nothing to judge
          // and the contact is not called corner only.
          if (bb.SquaredLength() < 1e-24 && cc.SquaredLength() < 1e-24) {
            *flag = 0;
            return kGxSuccess;
          }
          double sector = 0.0;
          // The sector's angle carries a sign, which is why the test below has two cases. For a
          // sector of 1.57 a direction at 0.8 is inside and one at -0.5 is outside.
          if ((status = GxAngleAroundAxis(n1, su1, sv1, &sector)) != kGxSuccess) return status;
          const auto inSector = [&](const GxVector3d& w, bool* in) {
            double a = 0.0;
            const GxStatus s = GxAngleAroundAxis(n1, su1, w, &a);
            // A direction along a side of the sector counts as inside: the
            // surfaces then share that boundary beyond the corner.
            *in = s == kGxSuccess && (sector > 0.0 ? a > -1e-9 && a < sector + 1e-9 : a < 1e-9 && a > sector - 1e-9);
            return s;
          };
          bool in = false;
          // A side that is too short after the projection is not tested and leaves the answer at
          // outside.
          if (bb.SquaredLength() > 1e-24 && (status = inSector(bb, &in)) != kGxSuccess) return status;
          if (in) {
            *flag = 0;
            return kGxSuccess;
          }
          if (cc.SquaredLength() > 1e-24 && (status = inSector(cc, &in)) != kGxSuccess) return status;
          if (in) {
            *flag = 0;
            return kGxSuccess;
          }
          *flag = 1;
        }
      }
    }
  }
  return kGxSuccess;
}

// Traces from an inner point in both directions and adds the result as one curve. The branch, the
// start point and the direction sign are members that TraceBranch works with, so they are set
// before it and put back at the end, also after a failure.
GxStatus GxSurfaceIntersector::TraceBothWays(GxTsectPnt* record, GxIntersectionCurves& out) {
  m_oBranch.Reset();
  m_pStartPoint = record;
  m_dDirectionSign = 1.0;
  // A way cut off by the step bound keeps what it traced; the run says so
  // at its end.
  const auto traced = [](GxStatus s) { return s == kGxStepLimitReached ? kGxSuccess : s; };
  GxStatus status = traced(TraceBranch(record, out.curves));
  // A closed branch has already come round to its start, so a second way would only repeat it.
  if (status == kGxSuccess && m_uiClosed == 0) {
    // The branch is turned so that the start point is at the end where the second way goes on, and
    // turned back afterwards so that the whole runs in the first direction.
    status = ReverseBranch();
    if (status == kGxSuccess) {
      m_dDirectionSign = -1.0;
      status = traced(TraceBranch(record, out.curves));
      m_dDirectionSign = 1.0;
      if (status == kGxSuccess) status = ReverseBranch();
    }
  }
  m_dDirectionSign = 1.0;
  if (status == kGxSuccess) status = AddBranchCurves(out);
  m_oBranch.Reset();
  m_pStartPoint = nullptr;
  return status;
}

// Finds branches that reach no boundary by trying the overlapping patch pairs one after another.
// The curves it adds are seen by the coverage test for the following pairs, so a branch crossing
// many pairs is not started again in each of them.
GxStatus GxSurfaceIntersector::IntersectPatchPairs(GxIntersectionCurves& out) {
  if (m_uiSelfIntersection != 0) return kGxBadArgument;
  // The overlapping leaf pairs of the two patch trees over the domains:
  // the surface/surface solver's pair search (type 0).
  GxSurfaceCache* cache1 = PatchCache(*m_pSurface1);
  GxSurfaceCache* cache2 = PatchCache(*m_pSurface2);
  if (cache1 == nullptr || cache2 == nullptr) return kGxOutOfMemory;
  GxSolutionArray pairs;
  GxSSGlobalSolver finder(cache1, cache2, &m_oDomain1, &m_oDomain2);
  GxStatus status = finder.Run(0, 1, m_dTolerance, kGxNoBound, nullptr, &pairs);
  if (status != kGxSuccess) return status;
  for (uint32_t n = 0; n < pairs.GetCount(); ++n) {
    const auto* node1 = static_cast<const GxTreeNode*>(pairs[n].nodes[0]);
    const auto* node2 = static_cast<const GxTreeNode*>(pairs[n].nodes[1]);
    if (node1 == nullptr || node2 == nullptr) return kGxOutOfMemory;
    const GxSrfPatch* patch1 = GxSurfaceCache::GetPatch(node1);
    const GxSrfPatch* patch2 = GxSurfaceCache::GetPatch(node2);
    if (patch1 == nullptr || patch2 == nullptr) return kGxOutOfMemory;
    bool covered = false;
    if ((status = IsPairOnFoundCurves(node1, node2, out.curves, &covered)) != kGxSuccess) return status;
    if (covered) continue;
    const GxExtent2d d1 = patch1->GetBox(), d2 = patch2->GetBox();
    // The solve starts at the middle of both patches: a box of 0 to 0.5 by 0.5 to 1 gives (0.25,
    // 0.75).
    double uv1[2] = {0.5 * (d1.UMin() + d1.UMax()), 0.5 * (d1.VMin() + d1.VMax())};
    double uv2[2] = {0.5 * (d2.UMin() + d2.UMax()), 0.5 * (d2.VMin() + d2.VMax())};
    GxClampToExtent2d(m_oDomain1, uv1);
    GxClampToExtent2d(m_oDomain2, uv2);
    bool found = false;
    GxPointSolveResult r;
    if ((status = MeetFrom(uv1, uv2, &found, &r)) != kGxSuccess) return status;
    // Overlapping boxes do not mean that the surfaces meet, so a solve without a result is no
    // error.
    if (!found) continue;
    if ((status = TraceFromPoint(r, out)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Unlike the solve in MarchStep this one gets neither a tangent nor a previous point, so the
// solution is not tied to a marching direction.
GxStatus GxSurfaceIntersector::MeetFrom(const double uv1[2], const double uv2[2], bool* found,
                                        GxPointSolveResult* result) const {
  return m_pSurface1->IntersectSurfaceLocally(m_oDomain1, *m_pSurface2, m_oDomain2, m_dTolerance, uv1[0], uv1[1],
                                              uv2[0], uv2[1], nullptr, nullptr, true, found, result);
}

// Starts a branch at a solved point unless the curves found so far already account for it. Any
// answer other than 0 counts as accounted for, while DropCoveredCurves asks for exactly 1.
GxStatus GxSurfaceIntersector::TraceFromPoint(const GxPointSolveResult& found, GxIntersectionCurves& out) {
  if (IsPointOnCurves(found.point, out.curves) != 0) return kGxSuccess;
  GxTsectPnt* record = NewPoint();
  if (record == nullptr) return kGxOutOfMemory;
  const double at[4] = {found.u, found.v, found.u2, found.v2};
  // A point the evaluation cannot take is no start.
  if (ComputeMarchingDirection(at, record, nullptr, nullptr) != kGxSuccess) return kGxSuccess;
  return TraceBothWays(record, out);
}

GxStatus GxSurfaceIntersector::IsPairOnFoundCurves(const GxTreeNode* node1, const GxTreeNode* node2,
                                                   const GxTA<GxCurve*>& curves, bool* covered) {
  GxExtent3d grown = node1->m_oBox, common;
  // Growing one of the two boxes is enough to bridge a gap of up to the tolerance between them.
  grown.Enlarge(m_dTolerance);
  if (GxExtent3d::Intersect(grown, node2->m_oBox, &common) != kGxSuccess) return kGxDegenerate;
  return IsBoxOnFoundCurves(common, curves, covered);
}

// Compares the box with the leaves of the curves' own trees. The answer is about overlapping
// boxes, not about distances to the curve, and the first hit ends the search.
GxStatus GxSurfaceIntersector::IsBoxOnFoundCurves(const GxExtent3d& box, const GxTA<GxCurve*>& curves,
                                                  bool* covered) {
  *covered = false;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (curves[i] == nullptr) continue;
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* cache = nullptr;
    const GxStatus status = GxCurveCache::GetForCurve(curves[i], &entry, &cache);
    if (status != kGxSuccess) return status;
    if (cache == nullptr || cache->GetTree() == nullptr) return kGxOutOfMemory;
    if (cache->GetTree()->HasLeafOverlapping(box)) {
      *covered = true;
      return kGxSuccess;
    }
  }
  return kGxSuccess;
}

// The order of the stages matters: overlap, the early answers, boundary seeds, patch pairs, then
// removal of copies. When the surfaces do not overlap or touch only at a corner, it returns
// success without touching the caller's arrays; otherwise HandOverAll empties them before filling.
GxStatus GxSurfaceIntersector::IntersectSurfaces(GxContext* context, const double* tolerance, const double* maxAngle,
                                                 GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves1,
                                                 GxTA<GxCurve*>* uvCurves2, GxTA<GxTsectCurveType>* kinds,
                                                 GxTA<double>* tolerances) {
  // The check below reads the members, so the tolerances have to be set first.
  SetTolerances(context, tolerance, maxAngle);
  if (context == nullptr || m_pSurface1 == nullptr || m_pSurface2 == nullptr || !std::isfinite(m_dTolerance) ||
      !(m_dTolerance > 0.0) || !std::isfinite(m_dMaxAngle) || !(m_dMaxAngle > 0.0) ||
      !GxIsUsableExtent(m_oDomain1) || !GxIsUsableExtent(m_oDomain2))
    return kGxBadArgument;
  GxTree* tree1 = PatchTree(*m_pSurface1);
  GxTree* tree2 = PatchTree(*m_pSurface2);
  if (tree1 == nullptr || tree2 == nullptr) return kGxOutOfMemory;
  // The inherited run works on these operands, so they must be in place before Run is called.
  m_lNumOperands = 2;
  m_aOperands[0] = tree1;
  m_aOperands[1] = tree2;

  GxSolutionArray overlap;
  GxStatus status = Run(2, 1, m_dTolerance, kGxNoBound, nullptr, &overlap);
  if (status != kGxSuccess) return status;
  if (overlap.GetCount() == 0) return kGxSuccess;
  const GxSolution& region = overlap[0];
  // The record holds the low corner of the common box in t1, t2 and extra[0], the high corner in
  // extra[1] to extra[3] and the number of leaf pairs in extra[4]. The corner test is only worth
  // trying with fewer than two pairs and a box thinner than twice the tolerance in some direction:
  // 2e-6 at a tolerance of 1e-6.
  if (region.paramCount == kOverlapParams && region.a.extra[4] < 2.0) {
    const GxVector3d lo{region.a.t1, region.a.t2, region.a.extra[0]};
    const GxVector3d hi{region.a.extra[1], region.a.extra[2], region.a.extra[3]};
    const bool valid = lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
    const double thin = 2.0 * m_dTolerance;
    if (valid && (hi.x - lo.x < thin || hi.y - lo.y < thin || hi.z - lo.z < thin)) {
      const GxExtent2d b1(region.b.t1, region.b.t2, region.b.extra[0], region.b.extra[1]);
      const GxExtent2d b2(region.b.extra[2], region.b.extra[3], region.b.extra[4], region.b.extra[5]);
      const GxExtent2d zero(0.0, 0.0, 0.0, 0.0);
      uint32_t cornerOnly = 0;
      // A minimum above the maximum marks a uv union that was never filled; a zero box is passed
      // instead.
      const bool v1 = b1.UMin() <= b1.UMax(), v2 = b2.UMin() <= b2.UMax();
      if ((status = IsCornerContactOnly(v1 ? b1 : zero, v2 ? b2 : zero, &cornerOnly)) != kGxSuccess) return status;
      if (cornerOnly != 0) return kGxSuccess;
    }
  }
  GxExtent3d root1 = tree1->GetRoot()->m_oBox, commonBox;
  root1.Enlarge(m_dTolerance);
  // Boxes that do not meet even after growing by the tolerance mean an empty answer, not an error.
  if (GxExtent3d::Intersect(root1, tree2->GetRoot()->m_oBox, &commonBox) != kGxSuccess) return kGxSuccess;
  commonBox.Enlarge(m_dTolerance);
  // The rest of the run sees both surfaces whole.
  GxPruningPause whole1(m_pSurface1, 0), whole2(m_pSurface2, 0);

  // The bound holds for the whole run and the flag is read at its end, so both are set before the
  // first branch is traced.
  m_uiStepLimit = GxMarchStepLimit((commonBox.m_oMax - commonBox.m_oMin).Length(), m_dTolerance);
  m_bStepLimitReached = false;
  GxIntersectionCurves own;
  uint32_t shared = 2;
  if ((status = IntersectSharedBoundaryLines(own, &shared)) != kGxSuccess) return status;
  if (shared == 0) return HandOverAll(own, curves, uvCurves1, uvCurves2, kinds, tolerances);
  if (m_uiSelfIntersection == 0 && (status = FindBoundaryStartPoints(commonBox, own)) != kGxSuccess) return status;
  // Seeds whose branch could not be traced, with the first such status.
  GxTA<GxTsectPnt*> failed;
  GxStatus firstFailure = kGxSuccess;
  while (GxTsectPnt* seed = m_oSeeds.Last()) {
    // The seed leaves the list before it is traced, so the loop goes on even when the trace fails.
    // Seeds are traced one way only, in contrast to TraceBothWays.
    m_oSeeds.Remove(seed);
    m_dDirectionSign = 1.0;
    m_oBranch.Reset();
    const GxStatus traced = TraceBranch(seed, own.curves);
    // A branch cut off by the step bound is still turned into a curve; the bound is reported at
    // the end of the run.
    if (traced == kGxSuccess || traced == kGxStepLimitReached) {
      if ((status = AddBranchCurves(own)) != kGxSuccess) return status;
    } else {
      if (firstFailure == kGxSuccess) firstFailure = traced;
      // A failure is not final yet, since another seed or the patch pairs may still find the same
      // branch.
      failed.Add(seed);
    }
    // A branch that could not be traced leaves nothing behind.
    m_oBranch.Reset();
  }
  // Runs after the seeds because it skips pairs that their curves already cover, and before the
  // check of the failed seeds so that its curves can account for them.
  if ((status = IntersectPatchPairs(own)) != kGxSuccess) return status;
  // A failed branch that no other found curve covers is a failed run, not
  // an answer without that curve.
  for (uint32_t i = 0; i < failed.GetCount(); ++i)
    if (IsPointOnCurves(failed[i]->point, own.curves) == 0) return firstFailure;
  if ((status = DropCoveredCurves(own)) != kGxSuccess) return status;
  if ((status = HandOverAll(own, curves, uvCurves1, uvCurves2, kinds, tolerances)) != kGxSuccess) return status;
  // The arrays are already filled at this point, so a caller that gets the step limit status still
  // has the curves that were found.
  return m_bStepLimitReached ? kGxStepLimitReached : kGxSuccess;
}

// The bound grows with the fourth root of diagonal over tolerance: 16 over 1e-8 is 1.6e9 with root
// 200, which gives 12800 steps before the limits are applied. A tolerance 16 times smaller doubles
// it. Unusable input gets the lower bound.
uint32_t GxMarchStepLimit(double diagonal, double tolerance) {
  if (!(diagonal > 0.0) || !(tolerance > 0.0) || !std::isfinite(diagonal) || !std::isfinite(tolerance))
    return kGxMaxMarchSteps;
  const double steps = kStepsPerRoot * std::sqrt(std::sqrt(diagonal / tolerance));
  // The upper bound is compared while the value is still a double, so a huge ratio never reaches
  // the cast, where it would not fit.
  return steps >= kGxMaxStepLimit ? kGxMaxStepLimit : std::max(kGxMaxMarchSteps, static_cast<uint32_t>(steps));
}
