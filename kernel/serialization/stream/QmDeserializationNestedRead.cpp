#include "serialization/stream/QmDeserializationNestedRead.h"

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"

QmDeserializationNestedRead::QmDeserializationNestedRead(QmDeserialization& reader)
    : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
  if (m_pSaved != nullptr) {
    QmDeserializationHelper* nested = m_pSaved->GetNestedReadData();
    reader.SetFileReadData(nested != nullptr ? nested : m_pSaved);
  }
}

QmDeserializationNestedRead::~QmDeserializationNestedRead() { m_rReader.SetFileReadData(m_pSaved); }
