#include "readers/QmReaderHandler.h"

#include <string>

#include "qmos/Module.h"
#include "qmos/Text.h"

int32_t QmReaderCallbackNotAvailable(void*) { return -1; }
int32_t QmReaderCallbackDone(void*) { return 0; }

QmReaderHandler::QmReaderHandler(const QmString& prefix, const QmString& moduleFile,
                                 const QmString& resourceLibrary, uint32_t formatId)
    : m_oData(prefix, moduleFile, resourceLibrary, formatId) {
  Reset();
  m_apCallbacks[kBeforeRead] = &QmReaderCallbackDone;
}

QmReaderHandler::~QmReaderHandler() = default;

int32_t QmReaderHandler::LoadFunctions(void*) { return -2; }

void QmReaderHandler::Reset() {
  m_apCallbacks[kCheckFile] = &QmReaderCallbackNotAvailable;
  m_apCallbacks[kSetCallbacks] = &QmReaderCallbackNotAvailable;
  m_apCallbacks[kLoadFile] = &QmReaderCallbackDone;
  m_apCallbacks[kReaderFunction5] = &QmReaderCallbackNotAvailable;
  m_apCallbacks[kReaderFunction6] = &QmReaderCallbackNotAvailable;
}

QmModuleReaderHandler::~QmModuleReaderHandler() = default;

int32_t QmModuleReaderHandler::LoadFunctions(void* module) {
  Reset();
  if (module == nullptr || m_oData.m_oPrefix.IsEmpty()) return -2;
  const std::string name = qmos::Utf16ToUtf8(m_oData.m_oPrefix.GetText()) + "LoadFunctions";
  void* symbol = qmos::ResolveSymbol(module, name.c_str());
  if (symbol == nullptr) return -2;
  try {
    return reinterpret_cast<QmReaderEntryFunction>(symbol)(this);
  } catch (...) {
    return -1;
  }
}
