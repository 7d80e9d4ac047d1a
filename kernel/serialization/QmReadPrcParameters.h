#pragma once
// QmReadPrcParameters: the read parameters of a PRC read; it adds no
// option to QmReadParameters.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReadParameters.h"

class QM_KERNEL_API QmReadPrcParameters : public QmReadParameters {
 public:
  QmReadPrcParameters() = default;
  ~QmReadPrcParameters() override;

  int32_t GetFormatIndex() const override { return 24; }
};
