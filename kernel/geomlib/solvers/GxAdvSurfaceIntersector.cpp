// The advanced surface intersector: the closest approach of every pair of
// overlapping leaf patches as start points of branches no boundary reaches,
// and the overlap region of the two patch trees.
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxCurvePiecePair.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Both limits are in radians. The wider one, about 0.0873, judges normals at the rough closest
// pair of a leaf pair; the tighter one, about 0.0349, judges them again at the solved meeting
// point.
constexpr double kSkipAngle = 5.0 * kPi / 180.0;
constexpr double kRefinedSkipAngle = 2.0 * kPi / 180.0;
// Records the closest-approach search keeps in the caller's frame before it
// moves to storage of its own.
constexpr uint32_t kFirstRecords = 130;

// The ranges are closed, so boxes that share only an edge still meet: u in [0, 1] and u in [1, 2]
// overlap even with widen 0. The slack is absolute, in parameter units.
bool Meets(const GxExtent2d& a, const GxExtent2d& b, double widen) {
  return a.UMin() <= b.UMax() + widen && b.UMin() <= a.UMax() + widen && a.VMin() <= b.VMax() + widen &&
         b.VMin() <= a.VMax() + widen;
}

// The negated comparison also rejects NaN bounds, which a plain lo > hi test would let through.
bool Valid(const double lo[], const double hi[], int n) {
  for (int i = 0; i < n; ++i)
    if (!(lo[i] <= hi[i])) return false;
  return true;
}

// The union of two ranges of n coordinates; an inverted one counts as zeros.
void Unite(double lo[], double hi[], const double addLo[], const double addHi[], int n) {
  // Validity is read before the loop because the loop overwrites lo and hi. It covers the n
  // coordinates as a whole: one inverted coordinate makes that entire range count as zeros, so [2,
  // 3] united with such a range becomes [0, 3].
  const bool keep = Valid(lo, hi, n), add = Valid(addLo, addHi, n);
  for (int i = 0; i < n; ++i) {
    const double l0 = keep ? lo[i] : 0.0, h0 = keep ? hi[i] : 0.0;
    const double l1 = add ? addLo[i] : 0.0, h1 = add ? addHi[i] : 0.0;
    lo[i] = std::min(l0, l1);
    hi[i] = std::max(h0, h1);
  }
}

// Folds the angle into 0 to 90 degrees, since the sense of a normal does not matter here: 170
// degrees comes back as 10. The caller must check status before using the result.
double FoldedAngle(const GxVector3d& a, const GxVector3d& b, GxStatus* status) {
  double angle = 0.0;
  *status = a.AngleBetween(b, &angle);
  return angle > kPi / 2.0 ? kPi - angle : angle;
}

}  // namespace

GxAdvSurfaceIntersector::GxAdvSurfaceIntersector(const GxSurface* surface1, const GxExtent2d& domain1,
                                                 const GxSurface* surface2, const GxExtent2d& domain2)
    : GxSurfaceIntersector(surface1, domain1, surface2, domain2) {}

GxAdvSurfaceIntersector::~GxAdvSurfaceIntersector() = default;

// Walks pairs of tree nodes depth first: pairs that cannot hold a solution are dropped, leaf pairs
// go to LocalSolve, and other pairs are split in two and each half is solved in turn. The first
// status other than success ends the whole walk.
GxStatus GxAdvSurfaceIntersector::SolveDomains(const GxNodeList& list) {
  if (GxIsInterruptRequested()) return kGxInterrupted;
  if (MayContainSolution(list) == 0) return kGxSuccess;
  if (m_eProblemType != 0) return GxGlobalSolver::SolveDomains(list);
  if (IsLeafDomain(list) != 0) {
    // Reset for each leaf pair so that its approach competes only with itself. Without this, a
    // pair farther apart than an earlier one would leave no record, and its branch could lose its
    // start point.
    m_dBestDistance = kGxNoBound;
    int splitFurther = 0;
    const GxStatus status = LocalSolve(list, &splitFurther);
    if (status != kGxSuccess) return status;
    // The distance is still unbounded when LocalSolve passed the pair over as unusable; no record
    // is written then.
    if (m_dBestDistance < kGxNoBound) {
      GxSolution record{};
      record.kind = kGxSolutionPoint;
      record.paramCount = 4;
      // IntersectPatchPairs reads this layout back: a.t1 and a.t2 hold the uv on the first
      // surface, a.extra[0] and a.extra[1] the uv on the second.
      record.a.t1 = m_aBestUV[0][0];
      record.a.t2 = m_aBestUV[0][1];
      record.a.extra[0] = m_aBestUV[1][0];
      record.a.extra[1] = m_aBestUV[1][1];
      record.nodes[0] = m_pBestNode1;
      record.nodes[1] = m_pBestNode2;
      // The growth of the count is what shows that the record was stored.
      const uint32_t n = m_pSolutions->GetCount();
      m_pSolutions->Add(record);
      if (m_pSolutions->GetCount() != n + 1) return kGxOutOfMemory;
    }
    return kGxSuccess;
  }
  GxNodeList first, second;
  GxStatus status = SplitDomain(list, &first, &second);
  if (status != kGxSuccess) return status;
  if ((status = SolveDomains(first)) != kGxSuccess) return status;
  return SolveDomains(second);
}

GxStatus GxAdvSurfaceIntersector::ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst) {
  const GxTreeNode* node = list.nodes[0];
  // The first node is finished when it is absent, has no left child, or is a Bezier leaf whose
  // child is of another kind. From then on the second node is split.
  const bool firstDone = node == nullptr || node->m_pLeft == nullptr ||
                         (node->m_uiKind == kGxSurfaceBezierLeaf && node->m_pLeft->m_uiKind != kGxSurfaceBezierLeaf);
  *index = firstDone ? 1 : 0;
  *secondFirst = 0;
  // Neither node can be split: the base's choice says so.
  if (list.nodes[*index] == nullptr || !GxIsSplittableNode(list.nodes[*index])) {
    *index = GxFindSplitOperand(m_lNumOperands, list);
    if (*index == kGxNoSplitOperand) return kGxDegenerate;
  }
  return kGxSuccess;
}

// Success with usable left false means the pair is to be skipped, so callers must test both
// results.
GxStatus GxAdvSurfaceIntersector::ReadPair(const GxNodeList& list, GxExtent2d* d1, GxExtent2d* d2,
                                           bool* usable) const {
  *usable = false;
  const GxSrfPatch* p1 = list.nodes[0] != nullptr ? GxSurfaceCache::GetPatch(list.nodes[0]) : nullptr;
  const GxSrfPatch* p2 = list.nodes[1] != nullptr ? GxSurfaceCache::GetPatch(list.nodes[1]) : nullptr;
  if (p1 == nullptr || p2 == nullptr) return kGxOutOfMemory;
  *d1 = p1->GetBox();
  *d2 = p2->GetBox();
  // A patch can lie outside the domain being intersected, in which case the pair is skipped. The
  // slack keeps patches that only touch the domain's border.
  if (!Meets(*d1, m_oDomain1, 1e-12) || !Meets(*d2, m_oDomain2, 1e-12)) return kGxSuccess;
  // In a self-intersection, patches that overlap or adjoin in parameter space share points of the
  // surface anyway, so their closeness says nothing.
  if (m_uiSelfIntersection != 0 && Meets(*d1, *d2, 1e-12)) return kGxSuccess;
  // Widening by the tolerance keeps pairs whose surfaces come within tolerance without their
  // volumes touching.
  if (GxWidenedVolume(p1->m_oVolume, m_dTolerance).IsSeparated(p2->m_oVolume, nullptr) != 0) return kGxSuccess;
  *usable = true;
  return kGxSuccess;
}

GxStatus GxAdvSurfaceIntersector::StepToward(uint32_t k, const GxVector3d& target, const GxExtent2d& box,
                                             double uv[2], GxVector3d* point) const {
  // Worked example: with p at the origin, su = (2, 0, 0), sv = (0, 1, 0) and target (4, 3, 5),
  // removing the normal part leaves w = (4, 3, 0), and uv moves by (2, 3).
  const GxSurface* s = GetSurface(k);
  GxVector3d p, su, sv;
  GxStatus status = s->EvaluatePointAndTangents(uv[0], uv[1], 1, 1, &p, &su, &sv);
  if (status != kGxSuccess) return status;
  const GxVector3d n = Cross(su, sv);
  GxVector3d w = target - p;
  // The limit is on a squared length, so it stands for a cross product about 1e-12 long. Below it
  // the division is avoided and w keeps its full length.
  if (n.SquaredLength() > 1e-24) w = w - (Dot(w, n) / n.SquaredLength()) * n;
  double duv[1][2] = {{0.0, 0.0}};
  // A failed decomposition is not an error: uv stays where it was and is only clamped.
  if (GxDecomposeInTangentBasis(su, sv, 1, &w, duv) == kGxSuccess) {
    uv[0] += duv[0][0];
    uv[1] += duv[0][1];
  }
  // Checked before the clamp, so that a non-finite step is reported rather than passed on to the
  // clamp and the evaluation.
  if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return kGxBadArgument;
  GxClampToExtent2d(box, uv);
  return s->EvaluatePoint(uv[0], uv[1], point);
}

GxStatus GxAdvSurfaceIntersector::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  GxExtent2d d1, d2;
  bool usable = false;
  GxStatus status = ReadPair(list, &d1, &d2, &usable);
  // An unusable pair returns success with the best distance untouched, which is how SolveDomains
  // knows to record nothing.
  if (status != kGxSuccess || !usable) return status;
  const GxTreeNode* node1 = list.nodes[0];
  const GxTreeNode* node2 = list.nodes[1];
  if (m_eProblemType == 0) {
    // The approach is estimated from the patch centres, clamped into the domains because a patch
    // may reach past them.
    double m1[2] = {0.5 * (d1.UMin() + d1.UMax()), 0.5 * (d1.VMin() + d1.VMax())};
    double m2[2] = {0.5 * (d2.UMin() + d2.UMax()), 0.5 * (d2.VMin() + d2.VMax())};
    GxClampToExtent2d(m_oDomain1, m1);
    GxClampToExtent2d(m_oDomain2, m2);
    GxVector3d p1, p2;
    if ((status = m_pSurface1->EvaluatePoint(m1[0], m1[1], &p1)) != kGxSuccess) return status;
    if ((status = m_pSurface2->EvaluatePoint(m2[0], m2[1], &p2)) != kGxSuccess) return status;
    double d = (p1 - p2).Length();
    const double g1 = (node1->m_oBox.m_oMax - node1->m_oBox.m_oMin).Length();
    const double g2 = (node2->m_oBox.m_oMax - node2->m_oBox.m_oMin).Length();
    // The centre of a much larger patch may be far from the small one, so it gets one tangent step
    // toward it. With diagonals 10 and 2, 10 > 8 selects the first surface.
    if (g1 > 4.0 * g2 || g2 > 4.0 * g1) {
      // The larger patch's point moved toward the smaller patch's.
      const uint32_t k = g1 > 4.0 * g2 ? 0 : 1;
      double uv[2] = {k == 0 ? m1[0] : m2[0], k == 0 ? m1[1] : m2[1]};
      GxExtent2d box = k == 0 ? d1 : d2;
      const GxExtent2d& domain = GetDomain(k);
      // The step must stay in both the patch and the domain. Where these meet only within the
      // slack of ReadPair, the result can be inverted, and the step is then skipped.
      box = GxExtent2d(std::max(box.UMin(), domain.UMin()), std::max(box.VMin(), domain.VMin()),
                       std::min(box.UMax(), domain.UMax()), std::min(box.VMax(), domain.VMax()));
      GxVector3d moved;
      if (box.UMin() <= box.UMax() && box.VMin() <= box.VMax()) {
        if ((status = StepToward(k, k == 0 ? p2 : p1, box, uv, &moved)) != kGxSuccess) return status;
        const double dm = (moved - (k == 0 ? p2 : p1)).Length();
        // A tangent step can overshoot on a curved patch, so it is kept only when it shortens the
        // distance.
        if (dm < d) {
          d = dm;
          (k == 0 ? m1 : m2)[0] = uv[0];
          (k == 0 ? m1 : m2)[1] = uv[1];
        }
      }
    }
    if (d < m_dBestDistance) {
      m_dBestDistance = d;
      m_aBestUV[0][0] = m1[0], m_aBestUV[0][1] = m1[1];
      m_aBestUV[1][0] = m2[0], m_aBestUV[1][1] = m2[1];
      m_pBestNode1 = node1;
      m_pBestNode2 = node2;
    }
    return kGxSuccess;
  }
  if (m_eProblemType != 2) return kGxSuccess;
  GxExtent3d grown = node1->m_oBox, common;
  // Growing one box by the tolerance lets boxes separated by a smaller gap still share a region.
  grown.Enlarge(m_dTolerance);
  if (GxExtent3d::Intersect(grown, node2->m_oBox, &common) != kGxSuccess) common = GxExtent3d{};
  const double boxLo[3] = {common.m_oMin.x, common.m_oMin.y, common.m_oMin.z};
  const double boxHi[3] = {common.m_oMax.x, common.m_oMax.y, common.m_oMax.z};
  const double uvLo[2][2] = {{d1.UMin(), d1.VMin()}, {d2.UMin(), d2.VMin()}};
  const double uvHi[2][2] = {{d1.UMax(), d1.VMax()}, {d2.UMax(), d2.VMax()}};
  if (m_pSolutions->GetCount() == 0) {
    GxSolution record{};
    record.kind = kGxSolutionPoint;
    record.paramCount = 7;
    // Layout of the overlap record: a holds the low corner, then the high corner, of the common
    // box, with the number of pairs merged in extra[4]; b holds the low and high uv of the first
    // patch, then of the second. The unpacking further down must follow the same order.
    record.a.t1 = boxLo[0], record.a.t2 = boxLo[1], record.a.extra[0] = boxLo[2];
    record.a.extra[1] = boxHi[0], record.a.extra[2] = boxHi[1], record.a.extra[3] = boxHi[2];
    record.a.extra[4] = 1.0;
    record.b.t1 = d1.UMin(), record.b.t2 = d1.VMin(), record.b.extra[0] = d1.UMax(), record.b.extra[1] = d1.VMax();
    record.b.extra[2] = d2.UMin(), record.b.extra[3] = d2.VMin(), record.b.extra[4] = d2.UMax();
    record.b.extra[5] = d2.VMax();
    record.nodes[0] = node1;
    record.nodes[1] = node2;
    m_pSolutions->Add(record);
    return m_pSolutions->GetCount() == 1 ? kGxSuccess : kGxOutOfMemory;
  }
  GxSolution& r = (*m_pSolutions)[0];
  r.a.extra[4] += 1.0;
  // The fields are copied to arrays for Unite and written back in the same order; the space box
  // and the two uv boxes are united separately, so an inverted one does not affect the others.
  double lo[3] = {r.a.t1, r.a.t2, r.a.extra[0]}, hi[3] = {r.a.extra[1], r.a.extra[2], r.a.extra[3]};
  Unite(lo, hi, boxLo, boxHi, 3);
  r.a.t1 = lo[0], r.a.t2 = lo[1], r.a.extra[0] = lo[2];
  r.a.extra[1] = hi[0], r.a.extra[2] = hi[1], r.a.extra[3] = hi[2];
  double a1[2] = {r.b.t1, r.b.t2}, b1[2] = {r.b.extra[0], r.b.extra[1]};
  Unite(a1, b1, uvLo[0], uvHi[0], 2);
  double a2[2] = {r.b.extra[2], r.b.extra[3]}, b2[2] = {r.b.extra[4], r.b.extra[5]};
  Unite(a2, b2, uvLo[1], uvHi[1], 2);
  r.b.t1 = a1[0], r.b.t2 = a1[1], r.b.extra[0] = b1[0], r.b.extra[1] = b1[1];
  r.b.extra[2] = a2[0], r.b.extra[3] = a2[1], r.b.extra[4] = b2[0], r.b.extra[5] = b2[1];
  return kGxSuccess;
}

GxStatus GxAdvSurfaceIntersector::IntersectPatchPairs(GxIntersectionCurves& out) {
  GxSolution first[kFirstRecords];
  GxSolutionArray records(first, kFirstRecords);
  // The run fills records through SolveDomains; nothing is traced until the search has ended.
  GxStatus status = Run(0, 1, m_dTolerance, kGxNoBound, nullptr, &records);
  if (status != kGxSuccess) return status;
  for (uint32_t n = 0; n < records.GetCount(); ++n) {
    const GxSolution& record = records[n];
    const auto* node1 = static_cast<const GxTreeNode*>(record.nodes[0]);
    const auto* node2 = static_cast<const GxTreeNode*>(record.nodes[1]);
    if (node1 == nullptr || node2 == nullptr || GxSurfaceCache::GetPatch(node1) == nullptr ||
        GxSurfaceCache::GetPatch(node2) == nullptr)
      return kGxOutOfMemory;
    double uv1[2] = {record.a.t1, record.a.t2}, uv2[2] = {record.a.extra[0], record.a.extra[1]};
    GxVector3d n1, n2;
    if ((status = m_pSurface1->ComputeUnitNormal(uv1[0], uv1[1], 1, 1, &n1)) != kGxSuccess) return status;
    if ((status = m_pSurface2->ComputeUnitNormal(uv2[0], uv2[1], 1, 1, &n2)) != kGxSuccess) return status;
    // Normals that cannot be compared give no start point here.
    const double angle = FoldedAngle(n1, n2, &status);
    // The failed status is dropped on purpose: only this record is passed over, and the loop goes
    // on.
    if (status != kGxSuccess) continue;
    bool covered = false;
    // Tested against the curves held at this moment, so a branch traced for an earlier record can
    // cover later leaf pairs and is not traced again from them.
    if ((status = IsPairOnFoundCurves(node1, node2, out.curves, &covered)) != kGxSuccess) return status;
    if (covered) continue;
    if (angle < kSkipAngle) {
      // No branch starts here; the surfaces may touch at a point.
      if ((status = AddTouchingPoint(uv1, uv2, out)) != kGxSuccess) return status;
      continue;
    }
    GxVector3d x1, x2;
    if ((status = m_pSurface2->EvaluatePoint(uv2[0], uv2[1], &x2)) != kGxSuccess) return status;
    // The order matters: the first surface steps toward x2, then the second steps toward the new
    // x1. Both clamp to the whole domain, so the start may leave its leaf patch.
    if ((status = StepToward(0, x2, m_oDomain1, uv1, &x1)) != kGxSuccess) return status;
    if ((status = StepToward(1, x1, m_oDomain2, uv2, &x2)) != kGxSuccess) return status;
    bool found = false;
    GxPointSolveResult r;
    if ((status = MeetFrom(uv1, uv2, &found, &r)) != kGxSuccess) return status;
    if (!found) {
      // Surfaces that only touch near here may leave the meeting unsolved.
      if ((status = AddTouchingPoint(uv1, uv2, out)) != kGxSuccess) return status;
      continue;
    }
    // The normals are taken again at the solved point, which may lie well away from the leaf
    // pair's estimate.
    if ((status = m_pSurface1->ComputeUnitNormal(r.u, r.v, 1, 1, &n1)) != kGxSuccess) return status;
    if ((status = m_pSurface2->ComputeUnitNormal(r.u2, r.v2, 1, 1, &n2)) != kGxSuccess) return status;
    const double refined = FoldedAngle(n1, n2, &status);
    if (status != kGxSuccess) continue;
    // A pair at 6 degrees that solves to 1.5 is searched for a touching point, from the solved
    // parameters; one that solves to 3 is traced as a branch.
    if (refined < kRefinedSkipAngle) {
      const double at1[2] = {r.u, r.v}, at2[2] = {r.u2, r.v2};
      if ((status = AddTouchingPoint(at1, at2, out)) != kGxSuccess) return status;
      continue;
    }
    if ((status = TraceFromPoint(r, out)) != kGxSuccess) return status;
  }
  // Runs last because it passes over poles that already lie on a curve in out.
  return AddPoleContacts(out);
}
