#pragma once
// QmKernelTools::SpacePartition::Tree: the spatial search structure of the
// geometric tools, a hierarchy of axis-aligned boxes over numbered elements
// that it knows only by one box each (and, optionally, one centre each).
// Every inner node has two children and every element lies in exactly one
// leaf: an element whose box straddles a split value goes wholly to one
// side, so sibling boxes may overlap. Derived trees give the elements their
// meaning (triangles, vertices, edges) and their exact tests; the base
// builds the nodes top down by a cost-driven split, ahead of the queries
// (Build) or lazily as queries reach them (the ray walk, the derived trees'
// nearest searches).
//
// Statuses: 0; 200 no root; -1 inconsistent sizes; 300 interrupted by the
// host (its stop flag) or cancelled through the progress range. Every
// failure is traced. A tree is used by one thread at a time: lazy queries
// split nodes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "tools/spacepartitionning/TreeArrayAllocator.h"

class TProgress;

namespace QmKernelTools::SpacePartition {

class Tree;

class QM_KERNEL_API TreeNode {
 public:
  TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  // Deletes both children, and so the whole sub-tree.
  virtual ~TreeNode();

  // Whether the two nodes' boxes meet (closed intervals on every axis; an
  // empty box meets nothing). 0.
  virtual uint32_t IntersectsNode(const TreeNode& other, bool& meets) const;

  // For nearest-element searches: whether child 0 should be searched
  // first for the point. -1 (traced) when the node has no children.
  int32_t GetChildOrderForPoint(const QmgVector3d& point, bool& childZeroFirst) const;

  bool IsLeaf() const { return m_pChild0 == nullptr; }

  QmgBox m_sBox;
  TreeNode* m_pChild0 = nullptr;
  TreeNode* m_pChild1 = nullptr;
  std::vector<uint32_t> m_aElements;
  bool m_bSplitDone = false;
};

// The sum over the axes of the squared gap between the point and the box.
QM_KERNEL_API double PointToBoxSquaredDistance(const QmgBox& box, const QmgVector3d& point);
// The same between two boxes (0 where they overlap).
QM_KERNEL_API double BoxToBoxSquaredDistance(const QmgBox& a, const QmgBox& b);
// Whether two boxes meet: both valid and their closed intervals overlap on
// every axis. Inline: the walks of the trees and the scans of their nodes
// test a box at every step.
inline bool BoxesMeet(const QmgBox& a, const QmgBox& b) {
  return a.IsValid() && b.IsValid() && !(a.m_max.m_dX < b.m_min.m_dX || b.m_max.m_dX < a.m_min.m_dX) &&
         !(a.m_max.m_dY < b.m_min.m_dY || b.m_max.m_dY < a.m_min.m_dY) &&
         !(a.m_max.m_dZ < b.m_min.m_dZ || b.m_max.m_dZ < a.m_min.m_dZ);
}
// The box grown by the distance on every side (an empty box stays empty).
QM_KERNEL_API QmgBox GrownBox(const QmgBox& box, double distance);

class QM_KERNEL_API Tree {
 public:
  // A node holding at least maxElementsPerLeaf elements is split.
  explicit Tree(uint32_t maxElementsPerLeaf);
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  virtual ~Tree();

  // Appends the leaves whose box meets the query box (after emptying the
  // output). Only nodes already split are descended; nothing is split.
  virtual void CollectNodesInBox(const QmgBox& box, std::vector<TreeNode*>& leaves) const;

  // The root over every element, 0 to n - 1 in order, with the union box.
  // -1 when a root exists, there are no boxes, or the centres are neither
  // none nor one per box.
  int32_t CreateRoot();
  // Splits every node the split rule takes, level by level. 200 without
  // root; -1 when the root names elements past the boxes; 300 when
  // interrupted or cancelled (what was split stays split).
  int32_t Build(TProgress* progress);
  int32_t BuildLevels(TreeNode& root, TProgress* progress);
  // The split rule, once per node. 0 or 300.
  int32_t SplitNode(TreeNode& node);
  // Whether the split rule's pass and the derived trees' set-up may take
  // the processor's 512-bit instructions where it has them, on the calling
  // thread (they may by default; both ways give the same trees).
  static void AllowWidePass(bool allowed);
  // Whether the processor has those instructions and the calling thread
  // allows them.
  static bool WideInstructionsAllowed();

  // Appends (without emptying) the leaves whose box, grown by the
  // tolerance, meets the line. Nothing is split. 0.
  int32_t CollectLeavesAlongLine(const QmgVector3d& point, const QmgVector3d& direction, double tolerance,
                                 std::vector<TreeNode*>& leaves) const;
  // The same for the ray from the origin along the direction: the leaves
  // whose grown box meets the half-line from the origin on (a box it
  // meets only behind the origin is left, so a ray from inside the
  // elements splits and returns about the nodes ahead of it, not those of
  // the whole line), splitting every node the walk passes. A zero
  // direction takes the boxes holding the origin. The status of a failing
  // split, with the leaves found so far kept, or 0.
  int32_t CollectLeavesAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                std::vector<TreeNode*>& leaves);
  // The same, but a node not split yet that holds at most wholeUpTo
  // elements is appended as it is, unsplit (as CollectNodesToScanInBox
  // does): its elements hold those of the leaves the ray would meet in it,
  // in another order.
  int32_t CollectNodesToScanAlongRay(const QmgVector3d& origin, const QmgVector3d& direction, double tolerance,
                                     size_t wholeUpTo, std::vector<TreeNode*>& nodes);
  // Appends (without emptying) the leaves whose box meets the query box,
  // splitting every node the walk passes; the leaves are those a built
  // tree gives, in the same order. The status of a failing split, with
  // the leaves found so far kept, or 0.
  int32_t CollectLeavesInBox(const QmgBox& box, std::vector<TreeNode*>& leaves);
  // The same, but a node not split yet that holds at most wholeUpTo
  // elements is appended as it is, unsplit, in place of the leaves it
  // would split into: its elements hold those of the leaves the query
  // would meet in it, in another order. For queries that test every
  // element they get and take no order from them, where a few box tests
  // cost less than splitting a node down to its leaves (0 splits as
  // CollectLeavesInBox). The status of a failing split, with the nodes
  // found so far kept, or 0.
  int32_t CollectNodesToScanInBox(const QmgBox& box, size_t wholeUpTo, std::vector<TreeNode*>& nodes);

  // The root's box; 200 without root.
  int32_t GetBox(QmgBox& box) const;
  bool HasValidBox() const { return m_pRoot != nullptr && m_pRoot->m_sBox.IsValid(); }

  TreeNode* GetRoot() const { return m_pRoot; }
  uint32_t GetLevelCount() const { return m_uiLevelCount; }
  uint32_t GetLeafCount() const { return m_uiLeafCount; }
  uint32_t GetLargestLeaf() const { return m_uiLargestLeaf; }
  uint32_t GetMaxElementsPerLeaf() const { return m_uiMaxElementsPerLeaf; }

  // Element data the derived tree fills before the root: one box per
  // element (element number = index), and none or one centre per box.
  TreeArray<QmgBox> m_aBoxes;
  TreeArray<QmgVector3d> m_aCentres;
  // Optionally the same boxes in single precision, for trees whose every
  // bound is a float (boxes of float points): six columns of one float per
  // element (the minima in x, y, z, then the maxima), which the split
  // rule's pass then reads. Either empty or exactly the boxes.
  TreeArray<float> m_aSingleBoxes;

 protected:
  // Asks for the box of the element at that place of the list ahead of
  // its use (nothing past the list's end or for an element past the boxes).
  void PrefetchBox(const std::vector<uint32_t>& elements, std::size_t at) const {
    if (at < elements.size() && elements[at] < m_aBoxes.size()) __builtin_prefetch(&m_aBoxes[elements[at]]);
  }

  // For a derived tree that added up its element centres while filling
  // them: the sums over the root's elements, in the root's element order
  // (each a sum from 0 in that order). The root's split then takes them
  // instead of a pass of its own. Valid while the root and the centres
  // stay as they are.
  void SetRootCentreSum(const double sum[3]) {
    for (int k = 0; k < 3; ++k) m_aRootCentreSum[k] = sum[k];
    m_bRootCentreSumKnown = true;
  }

  TreeNode* m_pRoot = nullptr;
  uint32_t m_uiMaxElementsPerLeaf = 1;
  uint32_t m_uiLargestLeaf = 0;
  uint32_t m_uiLevelCount = 0;
  uint32_t m_uiLeafCount = 0;
  double m_aRootCentreSum[3] = {0.0, 0.0, 0.0};
  bool m_bRootCentreSumKnown = false;

 private:
  template <class Test>
  int32_t CollectAlong(Test test, bool split, std::vector<TreeNode*>& leaves, size_t wholeUpTo = 0);
};

}  // namespace QmKernelTools::SpacePartition
