#pragma once
// QmMarkupPositionReference: a position given by an entity and an index
// into it, with an offset. Type id 1000753.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition.h"

class QmStep;

class QM_KERNEL_API QmMarkupPositionReference : public QmMarkupPosition {
  QM_IDENTITY(QmMarkupPositionReference)

 public:
  // No entity, index -1, offset (0, 0, 0).
  QmMarkupPositionReference() = default;
  QmMarkupPositionReference(const QmMarkupPositionReference&) = default;
  ~QmMarkupPositionReference() override;

  // The same content and linked item (shared), with a copy of the
  // additional data. A markup copy moves the item to its own copy.
  QmMarkupPosition* Clone() const override { return new QmMarkupPositionReference(*this); }

  QmStep* m_pEntity = nullptr;
  // The markup's linked item the position is given by, may be null.
  QmCstPtr<QmMarkupLinkedItem> m_pLinkedItem;
  int32_t m_iIndex = -1;
  double m_adOffset[3] = {0.0, 0.0, 0.0};
  double m_adReferenceValues[2] = {0.0, 0.0};
};
