/*
 * Keeps one process-wide set of handlers, each with its own table of feature functions, and tracks
 * which one is current. Creation fills the set and makes the default handler current; selecting by
 * prefix loads a module and lets its entry function replace the table's slots. The set and the
 * current pointer are shared state under one lock, and handler pointers given out stay valid only
 * until the handlers are destroyed or created again.
 */
#include "feature/QmFeatureFunctionsHandler.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "product/QmKernelStartServices.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

namespace {

int32_t NotAvailable(void*) { return -1; }
int32_t AnswerZero(void*) { return 0; }

// The handlers of the modules with feature functions: prefix, module file
// name and format id.
struct ModuleRow {
  const char16_t* prefix;
  const char16_t* fileName;
  uint32_t formatId;
};
constexpr ModuleRow kModules[] = {
    {u"Cv5corvel", u"cv5corvel.dll", 3},
    {u"Ugcorvel", u"ugcorvel.dll", 5},
};

// Recursive because locked functions call each other: creation calls destruction, and selection
// calls Activate.
std::recursive_mutex g_lock;
std::vector<QmFeatureFunctionsHandler*> g_handlers;
QmFeatureFunctionsHandler* g_default = nullptr;
QmFeatureFunctionsHandler* g_current = nullptr;

// Two null texts are equal, but a null text and a non-null empty one are not.
bool SameText(const QmString& a, const QmString& b) {
  const char16_t* x = a.GetText();
  const char16_t* y = b.GetText();
  if (x == y) return true;
  if (x == nullptr || y == nullptr) return false;
  return qmos::U16Cmp(x, y) == 0;
}

// Changes the default handler's own copy of the table, not the shared defaults. Slots 0 to 5 then
// answer 0 while 6 and 7 keep their answer, and this lasts until the handlers are created anew.
void NeutraliseDefault() {
  if (g_default == nullptr) return;
  for (uint32_t i = 0; i < 6; ++i) g_default->m_oFunctions.m_apfFunctions[i] = &AnswerZero;
}

// The kernel start's entries.
const bool g_registered = [] {
  // Set during static initialisation, so the start code can reach these functions through the
  // service table. The pointer returned is the default handler, which creation has just made
  // current.
  KernelStartServices().createFeatureFunctionsHandlers = []() -> void* {
    CreateFeatureFunctionsHandlers();
    return GetCurrentFeatureFunctionsHandler();
  };
  KernelStartServices().deleteFeatureFunctionsHandlers = [](void*) { DestroyFeatureFunctionsHandlers(); };
  return true;
}();

}  // namespace

QmFeatureFunctionTable& GetDefaultFeatureFunctions() {
  static QmFeatureFunctionTable table = {{&NotAvailable, &NotAvailable, &NotAvailable, &NotAvailable,
                                          &NotAvailable, &NotAvailable, &NotAvailable, &NotAvailable}};
  return table;
}

QmFeatureFunctionsHandler::QmFeatureFunctionsHandler()
    : m_oReaderData(QmString(), QmString(), QmString(), 0), m_oFunctions(GetDefaultFeatureFunctions()) {}

QmFeatureFunctionsHandler::QmFeatureFunctionsHandler(const QmString& prefix, const QmString& fileName,
                                                     const QmString& resource, uint32_t formatId)
    : m_oReaderData(prefix, fileName, resource, 0), m_oFunctions(GetDefaultFeatureFunctions()), m_uiFormatId(formatId) {
  // A null prefix is read as empty. Prefix Cv5corvel gives Cv5corvelLoadFeatureFunctions; snprintf
  // cuts a longer name to 63 characters plus the terminator.
  const std::string narrow = qmos::Utf16ToUtf8(prefix.GetText() != nullptr ? prefix.GetText() : u"");
  std::snprintf(m_acEntryName, sizeof m_acEntryName, "%sLoadFeatureFunctions", narrow.c_str());
}

QmFeatureFunctionsHandler::~QmFeatureFunctionsHandler() {
  if (m_pfRelease != nullptr) {
    auto release = m_pfRelease;
    // Cleared before the call, so the release function cannot be run a second time through this
    // handler.
    m_pfRelease = nullptr;
    release(m_pContext);
  }
}

void QmFeatureFunctionsHandler::ResetFunctions() { m_oFunctions = GetDefaultFeatureFunctions(); }

int32_t QmFeatureFunctionsHandler::LoadFeatureFunctions(void* module) {
  // The default handler leaves before the reset, so its table keeps the answers it has.
  if (m_uiFormatId == 0) return -2;
  // Reset first, so that a missing module or entry function leaves the default answers and not
  // those of an earlier load.
  ResetFunctions();
  if (module == nullptr || m_acEntryName[0] == 0) return -2;
  auto entry = reinterpret_cast<QmLoadFeatureFunctionsEntry>(qmos::ResolveSymbol(module, m_acEntryName));
  if (entry == nullptr) return -2;
  return entry(this);
}

int32_t QmFeatureFunctionsHandler::Activate() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (m_uiFormatId == 0) {
    g_current = this;
    return 0;
  }
  void* module = LoadHostModule(m_oReaderData.m_oModuleFile.GetText());
  if (module == nullptr) return -1;
  QmFeatureFunctionsHandler* before = g_current;
  // Current before the entry function runs, so a call from it to GetCurrentFeatureFunctionsHandler
  // on this thread finds this handler.
  g_current = this;
  if (LoadFeatureFunctions(module) == 0) return 0;
  g_current = before;
  return -1;
}

int32_t CreateFeatureFunctionsHandlers() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  // A repeated creation replaces the old set; pointers to earlier handlers end here.
  DestroyFeatureFunctionsHandlers();
  g_default = new QmFeatureFunctionsHandler(QmString(u""), QmString(u""), QmString(u""), 0);
  for (const ModuleRow& row : kModules)
    g_handlers.push_back(new QmFeatureFunctionsHandler(QmString(row.prefix), QmString(row.fileName), QmString(u""),
                                                       row.formatId));
  g_current = g_default;
  return 0;
}

int32_t DestroyFeatureFunctionsHandlers() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  for (QmFeatureFunctionsHandler*& handler : g_handlers) {
    delete handler;
    handler = nullptr;
  }
  g_handlers.clear();
  delete g_default;
  g_default = nullptr;
  g_current = nullptr;
  return 0;
}

QmFeatureFunctionsHandler* SelectFeatureFunctionsHandler(const QmString& prefix, const QmString& resource) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_current = g_default;
  for (QmFeatureFunctionsHandler* handler : g_handlers) {
    if (!SameText(handler->m_oReaderData.m_oPrefix, prefix)) continue;
    if (handler->Activate() != 0) {
      g_current = g_default;
      return g_default;
    }
    // Stored only after a successful activation, so the entry function has already run when the
    // name changes.
    handler->m_oReaderData.m_oResourceLibrary = resource;
    return handler;
  }
  return g_default;
}

QmFeatureFunctionsHandler* GetFeatureFunctionsHandler(uint32_t formatId) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (formatId == 0) {
    NeutraliseDefault();
    return g_default;
  }
  // Only a search: no module is loaded and the current handler stays. Format id 5 finds the
  // Ugcorvel row's handler.
  for (QmFeatureFunctionsHandler* handler : g_handlers)
    if (handler->m_uiFormatId == formatId) return handler;
  return g_default;
}

QmFeatureFunctionsHandler* GetNeutralFeatureFunctionsHandler() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  NeutraliseDefault();
  return g_default;
}

bool AreFeatureFunctionsLoaded(const QmFeatureFunctionsHandler& handler) {
  const QmFeatureFunctionTable& defaults = GetDefaultFeatureFunctions();
  // Slots are compared by address, so one holding AnswerZero also counts as loaded.
  for (uint32_t i = 0; i < 4; ++i)
    if (handler.m_oFunctions.m_apfFunctions[i] == defaults.m_apfFunctions[i]) return false;
  return true;
}

void SetCurrentFeatureFunctionsHandler(QmFeatureFunctionsHandler* handler) {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  g_current = handler;
}

QmFeatureFunctionsHandler* GetCurrentFeatureFunctionsHandler() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  return g_current;
}
