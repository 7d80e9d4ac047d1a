/*
 * Switches a reader to the nested state of its current read data, if there is one, and puts the
 * saved pointer back on destruction, even a null one.
 */
#include "serialization/QmDeserializationNestedRead.h"

#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"

QmDeserializationNestedRead::QmDeserializationNestedRead(QmDeserialization& reader)
    : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
  if (m_pSaved != nullptr) {
    QmDeserializationHelper* nested = m_pSaved->GetNestedReadData();
    reader.SetFileReadData(nested != nullptr ? nested : m_pSaved);
  }
}

QmDeserializationNestedRead::~QmDeserializationNestedRead() { m_rReader.SetFileReadData(m_pSaved); }
