#include "serialization/prc/PrcReaderEntry.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/QmStatusText.h"
#include "base/QmStringView.h"
#include "base/QmStrongAssertFailed.h"
#include "base/TFileUtils.h"
#include "base/TPrintFunctions.h"
#include "core/QmSessionTablesLock.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/QmDeferredGeometry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/prc/QmReadPrcParameters.h"

namespace {

constexpr int kCheckSlot = 0;
constexpr int kCallbackSlot = 1;
constexpr int kLoadSlot = 4;
constexpr uint64_t kLargestFile = 2147483647u;
// The model file's content read answers this while it is not registered.
constexpr uint32_t kNotSupported = 22;

void Trace(uint32_t status, int line) { QmKGeomTraceError(status, u"serialization/deserialization", line, 0); }

int32_t LoadEntry(QmInfoLoadFile* loadInfo, QmModelFile* modelFile) {
  if (loadInfo == nullptr || modelFile == nullptr) return QmDeserialization::kReadFailure;
  return PrcLoad(*loadInfo, *modelFile);
}

// Closes the file and leaves the auto-close section on every path.
class OpenedFile {
 public:
  explicit OpenedFile(const QmString& path) {
    TFileUtils::BeginAutoCloseSection();
    m_pFile = qmos::OpenFile(QmStringView(path), "rb");
  }
  ~OpenedFile() {
    if (m_pFile != nullptr) qmos::CloseFile(m_pFile);
    TFileUtils::EndAutoCloseSection();
  }
  std::FILE* Get() const { return m_pFile; }

 private:
  std::FILE* m_pFile = nullptr;
};

// The quick check; newer (when given) tells a sound header of a newer
// version from one that is no PRC header.
int32_t CheckHeader(QmInfoFastCheck& fastCheck, QmPRCWriteOptions& options, bool* newer);

}  // namespace

int32_t CallReaderLoadFile(const QmReaderHandler& handler, QmInfoLoadFile* loadInfo, QmModelFile* modelFile) {
  const QmReaderCallback slot = handler.m_apCallbacks[kLoadSlot];
  if (slot == nullptr || slot == &QmReaderCallbackDone) return 0;
  // The slot holds a load entry stored under the slot type; it is called
  // through its own type (by way of the generic function type, which
  // converts to and from any other).
  return reinterpret_cast<QmReaderLoadFileFunction>(reinterpret_cast<void (*)()>(slot))(loadInfo, modelFile);
}

int32_t PrcLoadFunctions(QmReaderHandler* handler) {
  if (handler == nullptr) return -2;
  handler->m_apCallbacks[kCheckSlot] = &PrcFastCheck;
  handler->m_apCallbacks[kCallbackSlot] = &PrcSetCallbacks;
  handler->m_apCallbacks[kLoadSlot] = reinterpret_cast<QmReaderCallback>(reinterpret_cast<void (*)()>(&LoadEntry));
  // The messages of the reader come from the resource library the handler
  // names, loaded the first time only.
  QmReaderData& data = handler->m_oData;
  if (!data.m_bResourcesLoaded && !data.m_oResourceLibrary.IsEmpty()) {
    LoadMessageLibrary(data.m_oResourceLibrary.GetText());
    data.m_bResourcesLoaded = true;
  }
  return 0;
}

int32_t PrcSetCallbacks(void* table) {
  const auto* callbacks = static_cast<const TPrintFunctions*>(table);
  if (QmStepSession* session = GetGlobalSession()) {
    session->SetCallbacks(callbacks);
  } else {
    ReplacePrintFunctions(callbacks);
  }
  return 0;
}

int32_t PrcFastCheck(void* fastCheck) {
  if (fastCheck == nullptr) return -1;
  QmPRCWriteOptions options(0);
  return FastCheckHeader(*static_cast<QmInfoFastCheck*>(fastCheck), options);
}

int32_t FastCheckHeader(QmInfoFastCheck& fastCheck, QmPRCWriteOptions& options) {
  return CheckHeader(fastCheck, options, nullptr);
}

namespace {

int32_t CheckHeader(QmInfoFastCheck& fastCheck, QmPRCWriteOptions& options, bool* newer) {
  if (newer != nullptr) *newer = false;
  const std::u16string_view path = QmStringView(fastCheck.GetPath());
  qmos::FileInfo info;
  // Only a regular file can be a PRC file (a directory opens, then fails
  // every read).
  if (path.empty() || qmos::StatPath(path, info) != qmos::Status::Ok || !info.isRegular) {
    fastCheck.SetStatus(QmDeserialization::kReadCannotOpen);
    return -1;
  }
  std::FILE* file = qmos::OpenFile(path, "rb");
  if (file == nullptr) {
    fastCheck.SetStatus(QmDeserialization::kReadCannotOpen);
    return -1;
  }
  int32_t status = 0;
  const uint64_t size = info.size;
  if (size < kPrcLegacyProbeBytes) {
    status = QmDeserialization::kReadNoValidHeader;
  } else {
    const uint32_t probe = size >= kPrcProbeBytes ? kPrcProbeBytes : kPrcLegacyProbeBytes;
    std::vector<uint8_t> bytes;
    try {
      bytes.resize(probe);
    } catch (const std::bad_alloc&) {
      status = QmDeserialization::kReadNoMemory;
    }
    if (status == 0 && qmos::ReadFile(file, bytes.data(), probe) != probe) status = QmDeserialization::kReadCannotOpen;
    if (status == 0) {
      bool valid = false;
      if (probe == kPrcProbeBytes) {
        QmDeserializationHelper data;
        QmDeserialization reader(bytes.data(), bytes.size(), false);
        reader.SetFileReadData(&data);
        if (ReadFileHeader(reader)) {
          valid = true;
          options.m_uiVersion = data.GetVersion();
          options.m_uiMinimalVersion = data.GetMinimalVersion();
          options.m_uiKernelVersion = data.GetVersion();
        } else if (newer != nullptr && reader.GetError() == kQmgStreamLaterVersion) {
          // A sound header of a version this library does not read.
          *newer = true;
        }
      }
      if (!valid) {
        QmDeserializationHelper data;
        QmDeserialization reader(bytes.data(), bytes.size(), true);
        reader.SetFileReadData(&data);
        if (ReadLegacyHeader(reader, true)) {
          valid = true;
          const QmPRCWriteOptions& read = data.GetOptions();
          options.m_uiVersion = read.m_uiVersion;
          options.m_uiMinimalVersion = read.m_uiMinimalVersion;
          options.m_uiKernelVersion = read.m_uiVersion;
          options.m_uiLegacyAuthoringVersion = read.m_uiLegacyAuthoringVersion;
          if (read.m_uiLegacyAuthoringVersion != 0) options.SetBrepCompressed(true);
        }
      }
      if (!valid) status = QmDeserialization::kReadNoValidHeader;
    }
    if (status == 0 && size > kLargestFile) status = QmDeserialization::kReadTooLarge;
  }
  qmos::CloseFile(file);
  fastCheck.SetStatus(status);
  return status == 0 ? 0 : -1;
}

// The read of PrcLoad, which gives its status back. The kernel is started.
int32_t LoadPrc(QmInfoLoadFile& context, QmModelFile& modelFile) {
  QmInfoFastCheck check(context.m_oFileName);
  QmPRCWriteOptions probe(0);
  // A file that cannot be opened, is no PRC file, is too large or is of a
  // newer version says so.
  bool newer = false;
  if (CheckHeader(check, probe, &newer) != 0) return newer ? QmDeserialization::kReadNewerVersion : check.GetStatus();

  OpenedFile opened(context.m_oFileName);
  if (opened.Get() == nullptr) return QmDeserialization::kReadCannotOpen;
  qmos::FileInfo info;
  if (qmos::StatPath(QmStringView(context.m_oFileName), info) != qmos::Status::Ok)
    return QmDeserialization::kReadCannotOpen;

  const bool older = probe.m_uiVersion < kQmKGeomDataStreamVersion;
  // The read data stays with the model file when geometry is left unread.
  auto data = std::make_unique<QmDeserializationHelper>();
  QmgFileInputStream file(opened.Get());
  QmgDataInputStream layer(&file, info.size, true);
  QmDeserialization reader(older ? static_cast<QmgInputStream*>(&file) : &layer, 0, older);
  if (reader.ReadHeader(data.get(), &modelFile) != 1) return QmDeserialization::kReadFailure;
  const uint32_t current = QmKGeomGetCurrentPRCVersion();
  if (data->GetVersion() > current && reader.GetAuthoringVersion() > current) return QmDeserialization::kReadNewerVersion;

  reader.SetCallbacks(&g_PrintFunctions);
  // Each file structure's application identifier tells whether its user
  // data is this kernel's: a file this kernel wrote reads back whole. The
  // first PRC option, when cleared, reads every file as another
  // application's.
  data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  if (const auto* prc = dynamic_cast<const QmReadPrcParameters*>(context.m_pReadParameters)) {
    const bool first = prc->m_aucPrcOptions[0] != 0;
    const bool second = prc->m_aucPrcOptions[1] != 0;
    data->SetReadFlag(QmDeserializationHelper::kFlagThird, first && !second ? 1 : 0);
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, first ? 0 : 1);
    // The read parameters are the process-wide ones, shared by loads on
    // other threads.
    const QmSessionTablesLock lock;
    context.m_pReadParameters->m_iReadMode = second ? 0 : 2;
  }
  reader.SetStatusRecord(&context);
  reader.BeginReadProgress();

  if (ReadReferencedFiles(nullptr, reader, modelFile) != 0) return QmDeserialization::kReadFailure;

  if (!older && (!reader.ReadModelFileHeader() || !CheckFileStructureHeaders(reader))) {
    reader.ReportReadError();
    Trace(static_cast<uint32_t>(QmDeserialization::kReadFailure), __LINE__);
    return reader.GetError() == kQmgStreamLaterVersion ? QmDeserialization::kReadNewerVersion
                                                       : QmDeserialization::kReadFailure;
  }

  uint32_t result = 1;
  try {
    result = modelFile.Deserialize(reader);
  } catch (const QmStrongAssertFailed&) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
  } catch (const std::bad_alloc&) {
    reader.SetErrorOnce(kQmgStreamNoMemory);
  }
  if (result == kNotSupported) {
    // The layout is read and sound; the content needs the model file's
    // PRC read, which is not there yet.
    reader.EndReadProgress();
    return kPrcLoadContentNotSupported;
  }
  if (result != 0) {
    // A section that does not inflate is damaged data like any other
    // content that does not read (the status record keeps the precise
    // cause, -1011): it says nothing of the version that wrote the file.
    reader.ReportReadError();
    reader.EndReadProgress();
    return QmDeserialization::kReadFailure;
  }
  if (modelFile.GetRootOccurrences().GetCount() == 0) modelFile.CreateRootOccurrence();
  reader.EndReadProgress();
  // Geometry passed over at a higher loading level can be read later
  // (QmDeferredGeometry::Load(modelFile)).
  reader.SetFileReadData(nullptr);
  QmDeferredGeometry::KeepWithModel(modelFile, std::move(data), context.m_oFileName);
  return 0;
}

}  // namespace

int32_t PrcLoad(QmInfoLoadFile& context, QmModelFile& modelFile) {
  int32_t status = QmDeserialization::kReadFailure;
  if (GetGlobalSession() == nullptr) {
    // Without the session there are no tables to read the file into: the
    // file is not looked at, and nothing says it is damaged.
    status = kQmKernelNotStarted;
  } else {
    // Nothing thrown below the read leaves the entry.
    try {
      status = LoadPrc(context, modelFile);
    } catch (const std::bad_alloc&) {
      status = QmDeserialization::kReadNoMemory;
    } catch (...) {
      status = QmDeserialization::kReadFailure;
    }
  }
  if (status != QmDeserialization::kReadFailure || context.m_iStatus == 0 ||
      context.m_iStatus == QmInfoLoadFile::kStatusNotLoaded)
    context.m_iStatus = status;
  // A failed read keeps the precise cause the reader recorded (a section
  // that does not inflate, -1011), which the answer folds into -1006.
  try {
    context.m_oMessage = QmString(QmStatusText(context.m_iStatus));
  } catch (...) {
  }
  if (status != 0) Trace(static_cast<uint32_t>(status), __LINE__);
  return status;
}
