/*
 * Saves the three section values of the read data, replaces one of them and writes all three back
 * on destruction. The public constructors delegate to the private one, whose saving is finished
 * before their bodies set the new value. Nested guards must end in reverse order of creation, or
 * an outer value would be overwritten by an inner one.
 */
#include "serialization/QmDeserializationSectionGuard.h"

#include "serialization/QmDeserializationHelper.h"

QmDeserializationSectionGuard::QmDeserializationSectionGuard(QmDeserializationHelper& data)
    : m_rData(data),
      m_pMarkupHelper(data.GetCurrentMarkupHelper()),
      m_pOccurrenceRecord(data.GetCurrentOccurrenceRecord()),
      m_ullValue(data.GetCurrentSectionValue()) {}

QmDeserializationSectionGuard::QmDeserializationSectionGuard(QmDeserializationHelper& data, QmProductMarkupSerializationHelper* markupHelper) : QmDeserializationSectionGuard(data) {
  data.SetCurrentMarkupHelper(markupHelper);
}

QmDeserializationSectionGuard::QmDeserializationSectionGuard(QmDeserializationHelper& data, QmProductOccurrenceToSerialize* occurrenceRecord) : QmDeserializationSectionGuard(data) {
  data.SetCurrentOccurrenceRecord(occurrenceRecord);
}

QmDeserializationSectionGuard::QmDeserializationSectionGuard(QmDeserializationHelper& data, uint64_t value) : QmDeserializationSectionGuard(data) { data.SetCurrentSectionValue(value); }

// Changes made to the other two values during the section are undone as well.
QmDeserializationSectionGuard::~QmDeserializationSectionGuard() {
  m_rData.SetCurrentMarkupHelper(m_pMarkupHelper);
  m_rData.SetCurrentOccurrenceRecord(m_pOccurrenceRecord);
  m_rData.SetCurrentSectionValue(m_ullValue);
}
