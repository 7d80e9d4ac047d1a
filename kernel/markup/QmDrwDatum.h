#pragma once
// QmDrwDatum: a datum of a drawing tolerance. Type id 1000653.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"

class QmMarkupLinkedItem;

class QM_KERNEL_API QmDrwDatum : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwDatum)

 public:
  QmDrwDatum() = default;
  QmDrwDatum(const QmDrwDatum&) = default;
  ~QmDrwDatum() override;
  // The datum label, code, nested datum and link.
  QmString m_sLabel;
  uint32_t m_uiCode = 0;
  QmCstPtr<QmDrwDatum> m_pNestedDatum;
  // One of the linked items of the markup that holds the datum (not counted).
  const QmMarkupLinkedItem* m_pLink = nullptr;
};
