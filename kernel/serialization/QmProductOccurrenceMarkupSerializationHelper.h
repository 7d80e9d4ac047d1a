#pragma once
// QmProductOccurrenceMarkupSerializationHelper: the state kept while the
// markups of a product occurrence are written or read. Its content comes
// with the PRC serialization of markups.
#include "base/QmKernelExport.h"

class QM_KERNEL_API QmProductOccurrenceMarkupSerializationHelper {
 public:
  QmProductOccurrenceMarkupSerializationHelper() = default;
  QmProductOccurrenceMarkupSerializationHelper(const QmProductOccurrenceMarkupSerializationHelper&) = delete;
  QmProductOccurrenceMarkupSerializationHelper& operator=(const QmProductOccurrenceMarkupSerializationHelper&) =
      delete;
  virtual ~QmProductOccurrenceMarkupSerializationHelper();
};
