/*
 * Each public constructor first delegates to the private one, which copies the three current
 * section values out of the write data, and then replaces one of them; the destructor puts all
 * three back. Nested guards on the same data must therefore end in reverse order.
 */
#include "serialization/QmSerializationSectionGuard.h"

#include "serialization/QmSerializationHelper.h"

QmSerializationSectionGuard::QmSerializationSectionGuard(QmSerializationHelper& data)
    : m_rData(data),
      m_pMarkupHelper(data.GetCurrentMarkupHelper()),
      m_pOccurrenceRecord(data.GetCurrentOccurrenceRecord()),
      m_ullValue(data.GetCurrentSectionValue()) {}

QmSerializationSectionGuard::QmSerializationSectionGuard(QmSerializationHelper& data, QmProductMarkupSerializationHelper* markupHelper) : QmSerializationSectionGuard(data) {
  // The delegated constructor has already saved the old helper here.
  data.SetCurrentMarkupHelper(markupHelper);
}

QmSerializationSectionGuard::QmSerializationSectionGuard(QmSerializationHelper& data, QmProductOccurrenceToSerialize* occurrenceRecord) : QmSerializationSectionGuard(data) {
  data.SetCurrentOccurrenceRecord(occurrenceRecord);
}

QmSerializationSectionGuard::QmSerializationSectionGuard(QmSerializationHelper& data, uint64_t value) : QmSerializationSectionGuard(data) { data.SetCurrentSectionValue(value); }

QmSerializationSectionGuard::~QmSerializationSectionGuard() {
  // The data is held by reference, so it must outlive the guard.
  m_rData.SetCurrentMarkupHelper(m_pMarkupHelper);
  m_rData.SetCurrentOccurrenceRecord(m_pOccurrenceRecord);
  m_rData.SetCurrentSectionValue(m_ullValue);
}
