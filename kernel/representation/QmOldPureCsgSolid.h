#pragma once
// QmOldPureCsgSolid: a legacy solid item made of a CSG tree alone (type id
// 1000138, PRC type 0): the tree root, held by a counted reference.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBooleanOperand.h"
#include "representation/QmOldSolidModel.h"

class QM_KERNEL_API QmOldPureCsgSolid : public QmOldSolidModel {
  QM_IDENTITY(QmOldPureCsgSolid)

 public:
  // No tree.
  QmOldPureCsgSolid() = default;
  // The representation item copy; the tree root is the source root's
  // clone (its operands shared), held by reference; no tree when the
  // source has none or the clone cannot be allocated.
  QmOldPureCsgSolid(const QmOldPureCsgSolid& other);
  // Releases the tree root.
  ~QmOldPureCsgSolid() override;

  // 1 with a tree root, else 0.
  uint32_t GetNumberOfGeometricEntities() const override;
  // A new item by the copy constructor (count 0); null when no memory can
  // be had. The deep clone is the same.
  QmRepresentationItem* Clone() const override;
  QmRepresentationItem* DeepClone() const override;

  QmBooleanOperand* GetCsgRoot() const { return m_pCsgRoot.Get(); }
  // Counted assignment (null: no tree).
  void SetCsgRoot(QmBooleanOperand* root) { m_pCsgRoot = root; }
  // Takes the tree out of the solid (which keeps none): the caller receives
  // the solid's reference and hands it on (QmRepresentationItem::
  // AdoptConstructionEntity). Null without tree.
  QmBooleanOperand* TakeCsgRoot() {
    QmBooleanOperand* root = m_pCsgRoot.Get();
    if (root == nullptr) return nullptr;
    root->AddReference();
    m_pCsgRoot = nullptr;
    return root;
  }

  QmCstPtr<QmBooleanOperand> m_pCsgRoot;

 protected:
  // A new item of class Solid (count 0) that shares the source's tree root
  // and part (one more reference each), with the source's graphics,
  // additional data and placement; null when no memory can be had.
  template <class Solid>
  static Solid* NewSharingCopy(const Solid& source) {
    auto* copy = new Solid;
    if (copy == nullptr) return nullptr;
    copy->m_pCsgRoot = source.m_pCsgRoot;
    copy->SharePartOf(source);
    CopyGraphicsAttributesAndPlacement(*copy, source);
    return copy;
  }
};
