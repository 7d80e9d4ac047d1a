#pragma once
// QmMarkupLinkedItem: a link from a markup to the entity it annotates
// (an extended entity reference), with the markup that owns it. Type id
// 1000603, PRC type 204.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"

class QmStep;

class QM_KERNEL_API QmMarkupLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(QmMarkupLinkedItem)

 public:
  // The QmStepExtendedEntityReference defaults; no owner.
  QmMarkupLinkedItem() = default;
  QmMarkupLinkedItem(const QmMarkupLinkedItem&) = default;
  ~QmMarkupLinkedItem() override;

  QmStep* m_pOwner = nullptr;
  // Bits 0 to 3: markup detached, leader detached, show markup, show
  // leader.
  uint8_t m_ucFlags = 0;
  // A further value of the link, kept as read.
  uint8_t m_ucValue = 0;
};
