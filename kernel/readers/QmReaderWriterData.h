#pragma once
// QmReaderWriterData: the data a reader hands to a writer when a file is
// translated in one pass. Its content comes with the reader environment.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmReaderWriterData {
 public:
  QmReaderWriterData() = default;
  QmReaderWriterData(const QmReaderWriterData&) = delete;
  QmReaderWriterData& operator=(const QmReaderWriterData&) = delete;
  virtual ~QmReaderWriterData();
};
