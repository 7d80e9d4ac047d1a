#include "serialization/native/QmReferencedFileReader.h"

#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileStreamServices.h"
#include "product/QmKernelStart.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmExternalFileTable.h"

namespace {

void Trace(uint32_t status, int line) { QmKGeomTraceError(status, u"serialization/deserialization", line, 0); }

// The path handed to the file-name callback lives here until the next one
// of the thread (reads on other threads keep their own).
thread_local char16_t t_aReferencedFilePath[kQmReferencedFilePathLimit + 1];

void TellFileName(const TPrintFunctions& table, const QmString& path) {
  if (table.m_progressTitle == nullptr || path.IsNull()) return;
  const std::u16string_view text(path.GetText());
  if (text.empty() || text.size() > kQmReferencedFilePathLimit) return;
  text.copy(t_aReferencedFilePath, text.size());
  t_aReferencedFilePath[text.size()] = 0;
  table.m_progressTitle(t_aReferencedFilePath);
}

// The path of a file with one kind of separator and without empty and
// "." components, so that the names of one file meet; the name of an
// open file whose path is not known.
std::u16string SameFileKey(const QmReferencedFile& file) {
  const QmString& path = file.m_sResolvedPath.IsEmpty() ? file.m_sFileName : file.m_sResolvedPath;
  if (path.IsNull()) return {};
  const std::u16string_view text(path.GetText());
  std::u16string key;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'\\') ++end;
    const std::u16string_view part = text.substr(start, end - start);
    if (!part.empty() && part != u".") {
      if (!key.empty() || start != 0) key += u'/';
      key += part;
    }
    start = end + 1;
  }
  return key;
}

// The session's current model file is the given one while this lives.
class CurrentModelFileScope {
 public:
  explicit CurrentModelFileScope(QmModelFile* model) : m_pSession(GetGlobalSession()) {
    if (m_pSession == nullptr) return;
    m_pSaved = m_pSession->GetCurrentModelFile();
    m_pSession->SetCurrentModelFile(model);
  }
  ~CurrentModelFileScope() {
    if (m_pSession != nullptr) m_pSession->SetCurrentModelFile(m_pSaved);
  }
  CurrentModelFileScope(const CurrentModelFileScope&) = delete;
  CurrentModelFileScope& operator=(const CurrentModelFileScope&) = delete;

 private:
  QmStepSession* m_pSession;
  QmModelFile* m_pSaved = nullptr;
};

// Closes the entry's file on every path.
class ClosedAfterRead {
 public:
  explicit ClosedAfterRead(QmReferencedFile& file) : m_rFile(file) {}
  ~ClosedAfterRead() { CloseReferencedFile(m_rFile); }
  ClosedAfterRead(const ClosedAfterRead&) = delete;
  ClosedAfterRead& operator=(const ClosedAfterRead&) = delete;

 private:
  QmReferencedFile& m_rFile;
};

// What a file read for another stands for: its only root occurrence, or
// without root occurrences its only product definition that is no other's
// sub-product; null otherwise.
QmPRCAllBase* RootEntityOf(QmModelFile& model) {
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  if (roots.GetCount() == 1) return roots.GetAt(0);
  if (roots.GetCount() != 0) return nullptr;
  QmProductDefinition* root = nullptr;
  QmCountedPtrArray<QmProductDefinition>& definitions = model.GetProductDefinitions();
  for (uint32_t i = 0; i < definitions.GetCount(); ++i) {
    QmProductDefinition* definition = definitions.GetAt(i);
    if (definition == nullptr || definition->GetSubProducts().GetCount() != 0) continue;
    if (root != nullptr) return nullptr;
    root = definition;
  }
  return root;
}

// The model file's content read as it is: the product definitions of an
// older file are kept for the referring file's definitions to take over.
uint32_t ReadModelContent(QmModelFile& model, QmDeserialization& reader) {
  auto body = ModelFileStreamServices().deserialize;
  if (body == nullptr) return 1;
  try {
    return body(model, reader);
  } catch (const QmStrongAssertFailed&) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
  }
  return 1;
}

}  // namespace

int32_t ReadReferencedFile(QmDeserialization& parentReader, QmExternalFileEntry& entry,
                           QmDeserializationHelper& entryReadData) {
  entry.m_pEntity = nullptr;
  QmDeserializationHelper* parentData = parentReader.GetFileReadData();
  const QmString* baseName = parentData != nullptr ? &parentData->GetExternalFileTable().m_sBaseName : nullptr;
  std::FILE* stream = OpenReferencedFile(entry.m_oFile, &parentReader, baseName);
  if (stream == nullptr) {
    // Only this entry fails: the file that names it reads on, and the
    // entry is logged as not read.
    Trace(static_cast<uint32_t>(QmDeserialization::kReadCannotOpen), __LINE__);
    return QmDeserialization::kReadCannotOpen;
  }
  ClosedAfterRead closed(entry.m_oFile);
  if (entry.m_pModelFile.Get() == nullptr) entry.m_pModelFile = QmCstPtr<QmModelFile>(new QmModelFile);
  QmModelFile& model = *entry.m_pModelFile;

  const bool older = entry.m_oFile.m_uiVersion < kQmKGeomDataStreamVersion;
  qmos::FileInfo info;
  if (!older && qmos::StatPath(std::u16string_view(entry.m_oFile.m_sResolvedPath.GetText()), info) != qmos::Status::Ok)
    return QmDeserialization::kReadCannotOpen;
  QmgFileInputStream file(stream);
  QmgDataInputStream layer(&file, info.size, true);
  QmDeserialization reader(older ? static_cast<QmgInputStream*>(&file) : &layer, 0, older);
  reader.GetHeaderRecord().SetPassword(parentReader.GetHeaderRecord().GetPassword());
  reader.m_ullSpare = kQmReferencedFileReader;
  if (reader.ReadHeader(&entryReadData, &model) != 1) {
    Trace(static_cast<uint32_t>(QmDeserialization::kReadFailure), __LINE__);
    return QmDeserialization::kReadFailure;
  }
  const uint32_t current = QmKGeomGetCurrentPRCVersion();
  if (entryReadData.GetVersion() > current && reader.GetAuthoringVersion() > current)
    return QmDeserialization::kReadNewerVersion;

  reader.SetCallbacks(parentReader.GetCallbacks());
  reader.SetStatusRecord(parentReader.GetStatusRecord());
  uint32_t result = 1;
  {
    CurrentModelFileScope scope(&model);
    result = ReadModelContent(model, reader);
  }
  if (result != 0) {
    Trace(static_cast<uint32_t>(QmDeserialization::kReadFailure), __LINE__);
    return reader.GetError() == kQmgStreamDecompression ? QmDeserialization::kReadNewerVersion
                                                        : QmDeserialization::kReadFailure;
  }
  entry.m_pEntity = RootEntityOf(model);
  return 0;
}

int32_t ReadReferencedFiles(QmReadReferencedFileFunction readCallback, QmDeserialization& reader, QmModelFile&) {
  if (reader.GetStream() != nullptr && reader.GetStream()->IsDataStream()) return 0;
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return 0;
  QmExternalFileTable& table = data->GetExternalFileTable();
  const QmReadReferencedFileFunction read = readCallback != nullptr ? readCallback : &ReadReferencedFile;
  const TPrintFunctions& callbacks = reader.GetCallbacks() != nullptr ? *reader.GetCallbacks() : g_PrintFunctions;
  QmInfoLoadFile* status = reader.GetStatusRecord();
  // The entry that read each file, and the outcome of each entry.
  std::map<std::u16string, uint32_t> readFrom;
  std::vector<std::pair<int32_t, int32_t>> outcomes(table.GetEntryCount(), {QmReadLogManager::kFileOpen, 0});
  for (uint32_t e = 0; e < table.GetEntryCount(); ++e) {
    QmExternalFileEntry& entry = table.GetEntry(e);
    const uint32_t log = status != nullptr ? status->m_oReadLog.OpenFileEntry(entry.m_oFile.m_sFileName) : 0;
    auto close = [&](int32_t state, int32_t result) {
      outcomes[e] = {state, result};
      if (status != nullptr) status->m_oReadLog.CloseFileEntry(log, state, result);
    };
    QmReferencedFile& file = entry.m_oFile;
    if (file.m_pStream == nullptr && ResolveReferencedFilePath(file, &reader, &table.m_sBaseName).IsEmpty()) {
      close(QmReadLogManager::kFileNotFound, 0);
      continue;
    }
    // A file that an earlier entry names too is read once: the entry
    // shares what was read for the first one.
    const auto [first, isFirst] = readFrom.emplace(SameFileKey(file), e);
    if (!isFirst) {
      const QmExternalFileEntry& earlier = table.GetEntry(first->second);
      entry.m_pModelFile = earlier.m_pModelFile;
      entry.m_pEntity = earlier.m_pEntity;
      close(outcomes[first->second].first, outcomes[first->second].second);
      continue;
    }
    TellFileName(callbacks, file.m_pStream != nullptr ? file.m_sFileName : file.m_sResolvedPath);
    if (entry.m_pModelFile.Get() == nullptr) entry.m_pModelFile = QmCstPtr<QmModelFile>(new QmModelFile);
    QmDeserializationHelper* entryData = table.GetReadHelper(e);
    if (entryData == nullptr) {
      entryData = new QmDeserializationHelper;
      table.SetReadHelper(e, entryData);
    }
    const int32_t result = read(reader, entry, *entryData);
    if (IsProgressStopRequested(&callbacks)) break;
    close(result == 0 ? QmReadLogManager::kFileRead : QmReadLogManager::kFileNotRead, result);
  }
  return 0;
}
