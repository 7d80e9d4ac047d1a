/*
 * Decides how two items lie to each other: apart, within clearance, in contact, clashing or one
 * inside the other. Compute first walks the two triangle hierarchies together and measures the
 * triangle pairs that come close. Near faces are refined by a QmCollisionFaceFace on finer meshes,
 * unless both items are pure tessellations, and its result is merged into the pair's state. A
 * clash of solids may then be graded by its depth, and a pair without a clash is tested for
 * containment by a line through one item. The state, the smallest distance and the search distance
 * are shared by these steps.
 */
#include "tools/collision/Collision.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"
#include "tools/spacepartitionning/TriangleMortonTree.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Collision {

namespace {

constexpr const char16_t* kSource = u"tools/collision/collision_collision";
constexpr const char16_t* kFaceSource = u"tools/collision/collision_collisionfaceface";

// Gives back the status it traces, so that a failure can be recorded and returned in one
// statement.
uint32_t stFail(uint32_t status, int line, const char16_t* source = kSource) {
  QmKGeomTraceError(status, source, line, 0);
  return status;
}

// Boxes that do not meet give a default box, for which stDiagonal answers 0 if it is not valid.
// Along one axis, 0 to 4 and 3 to 9 give 3 to 4.
QmgBox stIntersection(const QmgBox& a, const QmgBox& b) {
  QmgBox c;
  if (!SpacePartition::BoxesMeet(a, b)) return c;
  c.m_min = QmgVector3d(std::max(a.m_min.m_dX, b.m_min.m_dX), std::max(a.m_min.m_dY, b.m_min.m_dY),
                        std::max(a.m_min.m_dZ, b.m_min.m_dZ));
  c.m_max = QmgVector3d(std::min(a.m_max.m_dX, b.m_max.m_dX), std::min(a.m_max.m_dY, b.m_max.m_dY),
                        std::min(a.m_max.m_dZ, b.m_max.m_dZ));
  return c;
}

double stDiagonal(const QmgBox& box) {
  return box.IsValid() ? std::sqrt((box.m_max - box.m_min).SquaredLength()) : 0.0;
}

// The triangle counts up to which a mesh's clash walk takes the light
// hierarchy: for larger meshes its arrays, kept with each mesh's triangle
// tree, would cost more memory than the walk saves.
constexpr uint32_t kLightHierarchyUpTo = 1u << 18;

// The two hierarchies a descent walks, through the same calls: a root, a node's
// box, its split (whether it has children), its two children and its
// triangles.
struct TreeWalk {
  SpacePartition::FaceTriangleTree& tree;
  using Node = SpacePartition::TreeNode*;
  Node Root() const { return tree.GetRoot(); }
  const QmgBox& Box(Node n) const { return n->m_sBox; }
  // Splitting happens on demand, so the walk changes the tree. A node that is still a leaf after
  // the attempt is treated as final and its triangles are tested.
  bool Split(Node n) const {
    if (n->IsLeaf()) tree.SplitNode(*n);
    return !n->IsLeaf();
  }
  Node Child(Node n, int k) const { return k == 0 ? n->m_pChild0 : n->m_pChild1; }
  template <class Visit>
  void ForEachTriangle(Node n, Visit visit) const {
    for (const uint32_t t : n->m_aElements) visit(t);
  }
};

// Nodes are plain indices here: the root is 0 and the two children of a node lie next to each
// other, so child 1 is the first child plus 1.
struct MortonWalk {
  SpacePartition::TriangleMortonTree& tree;
  using Node = uint32_t;
  Node Root() const { return 0; }
  QmgBox Box(Node n) const { return tree.GetBox(n); }
  bool Split(Node n) const { return tree.Split(n); }
  Node Child(Node n, int k) const { return tree.GetFirstChild(n) + static_cast<uint32_t>(k); }
  template <class Visit>
  void ForEachTriangle(Node n, Visit visit) const {
    uint32_t count = 0;
    const SpacePartition::TriangleMortonTree::Entry* entries = tree.GetEntries(n, count);
    for (uint32_t i = 0; i < count; ++i) visit(entries[i].triangle);
  }
};

// The simultaneous descent of two hierarchies: every pair of leaves whose
// boxes come within the search distance (which the leaf pairs may shrink)
// goes to leafPair, until it answers true.
template <class WalkA, class WalkB, class LeafPair>
void stDescend(WalkA& a, WalkB& b, const double& searchDistance, LeafPair leafPair) {
  using NodeA = typename WalkA::Node;
  using NodeB = typename WalkB::Node;
  // An explicit stack replaces recursion. The pair pushed last is visited first, so the walk goes
  // deep early and can find a small distance that prunes the pairs still waiting.
  std::vector<std::pair<NodeA, NodeB>> stack{{a.Root(), b.Root()}};
  while (!stack.empty()) {
    const auto [nA, nB] = stack.back();
    stack.pop_back();
    // Held by value and read before the split, so the box does not depend on what splitting does
    // to the node storage.
    const QmgBox boxB = b.Box(nB);
    // The distance is a reference and is read again for each pair, so a value lowered by leafPair
    // takes effect at once. Growing one of the two boxes by the full distance is enough for the
    // test.
    const QmgBox grownA = SpacePartition::GrownBox(a.Box(nA), searchDistance);
    if (!SpacePartition::BoxesMeet(grownA, boxB)) continue;
    // Both nodes are split before the cases are told apart. With two inner nodes four child pairs
    // follow; with one, the final leaf is kept and paired with both children of the other.
    const bool innerA = a.Split(nA), innerB = b.Split(nB);
    if (innerA && innerB) {
      stack.push_back({a.Child(nA, 0), b.Child(nB, 0)});
      stack.push_back({a.Child(nA, 0), b.Child(nB, 1)});
      stack.push_back({a.Child(nA, 1), b.Child(nB, 0)});
      stack.push_back({a.Child(nA, 1), b.Child(nB, 1)});
    } else if (innerA) {
      stack.push_back({a.Child(nA, 0), nB});
      stack.push_back({a.Child(nA, 1), nB});
    } else if (innerB) {
      stack.push_back({nA, b.Child(nB, 0)});
      stack.push_back({nA, b.Child(nB, 1)});
    } else if (leafPair(a, nA, b, nB, grownA, boxB)) {
      return;
    }
  }
}

double stSearchBase(double clearance, double contact) { return clearance > 0.0 ? clearance : contact; }

}  // namespace

// The search distance is widened by both chord heights, because each coarse mesh may lie that far
// from its surface. Clearance 0, contact tolerance 0.01 and chord heights 0.1 and 0.2 give 0.31. A
// missing item adds nothing here and is reported by Prepare.
QmCollision::QmCollision(const QmCstPtr<QmItem>& a, const QmCstPtr<QmItem>& b, double clearance,
                         double contactTolerance, double interferenceThreshold, double accuracy)
    : m_pItemA(a),
      m_pItemB(b),
      m_dClearance(clearance),
      m_dContactTolerance(contactTolerance),
      m_dInterferenceThreshold(interferenceThreshold),
      m_dSearchDistance(stSearchBase(clearance, contactTolerance) + (a ? a->m_dChordHeight : 0.0) +
                        (b ? b->m_dChordHeight : 0.0)),
      m_dAccuracy(accuracy) {}

SpacePartition::FaceTriangleTree* QmCollision::GetTree(bool first) {
  const QmItem* item = first ? m_pItemA.Get() : m_pItemB.Get();
  return item != nullptr ? item->m_pTree : nullptr;
}

uint32_t QmCollision::Prepare() {
  if (!m_pItemA || !m_pItemB) return stFail(200, __LINE__);
  // Only a pair of whole items marks face pairs done; a face pair's own
  // descent never reads the flags, so it makes none.
  m_uiFacePairColumns = IsFaceLevel() ? 0 : m_pItemB->m_uiFaceCount;
  // One flag per face pair, row by row: 3 faces against 4 give 12 flags, and the pair (2, 1) lies
  // at 2 * 4 + 1 = 9.
  m_aFacePairs.assign(IsFaceLevel() ? 0 : static_cast<size_t>(m_pItemA->m_uiFaceCount) * m_uiFacePairColumns, false);
  if (GetTree(true) == nullptr || GetTree(false) == nullptr) return stFail(200, __LINE__);
  return 0;
}

bool QmCollision::IsFacePairDone(uint32_t faceA, uint32_t faceB) const {
  const size_t at = static_cast<size_t>(faceA) * m_uiFacePairColumns + faceB;
  // The column test keeps a face number that is too large from reading a flag of the next row.
  // With no columns, as on face level, the answer is always false.
  return faceB < m_uiFacePairColumns && at < m_aFacePairs.size() && m_aFacePairs[at];
}

void QmCollision::SetFacePairDone(uint32_t faceA, uint32_t faceB) {
  const size_t at = static_cast<size_t>(faceA) * m_uiFacePairColumns + faceB;
  if (faceB < m_uiFacePairColumns && at < m_aFacePairs.size()) m_aFacePairs[at] = true;
}

// Compares squares, so the root is taken for accepted pairs alone. With a search distance of 0.5,
// a squared distance of 0.09 passes and gives 0.3; a rejected pair gets -1.
bool QmCollision::ComputeTrianglePairDistance(const SpacePartition::FaceTriangleTree& treeA, uint32_t a,
                                              const SpacePartition::FaceTriangleTree& treeB, uint32_t b,
                                              double& distance) const {
  double pa[3][3], pb[3][3];
  treeA.GetTrianglePoints(a, pa);
  treeB.GetTrianglePoints(b, pb);
  double sA, tA, sB, tB;
  const double d2 =
      SpacePartition::ComputeTriangleTriangleSquaredDistance(pa[0], pa[1], pa[2], pb[0], pb[1], pb[2], 1e-12, sA, tA, sB, tB);
  if (m_dSearchDistance * m_dSearchDistance >= d2) {
    distance = std::sqrt(d2);
    return true;
  }
  distance = -1.0;
  return false;
}

uint32_t QmCollision::Traverse() {
  const char16_t* source = IsFaceLevel() ? kFaceSource : kSource;
  // Prepare comes first because it sizes the flags and, on face level, sets the search distance
  // that the box test below uses.
  if (const uint32_t r = Prepare(); r != 0) return stFail(r, __LINE__, source);
  SpacePartition::FaceTriangleTree* treeA = GetTree(true);
  SpacePartition::FaceTriangleTree* treeB = GetTree(false);
  if (treeA == nullptr || treeB == nullptr || treeA->GetRoot() == nullptr || treeB->GetRoot() == nullptr)
    return stFail(200, __LINE__, source);
  // Items whose boxes are apart need no hierarchy.
  if (!SpacePartition::BoxesMeet(SpacePartition::GrownBox(treeA->GetRoot()->m_sBox, m_dSearchDistance),
                                 treeB->GetRoot()->m_sBox))
    return 0;
  uint32_t status = 0;
  // Serves both kinds of walk: each hands over triangle numbers of the same two trees, so boxes
  // and face numbers are read from treeA and treeB in either case.
  auto leafPair = [&](auto& a, auto nA, auto& b, auto nB, const QmgBox& grownA, const QmgBox& boxB) {
    // A triangle of A outside this region is too far from B's leaf to matter and is dropped before
    // the inner loop starts.
    const QmgBox common = stIntersection(grownA, SpacePartition::GrownBox(boxB, m_dSearchDistance));
    bool stop = false;
    // The visitor cannot end the iteration, so once stop is set the remaining calls return at
    // once; the value then ends the whole descent.
    a.ForEachTriangle(nA, [&](uint32_t ta) {
      if (stop || !SpacePartition::BoxesMeet(treeA->m_aBoxes[ta], common)) return;
      const QmgBox boxA = SpacePartition::GrownBox(treeA->m_aBoxes[ta], m_dSearchDistance);
      const uint32_t faceA = treeA->GetFaceIndex(ta);
      b.ForEachTriangle(nB, [&](uint32_t tb) {
        if (stop) return;
        const uint32_t faceB = treeB->GetFaceIndex(tb);
        // Checked for each triangle, because the pair may have been marked by the triangle just
        // before.
        if (IsFacePairDone(faceA, faceB)) return;
        if (!SpacePartition::BoxesMeet(treeB->m_aBoxes[tb], boxA)) return;
        double distance = -1.0;
        if (!ComputeTrianglePairDistance(*treeA, ta, *treeB, tb, distance)) return;
        if (const uint32_t r = ProcessTrianglePair(distance, faceA, faceB); r != 0) {
          status = stFail(r, __LINE__, source);
          stop = true;
        } else if (m_iState == kQmCollisionClash) {
          stop = true;
        }
      });
    });
    return stop;
  };
  // Meshes of moderate size descend their light hierarchies (no build
  // ahead, nodes split only where the other mesh comes near); larger ones
  // the triangle trees, whose arrays they already hold.
  if (treeA->GetTriangleCount() <= kLightHierarchyUpTo && treeB->GetTriangleCount() <= kLightHierarchyUpTo) {
    // Both meshes must be within the limit of 262144 triangles. If one is larger, both take the
    // triangle trees.
    MortonWalk walkA{treeA->GetMortonTree()}, walkB{treeB->GetMortonTree()};
    stDescend(walkA, walkB, m_dSearchDistance, leafPair);
  } else {
    TreeWalk walkA{*treeA}, walkB{*treeB};
    stDescend(walkA, walkB, m_dSearchDistance, leafPair);
  }
  return status;
}

// Whole items and face pairs both end up here. For whole items the coarse distance serves mainly
// to pick out a face pair for refinement; on face level, or when both items are pure
// tessellations, the distance itself decides the state.
uint32_t QmCollision::ProcessTrianglePair(double distance, uint32_t faceA, uint32_t faceB) {
  if (!IsFaceLevel() && !(m_pItemA->m_bTessellationOnly && m_pItemB->m_bTessellationOnly)) {
    // Marked before the refinement, so that the many other close triangles of the same two faces
    // do not start it again.
    SetFacePairDone(faceA, faceB);
    // When the accuracy asked for is coarser than both meshes' errors together, a touch of the
    // coarse meshes is good enough. Accuracy 0.5 against chord heights 0.1 and 0.2 gives a clash
    // without refinement.
    if (m_dAccuracy > m_pItemA->m_dChordHeight + m_pItemB->m_dChordHeight && distance == 0.0) {
      m_iState = kQmCollisionClash;
      m_dMinDistance = 0.0;
      return 0;
    }
    // The refinement is an object of its own, so the search distance it lowers does not narrow the
    // walk over the whole items. Its state and its smallest distance are taken over below.
    QmCollisionFaceFace refine(*this, faceA, faceB);
    if (const uint32_t r = refine.Run(); r != 0) return stFail(r, __LINE__);
    if (refine.m_iState == kQmCollisionClash) {
      m_iState = kQmCollisionClash;
      m_dMinDistance = 0.0;
      return 0;
    }
    // A negative distance means that nothing was found, on either side, so it must not take part
    // in the comparison.
    if (refine.m_dMinDistance >= 0.0 && (m_dMinDistance < 0.0 || refine.m_dMinDistance < m_dMinDistance))
      m_dMinDistance = refine.m_dMinDistance;
    // Contact outranks clearance, which outranks nothing: a face pair that
    // found less leaves what others found.
    if (refine.m_iState > m_iState) m_iState = refine.m_iState;
    return 0;
  }
  if (distance == 0.0) {
    // The surfaces meet: that is the smallest distance there is.
    m_iState = kQmCollisionClash;
    m_dMinDistance = 0.0;
    return 0;
  }
  if (distance <= m_dContactTolerance) {
    // Only nearer pairs are searched from now on: the smallest distance is
    // found, and any pair that touches.
    m_iState = kQmCollisionContact;
    m_dSearchDistance = std::min(distance, m_dSearchDistance);
  } else if (distance <= m_dClearance) {
    // A contact found earlier stays: a pair that is merely within the clearance neither weakens
    // the state nor changes the distance.
    if (m_iState == kQmCollisionContact || m_iState == kQmCollisionClash) return 0;
    m_dSearchDistance = std::min(distance, m_dSearchDistance);
    m_iState = kQmCollisionClearance;
  } else {
    // The search distance includes room for mesh errors, so a pair can be found and still lie
    // beyond both limits. It then leaves state and distance as they are.
    return 0;
  }
  // The first accepted distance replaces the starting value -1; after that the smaller one is
  // kept.
  m_dMinDistance = m_dMinDistance < 0.0 ? distance : std::min(m_dMinDistance, distance);
  return 0;
}

// Grades a clash between two solids: a depth that reaches the threshold stays a clash, a smaller
// one becomes a light interference. The meshes are taken at the requested accuracy, not from the
// coarse trees of the walk.
uint32_t QmCollision::MeasureInterference() {
  using Boolean::Tessellated::Solid;
  Qm3DTessData* meshA = m_pItemA->GetTessellation(m_dAccuracy);
  if (meshA == nullptr) return stFail(200, __LINE__);
  Qm3DTessData* meshB = m_pItemB->GetTessellation(m_dAccuracy);
  if (meshB == nullptr) return stFail(200, __LINE__);
  QmCstPtr<Solid> solidA, solidB;
  if (const int32_t r = Solid::Create(meshA, m_pItemA->GetPlacement(), nullptr, true, solidA, -1, 1); r != 0)
    return stFail(static_cast<uint32_t>(r), __LINE__);
  if (const int32_t r = Solid::Create(meshB, m_pItemB->GetPlacement(), nullptr, true, solidB, -1, 1); r != 0)
    return stFail(static_cast<uint32_t>(r), __LINE__);
  bool reached = false;
  double depth = 0.0;
  // A measurement that does not succeed is recorded in the state, while the call itself returns 0.
  if (solidA->ComputeInterferenceDistance(*solidB, &m_dInterferenceThreshold, reached, &depth) != 0) {
    m_iState = kQmCollisionFailed;
    return 0;
  }
  if (!reached && depth == 0.0) {
    // No part of one lies strictly inside the other: the solids touch, or
    // their common part is bounded by faces they share (coincident solids,
    // one inside the other against its faces). That part's thickness is
    // the interference.
    double thickness = 0.0;
    if (const uint32_t r = MeasureCommonThickness(*meshA, *meshB, thickness); r != 0) {
      m_iState = kQmCollisionFailed;
      return 0;
    }
    // With a threshold of 0.1, a common part 0.05 thick is a light interference and one 0.1 thick
    // is a clash.
    reached = thickness >= m_dInterferenceThreshold;
  }
  m_iState = reached ? kQmCollisionClash : kQmCollisionLightInterference;
  return 0;
}

// Estimates the thickness of the two solids' common part from its mesh. The intersection result is
// held by solidA and read back from it, so the function builds solids of its own from the meshes.
uint32_t QmCollision::MeasureCommonThickness(Qm3DTessData& meshA, Qm3DTessData& meshB, double& thickness) const {
  using Boolean::Tessellated::Solid;
  thickness = 0.0;
  QmCstPtr<Solid> solidA, solidB;
  if (const int32_t r = Solid::Create(&meshA, m_pItemA->GetPlacement(), nullptr, true, solidA, -1, 1); r != 0)
    return stFail(static_cast<uint32_t>(r), __LINE__);
  if (const int32_t r = Solid::Create(&meshB, m_pItemB->GetPlacement(), nullptr, true, solidB, -1, 1); r != 0)
    return stFail(static_cast<uint32_t>(r), __LINE__);
  bool touching = false;
  if (const int32_t r = solidA->Intersect(*solidB, 5e-09, touching); r != 0) return stFail(static_cast<uint32_t>(r), __LINE__);
  QmCstPtr<Qm3DTessData> common;
  if (const int32_t r = solidA->BuildResultTessellation(common); r != 0) return stFail(static_cast<uint32_t>(r), __LINE__);
  // No common mesh means no common part, and the thickness stays 0.
  if (common.Get() == nullptr) return 0;
  // Six times the volume over the area is the side of a cube, the
  // diameter of a ball and three times the thickness of a slab, whose
  // box's smallest side is its thickness when it lies along an axis.
  double volume = 0.0, area = 0.0;
  QmgBox box;
  const QmTArray<float>& xyz = common->GetCoordinatesForWrite();
  for (uint32_t f = 0; f < common->GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    if (common->CollectFaceTriangles(f, points, normals, nullptr) != 0) return stFail(200, __LINE__);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
      QmgVector3d p[3];
      for (int k = 0; k < 3; ++k) {
        // The entries index single floats, not points: entry 6 reads the floats 6, 7 and 8. The
        // sum is formed in 64 bits so that a very large entry cannot wrap round and pass the test.
        if (uint64_t{points[t + k]} + 3 > xyz.GetCount()) return stFail(200, __LINE__);
        const float* q = &xyz[points[t + k]];
        p[k] = QmgVector3d(q[0], q[1], q[2]);
        box.Extend(p[k]);
      }
      // The cross product has twice the triangle's area as its length and points along the
      // triangle's winding.
      const QmgVector3d normal = (p[1] - p[0]).Cross(p[2] - p[0]);
      area += 0.5 * std::sqrt(normal.SquaredLength());
      // Adds the signed volume of the tetrahedron from the coordinate origin to the triangle. Over
      // a closed mesh wound outward the parts outside the body cancel, wherever the origin lies.
      volume += p[0].Dot(p[1].Cross(p[2])) / 6.0;
    }
  }
  // Written as negated comparisons so that not-a-number is turned away too; the division below
  // needs a positive area.
  if (!(area > 0.0) || !(volume > 0.0) || !box.IsValid()) return 0;
  const QmgVector3d extent = box.m_max - box.m_min;
  // A 10 by 10 by 1 slab along the axes has volume 100 and area 240, which gives 2.5; the box's
  // smallest side, 1, is the better value and wins. A unit cube gives 1 by either measure.
  thickness = std::min({6.0 * volume / area, extent.m_dX, extent.m_dY, extent.m_dZ});
  return 0;
}

// Chooses the item that could contain the other, draws a line through a point of the other and
// counts how it crosses the container's surface. Boxes that do not meet, or a container that is
// not solid, end the test with no containment.
uint32_t QmCollision::ClassifyContainment(int32_t& state) {
  state = kQmCollisionNone;
  if (m_pItemA->m_pTree == nullptr || m_pItemB->m_pTree == nullptr) return stFail(200, __LINE__);
  QmgBox boxA, boxB;
  m_pItemA->m_pTree->GetBox(boxA);
  m_pItemB->m_pTree->GetBox(boxB);
  if (!SpacePartition::BoxesMeet(boxA, boxB)) return 0;
  // An item sticks out of the common box when its box is larger beyond
  // rounding (the common box of an item inside the other's is its own).
  const double dC = stDiagonal(stIntersection(boxA, boxB));
  const double dA = stDiagonal(boxA), dB = stDiagonal(boxB);
  const double size = std::max(dA, dB);
  const bool outA = std::fabs(dA - dC) > 1e-9 * size, outB = std::fabs(dB - dC) > 1e-9 * size;
  // If one item's box exceeds the common box, that item is the container; if both do, the one with
  // the larger diagonal; if neither does, A. For diagonals of 1 in A and 10 in B with A's box
  // inside B's, the common diagonal is 1, so B is chosen.
  const bool containerIsB = outA ? (outB && dB > dA) : outB;
  QmItem& container = containerIsB ? *m_pItemB : *m_pItemA;
  QmItem& candidate = containerIsB ? *m_pItemA : *m_pItemB;
  if (!container.m_bSolid) return 0;

  // The probe: the centroid and normal of the candidate's first triangle.
  const SpacePartition::FaceTriangleTree* probeTree = nullptr;
  // The face meshes are preferred for the probe point; the tree of the whole item serves when none
  // of them has triangles.
  for (const SpacePartition::FaceTriangleTree* tree : candidate.m_aFaceTrees)
    if (tree != nullptr && tree->GetTriangleCount() != 0) {
      probeTree = tree;
      break;
    }
  if (probeTree == nullptr) probeTree = candidate.m_pTree;
  if (probeTree == nullptr || probeTree->GetTriangleCount() == 0) return 0;
  double v[3][3];
  probeTree->GetTrianglePoints(0, v);
  QmgVector3d c, n;
  {
    const QmgVector3d v0(v[0][0], v[0][1], v[0][2]), v1(v[1][0], v[1][1], v[1][2]), v2(v[2][0], v[2][1], v[2][2]);
    c = v0 + (v1 - v0) * (1.0 / 3.0) + (v2 - v0) * (1.0 / 3.0);
    n = (v1 - v0).Cross(v2 - v0);
    // A triangle with almost no area has no usable normal, and normalizing it would divide by
    // nearly nothing.
    if (n.SquaredLength() <= 1e-24) n = QmgVector3d(0, 0, 0);
    else n.Normalize();
  }
  std::vector<uint32_t> along;
  if (container.m_pTree->GetTriangleCount() <= kLightHierarchyUpTo) {
    // Collects candidate triangles near the line; the exact intersection test follows in the loop
    // below. The size limit is the one that Traverse uses.
    container.m_pTree->GetMortonTree().CollectAlongLine(c, n, 1e-12, along);
  } else {
    std::vector<SpacePartition::TreeNode*> leaves;
    if (const int32_t r = container.m_pTree->CollectLeavesAlongLine(c, n, 1e-12, leaves); r != 0)
      return stFail(static_cast<uint32_t>(r), __LINE__);
    for (const SpacePartition::TreeNode* leaf : leaves)
      along.insert(along.end(), leaf->m_aElements.begin(), leaf->m_aElements.end());
  }
  const double cc[3] = {c.m_dX, c.m_dY, c.m_dZ}, nn[3] = {n.m_dX, n.m_dY, n.m_dZ};
  struct Crossing {
    double s;
    int side;
  };
  std::vector<Crossing> crossings;
  const double chord = container.m_dChordHeight;
  // The distances below are those of a model of unit size or larger; a
  // smaller one has them in proportion.
  const double unit = std::min(1.0, size);
  for (const uint32_t t : along) {
      double p[3][3], hit[3];
      container.m_pTree->GetTrianglePoints(t, p);
      if (!SpacePartition::IntersectLineTriangle(cc, nn, p[0], p[1], p[2], 1e-15, hit)) continue;
      // The signed position along the line in length units, as the normal has unit length:
      // positive in front of the probe, negative behind it.
      double s = (hit[0] - cc[0]) * nn[0] + (hit[1] - cc[1]) * nn[1] + (hit[2] - cc[2]) * nn[2];
      const uint32_t face = container.m_pTree->GetFaceIndex(t);
      // A crossing closer to the probe than the chord height may lie on the wrong side of it
      // because of the mesh error. If the face already has a finer mesh, that mesh decides.
      if (std::fabs(s) < chord && face < container.m_aFaceTrees.size() && container.m_aFaceTrees[face] != nullptr) {
        const SpacePartition::FaceTriangleTree& fine = *container.m_aFaceTrees[face];
        bool found = false;
        for (uint32_t k = 0; k < fine.GetTriangleCount() && !found; ++k) {
          double q[3][3], h2[3];
          fine.GetTrianglePoints(k, q);
          if (!SpacePartition::IntersectLineTriangle(cc, nn, q[0], q[1], q[2], 1e-15, h2)) continue;
          const double dx = h2[0] - hit[0], dy = h2[1] - hit[1], dz = h2[2] - hit[2];
          // Accepts a fine crossing near the coarse one, so that another part of the same face,
          // further along the line, is not taken for it.
          if (std::sqrt(dx * dx + dy * dy + dz * dz) < chord + 0.025 * unit) {
            std::copy(h2, h2 + 3, hit);
            s = (hit[0] - cc[0]) * nn[0] + (hit[1] - cc[1]) * nn[1] + (hit[2] - cc[2]) * nn[2];
            found = true;
          }
        }
        // The finer mesh does not confirm the crossing, so it is not counted.
        if (!found) continue;
      }
      const QmgVector3d e0(p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]);
      const QmgVector3d e1(p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]);
      const QmgVector3d normal = e0.Cross(e1);
      // Positive when the line, followed from the probe to the hit, passes the triangle along its
      // winding normal. With outward normals that is an exit, in front of the probe and behind it
      // alike.
      const double side = normal.m_dX * (hit[0] - cc[0]) + normal.m_dY * (hit[1] - cc[1]) + normal.m_dZ * (hit[2] - cc[2]);
      crossings.push_back({s, side >= 0.0 ? 1 : -1});
    }
  // The merging of near crossings below compares neighbours, so they must be in order along the
  // line.
  std::stable_sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.s < b.s; });
  // For a probe in the middle of a cube of side 2 the crossings lie at -1 and 1: one on each side,
  // two exits, no entry, so it is inside. A further shell ahead adds one entry and one exit and
  // changes nothing, with 3 positives, 1 negative, 3 exits and 1 entry. A probe before the cube
  // has both crossings on one side and fails.
  int positives = 0, negatives = 0, exits = 0, entries = 0;
  for (size_t k = 0; k < crossings.size(); ++k) {
    // Neighbouring triangles report the same crossing when the line hits their common edge, and
    // counting it twice would upset the parity. A position that is not a number is skipped as
    // well.
    if (k > 0 && !(crossings[k].s - crossings[k - 1].s >= 0.001 * unit)) continue;
    (crossings[k].s >= 0.0 ? positives : negatives) += 1;
    (crossings[k].side > 0 ? exits : entries) += 1;
  }
  // Inside: an odd number of crossings on either side of the probe, and
  // the surface wound once round it (other shells of the container may lie
  // along the line).
  if (positives % 2 == 1 && negatives % 2 == 1 && exits == entries + 2)
    state = &candidate == m_pItemA.Get() ? kQmCollisionAInsideB : kQmCollisionBInsideA;
  return 0;
}

// Runs the steps in order of dependence: the walk sets the state that decides whether depth or
// containment is examined. A step that returns a status sets the state to failed.
uint32_t QmCollision::Compute() {
  const auto fail = [this](uint32_t status, int line) {
    m_iState = kQmCollisionFailed;
    return stFail(status, line);
  };
  if (!m_pItemA || !m_pItemB) return fail(200, __LINE__);
  if (const uint32_t r = Traverse(); r != 0) return fail(r, __LINE__);
  // Depth needs two solids with an inside; with a contact tolerance of 0 the clash is left
  // ungraded.
  if (m_iState == kQmCollisionClash && m_pItemA->m_bSolid && m_pItemB->m_bSolid && m_dContactTolerance != 0.0)
    if (const uint32_t r = MeasureInterference(); r != 0) return fail(r, __LINE__);
  // Items in contact or within clearance are tested too, since an item inside another can lie
  // close to its wall.
  if (m_iState != kQmCollisionLightInterference && m_iState != kQmCollisionClash) {
    int32_t contained = kQmCollisionNone;
    if (const uint32_t r = ClassifyContainment(contained); r != 0) return fail(r, __LINE__);
    if (contained != kQmCollisionNone) m_iState = contained;
  }
  // With no contact tolerance the finer distinctions are dropped, and the states 1 to 5 are all
  // reported as a clash.
  if (m_dContactTolerance == 0.0 && m_iState >= 1 && m_iState <= 5) m_iState = kQmCollisionClash;
  return 0;
}

uint32_t QmCollision::GetItemIndices(uint32_t& groupA, uint32_t& indexA, uint32_t& groupB, uint32_t& indexB) const {
  // Tested before anything is written, so the four outputs keep their values on failure.
  if (!m_pItemA || !m_pItemB) return stFail(200, __LINE__);
  groupA = m_pItemA->m_uiGroup;
  indexA = m_pItemA->m_uiIndex;
  groupB = m_pItemB->m_uiGroup;
  indexB = m_pItemB->m_uiIndex;
  return 0;
}

// Takes the items and limits of the parent but not its findings, so the result speaks for this
// face pair alone.
QmCollisionFaceFace::QmCollisionFaceFace(const QmCollision& parent, uint32_t faceA, uint32_t faceB)
    : QmCollision(parent.m_pItemA, parent.m_pItemB, parent.m_dClearance, parent.m_dContactTolerance,
                  parent.m_dInterferenceThreshold, parent.m_dAccuracy),
      m_uiFaceA(faceA),
      m_uiFaceB(faceB) {
  // Nothing found yet: the minimum distance is only what this refinement
  // finds.
  m_dMinDistance = -1.0;
  m_dSearchDistance = stSearchBase(m_dClearance, m_dContactTolerance);
}

// Fetches the mesh of one face at the requested accuracy instead of the item's coarse tree. A
// failure is traced here and shows up as a null tree, which the callers turn into a status.
SpacePartition::FaceTriangleTree* QmCollisionFaceFace::GetTree(bool first) {
  QmItem* item = first ? m_pItemA.Get() : m_pItemB.Get();
  SpacePartition::FaceTriangleTree* tree = nullptr;
  if (item == nullptr) return nullptr;
  if (item->GetFaceTree(first ? m_uiFaceA : m_uiFaceB, m_dAccuracy, tree) != 0) {
    stFail(-1u, __LINE__, kFaceSource);
    return nullptr;
  }
  return tree;
}

uint32_t QmCollisionFaceFace::Prepare() {
  if (const uint32_t r = QmCollision::Prepare(); r != 0) return stFail(r, __LINE__, kFaceSource);
  // Leaves room for the accuracy on both sides, as the fine meshes replace the coarse ones and
  // their chord heights. Accuracy 0.05, clearance 0 and contact tolerance 0.01 give 0.11. Setting
  // it here also undoes any narrowing by an earlier walk.
  m_dSearchDistance = 2.0 * m_dAccuracy + stSearchBase(m_dClearance, m_dContactTolerance);
  return 0;
}

}  // namespace QmKernelTools::Collision
