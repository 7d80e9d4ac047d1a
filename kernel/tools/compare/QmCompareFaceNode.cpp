/*
 * Builds the binary tree of compared faces, whose boxes let a search skip whole branches, and
 * takes it down again. BuildCompareFaceTree works off a stack of nodes, each with its list of
 * records; SplitNode turns one into a leaf or shares its records between two children. The boxes
 * of inner nodes are final only after the closing pass from the bottom up. Building and
 * destruction both avoid recursion, as the tree can be very deep.
 */
#include "tools/compare/QmCompareFaceNode.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tools/compare/QmCompareBox.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";

double Axis(const QmgVector3d& v, int axis) { return axis == 0 ? v.m_dX : axis == 1 ? v.m_dY : v.m_dZ; }

struct PendingNode {
  QmCompareFaceNode* node;
  std::vector<QmCompareFaceData*> faces;
};

// Splits the records of one node over its two new children (or makes it a
// leaf) and returns the two halves to build next.
void SplitNode(PendingNode& pending, std::vector<PendingNode>& next) {
  QmCompareFaceNode& node = *pending.node;
  std::vector<QmCompareFaceData*>& faces = pending.faces;
  if (faces.size() == 1) {
    QmCompareFaceData* face = faces[0];
    // The leaf takes ownership of the record, so a record may stand only once in the list given to
    // BuildCompareFaceTree; twice would mean two owners.
    node.m_pFace.reset(face);
    node.m_oBox = face->m_oBox;
    face->m_pLeaf = &node;
    return;
  }
  const std::size_t n = faces.size();
  double mean[3] = {0.0, 0.0, 0.0};
  for (int a = 0; a < 3; ++a) {
    for (const QmCompareFaceData* face : faces)
      mean[a] += (Axis(face->m_oBox.m_min, a) + Axis(face->m_oBox.m_max, a)) * 0.5;
    mean[a] /= static_cast<double>(n);
  }
  const long long half = static_cast<long long>(n / 2);
  int axis = 0;
  long long best = -1;
  for (int a = 0; a < 3; ++a) {
    long long below = 0;
    for (const QmCompareFaceData* face : faces)
      if (Axis(face->m_oBox.m_max, a) < mean[a]) ++below;
    // The axis whose count of boxes wholly below the mean centre is nearest to half wins, and a
    // tie keeps the earlier axis. With 4 records, counts of 0, 2 and 1 choose y.
    const long long distance = std::llabs(below - half);
    if (best < 0 || distance < best) {
      best = distance;
      axis = a;
    }
  }
  node.m_pFirst = std::make_unique<QmCompareFaceNode>();
  node.m_pSecond = std::make_unique<QmCompareFaceNode>();
  node.m_pFirst->m_pParent = &node;
  node.m_pSecond->m_pParent = &node;
  PendingNode sides[2] = {{node.m_pFirst.get(), {}}, {node.m_pSecond.get(), {}}};
  for (QmCompareFaceData* face : faces) {
    const int side = mean[axis] > Axis(face->m_oBox.m_max, axis) ? 0 : 1;
    sides[side].faces.push_back(face);
    // This box is provisional: a leaf later copies its record's box, and an inner node gets its
    // box from its children.
    AddBoxToCompareBox(sides[side].node->m_oBox, face->m_oBox);
  }
  // Boxes from 0 to 10 and from 4 to 6 have a mean centre of 5, and neither ends below it, so the
  // first side stays empty. Dealing the records out in turn gives both sides at least one, which
  // guarantees that the splitting ends.
  if (sides[0].faces.empty() || sides[1].faces.empty()) {
    sides[0].faces.clear();
    sides[1].faces.clear();
    for (std::size_t i = 0; i < n; ++i) sides[i % 2].faces.push_back(faces[i]);
  }
  // The first side is built first: it goes on the stack last.
  next.push_back(std::move(sides[1]));
  next.push_back(std::move(sides[0]));
}

}  // namespace

QmCompareFaceNode::~QmCompareFaceNode() {
  std::vector<std::unique_ptr<QmCompareFaceNode>> pending;
  if (m_pFirst) pending.push_back(std::move(m_pFirst));
  if (m_pSecond) pending.push_back(std::move(m_pSecond));
  while (!pending.empty()) {
    // The children are moved out before the node dies, so its own destructor finds none and the
    // call depth stays constant.
    std::unique_ptr<QmCompareFaceNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->m_pFirst) pending.push_back(std::move(node->m_pFirst));
    if (node->m_pSecond) pending.push_back(std::move(node->m_pSecond));
  }
}

QmCompareFaceNode* QmCompareFaceNode::GetRoot() {
  QmCompareFaceNode* node = this;
  while (node->m_pParent != nullptr) node = node->m_pParent;
  return node;
}

int32_t BuildCompareFaceTree(const QmTArray<QmCompareFaceData*>& faces, std::unique_ptr<QmCompareFaceNode>& node) {
  if (faces.GetCount() == 0) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  // All entries are checked before any leaf takes ownership, so after a -1 the records still
  // belong to the caller.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    if (faces[i] == nullptr) {
      QmKGeomTraceError(200, kUnit, __LINE__, 0);
      return -1;
    }
  }
  if (!node) node = std::make_unique<QmCompareFaceNode>();
  // Depth first with an explicit stack: boxes that nest one inside the
  // next can make the tree as deep as it has records.
  std::vector<QmCompareFaceNode*> inner;
  std::vector<PendingNode> stack;
  stack.push_back({node.get(), std::vector<QmCompareFaceData*>(faces.GetData(), faces.GetData() + faces.GetCount())});
  while (!stack.empty()) {
    // The entry is moved off the stack first, because SplitNode pushes onto the same vector and
    // may reallocate it.
    PendingNode pending = std::move(stack.back());
    stack.pop_back();
    SplitNode(pending, stack);
    if (!pending.node->IsLeaf()) inner.push_back(pending.node);
  }
  // Children are listed after their parents: the boxes go up in reverse.
  for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
    QmCompareFaceNode& inode = **it;
    // Assigning the first child's box, instead of adding to the old one, discards the provisional
    // extent.
    inode.m_oBox = inode.m_pFirst->m_oBox;
    AddBoxToCompareBox(inode.m_oBox, inode.m_pSecond->m_oBox);
  }
  return 0;
}

}  // namespace QmKernelTools::Compare
