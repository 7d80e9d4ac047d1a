/*
 * Keeps the list of files a PRC stream refers to and lends it, with its link context, to the write
 * data for the length of a scope. AddFile fills the list in position order. Lookups by entity go
 * through FindEntity, and GetWriteDataOf first steps from the given definition to the one an entry
 * may hold. The two scope classes change shared state in their constructors and put it back in
 * their destructors, so they must end in the reverse order of their start.
 */
#include "serialization/prc/QmPRCWriteOptions.h"

#include "base/QmStrongAssertFailed.h"
#include "product/QmProductDefinition.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"
#include "serialization/stream/QmSerializationHelper.h"

QmPRCWriteOptions::QmPRCWriteOptions()
    : m_uiVersion(QmKGeomGetCurrentPRCVersion()), m_uiKernelVersion(QmKGeomGetCurrentKernelVersion()) {}

QmPRCWriteOptions::QmPRCWriteOptions(uint32_t version) : m_uiVersion(version), m_uiKernelVersion(version) {}

// ---- referenced-file list -------------------------------------------------------------------------

QmPRCReferencedFileList::Entry::Entry() = default;
QmPRCReferencedFileList::Entry::Entry(const Entry&) = default;
QmPRCReferencedFileList::Entry& QmPRCReferencedFileList::Entry::operator=(const Entry&) = default;
QmPRCReferencedFileList::Entry::~Entry() = default;

QmPRCReferencedFileList::QmPRCReferencedFileList() = default;
QmPRCReferencedFileList::~QmPRCReferencedFileList() = default;

uint32_t QmPRCReferencedFileList::AddFile(const QmString& fileName, QmProductDefinition* definition,
                                          std::shared_ptr<QmSerializationHelper> writeData) {
  const auto position = static_cast<uint32_t>(m_aEntries.size());
  Entry entry;
  entry.m_sFileName = fileName;
  entry.m_pDefinition = definition;
  entry.m_pWriteData = std::move(writeData);
  // The entry keeps its position in the link context only when all before
  // it kept theirs and its write data is its own.
  QmSerializationHelper* data = entry.m_pWriteData.get();
  // m_uiLinked equals the new position only while all earlier entries joined. With entry 0 linked
  // and entry 1 lacking write data, the count stays 1, so entry 2 and all later ones stay out even
  // if they have data.
  if (m_uiLinked == position && data != nullptr && m_oLinkContext.FindFileData(data) < 0 &&
      m_oLinkContext.AddFileData(data) == position)
    ++m_uiLinked;
  m_aEntries.push_back(std::move(entry));
  return position;
}

const QmPRCReferencedFileList::Entry& QmPRCReferencedFileList::GetEntry(uint32_t position) const {
  if (position >= m_aEntries.size()) ThrowStrongAssertFailed();
  return m_aEntries[position];
}

// Compares addresses after a cast to the common base, so only the same object matches, not an
// equal one. When several entries hold it, the lowest position wins.
int32_t QmPRCReferencedFileList::FindEntity(const QmPRCAllBase* entity) const {
  if (entity == nullptr) return -1;
  for (std::size_t i = 0; i < m_aEntries.size(); ++i)
    if (static_cast<const QmPRCAllBase*>(m_aEntries[i].m_pDefinition.Get()) == entity) return static_cast<int32_t>(i);
  return -1;
}

bool QmPRCReferencedFileList::Find(const QmPRCAllBase* entity, QmString* key) const {
  const int32_t at = FindEntity(entity);
  if (at < 0) return false;
  if (key != nullptr) *key = m_aEntries[static_cast<std::size_t>(at)].m_sFileName;
  return true;
}

QmSerializationHelper* QmPRCReferencedFileList::GetWriteDataOf(QmProductDefinition* definition) const {
  const int32_t at = FindEntity(QmNativeProductDefinitionOrder::FindFirstUnflagged(definition));
  return at < 0 ? nullptr : m_aEntries[static_cast<std::size_t>(at)].m_pWriteData.get();
}

// The current write data is saved before the body can replace it. When the list has none for the
// definition, the current one stays in force.
QmReferencedFileWriteDataScope::QmReferencedFileWriteDataScope(QmPRCReferencedFileList* list,
                                                               QmProductDefinition* definition)
    : m_pList(list), m_pSaved(list != nullptr ? list->GetCurrentWriteData() : nullptr) {
  if (list == nullptr) return;
  if (QmSerializationHelper* data = list->GetWriteDataOf(definition)) list->SetCurrentWriteData(data);
}

QmReferencedFileWriteDataScope::~QmReferencedFileWriteDataScope() {
  if (m_pList != nullptr) m_pList->SetCurrentWriteData(m_pSaved);
}

QmReferencedFileScope::QmReferencedFileScope(QmSerializationHelper* data, const QmPRCWriteOptions& options) {
  QmPRCReferencedFileList* list = options.GetReferencedFilesInUse();
  if (data == nullptr || list == nullptr) return;
  // m_pListed and m_pLinked record only what this scope set itself. An inner scope on the same
  // data finds both in place, records nothing and so leaves them to the outer scope.
  if (data->GetOptions().m_pReferencedFiles == nullptr) {
    data->GetOptions().m_pReferencedFiles = options.m_pReferencedFiles;
    m_pListed = data;
  }
  if (data->GetLinkWriteTables().m_pMultiFileContext == nullptr) {
    data->GetLinkWriteTables().m_pMultiFileContext = &list->GetLinkContext();
    m_pLinked = data;
  }
}

// The link context is a member of the list, so the pointer to it is cleared before the list
// reference is dropped, which may be the last one.
QmReferencedFileScope::~QmReferencedFileScope() {
  if (m_pLinked != nullptr) m_pLinked->GetLinkWriteTables().m_pMultiFileContext = nullptr;
  if (m_pListed != nullptr) m_pListed->GetOptions().m_pReferencedFiles.reset();
}
