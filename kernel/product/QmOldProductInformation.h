#pragma once
// QmOldProductInformation: the legacy form of the product information: the
// generic values, then three texts.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductInformationGeneric.h"

class QM_KERNEL_API QmOldProductInformation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmOldProductInformation)

 public:
  QmOldProductInformation() = default;
  QmOldProductInformation(const QmOldProductInformation&) = default;
  ~QmOldProductInformation() override;

  QmGenericProductValues m_oValues;
  uint32_t m_uiDefinedKeys = 0;
  QmString m_oText0;
  QmString m_oText1;
  QmString m_oText2;
};
