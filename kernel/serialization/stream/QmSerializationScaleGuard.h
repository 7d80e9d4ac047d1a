#pragma once
// QmSerializationScaleGuard: while it lives, the current scale of the file
// write data is the previous one times the largest scale of the part's
// placement (1 without part or placement); the previous value returns when
// it ends. The legacy items write and prepare their parts under it.
#include "base/QmKernelExport.h"

class QmRepresentationItem;
class QmSerializationHelper;
class QmSerialization;

class QM_KERNEL_API QmSerializationScaleGuard {
 public:
  // Nothing is changed without file write data.
  QmSerializationScaleGuard(QmSerialization& writer, const QmRepresentationItem* part);
  QmSerializationScaleGuard(const QmSerializationScaleGuard&) = delete;
  QmSerializationScaleGuard& operator=(const QmSerializationScaleGuard&) = delete;
  ~QmSerializationScaleGuard();

 private:
  QmSerializationHelper* m_pData = nullptr;
  double m_dPrevious = 1.0;
};
