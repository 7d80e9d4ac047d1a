#pragma once
// QmSimpleToleranceFormat: a tolerance written in one format. Type id
// 1000638.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmToleranceFormat.h"

class QM_KERNEL_API QmSimpleToleranceFormat : public QmToleranceFormat {
  QM_IDENTITY(QmSimpleToleranceFormat)

 public:
  QmSimpleToleranceFormat() = default;
  QmSimpleToleranceFormat(const QmSimpleToleranceFormat&) = default;
  ~QmSimpleToleranceFormat() override;
  // The settings in their order of travel.
  int32_t m_aiValues[11] = {};
  double m_adValues[6] = {};
};
