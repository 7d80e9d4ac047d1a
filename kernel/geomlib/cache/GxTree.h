#pragma once
// GxTree: a binary tree of axis-aligned boxes. One node type serves two
// uses: the static hierarchy over the pieces of a curve cache (built by
// the cache, queried here), and a dynamic index of boxed items, where each
// item is linked to the smallest node whose box contains it and a crowded
// leaf is split into two overlapping halves along its longest axis.
// Nodes and items come from two block pools and are released together.
//
// Boxes are closed: A contains B when A.min <= B.min and B.max <= A.max on
// every axis; A overlaps B when A.min <= B.max and B.min <= A.max.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxMemBlockMgr.h"

class GxTree;

inline constexpr uint32_t kGxClassTree = 14200;

// Kinds of tree nodes.
enum GxTreeNodeKind : uint32_t {
  kGxTreeInterior = 0,
  kGxTreePiece = 1,
  kGxTreeMergedRun = 2,
  kGxTreeBucket = 7,
};

struct GxTreeItem {
  GxTreeItem* m_pNext;
  GxExtent3d m_oBox;
  void* m_pPayload;
};

struct QM_GEOMLIB_API GxTreeNode {
  GxTree* m_pTree;
  GxTreeNode* m_pParent;
  GxTreeNode* m_pLeft;
  GxTreeNode* m_pRight;
  GxExtent3d m_oBox;
  uint32_t m_uiKind;
  uint32_t m_uiLevel;
  // A piece record, a merged run record, or the first item of a bucket.
  void* m_pRecord;

  bool HasChildren() const { return m_pLeft != nullptr; }
  // The items of a bucket in list order; kGxDegenerate for another kind.
  GxStatus GetItems(GxTA<GxTreeItem*>& items) const;
};

// Box tests of the tree (closed).
QM_GEOMLIB_API bool GxBoxContains(const GxExtent3d& outer, const GxExtent3d& inner);
QM_GEOMLIB_API bool GxBoxOverlaps(const GxExtent3d& a, const GxExtent3d& b);

class QM_GEOMLIB_API GxTree : public GxObject {
 public:
  // A dynamic tree whose root is an empty bucket with the box.
  explicit GxTree(const GxExtent3d& box);
  // A one-node tree over the cube of the radius about the point. The root
  // comes from the given storage when there is one; given item storage, the
  // root is a bucket holding that one item (the point's degenerate box, no
  // payload).
  GxTree(const GxVector3d& point, double radius, GxTreeNode* nodeStorage, GxTreeItem* itemStorage);
  GxTree(const GxTree&) = delete;
  GxTree& operator=(const GxTree&) = delete;
  ~GxTree() override;

  uint32_t GetTypeId() const override { return kGxClassTree; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassTree || GxObject::IsKindOf(classId); }

  // Links the item to the smallest node that contains its box, splitting a
  // leaf that holds ten items or more unless it is already below a
  // hundredth of the root's size. A box outside the root rebuilds the
  // tree around the union of every box, doubled about its centre.
  // kGxBadArgument for a box that is inverted or not finite,
  // kGxOutOfMemory when a node or item cannot be had (nothing inserted).
  GxStatus Insert(const GxExtent3d& box, void* payload, uint32_t level);
  // The smallest node on the descent that contains the box; null when the
  // root has children and does not contain it.
  GxTreeNode* FindSmallestContaining(const GxExtent3d& box) const;
  // Every item of every bucket, node by node in the order of hand-out.
  GxStatus GetAllItems(GxTA<GxTreeItem*>& items);
  // Whether the box overlaps the box of a childless node.
  bool HasLeafOverlapping(const GxExtent3d& box) const;
  // Whether the box overlaps the box of an item: only the nodes whose box
  // overlaps it are visited.
  bool HasItemOverlapping(const GxExtent3d& box) const;

  GxTreeNode* GetRoot() const { return m_pRoot; }
  void SetRoot(GxTreeNode* root) { m_pRoot = root; }
  GxObject* GetOwner() const { return m_pOwner; }
  void SetOwner(GxObject* owner) { m_pOwner = owner; }
  GxMemBlockMgr& NodePool() { return m_oNodes; }
  GxMemBlockMgr& ItemPool() { return m_oItems; }

 private:
  GxTreeNode* NewNode(GxTreeNode* parent, const GxExtent3d& box, uint32_t level);
  void SplitBucket(GxTreeNode* node, uint32_t level);

  GxTreeNode* m_pRoot = nullptr;
  GxObject* m_pOwner = nullptr;
  GxMemBlockMgr m_oNodes;
  GxMemBlockMgr m_oItems;
};
