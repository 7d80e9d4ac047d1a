#pragma once
// Scopes that attach other file read or write data to a reader or writer
// for their lifetime and give the previous data back at the end.
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

class QmReadDataScope {
 public:
  QmReadDataScope(QmDeserialization& reader, QmDeserializationHelper* data)
      : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
    reader.SetFileReadData(data);
  }
  ~QmReadDataScope() { m_rReader.SetFileReadData(m_pSaved); }
  QmReadDataScope(const QmReadDataScope&) = delete;
  QmReadDataScope& operator=(const QmReadDataScope&) = delete;

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
};

class QmWriteDataScope {
 public:
  QmWriteDataScope(QmSerialization& writer, QmSerializationHelper* data)
      : m_rWriter(writer), m_pSaved(writer.GetFileWriteData()) {
    writer.SetFileWriteData(data);
  }
  ~QmWriteDataScope() { m_rWriter.SetFileWriteData(m_pSaved); }
  QmWriteDataScope(const QmWriteDataScope&) = delete;
  QmWriteDataScope& operator=(const QmWriteDataScope&) = delete;

 private:
  QmSerialization& m_rWriter;
  QmSerializationHelper* m_pSaved;
};
