// AutoClose sections of TFileUtils: a process-wide registry of open C
// streams, grouped in nested sections; ending a section closes what is
// still open in it.
//
// Every module of the product keeps its own pointer to the registry. The
// first module that opens a section creates the registry and publishes its
// address (printed with "%p") in the environment, so that the other
// modules of the process adopt the same one. When the last section ends,
// every module's pointer is reset, the registry is freed and the variable
// is removed.
//
// The variable is inherited by child processes, where the address it holds
// means nothing. An address is therefore adopted only when it is the
// registry that the OS layer knows for this process.
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "base/EnvironmentValue.h"
#include "base/TFileUtils.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/ProcessObjects.h"

namespace {

constexpr const char* kRegistryVariable = "ZRVQ::TFileUtils::AutoCloseSection";

struct AutoCloseRegistry {
  // Innermost section last.
  std::vector<std::unordered_set<std::FILE*>> sections;
  // The registry pointers of the modules that use this registry.
  std::vector<AutoCloseRegistry**> owners;
};

AutoCloseRegistry* g_pRegistry = nullptr;

void AddOwner(AutoCloseRegistry* registry, AutoCloseRegistry** owner) {
  for (AutoCloseRegistry** o : registry->owners)
    if (o == owner) return;
  registry->owners.push_back(owner);
}

// Takes the registry published by another module when this one has none.
bool AdoptPublishedRegistry() {
  if (g_pRegistry != nullptr) return true;
  const auto published = qmos::GetEnv(kRegistryVariable);
  if (!published.has_value() || published->empty()) return false;
  void* address = nullptr;
  if (!qmos::ParsePointer(published->c_str(), &address) || address == nullptr) return false;
  if (address != qmos::GetProcessObject(kRegistryVariable)) return false;
  g_pRegistry = static_cast<AutoCloseRegistry*>(address);
  AddOwner(g_pRegistry, &g_pRegistry);
  return true;
}

void PublishRegistry(AutoCloseRegistry* registry) {
  char text[40];
  qmos::FormatNarrow(text, sizeof text, "%p", static_cast<void*>(registry));
  qmos::SetProcessObject(kRegistryVariable, registry);
  SetEnvironmentValue(kRegistryVariable, text, true);
}

}  // namespace

namespace TFileUtils {

void BeginAutoCloseSection() {
  if (AdoptPublishedRegistry()) {
    // Every section that begins gets its own level, whichever module
    // created the registry, so that one module's end never closes the
    // streams of a section another module still has open.
    g_pRegistry->sections.emplace_back();
    return;
  }
  auto* registry = new AutoCloseRegistry();
  registry->sections.emplace_back();
  g_pRegistry = registry;
  AddOwner(registry, &g_pRegistry);
  PublishRegistry(registry);
}

void RegisterOpenFile(std::FILE* stream) {
  if (stream == nullptr || !AdoptPublishedRegistry()) return;
  if (g_pRegistry->sections.empty()) return;
  g_pRegistry->sections.back().insert(stream);
}

void UnregisterOpenFile(std::FILE* stream) {
  if (stream == nullptr || !AdoptPublishedRegistry()) return;
  auto& sections = g_pRegistry->sections;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it)
    if (it->erase(stream) != 0) return;
}

void EndAutoCloseSection() {
  if (g_pRegistry == nullptr || g_pRegistry->sections.empty()) return;
  // Taken out first: closing must not find the streams registered still.
  std::unordered_set<std::FILE*> open = std::move(g_pRegistry->sections.back());
  g_pRegistry->sections.pop_back();
  for (std::FILE* stream : open) qmos::CloseFile(stream);
  if (!g_pRegistry->sections.empty()) return;
  AutoCloseRegistry* registry = g_pRegistry;
  for (AutoCloseRegistry** owner : registry->owners) *owner = nullptr;
  delete registry;
  qmos::SetProcessObject(kRegistryVariable, nullptr);
  ClearEnvironmentValue(kRegistryVariable);
}

}  // namespace TFileUtils
