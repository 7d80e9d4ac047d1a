#pragma once
// QmPRCFileReadData: what the PRC reader keeps about one file while it
// reads it (deserialization helpers, topology-context serial data,
// cameras, entity filter items, lookup tables: they come with the PRC
// reader); a model file server marks its record as serving another model
// file.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmPRCFileReadData {
 public:
  QmPRCFileReadData() = default;
  QmPRCFileReadData(const QmPRCFileReadData&) = delete;
  QmPRCFileReadData& operator=(const QmPRCFileReadData&) = delete;
  virtual ~QmPRCFileReadData();

  // 1 in the record of a model file server built around a model file.
  uint8_t m_ucServesModelFile = 0;
};
