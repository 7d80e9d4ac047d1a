#pragma once
// QmKernelTools::Compare::QmCompareFaceNode: a node of the box tree of the
// compared faces of one model. A leaf holds one face record (and owns it);
// an inner node has two children under the union of their boxes. Every
// record points back at its leaf, and the root is found from there by the
// parent links.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "tools/compare/QmCompareFaceData.h"

namespace QmKernelTools::Compare {

class QM_KERNEL_API QmCompareFaceNode {
 public:
  QmCompareFaceNode() = default;
  QmCompareFaceNode(const QmCompareFaceNode&) = delete;
  QmCompareFaceNode& operator=(const QmCompareFaceNode&) = delete;
  // Releases the subtree and the face records of its leaves (without
  // recursion, so a deep tree cannot exhaust the stack).
  ~QmCompareFaceNode();

  bool IsLeaf() const { return m_pFirst == nullptr; }
  QmCompareFaceNode* GetRoot();
  const QmCompareFaceNode* GetRoot() const { return const_cast<QmCompareFaceNode*>(this)->GetRoot(); }

  QmgBox m_oBox;
  std::unique_ptr<QmCompareFaceNode> m_pFirst;
  std::unique_ptr<QmCompareFaceNode> m_pSecond;
  QmCompareFaceNode* m_pParent = nullptr;
  std::unique_ptr<QmCompareFaceData> m_pFace;
};

// Builds the tree of the records (at least one) below node, which is
// created when null; the tree takes the records over. Each node splits its
// records on the axis whose count of boxes lying wholly below the mean
// centre is nearest half, and alternately when that leaves one side empty.
// 0; -1 (traced) for no record or a null record.
QM_KERNEL_API int32_t BuildCompareFaceTree(const QmTArray<QmCompareFaceData*>& faces,
                                           std::unique_ptr<QmCompareFaceNode>& node);

}  // namespace QmKernelTools::Compare
