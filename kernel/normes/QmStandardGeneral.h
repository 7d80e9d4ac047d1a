#pragma once
// QmStandardGeneral: the general drafting standard, known by its name.
// Type id 1001532.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "normes/QmStandard.h"

class QM_KERNEL_API QmStandardGeneral : public QmStandard {
  QM_IDENTITY(QmStandardGeneral)

 public:
  // A null name.
  QmStandardGeneral() = default;
  QmStandardGeneral(const QmStandardGeneral&) = default;
  ~QmStandardGeneral() override;

  QmString m_sName;
};
