/*
 * Puts a temporary read data under the reader on construction and undoes it in the destructor; the
 * schema is swapped between the two, so the saved data must outlive this object.
 */
#include "serialization/schema/QmSchemaScratchRead.h"

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"

QmSchemaScratchRead::QmSchemaScratchRead(QmDeserialization& reader)
    : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
  // m_pScratch stays null then, and the destructor takes that as nothing to undo.
  if (m_pSaved == nullptr) return;
  m_pScratch = std::make_unique<QmDeserializationHelper>();
  QmDeserializationHelper& scratch = *m_pScratch;
  scratch.GetOptions() = m_pSaved->GetOptions();
  for (int i = 0; i < 4; ++i) scratch.SetReadFlag(i, m_pSaved->GetReadFlag(i));
  scratch.SetFileStructureIndex(m_pSaved->GetFileStructureIndex());
  scratch.m_ucSingleStructure = m_pSaved->m_ucSingleStructure;
  scratch.m_bKeepPRCTessellationForm = m_pSaved->m_bKeepPRCTessellationForm;
  scratch.GetSchema().Swap(m_pSaved->GetSchema());
  reader.SetFileReadData(&scratch);
}

QmSchemaScratchRead::~QmSchemaScratchRead() {
  if (m_pScratch == nullptr) return;
  m_pScratch->GetSchema().Swap(m_pSaved->GetSchema());
  m_rReader.SetFileReadData(m_pSaved);
}
