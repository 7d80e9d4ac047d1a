#include "readers/QmReadFileWithReader.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/MessageCatalogue.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "readers/QmReadParameters.h"
#include "readers/QmReaderRegistry.h"

namespace {

constexpr int32_t kNotInitialized = -1001;
constexpr int32_t kSystemError = -1002;
constexpr int32_t kNotOfType = -1003;
constexpr int32_t kReaderFailed = -1011;

// Reads nested in the reads under way on this thread: a file that names
// itself, directly or through others, would otherwise read again without end.
constexpr uint32_t kMaxNestedReads = 64;
thread_local uint32_t t_uiNestedReads = 0;

struct NestedReadGuard {
  NestedReadGuard() { ++t_uiNestedReads; }
  ~NestedReadGuard() { --t_uiNestedReads; }
  NestedReadGuard(const NestedReadGuard&) = delete;
  NestedReadGuard& operator=(const NestedReadGuard&) = delete;
  bool TooDeep() const { return t_uiNestedReads > kMaxNestedReads; }
};

uint32_t MergeRead(const QmReaderSlots& slots, QmInfoLoadFile& information, QmModelFile& target,
                   std::vector<QmCstPtr<QmFileStructure>>& fileStructures, uint32_t& formatId,
                   bool addFileStructures, bool copyProductInformation) {
  fileStructures.clear();
  QmCstPtr<QmModelFile> fresh(new QmModelFile());
  if (fresh.Get() == nullptr) return 2;
  QmModelFile& model = *fresh.Get();
  const QmReadParameters* parameters = information.m_pReadParameters;
  const bool inContext = parameters != nullptr && !parameters->m_aContextList.empty();
  if (inContext) {
    if (QmProductOccurrence* owner = parameters->m_aContextList.front().m_pOccurrence.Get())
      model.AddRootOccurrence(owner, true);
    model.GetFileStructures() = target.GetFileStructures();
  }
  if (slots.LoadFile(information, model) != 0) {
    model.RemoveAllRootOccurrences();
    return 2;
  }
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  if (roots.GetCount() != 0) {
    fileStructures.reserve(roots.GetCount());
    QmCountedPtrArray<QmFileStructure>& structures = model.GetFileStructures();
    for (uint32_t i = 0; i < structures.GetCount(); ++i) {
      QmFileStructure* structure = structures.GetAt(i);
      if (structure == nullptr) continue;
      if (addFileStructures && !inContext) target.GetFileStructures().Append(structure);
      QmCountedPtrArray<QmProductOccurrence>& own = structure->GetRootOccurrences();
      bool holdsRoot = false;
      for (uint32_t r = 0; r < own.GetCount() && !holdsRoot; ++r)
        for (uint32_t k = 0; k < roots.GetCount() && !holdsRoot; ++k) holdsRoot = own.GetAt(r) == roots.GetAt(k);
      if (!holdsRoot) continue;
      const bool listed = std::any_of(fileStructures.begin(), fileStructures.end(),
                                      [&](const QmCstPtr<QmFileStructure>& s) { return s.Get() == structure; });
      if (!listed) fileStructures.emplace_back(structure);
    }
  }
  formatId = slots.GetFormatId();
  model.RemoveAllRootOccurrences();
  const uint32_t result =
      parameters != nullptr && parameters->m_iReadState == QmReadParameters::kReadStateFailed ? 2u : 1u;
  if (copyProductInformation) {
    target.m_oProductInformation.AssignFrom(model.m_oProductInformation);
    target.SetMainFileStructure(model.GetMainFileStructure());
  }
  return result;
}

}  // namespace

uint32_t ReadIntoModelFile(const QmReaderHandler& handler, QmInfoLoadFile& information, QmModelFile& target,
                           std::vector<QmCstPtr<QmFileStructure>>& fileStructures, uint32_t& formatId,
                           bool addFileStructures, bool copyProductInformation) {
  return MergeRead(QmReaderSlots(handler), information, target, fileStructures, formatId, addFileStructures,
                   copyProductInformation);
}

namespace {

int32_t ReadWithReader(const QmReadParameters& parameters, const QmReadContextEntry* context, QmModelFile& target,
                       QmReadLogManager& callerLog, uint32_t callingFormatId, const QmString& path,
                       const QmReadFileRequest& request, std::vector<QmCstPtr<QmFileStructure>>& fileStructures,
                       uint32_t& formatId, uint32_t& resultStatus) {
  const NestedReadGuard nesting;
  if (nesting.TooDeep()) {
    resultStatus = 2;
    return kReaderFailed;
  }
  QmString prefix(u"");
  resultStatus = parameters.m_iReadState == QmReadParameters::kReadStateFailed ? 2u : 1u;
  if (formatId != 0) prefix = FindReaderByFormatId(formatId)->m_oData.m_oPrefix;
  if (request.m_ullSourceData == 0 && prefix.IsEmpty() &&
      DetectReaderForFile(path, prefix, request.m_bExtensionOnly) != 0) {
    resultStatus = 2;
    return kNotOfType;
  }
  QmReaderHandler* handler = LoadReaderByPrefix(prefix, QmString(u""));
  const QmReaderSlots slots(*handler);

  std::unique_ptr<QmReadParameters> own(CreateReadParametersCopy(slots.GetFormatId(), parameters));
  if (own == nullptr) return kSystemError;
  if (context != nullptr) own->m_aContextList.push_back(*context);

  auto information = std::make_unique<QmInfoLoadFile>();
  information->m_oFileName = path;
  information->m_iStatus = kNotInitialized;
  information->m_pReadParameters = own.get();
  information->m_ullSourceData = request.m_ullSourceData;
  information->m_uiSourceSize = request.m_uiSourceSize;
  information->m_oReadLog.AssignLog(callerLog);
  callerLog.m_bReportOff = true;

  int32_t result = 0;
  const bool sameReader = slots.GetFormatId() == callingFormatId;
  if (!slots.IsAvailable() || (sameReader && !request.m_bAllowSameReader)) {
    resultStatus = 2;
    result = kNotOfType;
  } else {
    bool go = true;
    if (request.m_ullSourceData == 0 && !prefix.IsEmpty()) {
      QmInfoFastCheck record(path);
      if (slots.CheckFile(record) != 0) {
        resultStatus = 2;
        result = kNotOfType;
        go = false;
      }
    }
    const bool builtIn = slots.GetFormatId() == kQmPrcReaderFormatId;
    if (go && !builtIn && (!slots.HasBeforeRead() || slots.BeforeRead() != 0)) {
      // The reader declined: nothing was read.
      resultStatus = 2;
      result = kReaderFailed;
      go = false;
    }
    if (go) {
      const uint32_t saved = own->m_uiCallingFormatId;
      own->m_uiCallingFormatId = callingFormatId;
      resultStatus = MergeRead(slots, *information, target, fileStructures, formatId, request.m_bAddFileStructures,
                               request.m_bCopyProductInformation);
      own->m_uiCallingFormatId = saved;
      result = resultStatus == 2 ? kReaderFailed : 0;
      if (!builtIn) slots.AfterRead();
    }
  }

  // The calling reader's functions come back (a module shared with the
  // caller is set up for the caller's format again).
  if (callingFormatId != 0) {
    const QmReaderHandler* caller = FindReaderByFormatId(callingFormatId);
    if (caller != &GetNullReaderHandler()) LoadReaderByPrefix(caller->m_oData.m_oPrefix, QmString(u""));
  }
  callerLog.m_bReportOff = false;
  callerLog.AssignLog(information->m_oReadLog);
  return result;
}

}  // namespace

int32_t ReadFileWithReader(const QmReadParameters& parameters, const QmReadContextEntry* context,
                           QmModelFile& target, QmReadLogManager& callerLog, uint32_t callingFormatId,
                           const QmString& path, const QmReadFileRequest& request,
                           std::vector<QmCstPtr<QmFileStructure>>& fileStructures, uint32_t& formatId,
                           uint32_t& resultStatus) {
  // Nothing a reader throws leaves the read: no memory is -1004, anything
  // else a failed read.
  try {
    return ReadWithReader(parameters, context, target, callerLog, callingFormatId, path, request, fileStructures,
                          formatId, resultStatus);
  } catch (const std::bad_alloc&) {
    callerLog.m_bReportOff = false;
    resultStatus = 2;
    return -1004;
  } catch (...) {
    callerLog.m_bReportOff = false;
    resultStatus = 2;
    return kReaderFailed;
  }
}

const char16_t* GetReadStatusText(int32_t status) {
  // The reader-level texts live beside the kernel's own in one status table.
  struct ReadStatusText {
    int32_t status;
    const char16_t* messageId;
    const char16_t* text;
  };
  static constexpr ReadStatusText kTexts[] = {
#define QM_READ_STATUS_TEXT(status, text, messageId, readerText) {status, messageId, readerText},
#include "base/QmStatusTexts.def"
  };
  for (const ReadStatusText& entry : kTexts)
    if (entry.status == status) return LookUpMessageText(entry.messageId, entry.text);
  return u"";
}
