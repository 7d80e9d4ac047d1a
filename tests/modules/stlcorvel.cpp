// A reader module for the reader environment's tests, for the format
// Stlcorvel (id 12). Its check takes files that begin with "solid"; its
// load reads the PRC file named after "solid " (or, with source data, the
// wide path the data points at) into the model file, so that a read
// through it gives a real product tree. Hooks let the tests make
// BeforeRead refuse, make the load leave the read state "failed", and
// make the load read a nested file in its own format (also, when allowed,
// through this same reader: a file that names itself).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadFileWithReader.h"
#include "readers/QmReadParameters.h"
#include "readers/QmReaderHandler.h"
#include "serialization/prc/PrcReaderEntry.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int g_entries = 0, g_before = 0, g_after = 0, g_loads = 0;
int g_refuseBefore = 0, g_failState = 0;
int32_t g_nestedAnswer = 1, g_nestedFailure = 0;
int g_allowSame = 0;
std::u16string g_nested;

// The first line of the file, or empty.
std::string FirstLine(const QmString& path) {
  std::string line;
  if (path.IsNull()) return line;
  std::string narrow;
  for (const char16_t* p = path.GetText(); *p != 0; ++p) narrow += static_cast<char>(*p);
  std::FILE* file = std::fopen(narrow.c_str(), "rb");
  if (file == nullptr) return line;
  for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) line += static_cast<char>(c);
  std::fclose(file);
  return line;
}

int32_t Check(void* context) {
  auto* record = static_cast<QmInfoFastCheck*>(context);
  const bool mine = FirstLine(record->GetFilePath()).rfind("solid", 0) == 0;
  record->SetStatus(mine ? 0 : -1003);
  if (mine) record->SetText(QmString(u"stl"));
  return mine ? 0 : -1;
}

int32_t SetCallbacks(void*) { return 0; }
int32_t Before() {
  ++g_before;
  return g_refuseBefore;
}
int32_t After() {
  ++g_after;
  return 0;
}

int32_t Load(QmInfoLoadFile* info, QmModelFile* model) {
  ++g_loads;
  std::u16string prc;
  if (info->m_ullSourceData != 0) {
    prc = reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(info->m_ullSourceData));
  } else {
    const std::string line = FirstLine(info->m_oFileName);
    if (line.size() > 6) prc.assign(line.begin() + 6, line.end());
  }
  info->m_oReadLog.AddCount(0, 3, -1);
  if (!g_nested.empty()) {
    QmReadFileRequest request;
    request.m_bAllowSameReader = g_allowSame != 0;
    std::vector<QmCstPtr<QmFileStructure>> structures;
    uint32_t format = 12, status = 0;
    g_nestedAnswer = ReadFileWithReader(*info->m_pReadParameters, nullptr, *model, info->m_oReadLog, 12,
                                        QmString(g_nested.c_str()), request, structures, format, status);
    if (g_nestedAnswer != 0 && g_nestedFailure == 0) g_nestedFailure = g_nestedAnswer;
  }
  if (g_failState != 0) info->m_pReadParameters->m_iReadState = QmReadParameters::kReadStateFailed;
  QmInfoLoadFile own;
  own.m_oFileName = QmString(prc.c_str());
  own.m_pReadParameters = info->m_pReadParameters;
  return PrcLoad(own, *model);
}

}  // namespace

EXPORT int32_t StlcorvelLoadFunctions(QmReaderHandler* handler) {
  ++g_entries;
  handler->m_apCallbacks[QmReaderHandler::kCheckFile] = &Check;
  handler->m_apCallbacks[QmReaderHandler::kSetCallbacks] = &SetCallbacks;
  handler->m_apCallbacks[QmReaderHandler::kBeforeRead] = ToReaderCallback(&Before);
  handler->m_apCallbacks[QmReaderHandler::kAfterRead] = ToReaderCallback(&After);
  handler->m_apCallbacks[QmReaderHandler::kLoadFile] = ToReaderCallback(&Load);
  if (!handler->m_oData.m_bResourcesLoaded && !handler->m_oData.m_oResourceLibrary.IsEmpty())
    handler->m_oData.m_bResourcesLoaded = true;
  return 0;
}

EXPORT int StlModEntries() { return g_entries; }
EXPORT int StlModBefore() { return g_before; }
EXPORT int StlModAfter() { return g_after; }
EXPORT int StlModLoads() { return g_loads; }
EXPORT void StlModRefuseBeforeRead(int refuse) { g_refuseBefore = refuse; }
EXPORT void StlModFailReadState(int fail) { g_failState = fail; }
EXPORT void StlModReadNested(const char16_t* path) { g_nested = path != nullptr ? path : u""; }
EXPORT int32_t StlModNestedAnswer() { return g_nestedAnswer; }
// The first answer other than 0 of a nested read (0 while there was none).
EXPORT int32_t StlModNestedFailure() { return g_nestedFailure; }
EXPORT void StlModAllowSameReader(int allow) { g_allowSame = allow; }
