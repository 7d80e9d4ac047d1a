#pragma once
// QmDeserializationSectionGuard: while a markups block or a tree item is read, the read data
// holds its markup helper, its occurrence record or a third value; the
// guard sets the one it is given for its lifetime and restores all three
// when it ends (also when the section fails early).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmDeserializationHelper;
class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;

class QM_KERNEL_API QmDeserializationSectionGuard {
 public:
  QmDeserializationSectionGuard(QmDeserializationHelper& data, QmProductMarkupSerializationHelper* markupHelper);
  QmDeserializationSectionGuard(QmDeserializationHelper& data, QmProductOccurrenceToSerialize* occurrenceRecord);
  QmDeserializationSectionGuard(QmDeserializationHelper& data, uint64_t value);
  QmDeserializationSectionGuard(const QmDeserializationSectionGuard&) = delete;
  QmDeserializationSectionGuard& operator=(const QmDeserializationSectionGuard&) = delete;
  ~QmDeserializationSectionGuard();

 private:
  explicit QmDeserializationSectionGuard(QmDeserializationHelper& data);

  QmDeserializationHelper& m_rData;
  QmProductMarkupSerializationHelper* m_pMarkupHelper;
  QmProductOccurrenceToSerialize* m_pOccurrenceRecord;
  uint64_t m_ullValue;
};
