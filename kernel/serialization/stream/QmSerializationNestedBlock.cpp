/*
 * Redirects a writer into a nested block for a scope: the constructor swaps the file write data,
 * and End swaps it back before it closes the block.
 */
#include "serialization/stream/QmSerializationNestedBlock.h"

#include "serialization/stream/QmSerializationHelper.h"

QmSerializationNestedBlock::QmSerializationNestedBlock(QmSerialization& writer)
    : m_rWriter(writer), m_oBlock(&writer), m_pSaved(writer.GetFileWriteData()) {
  if (m_pSaved != nullptr) {
    QmSerializationHelper* nested = m_pSaved->GetNestedWriteData();
    writer.SetFileWriteData(nested != nullptr ? nested : m_pSaved);
  }
}

QmSerializationNestedBlock::~QmSerializationNestedBlock() { End(); }

void QmSerializationNestedBlock::End() {
  // The destructor's call after an explicit End stops here.
  if (m_bEnded) return;
  m_bEnded = true;
  m_rWriter.SetFileWriteData(m_pSaved);
  m_oBlock.End();
}
