#pragma once
// QmPRCFileWriteData: what the PRC writer keeps about one file while it
// writes it. Its tables come with the PRC writer; a model file server
// marks its record as serving another model file.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmPRCFileWriteData {
 public:
  QmPRCFileWriteData() = default;
  QmPRCFileWriteData(const QmPRCFileWriteData&) = delete;
  QmPRCFileWriteData& operator=(const QmPRCFileWriteData&) = delete;
  virtual ~QmPRCFileWriteData();

  // 1 in the record of a model file server built around a model file.
  uint8_t m_ucServesModelFile = 0;
};
