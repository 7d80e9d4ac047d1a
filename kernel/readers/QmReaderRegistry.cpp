#include "readers/QmReaderRegistry.h"

#include <array>
#include <mutex>
#include <new>
#include <string_view>

#include "base/DynamicLibrary.h"
#include "base/QmStringView.h"
#include "base/SplitPath.h"
#include "feature/QmFeatureFunctionsHandler.h"
#include "product/QmKernelStart.h"
#include "product/QmKernelStartServices.h"
#include "product/QmStepSession.h"
#include "qmos/Module.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"

namespace {

struct FormatRow {
  const char16_t* prefix;
  uint32_t formatId;
  const char16_t* module;
  const char16_t* extensions;  // separated by spaces
};

constexpr FormatRow kFormats[] = {
#define QM_READER_FORMAT(prefix, id, module, extensions) {u## #prefix, id, module, extensions},
#include "readers/QmReaderFormats.def"
#undef QM_READER_FORMAT
};

constexpr const char16_t* kModules[] = {
#define QM_READER_MODULE(name) name,
#include "readers/QmReaderModules.def"
#undef QM_READER_MODULE
};

// The slots of every handler change under this lock (a module's entry
// function may itself load another reader, on the same thread).
std::recursive_mutex& SlotsLock() {
  static std::recursive_mutex lock;
  return lock;
}

QmReaderHandler& NullHandler() {
  static QmReaderHandler handler(QmString(u""), QmString(u""), QmString(u""), 0);
  return handler;
}

const FormatRow* FindRow(std::u16string_view prefix) {
  for (const FormatRow& row : kFormats)
    if (prefix == row.prefix) return &row;
  return nullptr;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

bool ListHolds(std::u16string_view list, std::u16string_view extension) {
  while (!list.empty()) {
    const std::size_t cut = list.find(u' ');
    const std::u16string_view item = list.substr(0, cut);
    if (!item.empty() && EqualNoCase(item, extension)) return true;
    if (cut == std::u16string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
  return false;
}

QmTArray<QmReaderHandler*>* Handlers() {
  QmStepSession* session = GetGlobalSession();
  return session != nullptr ? &session->m_aReaderHandlers : nullptr;
}

// The PRC reader's slots are the built-in reader's; its resource library is
// loaded the first time one is named.
int32_t LoadBuiltInFunctions(QmReaderHandler& handler) { return PrcLoadFunctions(&handler); }

uint32_t RegisterHandlers(QmStepSession& session) {
  for (const FormatRow& row : kFormats) {
    QmString moduleFile;
    if (row.formatId == kQmPrcReaderFormatId) {
      moduleFile = QmString(u"QmKernel.dll");
    } else {
      std::u16string file(row.module);
      file += u".dll";
      moduleFile = QmString(file.c_str());
    }
    QmReaderHandler* handler =
        new (std::nothrow) QmModuleReaderHandler(QmString(row.prefix), moduleFile, QmString(u""), row.formatId);
    if (handler == nullptr) return 0xFFFFFFFFu;
    session.AddReaderHandler(handler);
  }
  return 0;
}

void RegisterReaderServices() { KernelStartServices().registerReaderHandlers = &RegisterHandlers; }

// Registers when the library loads.
const bool g_bReaderServicesRegistered = (RegisterReaderServices(), true);

}  // namespace

uint32_t RegisterReaderHandlers(QmStepSession& session) { return RegisterHandlers(session); }

QmReaderHandler& GetNullReaderHandler() { return NullHandler(); }

QmReaderHandler* FindReaderByPrefix(const QmString& prefix) {
  QmTArray<QmReaderHandler*>* handlers = Handlers();
  if (handlers == nullptr || prefix.IsNull()) return &NullHandler();
  const std::u16string_view key = QmStringView(prefix);
  for (uint32_t i = 0; i < handlers->GetCount(); ++i) {
    QmReaderHandler* handler = (*handlers)[i];
    if (handler != nullptr && QmStringView(handler->m_oData.m_oPrefix) == key) return handler;
  }
  return &NullHandler();
}

QmReaderHandler* FindReaderByFormatId(uint32_t formatId) {
  QmTArray<QmReaderHandler*>* handlers = Handlers();
  if (handlers == nullptr || formatId == 0) return &NullHandler();
  for (uint32_t i = 0; i < handlers->GetCount(); ++i) {
    QmReaderHandler* handler = (*handlers)[i];
    if (handler != nullptr && handler->m_oData.m_uiFormatId == formatId) return handler;
  }
  return &NullHandler();
}

QmReaderHandler* LoadReaderByPrefix(const QmString& prefix, const QmString& resourceLibrary) {
  QmReaderHandler* handler = FindReaderByPrefix(prefix);
  if (handler == &NullHandler()) return handler;
  const std::lock_guard<std::recursive_mutex> lock(SlotsLock());
  if (handler->m_oData.m_uiFormatId == kQmPrcReaderFormatId) {
    // The kernel itself: always loaded.
    handler->m_oData.m_oResourceLibrary = resourceLibrary.IsNull() ? QmString(u"") : resourceLibrary;
    LoadBuiltInFunctions(*handler);
  } else {
    void* module = LoadHostModule(handler->m_oData.m_oModuleFile.GetText());
    if (module == nullptr) return &NullHandler();
    handler->m_oData.m_oResourceLibrary = resourceLibrary.IsNull() ? QmString(u"") : resourceLibrary;
    if (handler->LoadFunctions(module) != 0) return &NullHandler();
  }
  // The reader's feature functions (the default ones for a reader without
  // a feature module).
  SelectFeatureFunctionsHandler(prefix, resourceLibrary);
  return handler;
}

bool IsReaderAvailable(const QmReaderHandler& handler) {
  if (handler.m_oData.m_uiFormatId == kQmPrcReaderFormatId) return true;
  const std::lock_guard<std::recursive_mutex> lock(SlotsLock());
  const QmReaderCallback* slots = handler.m_apCallbacks;
  return slots[QmReaderHandler::kCheckFile] != &QmReaderCallbackNotAvailable &&
         slots[QmReaderHandler::kSetCallbacks] != &QmReaderCallbackNotAvailable &&
         slots[QmReaderHandler::kLoadFile] != &QmReaderCallbackDone;
}

void ResetReaderFunctions(QmReaderHandler& handler) {
  const std::lock_guard<std::recursive_mutex> lock(SlotsLock());
  handler.Reset();
}

bool MatchesReaderExtension(const char16_t* path, const char16_t* prefix) {
  if (path == nullptr || prefix == nullptr) return false;
  const FormatRow* row = FindRow(prefix);
  if (row == nullptr) return false;
  QmString directory, name, extension;
  SplitPath(path, directory, name, extension);
  const std::u16string_view ext = QmStringView(extension);
  if (std::u16string_view(row->prefix) == u"Cvcorvel") return ext.empty() || EqualNoCase(QmStringView(name), u"_pd");
  return ListHolds(row->extensions, ext);
}

int32_t DetectReaderForFile(const QmString& path, QmString& prefixOut, bool extensionOnly) {
  QmTArray<QmReaderHandler*>* handlers = Handlers();
  if (handlers == nullptr || path.IsNull()) return -1;
  QmInfoFastCheck record(path);
  for (int pass = 0; pass < (extensionOnly ? 1 : 2); ++pass) {
    for (uint32_t i = 0; i < handlers->GetCount(); ++i) {
      QmReaderHandler* handler = (*handlers)[i];
      if (handler == nullptr) continue;
      const QmString prefix = handler->m_oData.m_oPrefix;
      if (pass == 0 && !MatchesReaderExtension(path.GetText(), QmStringView(prefix).data())) continue;
      // Only a handler whose module is loaded now is asked: the slots of one
      // that does not load may point into a module released since.
      if (LoadReaderByPrefix(prefix, handler->m_oData.m_oResourceLibrary) != handler) continue;
      if (QmReaderSlots(*handler).CheckFile(record) == 0) {
        prefixOut = prefix;
        return 0;
      }
    }
  }
  return -1;
}

void UnloadReaderModules() {
  const std::lock_guard<std::recursive_mutex> lock(SlotsLock());
  for (const char16_t* name : kModules) {
    std::u16string file(name);
    file += u".dll";
    void* module = GetLoadedModuleHandle(file.c_str());
    if (module == nullptr) continue;
    qmos::UnloadModule(module);
    if (GetLoadedModuleHandle(file.c_str()) != nullptr) continue;
    // The module is gone: no slot may point into it any more.
    QmTArray<QmReaderHandler*>* handlers = Handlers();
    for (uint32_t i = 0; handlers != nullptr && i < handlers->GetCount(); ++i) {
      QmReaderHandler* handler = (*handlers)[i];
      if (handler == nullptr || handler->m_oData.m_uiFormatId == kQmPrcReaderFormatId) continue;
      QmString base;
      GetFileBaseName(handler->m_oData.m_oModuleFile.GetText(), base);
      if (QmStringView(base) != std::u16string_view(name)) continue;
      handler->Reset();
      handler->m_apCallbacks[QmReaderHandler::kBeforeRead] = &QmReaderCallbackDone;
      handler->m_apCallbacks[QmReaderHandler::kAfterRead] = nullptr;
    }
  }
}

const QmString& GetCadDensityTitle(bool lowerCase) {
  static const QmString upper(u"CAD_DENSITY");
  static const QmString lower(u"cad_density");
  return lowerCase ? lower : upper;
}

const QmString& GetCadMassUnitsTitle(bool lowerCase) {
  static const QmString upper(u"CAD_MASS_UNITS");
  static const QmString lower(u"cad_mass_units");
  return lowerCase ? lower : upper;
}

// ---- the slots of one read ---------------------------------------------------------

QmReaderSlots::QmReaderSlots(const QmReaderHandler& handler) {
  m_bAvailable = IsReaderAvailable(handler);
  const std::lock_guard<std::recursive_mutex> lock(SlotsLock());
  for (int i = 0; i < QmReaderHandler::kCallbackCount; ++i) m_apSlots[i] = handler.m_apCallbacks[i];
  m_uiFormatId = handler.m_oData.m_uiFormatId;
}

int32_t QmReaderSlots::CheckFile(QmInfoFastCheck& record) const {
  const QmReaderCallback slot = m_apSlots[QmReaderHandler::kCheckFile];
  if (slot == nullptr || slot == &QmReaderCallbackNotAvailable) return -1;
  try {
    return slot(&record);
  } catch (...) {
    return -1;
  }
}

int32_t QmReaderSlots::BeforeRead() const {
  const QmReaderCallback slot = m_apSlots[QmReaderHandler::kBeforeRead];
  if (slot == nullptr) return -1;
  if (slot == &QmReaderCallbackDone) return 0;
  try {
    return FromReaderCallback<QmReaderNoArgumentFunction>(slot)();
  } catch (...) {
    return -1;
  }
}

void QmReaderSlots::AfterRead() const {
  const QmReaderCallback slot = m_apSlots[QmReaderHandler::kAfterRead];
  if (slot == nullptr) return;
  if (slot == &QmReaderCallbackDone || slot == &QmReaderCallbackNotAvailable) return;
  try {
    FromReaderCallback<QmReaderNoArgumentFunction>(slot)();
  } catch (...) {
  }
}

int32_t QmReaderSlots::LoadFile(QmInfoLoadFile& information, QmModelFile& modelFile) const {
  const QmReaderCallback slot = m_apSlots[QmReaderHandler::kLoadFile];
  if (slot == nullptr || slot == &QmReaderCallbackDone) return 0;
  try {
    return FromReaderCallback<QmReaderLoadFileFunction>(slot)(&information, &modelFile);
  } catch (...) {
    return -1;
  }
}
