#pragma once
// QmKernelTools::SpacePartition::TriangleMortonTree: a light hierarchy over
// the triangles of a FaceTriangleTree for walks that only need boxes (the
// simultaneous descent of two meshes, a line through a mesh). Each
// triangle gets the 30-bit Morton code of its centroid in the root's box;
// a node is a run of triangles, split the first time a walk reaches it by
// the highest bit in which the cells of its longest axis differ (one
// partition of the run: a most significant digit radix sort done only
// where a walk goes). Its box is the union of its triangles' boxes in
// single precision, which are exact (the corners are floats), so a walk
// answers as the exact boxes do.
// Nothing is sorted or built ahead: the set-up is one pass for the codes.
//
// A tree is used by one thread at a time: walks split nodes.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "tools/spacepartitionning/TreeArrayAllocator.h"

namespace QmKernelTools::SpacePartition {

class FaceTriangleTree;

class QM_KERNEL_API TriangleMortonTree {
 public:
  // A node holding fewer triangles is a leaf.
  static constexpr uint32_t kLeafBelow = 8;

  // The entries and the root over the tree's triangles; nothing is split.
  explicit TriangleMortonTree(const FaceTriangleTree& triangles);
  TriangleMortonTree(const TriangleMortonTree&) = delete;
  TriangleMortonTree& operator=(const TriangleMortonTree&) = delete;

  // Node 0 is the root; a tree without triangles has none.
  bool HasRoot() const { return !m_aNodes.empty(); }
  // The node's box (empty when none of its triangles has a valid one).
  QmgBox GetBox(uint32_t node) const;
  // Splits the node the first time it is asked; whether it has children
  // (then GetFirstChild and the one after it).
  bool Split(uint32_t node);
  uint32_t GetFirstChild(uint32_t node) const { return m_aNodes[node].child; }
  // A triangle: its box, its code and its number in the FaceTriangleTree.
  struct Entry {
    float lo[3], hi[3];
    uint32_t code, triangle;
  };
  // The node's triangles, count of them from the pointer on.
  const Entry* GetEntries(uint32_t node, uint32_t& count) const {
    count = m_aNodes[node].count;
    return m_aEntries.data() + m_aNodes[node].first;
  }
  // Appends (without emptying) the triangles of the leaves whose box,
  // grown by the tolerance, meets the line, splitting what the walk
  // passes.
  void CollectAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                        std::vector<uint32_t>& triangles);

  uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_aNodes.size()); }

 private:
  struct Node {
    float lo[3], hi[3];
    uint32_t first, count;
    uint32_t child;   // 0: not split yet; kNoChild: a leaf
    uint32_t differ;  // the bits in which the node's codes differ
  };
  static constexpr uint32_t kNoChild = 0xFFFFFFFFu;

  class RunBounds;

  Node MakeNode(uint32_t first, uint32_t count) const;
  static Node MakeNode(uint32_t first, uint32_t count, const RunBounds& bounds);

  TreeArray<Entry> m_aEntries;  // each node's a run
  std::vector<Node> m_aNodes;
};

}  // namespace QmKernelTools::SpacePartition
