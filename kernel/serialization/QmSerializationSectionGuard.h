#pragma once
// QmSerializationSectionGuard: while a markups block or a tree item is written, the write data
// holds its markup helper, its occurrence record or a third value; the
// guard sets the one it is given for its lifetime and restores all three
// when it ends (also when the section fails early).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerializationHelper;
class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;

class QM_KERNEL_API QmSerializationSectionGuard {
 public:
  QmSerializationSectionGuard(QmSerializationHelper& data, QmProductMarkupSerializationHelper* markupHelper);
  QmSerializationSectionGuard(QmSerializationHelper& data, QmProductOccurrenceToSerialize* occurrenceRecord);
  QmSerializationSectionGuard(QmSerializationHelper& data, uint64_t value);
  QmSerializationSectionGuard(const QmSerializationSectionGuard&) = delete;
  QmSerializationSectionGuard& operator=(const QmSerializationSectionGuard&) = delete;
  ~QmSerializationSectionGuard();

 private:
  explicit QmSerializationSectionGuard(QmSerializationHelper& data);

  QmSerializationHelper& m_rData;
  QmProductMarkupSerializationHelper* m_pMarkupHelper;
  QmProductOccurrenceToSerialize* m_pOccurrenceRecord;
  uint64_t m_ullValue;
};
