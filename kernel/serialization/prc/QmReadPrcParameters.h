#pragma once
// QmReadPrcParameters: the read parameters of a PRC read (format id 24):
// the common options of QmReadParameters and three one-byte PRC options
// (defaults 1, 0 and 1). The load reads the first two:
// - the first set (the default) lets each file structure's application
//   identifier decide whether its user data is this kernel's, so that a
//   file this kernel wrote reads back whole (markup kinds, texts, dimension
//   values); cleared, every file is read as another application's: its
//   user data stays raw and the kernel's markups come back as graphics;
// - the first set and the second clear select the load's third read flag;
// - the second set chooses the load's read setting 0 instead of 2.
// Plain QmReadParameters read as the defaults do.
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

  uint8_t m_aucPrcOptions[3] = {1, 0, 1};
};
