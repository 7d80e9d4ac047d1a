/*
 * Searches one or two box trees for solutions by branch and bound. Run stores the problem through
 * Prepare and starts from the roots; each tuple of nodes is then discarded by its boxes, solved
 * locally when it is a leaf, or split into two smaller tuples. The best value so far, kept
 * squared, is shared: AddSolution tightens it, and the box tests and the nearest-first search read
 * it to discard more. AddSolution also keeps the result array ordered, free of repeats and merged,
 * with the help of the free functions at the end.
 */
#include "geomlib/solvers/GxGlobalSolver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/solvers/GxCurvePiecePair.h"

namespace {

constexpr uint32_t kLeafRunKind = 3;
// The merge pass compares all pairs and starts again after each merge, so it is left out once the
// array holds this many solutions.
constexpr uint32_t kMergeLimit = 100;

bool IsMaximumType(uint32_t type) { return type == 4 || type == 12 || type == 14; }

bool IsTrimmedType(uint32_t type) {
  return type == 3 || type == 4 || (type >= 8 && type <= 14) || type == 19;
}

GxVector3d Center(const GxExtent3d& b) { return 0.5 * (b.m_oMin + b.m_oMax); }
double Radius(const GxExtent3d& b) { return 0.5 * (b.m_oMax - b.m_oMin).Length(); }

// A lower bound for the squared distance between the contents. On one axis [0,1] and [3,5] leave a
// gap of 2; overlapping intervals count as 0.
double SquaredBoxDistance(const GxExtent3d& a, const GxExtent3d& b) {
  const double amin[3] = {a.m_oMin.x, a.m_oMin.y, a.m_oMin.z}, amax[3] = {a.m_oMax.x, a.m_oMax.y, a.m_oMax.z};
  const double bmin[3] = {b.m_oMin.x, b.m_oMin.y, b.m_oMin.z}, bmax[3] = {b.m_oMax.x, b.m_oMax.y, b.m_oMax.z};
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double gap = std::max({amin[k] - bmax[k], bmin[k] - amax[k], 0.0});
    d2 += gap * gap;
  }
  return d2;
}

double SquaredJointDiagonal(const GxExtent3d& a, const GxExtent3d& b) {
  GxExtent3d j = a;
  j.Add(b.m_oMin);
  j.Add(b.m_oMax);
  return (j.m_oMax - j.m_oMin).SquaredLength();
}

double SafeRoot(double v) { return std::sqrt(std::max(v, 0.0)); }

GxVector3d Direction(const double* data, int at) { return {data[at], data[at + 1], data[at + 2]}; }

bool SameTags(const GxSolution& a, const GxSolution& b) {
  return a.curveCount == b.curveCount && (a.curveCount < 1 || a.curve1 == b.curve1) &&
         (a.curveCount < 2 || a.curve2 == b.curve2);
}

// Relative for large values and absolute near zero: at r = 1000 and scale 1e-6 the allowance is
// about 0.001, at r = 0 it is 1e-6.
bool NearParam(double r, double s, double scale) { return std::fabs(r - s) <= (std::fabs(r) + 1.0) * scale; }

// Whether s goes before r under the order.
bool PlacesBefore(uint32_t order, uint32_t type, const GxSolution& s, const GxSolution& r) {
  const double sv = s.a.value, rv = r.a.value;
  switch (order) {
    case kGxOrderByValue:
      return IsMaximumType(type) ? sv > rv : rv > sv;
    case kGxOrderByFirstParam:
      return r.a.t1 > s.a.t1 || (r.kind == kGxSolutionRange && NearParam(r.a.t1, s.a.t1, 1e-12));
    case kGxOrderByValueThenParams:
      if (std::fabs(rv - sv) < 1e-12) return PlacesBefore(kGxOrderByParams, type, s, r);
      return PlacesBefore(kGxOrderByValue, type, s, r);
    case kGxOrderBeforeBothParams:
      return r.a.t1 > s.a.t1 && r.a.t2 > s.a.t2;
    case kGxOrderByParams: {
      const uint32_t n = std::min(r.paramCount, kGxSolutionMaxParams);
      // The first pass treats nearly equal parameters as ties, so that noise in one does not hide
      // a clear difference in the next: (1.000000001, 3) goes before (1, 5). The exact pass only
      // breaks complete ties.
      for (uint32_t c = 0; c < n; ++c) {
        const double rc = GxSolutionParam(r.a, c), sc = GxSolutionParam(s.a, c);
        if (!NearParam(rc, sc, 1e-6)) return rc > sc;
      }
      for (uint32_t c = 0; c < n; ++c) {
        const double rc = GxSolutionParam(r.a, c), sc = GxSolutionParam(s.a, c);
        if (rc != sc) return rc > sc;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

GxGlobalSolver::GxGlobalSolver(GxTree* tree1, GxTree* tree2, uint32_t solveKind)
    : m_lNumOperands(2), m_lSolveKind(solveKind), m_aOperands{tree1, tree2, nullptr} {}

GxGlobalSolver::GxGlobalSolver(GxTree* tree, uint32_t solveKind)
    : m_lNumOperands(1), m_lSolveKind(solveKind), m_aOperands{tree, nullptr, nullptr} {}

GxGlobalSolver::GxGlobalSolver() = default;

GxStatus GxGlobalSolver::Prepare(uint32_t problemType, uint32_t keepAll, double tolerance, double bound,
                                 const double* typeData, GxSolutionArray* solutions) {
  if (solutions == nullptr) return kGxBadArgument;
  m_eProblemType = problemType;
  switch (problemType) {
    case 3: case 8: case 16: m_eExtremumKind = kGxExtremumMinimum; break;
    case 4: m_eExtremumKind = kGxExtremumMaximum; break;
    case 9: m_eExtremumKind = kGxExtremumSignedMinimum; break;
    case 10: case 17: case 19: m_eExtremumKind = kGxExtremumSignedMinimum; m_bTypeMeasure = 1; break;
    case 11: case 13: m_eExtremumKind = kGxExtremumMinimum; m_bTypeMeasure = 1; break;
    case 12: case 14: m_eExtremumKind = kGxExtremumMaximum; m_bTypeMeasure = 1; break;
    default: m_eExtremumKind = kGxExtremumNone; m_bTypeMeasure = 0; break;
  }
  m_bAllSolutions = keepAll;
  m_pTypeData = typeData;
  m_pSolutions = solutions;
  m_dTolerance = tolerance;
  // The best value is compared as a square. A maximum search without a bound starts at 0, so that
  // the first solution found can raise it.
  m_dBestValue = (bound == kGxNoBound && IsMaximumType(problemType)) ? 0.0 : bound;
  return kGxSuccess;
}

GxStatus GxGlobalSolver::Run(uint32_t problemType, uint32_t keepAll, double tolerance, double bound,
                             const double* typeData, GxSolutionArray* solutions) {
  if (m_lNumOperands > kGxMaxSolverOperands) return kGxBadArgument;
  const GxStatus prepared = Prepare(problemType, keepAll, tolerance, bound, typeData, solutions);
  if (prepared != kGxSuccess) return prepared;
  GxNodeList roots;
  for (uint32_t i = 0; i < m_lNumOperands; ++i) {
    if (m_aOperands[i] == nullptr || m_aOperands[i]->GetRoot() == nullptr) return kGxBadArgument;
    roots.nodes[i] = m_aOperands[i]->GetRoot();
  }
  if (m_bNearestFirst && m_eProblemType == 3 && m_lNumOperands == 2) return SolveDomainsNearestFirst(roots);
  return SolveDomains(roots);
}

// Depth first: the first half is finished before the second is looked at, so that a best value
// found there can already discard the second. Any status other than success, an interrupt
// included, ends the whole search.
GxStatus GxGlobalSolver::SolveDomains(const GxNodeList& list) {
  if (GxIsInterruptRequested()) return kGxInterrupted;
  if (MayContainSolution(list) == 0) return kGxSuccess;
  if (IsLeafDomain(list) != 0) {
    int splitFurther = 0;
    const GxStatus st = LocalSolve(list, &splitFurther);
    if (st != kGxSuccess) return st;
    // A tuple of leaves cannot be split further, whatever the local solve asks.
    if (splitFurther == 0 || GxFindSplitOperand(m_lNumOperands, list) == kGxNoSplitOperand) return kGxSuccess;
  }
  GxNodeList first, second;
  const GxStatus st = SplitDomain(list, &first, &second);
  if (st != kGxSuccess) return st;
  const GxStatus s1 = SolveDomains(first);
  if (s1 != kGxSuccess) return s1;
  return SolveDomains(second);
}

GxStatus GxGlobalSolver::SolveDomainsNearestFirst(const GxNodeList& roots) {
  constexpr size_t kMaxOpenTuples = 4096;
  struct Open {
    double key;
    GxNodeList list;
  };
  // The standard heap keeps the largest element in front; the reversed comparison puts the tuple
  // with the nearest boxes there instead.
  const auto later = [](const Open& a, const Open& b) { return a.key > b.key; };
  const auto key = [](const GxNodeList& l) { return SquaredBoxDistance(l.nodes[0]->m_oBox, l.nodes[1]->m_oBox); };
  std::vector<Open> open;
  try {
    open.push_back({key(roots), roots});
    while (!open.empty()) {
      if (GxIsInterruptRequested()) return kGxInterrupted;
      std::pop_heap(open.begin(), open.end(), later);
      const Open next = open.back();
      open.pop_back();
      // A child's boxes lie no nearer than its parent's, so the keys come
      // in order: the box test that rejects this one rejects all the rest.
      if (next.key > m_dBestValue && SafeRoot(next.key) - m_dTolerance > SafeRoot(m_dBestValue)) break;
      if (MayContainSolution(next.list) == 0) continue;
      if (IsLeafDomain(next.list) != 0) {
        int splitFurther = 0;
        const GxStatus st = LocalSolve(next.list, &splitFurther);
        if (st != kGxSuccess) return st;
        if (splitFurther == 0 || GxFindSplitOperand(m_lNumOperands, next.list) == kGxNoSplitOperand) continue;
      }
      GxNodeList first, second;
      const GxStatus st = SplitDomain(next.list, &first, &second);
      if (st != kGxSuccess) return st;
      for (const GxNodeList* child : {&first, &second}) {
        // A full heap (pairs at much the same distance, as of parallel
        // surfaces) hands the child to a search of its own, whose tuples
        // lie deeper: the same prune test, the same answers, and at most
        // one full heap per level of the trees.
        if (open.size() >= kMaxOpenTuples) {
          if (const GxStatus s = SolveDomainsNearestFirst(*child); s != kGxSuccess) return s;
          continue;
        }
        open.push_back({key(*child), *child});
        std::push_heap(open.begin(), open.end(), later);
      }
    }
  } catch (const std::bad_alloc&) {
    return kGxOutOfMemory;
  }
  return kGxSuccess;
}

// A node of the leaf run kind can be split only while its left child is of that kind too; below
// that it counts as a leaf even though it has children.
bool GxIsSplittableNode(const GxTreeNode* node) {
  return node != nullptr && node->m_pLeft != nullptr &&
         (node->m_uiKind != kLeafRunKind || node->m_pLeft->m_uiKind == kLeafRunKind);
}

int GxGlobalSolver::IsLeafDomain(const GxNodeList& list) {
  for (uint32_t i = 0; i < m_lNumOperands; ++i)
    if (GxIsSplittableNode(list.nodes[i])) return 0;
  return 1;
}

// Picks the splittable operand with the longest box diagonal. The comparison with >= lets a box of
// zero size be chosen and gives ties to the later operand: squared diagonals 4 and 4 yield index
// 1.
uint32_t GxFindSplitOperand(uint32_t count, const GxNodeList& list) {
  uint32_t index = kGxNoSplitOperand;
  double largest = 0.0;
  for (uint32_t i = 0; i < std::min(count, kGxMaxSolverOperands); ++i) {
    const GxTreeNode* node = list.nodes[i];
    if (!GxIsSplittableNode(node)) continue;
    const double d2 = (node->m_oBox.m_oMax - node->m_oBox.m_oMin).SquaredLength();
    if (d2 >= largest) {
      largest = d2;
      index = i;
    }
  }
  return index;
}

// The order of the halves does not change which tuples arise, only which is searched first; a good
// early solution lets more of the rest be discarded.
GxStatus GxGlobalSolver::ChooseSplit(const GxNodeList& list, uint32_t* index, int* secondFirst) {
  *index = GxFindSplitOperand(m_lNumOperands, list);
  *secondFirst = 0;
  if (*index == kGxNoSplitOperand) return kGxDegenerate;
  const uint32_t type = m_eProblemType;
  // Only the ordered types look at the halves' centres.
  if (m_lNumOperands < 2 || (type < 3 && type != 8 && type != 9) || type > 14) return kGxSuccess;
  const GxTreeNode* node = list.nodes[*index];
  const GxVector3d c1 = Center(node->m_pLeft->m_oBox), c2 = Center(node->m_pRight->m_oBox);
  if ((type == 8 || type == 9) && m_lNumOperands == 2 && m_pTypeData != nullptr) {
    // For these types the halves are ordered by the parameter of their centres along the
    // direction, so the one reached first goes first.
    const GxVector3d D = Direction(m_pTypeData, 0);
    const GxVector3d origin =
        type == 8 ? list.nodes[0]->m_oBox.m_oMin : Center(list.nodes[1 - *index]->m_oBox);
    double t1 = 0.0, t2 = 0.0;
    GxStatus st = GxProjectPointOnLine(origin, D, c1, &t1);
    if (st == kGxSuccess) st = GxProjectPointOnLine(origin, D, c2, &t2);
    if (st != kGxSuccess) return st;
    *secondFirst = t1 > t2 ? 1 : 0;
    return kGxSuccess;
  }
  if (m_lNumOperands < 2 || type < 3 || type > 14) return kGxSuccess;
  const GxVector3d other = Center(list.nodes[1 - std::min<uint32_t>(*index, 1)]->m_oBox);
  const double d1 = (c1 - other).SquaredLength(), d2 = (c2 - other).SquaredLength();
  // Minimum searches begin with the half nearer to the other operand, maximum searches with the
  // farther one.
  if (type == 3 || type == 10 || type == 11 || type == 13) *secondFirst = d1 > d2 ? 1 : 0;
  else if (IsMaximumType(type)) *secondFirst = d2 > d1 ? 1 : 0;
  return kGxSuccess;
}

GxStatus GxGlobalSolver::SplitDomain(const GxNodeList& list, GxNodeList* first, GxNodeList* second) {
  uint32_t index = 0;
  int secondFirst = 0;
  const GxStatus st = ChooseSplit(list, &index, &secondFirst);
  if (st != kGxSuccess) return st;
  *first = list;
  *second = list;
  first->nodes[index] = list.nodes[index]->m_pLeft;
  second->nodes[index] = list.nodes[index]->m_pRight;
  if (secondFirst != 0) std::swap(first->nodes[index], second->nodes[index]);
  return kGxSuccess;
}

// Records only the nodes of the tuple, appended as they come; ordering, merging and the best value
// belong to AddSolution, which is not called here.
GxStatus GxGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  GxSolution record{};
  for (uint32_t i = 0; i < m_lNumOperands; ++i) record.nodes[i] = list.nodes[i];
  m_pSolutions->Add(record);
  *splitFurther = 0;
  return kGxSuccess;
}

// The box tests may keep a tuple that holds nothing, but should discard one only when its boxes
// rule a solution out. With a single operand there is nothing to compare.
int GxGlobalSolver::MayContainSolution(const GxNodeList& list) {
  if (m_lNumOperands < 2) return 1;
  const GxExtent3d& B0 = list.nodes[0]->m_oBox;
  const GxExtent3d& B1 = list.nodes[1]->m_oBox;
  const double tol = m_dTolerance, best = m_dBestValue;
  const double* data = m_pTypeData;
  const uint32_t type = m_eProblemType;
  switch (type) {
    case 0:
    case 2:
      // The boxes grown by the tolerance must meet pairwise; nothing else is
      // read of the nodes for these types.
      for (uint32_t i = 0; i < m_lNumOperands; ++i)
        for (uint32_t j = i + 1; j < m_lNumOperands; ++j)
          if (GxBoxesApartBeyond(list.nodes[i]->m_oBox, list.nodes[j]->m_oBox, tol)) return 0;
      return 1;
    case 3: {
      const double d2 = SquaredBoxDistance(B0, B1);
      // Comparing squares first saves the root in the common case. With best = 4 and tolerance
      // 0.1, d2 = 4.2 is kept (2.05 - 0.1 is below 2), while d2 = 4.5 is discarded (2.12 - 0.1 is
      // above 2).
      if (d2 <= best) return 1;
      return std::sqrt(d2) - tol > SafeRoot(best) ? 0 : 1;
    }
    case 4: {
      // No two points of the boxes lie farther apart than the diagonal of their joint box, so this
      // is the upper bound a maximum needs.
      const double D2 = SquaredJointDiagonal(B0, B1);
      if (best <= D2) return 1;
      return SafeRoot(best) > std::sqrt(D2) + tol ? 0 : 1;
    }
    case 6: {
      const double d2 = SquaredBoxDistance(B0, B1), D2 = SquaredJointDiagonal(B0, B1);
      return d2 <= m_dTargetDistanceSq && m_dTargetDistanceSq <= D2 ? 1 : 0;
    }
    default:
      break;
  }
  if (data == nullptr) return 1;
  const GxVector3d C0 = Center(B0), C1 = Center(B1);
  const double r0 = Radius(B0), r1 = Radius(B1);
  switch (type) {
    case 8: {
      const GxVector3d O = B0.m_oMin, D = Direction(data, 0);
      double t = 0.0;
      if (GxProjectPointOnLine(O, D, C1, &t) != kGxSuccess) return kGxDegenerate;
      const GxVector3d Q = O + t * D;
      // t is used as a length, so the direction must be a unit vector. The tuple goes when the
      // line passes the sphere around B1 by more than the tolerance, or when the sphere lies
      // wholly behind the start.
      if ((Q - C1).Length() > tol + r1 || t + r1 < 0.0) return 0;
      // The nearest possible hit: t = 10, r1 = 2 and no tolerance give 8, and 64 is discarded
      // against a best value of 49.
      const double e = t - r1 - tol;
      if (e > 0.0 && e * e > best) return 0;
      // The sphere is coarse for a long, thin box, so the box of a line segment reaching past B1
      // on both sides is tested as well.
      const double s = 2.0 * (std::fabs(t) + r1);
      GxExtent3d seg;
      seg.Add(O - s * D);
      seg.Add(O + s * D);
      seg.Enlarge(tol);
      return seg.IsSeparatedFrom(B1) ? 0 : 1;
    }
    case 9: {
      const GxVector3d D = Direction(data, 0);
      double t = 0.0;
      if (GxProjectPointOnLine(C0, D, C1, &t) != kGxSuccess) return kGxDegenerate;
      const GxVector3d R = C0 + t * D;
      if ((R - C1).Length() > r1 + r0 + tol) return 0;
      // The distance along D gets a sign, and h is its lower bound over both boxes. h * |h|
      // squares it without losing the sign or the order: -3 becomes -9, which still passes against
      // a best value of -4.
      double g = (R - C0).Length();
      if (Dot(R - C0, D) < 0.0) g = -g;
      const double h = g - r0 - r1 - tol;
      return h * std::fabs(h) <= best ? 1 : 0;
    }
    case 10:
    case 11:
    case 12: {
      const GxVector3d A = Direction(data, 0), B = Direction(data, 3);
      GxVector3d P, Q;
      // C1 is first dropped onto the plane through C0 spanned by A and B; if it was farther off
      // than both radii reach, the tuple goes. A second projection removes the part along A, which
      // leaves the distance g to be bounded. A failed projection keeps the tuple.
      if (GxProjectPointOnPlane(C1, C0, Cross(B, A), &P) != kGxSuccess) return 1;
      if ((P - C1).SquaredLength() > (r0 + r1) * (r0 + r1) + 1e-6) return 0;
      if (GxProjectPointOnPlane(P, C0, A, &Q) != kGxSuccess) return 1;
      double g = (Q - C0).Length();
      if (type == 10) {
        if (Dot(Q - C0, B) < 0.0) g = -g;
        const double h = g - r0 - r1;
        return h * std::fabs(h) <= best ? 1 : 0;
      }
      if (type == 11) {
        const double e = g - r0 - r1;
        return e > 0.0 && e * e > best ? 0 : 1;
      }
      const double f = g + r0 + r1;
      return best > f * f ? 0 : 1;
    }
    case 13:
    case 14:
    case 15: {
      GxVector3d P;
      if (GxProjectPointOnPlane(C1, C0, Direction(data, 0), &P) != kGxSuccess) return 1;
      // Distance between the centres at right angles to the given direction; the radii then widen
      // it to a lower bound for types 13 and 15 and to an upper bound for type 14.
      const double g = (P - C0).Length();
      if (type == 15) return g - (r0 + tol) - r1 > 0.0 ? 0 : 1;
      if (type == 13) {
        const double e = g - (r0 + tol) - r1;
        return e > 0.0 && e * e > best ? 0 : 1;
      }
      const double f = g + (r0 + tol) + r1;
      return best > f * f ? 0 : 1;
    }
    case 19: {
      const GxVector3d D = Direction(data, 0), P = Direction(data, 3);
      // With D a unit vector, the double cross product leaves the part at right angles to the
      // axis, so these are the centres' distances from it. Distances 5 and 2 with radii 1 and 1
      // differ by 3, more than 2, and are discarded.
      const double rho0 = Cross(Cross(C0 - P, D), D).Length(), rho1 = Cross(Cross(C1 - P, D), D).Length();
      return std::fabs(rho0 - rho1) - tol <= r0 + r1 ? 1 : 0;
    }
    default:
      return kGxSuccess;
  }
}

// Values may differ by 1e-6 but parameters only by about 1e-12, so close but distinct solutions
// both survive. Ranges must agree at both ends.
int GxGlobalSolver::IsSameSolution(const GxSolution& a, const GxSolution& b) {
  if (!SameTags(a, b) || std::fabs(a.a.value - b.a.value) > 1e-6 || a.paramCount != b.paramCount ||
      a.kind != b.kind)
    return 0;
  const uint32_t n = std::min(a.paramCount, kGxSolutionMaxParams);
  for (uint32_t c = 0; c < n; ++c) {
    const double ac = GxSolutionParam(a.a, c);
    if (std::fabs(ac - GxSolutionParam(b.a, c)) > (std::fabs(ac) + 1.0) * 1e-12) return 0;
    if (a.kind == kGxSolutionRange &&
        std::fabs(GxSolutionParam(a.b, c) - GxSolutionParam(b.b, c)) > (std::fabs(ac) + 1.0) * 1e-12)
      return 0;
  }
  return 1;
}

void GxGlobalSolver::AddSolution(const GxSolution& solution, uint32_t order) {
  const double v = solution.a.value, tol = m_dTolerance;
  const uint32_t type = m_eProblemType;
  double& best = m_dBestValue;
  if (m_eExtremumKind == kGxExtremumSignedMinimum) {
    // The best value is tightened before anything is stored, and a solution worse than it by more
    // than the tolerance is dropped. Here the square keeps its sign: v = -3 gives -9. With best =
    // 4 and tolerance 0.1, 2.05 is kept and 2.2 is dropped.
    if (best > v * std::fabs(v)) best = v * std::fabs(v);
    else if (v > (best < 0.0 ? -1.0 : 1.0) * std::sqrt(std::fabs(best)) + tol) return;
  } else if (type == 3 || type == 8 || type == 11 || type == 13) {
    if (best > v * v) best = v * v;
    else if (v > SafeRoot(best) + tol) return;
  } else if (IsMaximumType(type)) {
    if (v * v > best) best = v * v;
    else if (SafeRoot(best) - tol > v) return;
  }
  GxSolutionArray& array = *m_pSolutions;
  uint32_t at = array.GetCount();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    if (IsSameSolution(solution, array[i]) != 0) return;
    if (PlacesBefore(order, type, solution, array[i])) {
      at = i;
      break;
    }
  }
  const uint32_t before = array.GetCount();
  if (at < before) array.InsertAt(at, solution);
  else array.Add(solution);
  if (array.GetCount() == before) return;  // no storage to be had
  bool merged = true;
  // Every merge starts the scan again, because the longer range may now touch a record that was
  // compared earlier. The loop ends, as each merge shortens the array by one.
  while (merged && array.GetCount() > 1 && array.GetCount() < kMergeLimit) {
    merged = false;
    for (uint32_t i = 0; i + 1 < array.GetCount() && !merged; ++i)
      for (uint32_t j = i + 1; j < array.GetCount() && !merged; ++j) {
        GxSolution out{};
        if (GxMergeSolutions(type, array[i], array[j], &out) != 0) {
          array[i] = out;
          array.RemoveAt(j, 1);
          merged = true;
        }
      }
  }
  // Only the front record stays, so what is kept depends on the order the caller asked for.
  if (m_bAllSolutions == 0 && array.GetCount() > 1) array.SetSize(1);
  // Removes from the back while the last record's value is farther than the tolerance from the
  // first one's, and stops at the first that is not.
  if (IsTrimmedType(type))
    while (array.GetCount() > 1 && std::fabs(array[array.GetCount() - 1].a.value - array[0].a.value) > tol)
      array.RemoveAt(array.GetCount() - 1, 1);
}

// Tells where the end lies on the owner: -2 before it, -1 at its start, 0 inside, 1 at its end, 2
// past it, 3 not on its line or not comparable. For a point owner 0 means the same place, and the
// sign of 2 comes from the first differing parameter.
int GxLocateSolutionPoint(const GxSolution& record, const GxSolution& owner, const GxSolutionEnd& end) {
  if (!SameTags(record, owner) || record.paramCount != owner.paramCount || record.paramCount == 0) return 3;
  const uint32_t n = std::min(owner.paramCount, kGxSolutionMaxParams);
  const GxSolutionEnd& s = owner.a;
  const GxSolutionEnd& e = owner.kind == kGxSolutionRange ? owner.b : owner.a;
  const double span = e.t1 - s.t1;
  // The fraction of the way from the owner's start to its end, by the
  // first parameter; every other parameter and the value must lie on the
  // line between the ends.
  const double f = std::fabs(span) > (std::fabs(s.t1) + 1.0) * 1e-12 ? (end.t1 - s.t1) / span : 0.0;
  // For an owner running from (0, 10) to (2, 14), an end with t1 = 0.5 has f = 0.25, so its second
  // parameter must be 11 within the allowance.
  for (uint32_t c = 0; c < n; ++c) {
    const double at = GxSolutionParam(s, c) + f * (GxSolutionParam(e, c) - GxSolutionParam(s, c));
    if (!NearParam(at, GxSolutionParam(end, c), 1e-6)) {
      if (owner.kind != kGxSolutionRange) return GxSolutionParam(end, c) < at ? -2 : 2;
      return 3;
    }
  }
  if (std::fabs(s.value + f * (e.value - s.value) - end.value) > 1e-6) return 3;
  if (owner.kind != kGxSolutionRange) return 0;
  const double atStart = std::fabs(end.t1 - s.t1), atEnd = std::fabs(end.t1 - e.t1);
  if (atStart <= (std::fabs(s.t1) + 1.0) * 1e-12) return -1;
  if (atEnd <= (std::fabs(e.t1) + 1.0) * 1e-12) return 1;
  if (f < 0.0) return -2;
  if (f > 1.0) return 2;
  return 0;
}

// Returns 1 with the union in out, or 0 with out left untouched.
int GxMergeSolutions(uint32_t problemType, const GxSolution& a, const GxSolution& b, GxSolution* out) {
  if (a.kind == kGxSolutionRange && b.kind == kGxSolutionPoint) {
    const int p = GxLocateSolutionPoint(b, a, b.a);
    if (p < -1 || p > 1) return 0;
    *out = a;
    return 1;
  }
  if (a.kind == kGxSolutionRange) {
    // Both ends of b are placed on a. Ranges 0..2 and 1..3 give s = 0 and e = 2, so only the end
    // moves and the result is 0..3; with -1..1 as b, s = -2 moves the start and gives -1..2.
    const int s = GxLocateSolutionPoint(b, a, b.a), e = GxLocateSolutionPoint(b, a, b.b);
    if (s > 1 || e < -1) return 0;
    *out = a;
    if (s == 0 && e == 0) return 1;
    // Ranges whose values differ strongly between their ends are not joined past the end of a:
    // values of 1e-4 at the start and 1e-7 at the end of a exceed the factor 100 and keep the two
    // apart.
    if (problemType == 0 && e > 1) {
      if (a.a.value > 1e-12 && a.a.value > 100.0 * a.b.value) return 0;
      if (b.b.value > 1e-12 && b.b.value > 100.0 * b.a.value) return 0;
    }
    if (s < -1) out->a = b.a;
    if (e > 1) out->b = b.b;
    return 1;
  }
  if (b.kind == kGxSolutionRange) {
    const int p = GxLocateSolutionPoint(a, b, a.a);
    if (p < -1 || p > 1) return 0;
    *out = b;
    return 1;
  }
  // Two points are not merged; AddSolution drops equal ones through IsSameSolution before this is
  // reached.
  return 0;
}
