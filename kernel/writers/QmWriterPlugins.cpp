#include "writers/QmWriterPlugins.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/DynamicLibrary.h"
#include "base/QmString.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

namespace {

enum class Reach : uint8_t { All, ModelFileOnly };

struct FormatRow {
  int32_t index;
  const char* suffix;
  Reach reach;
};

constexpr FormatRow kFormats[] = {
#define QM_WRITER_FORMAT(Index, Suffix, Reach_) {Index, Suffix, Reach::Reach_},
#include "writers/QmWriterFormats.def"
};

constexpr const char* kKindNames[] = {
#define QM_WRITER_KIND(Kind) #Kind,
#include "writers/QmWriterEntityKinds.def"
};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == kQmWriterKindCount);

// The kinds of the QmStep family with the class identity that selects them.
struct StepKind {
  QmWriterKind kind;
  uint32_t id;
};

constexpr StepKind kStepKinds[] = {
#define QM_WRITER_KIND(Kind) {QmWriterKind::Kind, qm::ident::Qm##Kind::id},
#define QM_WRITER_KIND_OTHER(Kind)
#include "writers/QmWriterEntityKinds.def"
};

// Classes whose kind chain leaves out their C++ base, with that base: they
// write through the entry of the class they derive from.
struct SkippedBase {
  uint32_t id;
  uint32_t declaredBase;
};

constexpr SkippedBase kSkippedBases[] = {
#define QM_TYPE(Tag, Id, Parent, Name, Prc)
#define QM_TYPE_SKIP(Tag, Id, Chain, Base, Name, Prc) {Id, qm::ident::Base::id},
#include "core/catalogue/QmTypeIdentities.def"
};

bool FindStepKind(uint32_t id, QmWriterKind& kind) {
  for (const StepKind& candidate : kStepKinds) {
    if (candidate.id == id) {
      kind = candidate.kind;
      return true;
    }
  }
  return false;
}

const FormatRow* FindFormat(int32_t formatIndex) {
  if (formatIndex < 0 || formatIndex >= kQmWriterFormatCount) return nullptr;
  for (const FormatRow& row : kFormats)
    if (row.index == formatIndex) return &row;
  return nullptr;
}

bool ResolvesKind(const FormatRow& row, QmWriterKind kind) {
  return row.reach == Reach::All || kind == QmWriterKind::ModelFile;
}

std::string FunctionName(QmWriterKind kind, const FormatRow& row) {
  return std::string("Qm") + kKindNames[static_cast<uint16_t>(kind)] + "Writer" + row.suffix;
}

int32_t DefaultWriterFunction(void*, QmModelFileWriterData*) { return -1; }

// Loads are serialised, so that two loads never race on a module's counts.
// A module is also let go under this lock: a load that finds the module
// loaded must not see it unloaded by another thread before it has taken
// its own reference (it would then take two and keep the module for ever).
// Recursive, because a load that replaces the table lets the old module go.
std::recursive_mutex g_loadLock;

// One reference of a loaded module, released when the last table that
// came from it goes.
class ModuleReference {
 public:
  explicit ModuleReference(qmos::ModuleHandle handle) : m_handle(handle) {}
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;
  ~ModuleReference() {
    std::lock_guard<std::recursive_mutex> load(g_loadLock);
    qmos::UnloadModule(m_handle);
  }
  qmos::ModuleHandle Handle() const { return m_handle; }

 private:
  qmos::ModuleHandle m_handle;
};

struct WriterTable {
  std::array<QmWriterFunction, kQmWriterKindCount> entries;
  std::shared_ptr<ModuleReference> module;
  int32_t format = -1;
};

// The table in force (null: every entry holds the default function). The
// lock guards only the exchange of the pointer; calls run unlocked on
// their own copy of it.
std::mutex g_tableLock;
std::shared_ptr<const WriterTable> g_table;

std::shared_ptr<const WriterTable> CurrentTable() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  return g_table;
}

void InstallTable(std::shared_ptr<const WriterTable> table) {
  {
    std::lock_guard<std::mutex> lock(g_tableLock);
    g_table.swap(table);
  }
  // The table replaced goes here, outside the lock: it may unload its
  // module.
}

// A reference of our own to the module at path. LoadDynamicLibrary reuses a
// loaded module without taking a reference, and takes one when it loads
// the file: a module found loaded gets a reference of its own here.
std::shared_ptr<ModuleReference> AcquireModule(const char16_t* path) {
  const bool wasLoaded = GetLoadedModuleHandle(path) != nullptr;
  qmos::ModuleHandle handle = LoadDynamicLibrary(path);
  if (handle == nullptr) return nullptr;
  if (!wasLoaded) return std::make_shared<ModuleReference>(handle);
  std::u16string file;
  if (!qmos::ModuleFileName(handle, file)) return nullptr;
  qmos::ModuleHandle own = qmos::LoadModuleNative(qmos::Utf16ToUtf8(file));
  if (own == nullptr) return nullptr;
  return std::make_shared<ModuleReference>(own);
}

}  // namespace

int32_t LoadWriterModule(int32_t formatIndex, const QmString& path) {
  const FormatRow* row = FindFormat(formatIndex);
  if (row == nullptr || path.IsEmpty()) return kQmWriterLoadFailed;
  std::lock_guard<std::recursive_mutex> load(g_loadLock);
  std::shared_ptr<ModuleReference> module = AcquireModule(path.GetText());
  if (module == nullptr) return kQmWriterLoadFailed;

  auto table = std::make_shared<WriterTable>();
  table->entries.fill(&DefaultWriterFunction);
  int found = 0;
  for (uint16_t k = 0; k < kQmWriterKindCount; ++k) {
    const auto kind = static_cast<QmWriterKind>(k);
    if (!ResolvesKind(*row, kind)) continue;
    void* address = qmos::ResolveSymbol(module->Handle(), FunctionName(kind, *row).c_str());
    if (address == nullptr) continue;
    table->entries[k] = reinterpret_cast<QmWriterFunction>(address);
    ++found;
  }
  // A module without any function of the format is not its writer: keep
  // the table in force rather than emptying it for nothing.
  if (found == 0) return kQmWriterLoadFailed;
  table->module = std::move(module);
  table->format = formatIndex;
  InstallTable(std::move(table));
  return 0;
}

int32_t ResetWriterFunctions() {
  InstallTable(nullptr);
  return 0;
}

int32_t GetLoadedWriterFormat() {
  const std::shared_ptr<const WriterTable> table = CurrentTable();
  return table != nullptr ? table->format : -1;
}

void GetWriterFunctionName(QmWriterKind kind, int32_t formatIndex, QmString& name) {
  name.Empty();
  const FormatRow* row = FindFormat(formatIndex);
  if (row == nullptr || static_cast<uint16_t>(kind) >= kQmWriterKindCount || !ResolvesKind(*row, kind)) return;
  name = QmString(FunctionName(kind, *row).c_str());
}

QmWriterKind WriterKindOf(const QmStep& entity) {
  const uint32_t own = entity.GetType();
  QmWriterKind best = QmWriterKind::Step;
  if (FindStepKind(own, best)) return best;
  for (const SkippedBase& skipped : kSkippedBases)
    if (skipped.id == own && FindStepKind(skipped.declaredBase, best)) return best;
  uint32_t bestDepth = entity.GetKindOfDepth(qm::ident::QmStep::id);
  for (const StepKind& candidate : kStepKinds) {
    const uint32_t depth = entity.GetKindOfDepth(candidate.id);
    if (depth < bestDepth) {
      bestDepth = depth;
      best = candidate.kind;
    }
  }
  return best;
}

int32_t CallWriterFunction(QmWriterKind kind, void* entity, QmModelFileWriterData* writerData) {
  const auto k = static_cast<uint16_t>(kind);
  if (k >= kQmWriterKindCount) return -1;
  // The copy keeps the module loaded until the function returns.
  const std::shared_ptr<const WriterTable> table = CurrentTable();
  if (table == nullptr) return DefaultWriterFunction(entity, writerData);
  return table->entries[k](entity, writerData);
}
