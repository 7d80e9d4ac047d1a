/*
 * Keeps boxed items in a binary tree and answers containment and overlap queries by descending
 * through the node boxes. An insertion walks from the root to the smallest node holding the box,
 * links the item at the front of that node's list, and may split the node if it is a crowded leaf.
 * A box outside the root instead saves the items, empties both pools and inserts them again under
 * a larger root. Node and item pointers obtained earlier therefore do not survive such an
 * insertion. The queries rely on an item's box lying inside its node's box, since they skip a
 * subtree as soon as its box misses.
 */
#include "geomlib/cache/GxTree.h"

#include <algorithm>
#include <cmath>

namespace {

double stDiagonal(const GxExtent3d& box) {
  const GxVector3d d = box.m_oMax - box.m_oMin;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The finite test comes first because an infinite box could pass the order test and would then
// give the root an infinite extent. A box of zero size passes, so single points can be stored.
bool stIsUsableBox(const GxExtent3d& box) {
  const double v[6] = {box.m_oMin.x, box.m_oMin.y, box.m_oMin.z, box.m_oMax.x, box.m_oMax.y, box.m_oMax.z};
  for (double c : v)
    if (!std::isfinite(c)) return false;
  return box.m_oMin.x <= box.m_oMax.x && box.m_oMin.y <= box.m_oMax.y && box.m_oMin.z <= box.m_oMax.z;
}

}  // namespace

bool GxBoxContains(const GxExtent3d& outer, const GxExtent3d& inner) {
  return outer.m_oMin.x <= inner.m_oMin.x && outer.m_oMin.y <= inner.m_oMin.y && outer.m_oMin.z <= inner.m_oMin.z &&
         inner.m_oMax.x <= outer.m_oMax.x && inner.m_oMax.y <= outer.m_oMax.y && inner.m_oMax.z <= outer.m_oMax.z;
}

bool GxBoxOverlaps(const GxExtent3d& a, const GxExtent3d& b) {
  return a.m_oMin.x <= b.m_oMax.x && a.m_oMin.y <= b.m_oMax.y && a.m_oMin.z <= b.m_oMax.z &&
         b.m_oMin.x <= a.m_oMax.x && b.m_oMin.y <= a.m_oMax.y && b.m_oMin.z <= a.m_oMax.z;
}

GxStatus GxTreeNode::GetItems(GxTA<GxTreeItem*>& items) const {
  items.SetSize(0);
  if (m_uiKind != kGxTreeBucket) return kGxDegenerate;
  for (auto* item = static_cast<GxTreeItem*>(m_pRecord); item != nullptr; item = item->m_pNext) {
    // Add reports no status here, so a failed growth is noticed by the count not having risen by
    // one.
    const uint32_t count = items.GetCount();
    items.Add(item);
    if (items.GetCount() != count + 1) return kGxOutOfMemory;
  }
  return kGxSuccess;
}

GxTree::GxTree(const GxExtent3d& box)
    : m_oNodes(sizeof(GxTreeNode), 16, GetMemPool()), m_oItems(sizeof(GxTreeItem), 64, GetMemPool()) {
  m_pRoot = NewNode(nullptr, box, 0);
}

// Storage passed in is linked, not copied, so it must live as long as the tree uses it. It belongs
// to neither pool, and the destructor leaves it alone.
GxTree::GxTree(const GxVector3d& point, double radius, GxTreeNode* nodeStorage, GxTreeItem* itemStorage)
    : m_oNodes(sizeof(GxTreeNode), 1, GetMemPool()), m_oItems(sizeof(GxTreeItem), 64, GetMemPool()) {
  GxExtent3d box;
  box.m_oMin = point - GxVector3d{radius, radius, radius};
  box.m_oMax = point + GxVector3d{radius, radius, radius};
  GxTreeNode* root = nodeStorage != nullptr ? nodeStorage : static_cast<GxTreeNode*>(m_oNodes.NewElement());
  // The root stays null here; the queries then find nothing and Insert returns kGxOutOfMemory.
  if (root == nullptr) return;
  *root = GxTreeNode{this, nullptr, nullptr, nullptr, box, kGxTreeInterior, 0, nullptr};
  if (itemStorage != nullptr) {
    itemStorage->m_pNext = nullptr;
    itemStorage->m_oBox.m_oMin = point;
    itemStorage->m_oBox.m_oMax = point;
    itemStorage->m_pPayload = nullptr;
    root->m_uiKind = kGxTreeBucket;
    root->m_pRecord = itemStorage;
  }
  m_pRoot = root;
}

GxTree::~GxTree() {
  m_oItems.FreeAllBlocks();
  m_oNodes.FreeAllBlocks();
}

// Sets the parent link only. The caller links the node as a child, so SplitBucket can still give
// up after creating one.
GxTreeNode* GxTree::NewNode(GxTreeNode* parent, const GxExtent3d& box, uint32_t level) {
  auto* node = static_cast<GxTreeNode*>(m_oNodes.NewElement());
  if (node == nullptr) return nullptr;
  *node = GxTreeNode{this, parent, nullptr, nullptr, box, kGxTreeBucket, level, nullptr};
  return node;
}

// The halves of a split overlap, and a box that fits both goes left. A childless root is returned
// without testing its box, which is why Insert checks the root itself beforehand.
GxTreeNode* GxTree::FindSmallestContaining(const GxExtent3d& box) const {
  GxTreeNode* node = m_pRoot;
  if (node == nullptr) return nullptr;
  // Every step goes one level down, so the walk ends at the tree's depth.
  while (node->HasChildren()) {
    if (GxBoxContains(node->m_pLeft->m_oBox, box)) {
      node = node->m_pLeft;
    } else if (GxBoxContains(node->m_pRight->m_oBox, box)) {
      node = node->m_pRight;
    } else {
      return GxBoxContains(node->m_oBox, box) ? node : nullptr;
    }
  }
  return node;
}

GxStatus GxTree::GetAllItems(GxTA<GxTreeItem*>& items) {
  items.SetSize(0);
  GxTA<void*> nodes;
  const GxStatus status = m_oNodes.GetAllElements(nodes);
  if (status != kGxSuccess) return status;
  // The root of the point constructor may live outside the pool.
  if (m_pRoot != nullptr && m_oNodes.GetCount() == 0) nodes.Add(m_pRoot);
  GxTA<GxTreeItem*> bucket;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i) {
    const auto* node = static_cast<const GxTreeNode*>(nodes[i]);
    // A split node keeps its bucket kind, so items that fitted neither half are collected from it
    // too.
    if (node->m_uiKind != kGxTreeBucket) continue;
    const GxStatus got = node->GetItems(bucket);
    if (got != kGxSuccess) return got;
    const uint32_t count = items.GetCount();
    items.Append(bucket);
    if (items.GetCount() != count + bucket.GetCount()) return kGxOutOfMemory;
  }
  return kGxSuccess;
}

namespace {

// Whether a node whose box overlaps the box satisfies the test: only such
// nodes are visited, and their children after them.
template <typename Test>
bool AnyOverlappingNode(const GxTreeNode* root, const GxExtent3d& box, Test test) {
  if (root == nullptr) return false;
  GxTA<const GxTreeNode*> stack;
  stack.Add(root);
  while (stack.GetCount() != 0) {
    const GxTreeNode* node = stack[stack.GetCount() - 1];
    // The node is popped before its children are pushed, so the right subtree is searched before
    // the left.
    stack.SetSize(stack.GetCount() - 1);
    if (!GxBoxOverlaps(node->m_oBox, box)) continue;
    if (test(node)) return true;
    if (node->HasChildren()) {
      stack.Add(node->m_pLeft);
      stack.Add(node->m_pRight);
    }
  }
  return false;
}

}  // namespace

bool GxTree::HasLeafOverlapping(const GxExtent3d& box) const {
  return AnyOverlappingNode(m_pRoot, box, [](const GxTreeNode* node) { return !node->HasChildren(); });
}

bool GxTree::HasItemOverlapping(const GxExtent3d& box) const {
  return AnyOverlappingNode(m_pRoot, box, [&box](const GxTreeNode* node) {
    // The record is an item list only in a bucket; in other kinds it must not be read as one.
    if (node->m_uiKind != kGxTreeBucket) return false;
    for (auto* item = static_cast<const GxTreeItem*>(node->m_pRecord); item != nullptr; item = item->m_pNext)
      if (GxBoxOverlaps(item->m_oBox, box)) return true;
    return false;
  });
}

GxStatus GxTree::Insert(const GxExtent3d& box, void* payload, uint32_t level) {
  if (!stIsUsableBox(box)) return kGxBadArgument;
  if (m_pRoot == nullptr) return kGxOutOfMemory;
  if (!GxBoxContains(m_pRoot->m_oBox, box)) {
    GxTA<GxTreeItem*> items;
    GxStatus status = GetAllItems(items);
    if (status != kGxSuccess) return status;
    // Boxes and payloads are copied out because freeing the item pool below releases the items
    // they sit in.
    struct Saved {
      GxExtent3d box;
      void* payload;
    };
    GxTA<Saved> saved;
    saved.SetSize(items.GetCount());
    if (saved.GetCount() != items.GetCount()) return kGxOutOfMemory;
    GxExtent3d all = box;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      saved[i] = Saved{items[i]->m_oBox, items[i]->m_pPayload};
      all.Add(items[i]->m_oBox.m_oMin);
      all.Add(items[i]->m_oBox.m_oMax);
    }
    const GxVector3d extent = all.m_oMax - all.m_oMin;
    const double eps = 1e-24 * std::max({std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)});
    GxExtent3d rootBox;
    // Half the extent is added on each side: a union spanning 0 to 4 gives a root from -2 to 6,
    // leaving room for later boxes nearby.
    rootBox.m_oMin = all.m_oMin - 0.5 * extent - GxVector3d{eps, eps, eps};
    rootBox.m_oMax = all.m_oMax + 0.5 * extent + GxVector3d{eps, eps, eps};
    m_oItems.FreeAllBlocks();
    m_oNodes.FreeAllBlocks();
    m_pRoot = NewNode(nullptr, rootBox, level);
    if (m_pRoot == nullptr) return kGxOutOfMemory;
    for (uint32_t i = 0; i < saved.GetCount(); ++i) {
      // The new root holds the union of the boxes, so these nested calls do not rebuild again.
      status = Insert(saved[i].box, saved[i].payload, level);
      if (status != kGxSuccess) return status;
    }
  }
  GxTreeNode* node = FindSmallestContaining(box);
  if (node == nullptr) return kGxBadArgument;
  auto* item = static_cast<GxTreeItem*>(m_oItems.NewElement());
  if (item == nullptr) return kGxOutOfMemory;
  item->m_oBox = box;
  item->m_pPayload = payload;
  item->m_pNext = static_cast<GxTreeItem*>(node->m_pRecord);
  node->m_pRecord = item;
  node->m_uiKind = kGxTreeBucket;

  if (!node->HasChildren()) {
    uint32_t count = 0;
    // Counting stops at ten, so a long list that may not be split costs no more to check.
    for (GxTreeItem* it = item; it != nullptr && count < 10; it = it->m_pNext) ++count;
    // With a root diagonal of 200, a leaf is split while its own diagonal is at least 2. This
    // stops endless splitting around items that share one place.
    if (count >= 10 && stDiagonal(m_pRoot->m_oBox) <= 100.0 * stDiagonal(node->m_oBox)) SplitBucket(node, level);
  }
  return kGxSuccess;
}

void GxTree::SplitBucket(GxTreeNode* node, uint32_t level) {
  const GxExtent3d& box = node->m_oBox;
  const GxVector3d e = box.m_oMax - box.m_oMin;
  // On equal extents x goes before y, and y before z.
  const int axis = (e.x >= e.y && e.x >= e.z) ? 0 : (e.y >= e.x && e.y >= e.z) ? 1 : 2;
  const double extent = axis == 0 ? e.x : axis == 1 ? e.y : e.z;
  GxExtent3d leftBox = box;
  GxExtent3d rightBox = box;
  // Moving each inner face by extent / 2.2 makes the halves overlap by a eleventh of the extent.
  // For 0 to 2.2 they are 0 to 1.2 and 1 to 2.2, so an item no longer than 0.2 on this axis fits
  // at least one of them.
  double* leftMax = axis == 0 ? &leftBox.m_oMax.x : axis == 1 ? &leftBox.m_oMax.y : &leftBox.m_oMax.z;
  double* rightMin = axis == 0 ? &rightBox.m_oMin.x : axis == 1 ? &rightBox.m_oMin.y : &rightBox.m_oMin.z;
  *leftMax -= extent / 2.2;
  *rightMin += extent / 2.2;
  GxTreeNode* left = NewNode(node, box, level);
  GxTreeNode* right = NewNode(node, box, level);
  // Without memory the bucket stays a crowded leaf, which is still sound.
  if (left == nullptr || right == nullptr) return;
  // The children start with the parent's whole box and keep it if the cut box is not usable.
  if (stIsUsableBox(leftBox)) left->m_oBox = leftBox;
  if (stIsUsableBox(rightBox)) right->m_oBox = rightBox;
  node->m_pLeft = left;
  node->m_pRight = right;
  // The list is detached before it is dealt out again, because items fitting neither half are
  // pushed back onto this same node. The children are already linked, so the descent can reach
  // them. A child that receives ten items is not split here, but at the next insertion into it.
  auto* item = static_cast<GxTreeItem*>(node->m_pRecord);
  node->m_pRecord = nullptr;
  while (item != nullptr) {
    // The next pointer is read first, since relinking the item overwrites it.
    GxTreeItem* next = item->m_pNext;
    GxTreeNode* target = FindSmallestContaining(item->m_oBox);
    if (target == nullptr) target = node;
    item->m_pNext = static_cast<GxTreeItem*>(target->m_pRecord);
    target->m_pRecord = item;
    item = next;
  }
}
