#pragma once
// QmFCFIndicator: an indicator of a feature control frame. Type id 1000643.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmStringWithFont.h"
#include <vector>
#include "core/QmCstPtr.h"
#include "markup/QmDrwDatum.h"

class QmMarkupLinkedItem;

class QM_KERNEL_API QmFCFIndicator : public QmMemoryManageableObject {
  QM_IDENTITY(QmFCFIndicator)

 public:
  QmFCFIndicator() = default;
  QmFCFIndicator(const QmFCFIndicator&) = default;
  ~QmFCFIndicator() override;
  // The datum, two codes, the text, a flag and the linked items.
  QmCstPtr<QmDrwDatum> m_pDatum;
  uint32_t m_uiFirstCode = 0;
  uint32_t m_uiSecondCode = 0;
  QmStringWithFont m_sText;
  uint8_t m_ucFlag = 0;
  // Linked items of the markup that holds the frame (not counted).
  std::vector<const QmMarkupLinkedItem*> m_apLinkedItems;
};
