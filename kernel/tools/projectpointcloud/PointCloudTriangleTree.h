#pragma once
// The triangle search of the point-cloud projection: a spatial tree over
// every triangle of the projection's merged tessellation (at most three per
// leaf) and, per point, the list of the nearest triangles, at most one per
// face, best first. The best candidate gives the point its face; the
// others are the faces that compete with it.
#include <cstdint>
#include <limits>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

class TProgress;

namespace QmKernelTools::ProjectPointCloud {

struct TriangleCandidate {
  TriangleCandidate* m_pNext = nullptr;
  double m_adClosest[3] = {0.0, 0.0, 0.0};
  double m_dSquaredDistance = 0.0;
  // (distance - offset)^2 with a positive offset, else the squared
  // distance.
  double m_dAdjusted = 0.0;
  uint32_t m_uiTriangle = 0;
  uint32_t m_uiFace = 0;
  uint8_t m_bBehind = 0;
  double m_dOrientation = -std::numeric_limits<double>::max();
};

class QM_KERNEL_API TriangleCandidateList {
 public:
  TriangleCandidateList(bool orientation, double radiusSquared)
      : m_bOrientation(orientation), m_dRadiusSquared(radiusSquared) {}
  ~TriangleCandidateList() { Clear(); }
  TriangleCandidateList(const TriangleCandidateList&) = delete;
  TriangleCandidateList& operator=(const TriangleCandidateList&) = delete;

  // Whether a ranks before b.
  bool RanksBefore(const TriangleCandidate& a, const TriangleCandidate& b) const;
  // Inserts a copy, or improves the candidate of the same face; whether
  // the candidate's face is now at the head.
  bool InsertOrImprove(const TriangleCandidate& candidate);
  void Clear();

  const TriangleCandidate* GetHead() const { return m_pHead; }
  // The candidate of the face, null when the list has none.
  const TriangleCandidate* FindFace(uint32_t face) const {
    const TriangleCandidate* c = m_pHead;
    while (c != nullptr && c->m_uiFace != face) c = c->m_pNext;
    return c;
  }
  uint32_t GetInsertionCount() const { return m_uiInsertions; }
  bool IsOrientationOn() const { return m_bOrientation; }
  double GetRadiusSquared() const { return m_dRadiusSquared; }
  void SetRadiusSquared(double r2) { m_dRadiusSquared = r2; }

 private:
  void Unlink(TriangleCandidate* c);
  void InsertSorted(TriangleCandidate* c);

  TriangleCandidate* m_pHead = nullptr;
  uint32_t m_uiInsertions = 0;
  bool m_bOrientation;
  double m_dRadiusSquared;
};

class QM_KERNEL_API TriangleTree : public SpacePartition::Tree {
 public:
  TriangleTree() : Tree(3) {}

  // The boxes and centroids of the triangles (three vertex offsets each
  // into the coordinates), then the whole tree. -1 for a second build or
  // a vertex past the coordinates; 300 when stopped.
  int32_t Build(TProgress* progress, const QmTArray<float>& coordinates, const QmTArray<unsigned int>& triangles);
  // The nearest triangles of the point into the list (one candidate per
  // face, best first); squaredDistance receives the best one's squared
  // distance (+infinity without any). hint: a triangle that may lie near
  // the point (the nearest of a point searched just before), or
  // kNoHint. Without the orientation rules and with no positive offset,
  // the search then skips from the start what lies farther than the hint
  // by more than twice the tolerance, which could neither head the list
  // nor come within its reach: the list's candidates within reach are the
  // same.
  static constexpr uint32_t kNoHint = 0xFFFFFFFFu;
  void FindNearest(const double point[3], const double* normal, const QmTArray<float>& coordinates,
                   const QmTArray<unsigned int>& triangles, double tolerance, double offset, double radius,
                   TriangleCandidateList& list, double& squaredDistance, const QmTArray<unsigned int>& triangleFaces,
                   uint32_t hint = kNoHint) const;

 private:
  // The built tree packed for the search: nodes in depth-first order with
  // the two children of a node side by side, and the triangles of each
  // leaf, with their boxes and vertices, in one run. Every box and vertex
  // of the tree is a single-precision value widened, so floats hold them
  // exactly; the walk visits the nodes and triangles in the same order as
  // over the nodes themselves and finds the same candidates.
  // The two children of a node on one cache line, their boxes laid out
  // axis by axis so that both are measured at once (the root's pair holds
  // the root and an unused slot).
  struct alignas(64) PackedPair {
    // [axis][child]
    float m_afMin[3][2];
    float m_afMax[3][2];
    // An inner node: its first child's index (the second follows); a
    // leaf: its first triangle.
    uint32_t m_auiFirst[2];
    // The leaf's triangle count; kInner for an inner node.
    uint32_t m_auiCount[2];
  };
  // A triangle's vertices; its box is theirs (the smallest and largest of
  // each coordinate, as the tree's triangle boxes are).
  struct alignas(16) PackedTriangle {
    float m_afVertices[9];
    uint32_t m_uiTriangle;
    uint32_t m_auiUnused[2];
  };
  static constexpr uint32_t kInner = 0xFFFFFFFFu;

  // Packs the built tree; leaves it unpacked (the walk over the nodes
  // serves) when a value would not survive the packing or a node's box is
  // empty.
  void Pack(const QmTArray<float>& coordinates, const QmTArray<unsigned int>& triangles);

  std::vector<PackedPair> m_aPackedNodes;
  // The most entries the walk's stack holds.
  uint32_t m_uiPackedStack = 0;
  std::vector<PackedTriangle> m_aPackedTriangles;
  // What the packing read: the search uses it only for the same arrays.
  const float* m_pPackedCoordinates = nullptr;
  uint32_t m_uiPackedCoordinateCount = 0;
  const unsigned int* m_pPackedTriangles = nullptr;
  uint32_t m_uiPackedTriangleCount = 0;
};

}  // namespace QmKernelTools::ProjectPointCloud
