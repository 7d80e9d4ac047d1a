#pragma once
// QmCombinateToleranceFormat: a tolerance written by two formats, with
// the separator text between them. Type id 1000639.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmToleranceFormat.h"

class QM_KERNEL_API QmCombinateToleranceFormat : public QmToleranceFormat {
  QM_IDENTITY(QmCombinateToleranceFormat)

 public:
  // A null separator, no format.
  QmCombinateToleranceFormat() = default;
  QmCombinateToleranceFormat(const QmCombinateToleranceFormat&) = default;
  // Releases the two formats, the last first, then the separator.
  ~QmCombinateToleranceFormat() override;

  QmString m_sSeparator;
  QmCstPtr<QmToleranceFormat> m_pFirst;
  QmCstPtr<QmToleranceFormat> m_pSecond;
  // The settings in their order of travel.
  int32_t m_aiValues[6] = {};
  double m_adValues[4] = {};
};
