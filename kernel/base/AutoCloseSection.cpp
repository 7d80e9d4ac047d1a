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
//
// Sections belong to the thread that opens them: each thread has its own
// nest, so that threads reading files at once never end (and close) each
// other's sections. The registry's content is guarded by its own lock,
// shared by the modules; this module's pointer to it by a lock of its own.
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>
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

using Sections = std::vector<std::unordered_set<std::FILE*>>;

struct AutoCloseRegistry {
  std::mutex mutex;
  // Per thread, innermost section last; a thread without an open section
  // has no entry.
  std::unordered_map<std::thread::id, Sections> sections;
  // The registry pointers of the modules that use this registry.
  std::vector<AutoCloseRegistry**> owners;
};

AutoCloseRegistry* g_pRegistry = nullptr;
std::mutex g_registryPointerMutex;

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
  const std::lock_guard<std::mutex> pointerLock(g_registryPointerMutex);
  if (AdoptPublishedRegistry()) {
    // Every section that begins gets its own level, whichever module
    // created the registry, so that one module's end never closes the
    // streams of a section another module still has open.
    const std::lock_guard<std::mutex> lock(g_pRegistry->mutex);
    g_pRegistry->sections[std::this_thread::get_id()].emplace_back();
    return;
  }
  auto* registry = new AutoCloseRegistry();
  registry->sections[std::this_thread::get_id()].emplace_back();
  g_pRegistry = registry;
  AddOwner(registry, &g_pRegistry);
  PublishRegistry(registry);
}

void RegisterOpenFile(std::FILE* stream) {
  const std::lock_guard<std::mutex> pointerLock(g_registryPointerMutex);
  if (stream == nullptr || !AdoptPublishedRegistry()) return;
  const std::lock_guard<std::mutex> lock(g_pRegistry->mutex);
  const auto own = g_pRegistry->sections.find(std::this_thread::get_id());
  if (own == g_pRegistry->sections.end() || own->second.empty()) return;
  own->second.back().insert(stream);
}

void UnregisterOpenFile(std::FILE* stream) {
  const std::lock_guard<std::mutex> pointerLock(g_registryPointerMutex);
  if (stream == nullptr || !AdoptPublishedRegistry()) return;
  const std::lock_guard<std::mutex> lock(g_pRegistry->mutex);
  const auto own = g_pRegistry->sections.find(std::this_thread::get_id());
  if (own == g_pRegistry->sections.end()) return;
  Sections& sections = own->second;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it)
    if (it->erase(stream) != 0) return;
}

void EndAutoCloseSection() {
  std::unordered_set<std::FILE*> open;
  {
    const std::lock_guard<std::mutex> pointerLock(g_registryPointerMutex);
    if (g_pRegistry == nullptr) return;
    AutoCloseRegistry* registry = g_pRegistry;
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(registry->mutex);
      const auto own = registry->sections.find(std::this_thread::get_id());
      if (own == registry->sections.end() || own->second.empty()) return;
      // Taken out first: closing must not find the streams registered still.
      open = std::move(own->second.back());
      own->second.pop_back();
      if (own->second.empty()) registry->sections.erase(own);
      last = registry->sections.empty();
      if (last)
        for (AutoCloseRegistry** owner : registry->owners) *owner = nullptr;
    }
    if (last) {
      delete registry;
      qmos::SetProcessObject(kRegistryVariable, nullptr);
      ClearEnvironmentValue(kRegistryVariable);
    }
  }
  for (std::FILE* stream : open) qmos::CloseFile(stream);
}

}  // namespace TFileUtils
