#include "base/DynamicLibrary.h"

#include <mutex>
#include <string>

#include "base/QmString.h"
#include "base/SplitPath.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

namespace {

// Paths of modules are limited to 260 characters, terminator included.
constexpr std::size_t kMaxModulePath = 260;

std::mutex g_hostSearch;
bool g_hostSearched = false;
bool g_hostFound = false;
char16_t g_hostDirectory[kMaxModulePath] = {};

void SearchHostDirectory() {
  for (const char16_t* host : {u"R5MLIBS.dll", u"R5MLIBSCPP.dll"}) {
    void* module = qmos::FindLoadedModule(host);
    if (module == nullptr) continue;
    std::u16string path;
    if (!qmos::ModuleFileName(module, path) || path.size() >= kMaxModulePath) return;
    const std::size_t cut = path.find_last_of(u"/\\");
    if (cut == std::u16string::npos) return;
    path.resize(cut + 1);
    path.copy(g_hostDirectory, path.size());
    g_hostDirectory[path.size()] = 0;
    g_hostFound = true;
    return;
  }
}

}  // namespace

void FindHostDirectory() {
  std::lock_guard<std::mutex> lock(g_hostSearch);
  if (g_hostSearched) return;
  SearchHostDirectory();
  g_hostSearched = true;
}

void ForgetHostDirectory() {
  std::lock_guard<std::mutex> lock(g_hostSearch);
  g_hostSearched = false;
  g_hostFound = false;
  g_hostDirectory[0] = 0;
}

void GetFileBaseName(const char16_t* path, QmString& name) {
  QmString directory;
  QmString extension;
  SplitPath(path, directory, name, extension);
}

void* GetLoadedModuleHandle(const char16_t* fileName) {
  FindHostDirectory();
  QmString base;
  GetFileBaseName(fileName, base);
  if (base.IsEmpty()) return nullptr;
  return qmos::FindLoadedModule(base.GetText());
}

void* LoadDynamicLibrary(const char16_t* fileName) {
  if (fileName == nullptr || fileName[0] == 0) return nullptr;
  if (void* module = LoadHostModule(fileName)) return module;
  // The loader's own search. The module's dependencies are searched in its
  // own directory through the RUNPATH it carries, so the altered and the
  // plain search of the original platform are the same call here.
  return qmos::LoadModule(fileName);
}

void* LoadHostModule(const char16_t* fileName) {
  if (fileName == nullptr || fileName[0] == 0) return nullptr;
  if (void* loaded = GetLoadedModuleHandle(fileName)) return loaded;
  if (!g_hostFound) return nullptr;
  // A joined path that does not fit the limit is not tried at all: cut
  // short, it would name some other file.
  const std::size_t dirLength = qmos::U16Len(g_hostDirectory);
  const std::size_t nameLength = qmos::U16Len(fileName);
  if (dirLength + nameLength >= kMaxModulePath) return nullptr;
  char16_t joined[kMaxModulePath];
  qmos::U16NCpy(joined, g_hostDirectory, kMaxModulePath);
  qmos::U16NCat(joined, fileName, kMaxModulePath - 1 - dirLength);
  return qmos::LoadModule(joined);
}
