#pragma once
// QmSectionState: what the file write data and the file read data hold
// while a markups block or a tree item is written or read: its markup
// helper, its occurrence record or a third value. QmSectionGuard sets the
// one it is given for its lifetime and restores all three when it ends
// (also when the section fails early).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductMarkupSerializationHelper;
class QmProductOccurrenceToSerialize;

class QmSectionState {
 public:
  QmProductMarkupSerializationHelper* GetCurrentMarkupHelper() const { return m_pCurrentMarkupHelper; }
  QmProductOccurrenceToSerialize* GetCurrentOccurrenceRecord() const { return m_pCurrentOccurrenceRecord; }
  uint64_t GetCurrentSectionValue() const { return m_ullCurrentSectionValue; }
  void SetCurrentMarkupHelper(QmProductMarkupSerializationHelper* helper) { m_pCurrentMarkupHelper = helper; }
  void SetCurrentOccurrenceRecord(QmProductOccurrenceToSerialize* record) { m_pCurrentOccurrenceRecord = record; }
  void SetCurrentSectionValue(uint64_t value) { m_ullCurrentSectionValue = value; }
  // No section: all three cleared.
  void ResetSectionState() { *this = QmSectionState(); }

 private:
  QmProductMarkupSerializationHelper* m_pCurrentMarkupHelper = nullptr;
  QmProductOccurrenceToSerialize* m_pCurrentOccurrenceRecord = nullptr;
  uint64_t m_ullCurrentSectionValue = 0;
};

class QM_KERNEL_API QmSectionGuard {
 public:
  QmSectionGuard(QmSectionState& data, QmProductMarkupSerializationHelper* markupHelper) : QmSectionGuard(data) {
    data.SetCurrentMarkupHelper(markupHelper);
  }
  QmSectionGuard(QmSectionState& data, QmProductOccurrenceToSerialize* occurrenceRecord) : QmSectionGuard(data) {
    data.SetCurrentOccurrenceRecord(occurrenceRecord);
  }
  QmSectionGuard(QmSectionState& data, uint64_t value) : QmSectionGuard(data) { data.SetCurrentSectionValue(value); }
  QmSectionGuard(const QmSectionGuard&) = delete;
  QmSectionGuard& operator=(const QmSectionGuard&) = delete;
  ~QmSectionGuard() { m_rData = m_saved; }

 private:
  explicit QmSectionGuard(QmSectionState& data) : m_rData(data), m_saved(data) {}

  QmSectionState& m_rData;
  const QmSectionState m_saved;
};
