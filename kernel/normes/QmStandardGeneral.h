#pragma once
// QmStandardGeneral: the general drafting standard, known by its name.
// Type id 1001532.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"

class QM_KERNEL_API QmStandardGeneral : public QmStandard {
  QM_IDENTITY(QmStandardGeneral)

 public:
  // A null name.
  QmStandardGeneral() = default;
  QmStandardGeneral(const QmStandardGeneral&) = default;
  ~QmStandardGeneral() override;

  QmString m_sName;
  // The standard's attributes (entries may be null).
  std::vector<QmCstPtr<QmStandardAttrib>> m_apAttributes;
};
