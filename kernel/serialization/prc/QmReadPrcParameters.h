#pragma once
// QmReadPrcParameters: the read parameters of a PRC read (format id 24):
// the common options of QmReadParameters and three one-byte PRC options
// (defaults 0, 0 and 1). The load reads the first two: the first set and
// the second clear select the load's third read flag; the first clear
// marks the file as foreign whatever its header says; the second set
// chooses the load's read setting 0 instead of 2.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "readers/QmReadParameters.h"

class QM_KERNEL_API QmReadPrcParameters : public QmReadParameters {
 public:
  static constexpr uint32_t kFormatId = 24;

  QmReadPrcParameters() = default;
  ~QmReadPrcParameters() override;

  int32_t GetFormatIndex() const override { return 24; }

  // The common options, then the PRC options when other is also PRC read
  // parameters. Returns 0.
  int32_t CopyFrom(const QmReadParameters& other) override;

  uint8_t m_aucPrcOptions[3] = {0, 0, 1};
};
