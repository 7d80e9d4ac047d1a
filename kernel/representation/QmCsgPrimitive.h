#pragma once
// QmCsgPrimitive: a leaf of a CSG tree, with an optional representation
// item attached to it that it owns alone. Type id 1000103.
#include "base/QmKernelExport.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgSelect.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmCsgPrimitive : public QmCsgSelect {
  QM_IDENTITY(QmCsgPrimitive)
  QM_BOOLEAN_OPERAND_CLONE(QmCsgPrimitive)

 public:
  // No item.
  QmCsgPrimitive() = default;
  // The QmCsgSelect copy; an item of its own made by the source item's
  // clone (none when the source has none).
  QmCsgPrimitive(const QmCsgPrimitive& other);
  // Deletes the item; then the QmCsgBooleanOperand part.
  ~QmCsgPrimitive() override;

  bool IsPrimitive() const override { return true; }

  // Keeps the item as the primitive's own: adopted when nobody holds it
  // (count 0), else its clone is kept. Null removes the item.
  void SetItem(QmRepresentationItem* item);
  QmRepresentationItem* GetItem() const { return m_pItem.Get(); }

  QmExclusivePtr<QmRepresentationItem> m_pItem;
};

// A new copy of the item of the item's own class, made by the item's
// clone operation (count 0).
QM_KERNEL_API QmRepresentationItem* CloneRepresentationItem(const QmRepresentationItem& item);
