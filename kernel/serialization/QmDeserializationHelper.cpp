/*
 * Keeps the state of one stream read and links several such states together. File structure
 * children hang in one flat list at the root, which owns them; a nested state belongs to the state
 * that made it. Lookups and counts go through GetRoot, so they give the same answer from the root
 * and from its children.
 */
#include "serialization/QmDeserializationHelper.h"

QmDeserializationHelper::QmDeserializationHelper() = default;

QmDeserializationHelper::QmDeserializationHelper(uint32_t version) {
  m_oOptions.m_uiVersion = version;
  m_oOptions.m_uiMinimalVersion = version;
  m_oOptions.m_uiKernelVersion = version;
}

// m_pParent is only a back link and is not deleted here.
QmDeserializationHelper::~QmDeserializationHelper() {
  delete m_pNested;
  for (QmDeserializationHelper* child : m_aFileStructureReadData) delete child;
}

void QmDeserializationHelper::Reset() {
  m_pCurrentMarkupHelper = nullptr;
  m_pCurrentOccurrenceRecord = nullptr;
  m_ullCurrentSectionValue = 0;
}

QmDeserializationHelper* QmDeserializationHelper::GetRoot() {
  QmDeserializationHelper* root = this;
  while (root->m_pParent != nullptr) root = root->m_pParent;
  return root;
}

// Called on a child, this still appends to the root's list, but the options and read flags are
// copied from the caller. They are copies, so later changes to the caller do not reach the new
// child.
QmDeserializationHelper* QmDeserializationHelper::MakeFileStructureReadData() {
  QmDeserializationHelper* root = GetRoot();
  auto* child = new QmDeserializationHelper;
  child->m_oOptions = m_oOptions;
  for (int i = 0; i < 4; ++i) child->m_aucReadFlags[i] = m_aucReadFlags[i];
  child->m_pParent = root;
  root->m_aFileStructureReadData.push_back(child);
  return child;
}

QmDeserializationHelper* QmDeserializationHelper::GetFileStructureReadData(uint32_t index) {
  auto& list = GetRoot()->m_aFileStructureReadData;
  return index < list.size() ? list[index] : nullptr;
}

uint32_t QmDeserializationHelper::GetFileStructureCount() {
  return static_cast<uint32_t>(GetRoot()->m_aFileStructureReadData.size());
}

// Pointers handed out earlier for these children are invalid afterwards.
void QmDeserializationHelper::ClearFileStructureReadData() {
  auto& list = GetRoot()->m_aFileStructureReadData;
  for (QmDeserializationHelper* child : list) delete child;
  list.clear();
}

int32_t QmDeserializationHelper::FindFileStructureIndex(const QmPRCIdentifier& id) {
  return GetIdentifierTable().Find(id, GetFileStructureCount());
}

QmDeserializationHelper* QmDeserializationHelper::MakeNestedReadData() {
  // One nested state per object: a second call returns the first one as it is, without copying the
  // options again.
  if (m_pNested != nullptr) return m_pNested;
  m_pNested = new QmDeserializationHelper;
  m_pNested->m_oOptions = m_oOptions;
  m_pNested->m_oFileStructureInfo.SetFileStructure(m_oFileStructureInfo.GetFileStructure(),
                                                   m_oFileStructureInfo.m_ucFlag);
  m_pNested->m_aucReadFlags[kFlagThird] = m_aucReadFlags[kFlagThird];
  m_pNested->m_pParent = m_pParent;
  m_pNested->m_aUncompressedFiles = m_aUncompressedFiles;
  return m_pNested;
}
