/*
 * Maps the external files a stream refers to onto entities, helpers and open file handles. A file
 * name must stay inside its directory, is joined to the candidate directories until one holds it,
 * and is opened after its header was checked. Entries, write helpers and read helpers lie in three
 * vectors that grow together, so one position indexes all three. Lookups by name or entity scan
 * from the front and give the first match. An open handle belongs to one record; moves and merges
 * clear the source so that it is closed once.
 */
#include "serialization/native/QmExternalFileTable.h"

#include <string_view>

#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "qmos/File.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A name that stays inside the directory it is joined to: not empty, not
// absolute, no drive, no ".." component.
bool StaysInside(const QmString& name) {
  // The empty test comes first because text[0] below needs a character. A colon anywhere refuses
  // the name, which covers drive prefixes such as C:x.
  if (name.IsEmpty()) return false;
  const std::u16string_view text(name.GetText());
  if (IsSeparator(text[0]) || text.find(u':') != std::u16string_view::npos) return false;
  std::size_t start = 0;
  // Whole components are compared, so a/../b is refused at its second component while a..b passes.
  // The bound includes size(): for a/ the last round starts at 2, sees an empty component and
  // moves start to 3, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (text.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

// The directory, a backslash when the directory is not empty, the name.
QmString Join(const std::u16string_view directory, const QmString& name) {
  std::u16string path(directory);
  if (!path.empty() && !IsSeparator(path.back())) path += u'\\';
  path += name.GetText();
  return QmString(path.c_str());
}

bool Exists(const QmString& path) {
  qmos::FileInfo info;
  return qmos::StatPath(std::u16string_view(path.GetText()), info) == qmos::Status::Ok;
}

// The directory part of a path (up to its last separator), empty without.
std::u16string_view DirectoryOf(const QmString& path) {
  if (path.IsEmpty()) return {};
  // The result is a view into the path's own text and must not outlive it; the caller copies it
  // into a string at once. The separator is dropped: d\a.prc gives d, and Join puts it back.
  const std::u16string_view text(path.GetText());
  const std::size_t at = text.find_last_of(u"\\/");
  return at == std::u16string_view::npos ? std::u16string_view() : text.substr(0, at);
}

}  // namespace

QmExternalFileTable& QmDeserializationHelper::GetExternalFileTable() {
  if (!m_pExternalFileTable) m_pExternalFileTable = std::make_shared<QmExternalFileTable>();
  return *m_pExternalFileTable;
}

// ---- the referenced file --------------------------------------------------------------------

QmReferencedFile::QmReferencedFile(QmReferencedFile&& other) noexcept { *this = std::move(other); }

// The held stream is closed first, otherwise its handle would be lost. Names are copied, but the
// stream is handed over: the source pointer is cleared because its destructor would close the same
// handle again. The move constructor runs through here too and relies on the default null stream.
QmReferencedFile& QmReferencedFile::operator=(QmReferencedFile&& other) noexcept {
  if (this == &other) return *this;
  CloseReferencedFile(*this);
  m_sFileName = other.m_sFileName;
  m_sResolvedPath = other.m_sResolvedPath;
  m_uiVersion = other.m_uiVersion;
  m_pStream = other.m_pStream;
  other.m_pStream = nullptr;
  other.m_uiVersion = 0;
  return *this;
}

QmReferencedFile::~QmReferencedFile() { CloseReferencedFile(*this); }

const QmString& ResolveReferencedFilePath(QmReferencedFile& file, const QmDeserialization* reader,
                                          const QmString* baseName) {
  // A path found earlier is returned without a new search. A miss is not remembered, so a later
  // call with another reader or base name searches again.
  if (!file.m_sResolvedPath.IsEmpty() || !StaysInside(file.m_sFileName)) return file.m_sResolvedPath;
  const QmInfoLoadFile* status = reader != nullptr ? reader->GetStatusRecord() : nullptr;
  std::vector<std::u16string> candidates;
  // A status file name without a directory part still adds a candidate, an empty one, which makes
  // the bare name be tried first.
  if (status != nullptr && !status->m_oFileName.IsEmpty()) candidates.emplace_back(DirectoryOf(status->m_oFileName));
  if (baseName != nullptr && !baseName->IsNull()) candidates.emplace_back(baseName->GetText());
  if (status != nullptr && status->m_pReadParameters != nullptr) {
    std::vector<QmString> directories;
    GetSearchDirectories(status->m_pReadParameters->m_oAssemblySearch.m_oData, directories);
    for (const QmString& directory : directories)
      if (!directory.IsNull()) candidates.emplace_back(directory.GetText());
  }
  for (const std::u16string& directory : candidates) {
    QmString path = Join(directory, file.m_sFileName);
    if (Exists(path)) {
      file.m_sResolvedPath = path;
      break;
    }
  }
  return file.m_sResolvedPath;
}

std::FILE* OpenReferencedFile(QmReferencedFile& file, const QmDeserialization* reader, const QmString* baseName) {
  if (file.m_pStream != nullptr) return file.m_pStream;
  const QmString& path = ResolveReferencedFilePath(file, reader, baseName);
  if (path.IsEmpty()) return nullptr;
  QmInfoFastCheck check(path);
  QmPRCWriteOptions options;
  // A non-zero answer means the header was refused. The resolved path stays set then, so the next
  // call goes straight to this check.
  if (FastCheckHeader(check, options) != 0) return nullptr;
  file.m_pStream = qmos::OpenFile(std::u16string_view(path.GetText()), "rb");
  // The version is stored only once the stream is open, so a failed open leaves it alone.
  if (file.m_pStream != nullptr) file.m_uiVersion = options.m_uiVersion;
  return file.m_pStream;
}

void CloseReferencedFile(QmReferencedFile& file) {
  if (file.m_pStream != nullptr) qmos::CloseFile(file.m_pStream);
  file.m_pStream = nullptr;
  file.m_uiVersion = 0;
}

// ---- the table ----------------------------------------------------------------------------------

QmExternalFileTable::QmExternalFileTable() = default;

// Helpers are deleted before the entries they serve. The destructor stands where the helper
// classes are complete, since the header only declares them and unique_ptr needs the full type to
// delete.
QmExternalFileTable::~QmExternalFileTable() {
  m_aWriteHelpers.clear();
  m_aReadHelpers.clear();
  m_aEntries.clear();
}

// All three vectors grow by one here, which keeps positions aligned; the helpers start null.
// Duplicates are accepted, but FindFileName does not reach a second entry of the same name.
// Growing may move the entries, so references from GetEntry do not survive this call.
uint32_t QmExternalFileTable::AddEntry(QmPRCAllBase* entity, const QmString& fileName) {
  QmExternalFileEntry entry;
  entry.m_pEntity = entity;
  entry.m_oFile.m_sFileName = fileName;
  m_aEntries.push_back(std::move(entry));
  m_aWriteHelpers.emplace_back();
  m_aReadHelpers.emplace_back();
  return static_cast<uint32_t>(m_aEntries.size() - 1);
}

QmExternalFileEntry& QmExternalFileTable::GetEntry(uint32_t position) {
  if (position >= m_aEntries.size()) ThrowStrongAssertFailed();
  return m_aEntries[position];
}

int32_t QmExternalFileTable::FindFileName(const QmString& name) const {
  for (std::size_t i = 0; i < m_aEntries.size(); ++i) {
    const QmString& own = m_aEntries[i].m_oFile.m_sFileName;
    // A null name matches only a null name, and Compare runs only when both are set.
    if (own.IsNull() ? name.IsNull() : (!name.IsNull() && own.Compare(name.GetText()) == 0))
      return static_cast<int32_t>(i);
  }
  return -1;
}

QmCstPtr<QmPRCAllBase> QmExternalFileTable::GetEntityByFileName(const QmString& name) const {
  const int32_t at = FindFileName(name);
  return at < 0 ? QmCstPtr<QmPRCAllBase>() : m_aEntries[static_cast<std::size_t>(at)].m_pEntity;
}

int32_t QmExternalFileTable::FindEntity(const QmPRCAllBase* entity) const {
  for (std::size_t i = 0; i < m_aEntries.size(); ++i)
    if (m_aEntries[i].m_pEntity.Get() == entity) return static_cast<int32_t>(i);
  return -1;
}

bool QmExternalFileTable::GetFileNameOf(const QmPRCAllBase* entity, QmString* name) const {
  if (entity == m_pOwner.Get()) return false;
  const int32_t at = FindEntity(entity);
  if (at < 0) return false;
  if (name != nullptr) *name = m_aEntries[static_cast<std::size_t>(at)].m_oFile.m_sFileName;
  return true;
}

int32_t QmExternalFileTable::ReplaceEntity(const QmPRCAllBase* oldEntity, QmPRCAllBase* newEntity) {
  const int32_t at = FindEntity(oldEntity);
  if (at < 0) return -1;
  // Only the first entry holding the old entity changes; the helpers at that position stay.
  m_aEntries[static_cast<std::size_t>(at)].m_pEntity = newEntity;
  return 0;
}

QmSerializationHelper* QmExternalFileTable::GetWriteHelperOf(QmProductDefinition* definition) const {
  QmProductDefinition* target = QmNativeProductDefinitionOrder::FindFirstUnflagged(definition);
  if (target == nullptr) return nullptr;
  const int32_t at = FindEntity(target);
  return at < 0 ? nullptr : m_aWriteHelpers[static_cast<std::size_t>(at)].get();
}

QmDeserializationHelper* QmExternalFileTable::GetReadHelperOf(const QmPRCAllBase* entity) const {
  const int32_t at = FindEntity(entity);
  return at < 0 ? nullptr : m_aReadHelpers[static_cast<std::size_t>(at)].get();
}

QmSerializationHelper* QmExternalFileTable::GetWriteHelper(uint32_t position) const {
  return position < m_aWriteHelpers.size() ? m_aWriteHelpers[position].get() : nullptr;
}

QmDeserializationHelper* QmExternalFileTable::GetReadHelper(uint32_t position) const {
  return position < m_aReadHelpers.size() ? m_aReadHelpers[position].get() : nullptr;
}

// A helper held before is deleted by reset, so pointers obtained from the getters for this
// position go stale; null just clears the slot.
void QmExternalFileTable::SetHelpers(uint32_t position, QmSerializationHelper* write, QmDeserializationHelper* read) {
  if (position >= m_aEntries.size()) ThrowStrongAssertFailed();
  m_aWriteHelpers[position].reset(write);
  m_aReadHelpers[position].reset(read);
}

void QmExternalFileTable::SetReadHelper(uint32_t position, QmDeserializationHelper* read) {
  if (position >= m_aEntries.size()) ThrowStrongAssertFailed();
  m_aReadHelpers[position].reset(read);
}

uint32_t QmExternalFileTable::MergeFrom(QmExternalFileTable& other) {
  if (other.m_aEntries.size() != m_aEntries.size()) return 0xFFFFFFFFu;
  for (std::size_t i = 0; i < m_aEntries.size(); ++i) {
    QmReferencedFile& own = m_aEntries[i].m_oFile;
    QmReferencedFile& theirs = other.m_aEntries[i].m_oFile;
    // Entries are paired by position without comparing names, so both tables must list the files
    // in the same order. When both sides are open, each keeps its own stream.
    if (own.m_pStream != nullptr || theirs.m_pStream == nullptr) continue;
    own.m_pStream = theirs.m_pStream;
    own.m_uiVersion = theirs.m_uiVersion;
    theirs.m_pStream = nullptr;
    theirs.m_uiVersion = 0;
  }
  if (m_oOwnFile.m_pStream == nullptr && other.m_oOwnFile.m_pStream != nullptr) {
    m_oOwnFile.m_pStream = other.m_oOwnFile.m_pStream;
    m_oOwnFile.m_uiVersion = other.m_oOwnFile.m_uiVersion;
    other.m_oOwnFile.m_pStream = nullptr;
    other.m_oOwnFile.m_uiVersion = 0;
  }
  return 0;
}
