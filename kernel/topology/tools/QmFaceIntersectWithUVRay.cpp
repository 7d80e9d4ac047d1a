/*
 * Decides whether a parameter point lies in a face by casting rays and counting their crossings
 * with the loops; an odd count means inside. After Init has built box trees over the loops,
 * SetRay, ComputeCandidates and GetNextIntersection walk one ray. They share m_aCandidates, a heap
 * of box entries (kind 0), box exits (1) and crossings (2) along the ray, and m_bComputed, which
 * tells whether it was filled for this ray. CastRay merges coinciding crossings. IsPointInFace
 * tries further directions when a ray is given up.
 */
#include "topology/tools/QmFaceIntersectWithUVRay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgBSplineCurveTree.h"
#include "topology/QmFace.h"
#include "topology/tools/QmLoopTree.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/faceintersectwithuvray";
constexpr double kAngleStep = 0.7853981633974483;
constexpr uint32_t kRays = 9;
// Distances along the ray and the chords below which a point counts as met.
constexpr double kRayEpsilon = 1e-12;
// What the box and line routines answer when the line misses the box.
constexpr uint32_t kLineMissesBox = 20;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The bound is 1e-12 at 0 and grows with the values, to about 1e-9 at 1000.
bool SameParameter(double a, double b) {
  return std::fabs(a - b) < (std::max(std::fabs(a), std::fabs(b)) + 1.0) * kRayEpsilon;
}

// Heap order: the candidate that comes first at the front.
bool ComesLater(const QmUVRayCandidate& a, const QmUVRayCandidate& b) { return CompareUVRayCandidates(b, a); }

}  // namespace

// Within the tolerance the kind decides: a box entered at 2 + 1e-13 comes before a crossing at 2.
// That leaf is thus opened before the crossing is handed out, and crossings at one spot follow
// each other, as CastRay needs for merging.
bool CompareUVRayCandidates(const QmUVRayCandidate& a, const QmUVRayCandidate& b) {
  const double pa = a.m_dParameter, pb = b.m_dParameter;
  if (!SameParameter(pa, pb)) return pa < pb;
  if (a.m_ucKind != b.m_ucKind) return a.m_ucKind < b.m_ucKind;
  return pa < pb;
}

QmFaceIntersectWithUVRay::~QmFaceIntersectWithUVRay() { DropTrees(); }

// The trees are deleted first, then the array that lists them. The null pointer lets Init and the
// destructor call this again without effect.
void QmFaceIntersectWithUVRay::DropTrees() {
  if (m_pLoopTrees == nullptr) return;
  QmBrepDataTools::DeleteLoopTrees(*m_pLoopTrees);
  delete m_pLoopTrees;
  m_pLoopTrees = nullptr;
}

std::size_t QmFaceIntersectWithUVRay::GetMemorySize() const {
  const std::size_t trees = m_pLoopTrees != nullptr ? QmBrepDataTools::GetLoopTreesMemorySize(*m_pLoopTrees) : 0;
  // Capacity is counted, not size, because clear keeps the storage between rays.
  return trees + 8 + 24 * m_aCandidates.capacity();
}

uint32_t QmFaceIntersectWithUVRay::Init(const QmFace& face) {
  // The old trees go first, so after a failed Init there are none and IsPointInFace returns a
  // status.
  DropTrees();
  auto* trees = new QmTArray<QmLoopTree*>();
  face.GetUVDomain(m_oDomain);
  const uint32_t status = QmBrepDataTools::BuildLoopTrees(*trees, face);
  if (status != 0) {
    QmBrepDataTools::DeleteLoopTrees(*trees);
    delete trees;
    return Trace(status, __LINE__);
  }
  m_pLoopTrees = trees;
  m_bComputed = false;
  m_aCandidates.clear();
  return 0;
}

uint32_t QmFaceIntersectWithUVRay::SetRay(const QmgVector2d& origin, const QmgVector2d& direction) {
  // z is 0 because the box and line routines take 3D vectors. The direction may have any length
  // but zero, as IntersectLeafPolyline divides by its square.
  m_oRayOrigin = QmgVector3d(origin.m_dX, origin.m_dY, 0.0);
  m_oRayDirection = QmgVector3d(direction.m_dX, direction.m_dY, 0.0);
  m_bComputed = false;
  m_aCandidates.clear();
  return 0;
}

void QmFaceIntersectWithUVRay::Push(const QmUVRayCandidate& candidate) {
  m_aCandidates.push_back(candidate);
  std::push_heap(m_aCandidates.begin(), m_aCandidates.end(), ComesLater);
}

QmUVRayCandidate QmFaceIntersectWithUVRay::Pop() {
  // pop_heap only moves the front element to the end, where it is then taken off; the heap must
  // not be empty.
  std::pop_heap(m_aCandidates.begin(), m_aCandidates.end(), ComesLater);
  const QmUVRayCandidate first = m_aCandidates.back();
  m_aCandidates.pop_back();
  return first;
}

uint32_t QmFaceIntersectWithUVRay::ComputeCandidates() {
  if (m_bComputed) return 0;
  if (m_pLoopTrees == nullptr) return Trace(kQmToolMissing, __LINE__);
  m_aCandidates.clear();
  std::vector<const QmgBSplineCurveTree*> frontier, next;
  for (uint32_t l = 0; l < m_pLoopTrees->GetCount(); ++l) {
    const QmLoopTree* loopTree = (*m_pLoopTrees)[l];
    if (loopTree == nullptr) continue;
    double entry = 0.0, exit = 0.0;
    // A loop whose box the ray misses or has behind it is skipped whole. An invalid box proves
    // nothing, so the loop's curves are tested singly.
    if (loopTree->GetBox().IsValid()) {
      const uint32_t status =
          QmKGeomIntersectBoxWithLine(loopTree->GetBox(), m_oRayOrigin, m_oRayDirection, &entry, &exit);
      if (status == kLineMissesBox || (status == 0 && exit < 0.0)) continue;
      if (status != 0) return Trace(status, __LINE__);
    }
    const QmTArray<QmCoEdgeTree*>& entries = loopTree->GetEntries();
    for (uint32_t e = 0; e < entries.GetCount(); ++e) {
      if (entries[e]->m_pTree == nullptr) return Trace(kQmToolMissing, __LINE__);
      // Walks one curve's tree level by level, keeping only nodes whose box reaches ahead of the
      // origin.
      frontier.assign(1, entries[e]->m_pTree);
      while (!frontier.empty()) {
        next.clear();
        for (const QmgBSplineCurveTree* node : frontier) {
          const uint32_t status =
              QmKGeomIntersectTreeBoxWithLine(node->GetBox(), m_oRayOrigin, m_oRayDirection, &entry, &exit);
          if (status == kLineMissesBox || (status == 0 && !(exit > 0.0))) continue;
          if (status != 0) return Trace(status, __LINE__);
          if (node->IsLeaf()) {
            // With the origin inside the box the entry is negative, say -0.3 with an exit at 0.5;
            // GetNextIntersection chooses its method by this sign.
            Push({entry, 0, node});
            Push({exit, 1, node});
            continue;
          }
          if (node->GetFirstChild() != nullptr) next.push_back(node->GetFirstChild());
          if (node->GetSecondChild() != nullptr) next.push_back(node->GetSecondChild());
        }
        frontier.swap(next);
      }
    }
  }
  // Set only at the end, so that IsPointInFace can tell a failure here from one during the walk.
  m_bComputed = true;
  return 0;
}

uint32_t QmFaceIntersectWithUVRay::IntersectLeafPolyline(const QmgBSplineCurveTree* leaf) {
  if (leaf == nullptr) return Trace(kQmToolMissing, __LINE__);
  const QmgVector3d* points = nullptr;
  uint32_t count = 0;
  uint32_t status = leaf->GetPolyline(&points, &count);
  if (status != 0) return Trace(status, __LINE__);
  const QmgVector3d& o = m_oRayOrigin;
  const QmgVector3d& d = m_oRayDirection;
  const double d2 = d.SquaredLength();
  auto along = [&](const QmgVector3d& p) { return (p - o).Dot(d) / d2; };
  auto offLine = [&](const QmgVector3d& p) {
    const QmgVector3d w = p - o;
    return std::fabs(w.m_dX * d.m_dY - w.m_dY * d.m_dX) / std::sqrt(d2);
  };
  bool previousAtEnd = false;
  bool anyChord = false;
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const QmgVector3d chord = points[i + 1] - points[i];
    const double length = std::sqrt(chord.SquaredLength());
    // Repeated points give a chord without direction; it is skipped and leaves previousAtEnd as it
    // was.
    if (!(length > 0.0)) continue;
    anyChord = true;
    double t = 0.0, s = 0.0;
    status = QmKGeomClosestPointsOfLines(o, d, points[i], chord, &t, &s);
    if (status == kQmKGeomParallel) {
      // A chord on the ray's line ahead of the origin: the ray runs along
      // the boundary.
      previousAtEnd = false;
      // The tolerance grows with the point's distance from (0, 0): 1e-12 there, 1.1e-11 at
      // distance 10. A parallel chord beside the ray or behind its origin gives no crossing.
      const double scale = kRayEpsilon * (1.0 + std::sqrt(points[i].SquaredLength()));
      if (offLine(points[i]) <= scale && std::max(along(points[i]), along(points[i + 1])) > kRayEpsilon)
        return Trace(kQmToolRefused, __LINE__);
      continue;
    }
    if (status != 0) return Trace(status, __LINE__);
    // A ray that meets a polyline point beyond its origin is given up; the
    // test is made before the crossing is accepted, so that rounding on
    // either side of the point cannot drop the crossing.
    const bool nearStart = std::fabs(s) * length < kRayEpsilon;
    const bool nearEnd = std::fabs(1.0 - s) * length < kRayEpsilon;
    if (t > kRayEpsilon && ((i > 0 && nearStart) || nearEnd)) return Trace(kQmToolRefused, __LINE__);
    // A point shared by two chords counts once: s = 1 on the first sets previousAtEnd, and s = 0
    // on the next is then not accepted. This matters close to the ray's origin, since shared
    // points farther on were given up above.
    const bool accepted = (s > 0.0 && s <= 1.0) || (s == 0.0 && !previousAtEnd);
    if (!accepted) {
      previousAtEnd = false;
      continue;
    }
    previousAtEnd = s == 1.0;
    Push({t, 2, leaf});
  }
  // A segment of no length (a closed gap at a vertex) on the ray's line
  // stands for the vertex: its crossing merges with the curves' ends there.
  if (!anyChord && count != 0 &&
      offLine(points[0]) <= kRayEpsilon * (1.0 + std::sqrt(points[0].SquaredLength())))
    Push({along(points[0]), 2, leaf});
  return 0;
}

uint32_t QmFaceIntersectWithUVRay::GetNextIntersection(bool& found, double& parameter,
                                                       const QmgBSplineCurveTree*& leaf) {
  found = false;
  leaf = nullptr;
  if (!m_bComputed) {
    const uint32_t status = ComputeCandidates();
    if (status != 0) return Trace(status, __LINE__);
  }
  const QmgVector2d origin(m_oRayOrigin.m_dX, m_oRayOrigin.m_dY);
  const QmgVector2d direction(m_oRayDirection.m_dX, m_oRayDirection.m_dY);
  std::vector<QmgCurveLineCrossing> exact;
  // Leaves are opened only when their entry reaches the front. Crossings found in them go back
  // into the heap, so one is handed out only after the boxes that begin before it have been
  // opened.
  while (!m_aCandidates.empty()) {
    const QmUVRayCandidate c = Pop();
    // Exits come after their entries, which consume the leaf.
    if (c.m_ucKind == 1) continue;
    if (c.m_ucKind == 2) {
      // IntersectLeafPolyline does not test the sign, so crossings behind the origin are dropped
      // here.
      if (c.m_dParameter < 0.0) continue;
      found = true;
      parameter = c.m_dParameter;
      leaf = c.m_pLeaf;
      return 0;
    }
    // With the origin outside the box the polyline stands in for the curve. Inside it the two may
    // pass the origin on different sides, so the curve itself is intersected.
    if (c.m_dParameter > 0.0) {
      const uint32_t status = IntersectLeafPolyline(c.m_pLeaf);
      if (status != 0) return Trace(status, __LINE__);
      continue;
    }
    // The origin lies in or on the leaf's box: the crossings on the curve.
    exact.clear();
    const uint32_t status = c.m_pLeaf->IntersectLine(origin, direction, kRayEpsilon, &exact);
    if (status != 0) return Trace(status, __LINE__);
    for (const QmgCurveLineCrossing& x : exact)
      if (x.m_dLineParameter >= 0.0) Push({x.m_dLineParameter, 2, c.m_pLeaf});
  }
  return 0;
}

uint32_t QmFaceIntersectWithUVRay::CastRay(const QmgVector2d& point, double angle, uint32_t& crossings) {
  uint32_t status = SetRay(point, QmgVector2d(std::cos(angle), std::sin(angle)));
  if (status == 0) status = ComputeCandidates();
  if (status != 0) return Trace(status, __LINE__);
  std::vector<double> list;
  // So far from any crossing that the first one is not taken for a repeat.
  double previous = std::numeric_limits<double>::lowest();
  uint32_t previousKind = kQmCoEdgeTreeUnset;
  const QmCoEdgeTree* previousRecord = nullptr;
  for (;;) {
    bool found = false;
    double t = 0.0;
    const QmgBSplineCurveTree* leaf = nullptr;
    status = GetNextIntersection(found, t, leaf);
    if (status != 0) return status;
    if (!found) break;
    const auto* record = static_cast<const QmCoEdgeTree*>(leaf->GetUserData());
    uint32_t kind = record != nullptr ? record->m_uiKind : kQmCoEdgeTreeUnset;
    // Curve, vertex segment and next curve all met at 1.0 leave a single entry, as the vertex kind
    // is carried on in previousKind. A repeat on the same co-edge also counts once, but two
    // different co-edges meeting there without a vertex segment count twice.
    if (SameParameter(t, previous)) {
      if (previousKind == kQmCoEdgeTreeOfVertex || kind == kQmCoEdgeTreeOfVertex) {
        while (!list.empty() && SameParameter(list.back(), t)) list.pop_back();
        kind = kQmCoEdgeTreeOfVertex;
      } else if (record == previousRecord && !list.empty()) {
        list.pop_back();
      }
    }
    list.push_back(t);
    previous = t;
    previousKind = kind;
    previousRecord = record;
  }
  crossings = static_cast<uint32_t>(list.size());
  return 0;
}

uint32_t QmFaceIntersectWithUVRay::IsPointInFace(double u, double v, bool robust, bool& inside) {
  if (m_pLoopTrees == nullptr) return Trace(kQmToolMissing, __LINE__);
  if (m_pLoopTrees->GetCount() == 0) {
    // Without loops the domain rectangle decides, its border included.
    inside = m_oDomain.m_min.m_dX <= u && u <= m_oDomain.m_max.m_dX && m_oDomain.m_min.m_dY <= v &&
             v <= m_oDomain.m_max.m_dY;
    return 0;
  }
  const QmgVector2d point(u, v);
  bool votedIn = false, votedOut = false;
  for (uint32_t ray = 0; ray < kRays; ++ray) {
    // pi/4 twice, then on by pi/4 up to 2 pi.
    const double angle = (ray == 0 ? 1 : ray) * kAngleStep;
    uint32_t crossings = 0;
    const uint32_t status = CastRay(point, angle, crossings);
    if (status != 0) {
      // A failure before the walk ends the classification; one during the
      // walk gives up this ray only.
      if (!m_bComputed) return status;
      continue;
    }
    // For a square with a square hole, a ray from inside the hole crosses 2 borders, so the point
    // is outside; one from between the borders crosses 1 or 3.
    const bool odd = crossings % 2 == 1;
    // Normal mode takes the first ray that finishes; robust mode casts them all and compares.
    if (!robust) {
      inside = odd;
      return 0;
    }
    (odd ? votedIn : votedOut) = true;
  }
  if (!robust) return Trace(kQmToolRefused, __LINE__);
  // Equal flags mean that the rays disagreed or that none finished. A single finished ray is
  // enough when no other contradicts it.
  if (votedIn == votedOut) {
    Trace(kQmToolMissing, __LINE__);
    return kQmToolRefused;
  }
  inside = votedIn;
  return 0;
}
