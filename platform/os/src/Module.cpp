// Module loading. The naming policy is here; the dynamic loader calls are
// the few lines at the end of each function.
#include "qmos/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "OsErrorHelpers.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace qmos {
namespace {

thread_local std::u16string g_lastError;

void KeepDlError(const char* fallback) {
  const char* e = ::dlerror();
  g_lastError = Utf8ToUtf16(e != nullptr ? e : fallback);
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

bool IsSharedObjectName(const std::string& file) {
  return EndsWithNoCase(file, ".so") || file.find(".so.") != std::string::npos;
}

// Base name used to match modules: no directory, no "lib" prefix, no
// ".so..." or ".dll" extension, lower case.
std::string MatchKey(const std::string& nativePath) {
  std::string file = nativePath;
  if (auto slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
  if (auto so = file.find(".so"); so != std::string::npos &&
      (so + 3 == file.size() || file[so + 3] == '.')) {
    file.erase(so);
  } else if (EndsWithNoCase(file, ".dll")) {
    file.erase(file.size() - 4);
  }
  if (file.size() > 3 && file.compare(0, 3, "lib") == 0) file.erase(0, 3);
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return file;
}

struct FindState {
  std::string key;
  std::string found;
};

int FindCallback(struct dl_phdr_info* info, std::size_t, void* data) {
  auto* state = static_cast<FindState*>(data);
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  if (MatchKey(info->dlpi_name) == state->key) {
    state->found = info->dlpi_name;
    return 1;
  }
  return 0;
}

// name as an absolute path: a relative name is taken from the current
// directory. "." components and doubled separators go; ".." stays, and
// links are not resolved, as both depend on the links on the way.
std::string AbsolutePath(const char* name) {
  std::string path;
  if (name[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    path = cwd;
  }
  std::string_view rest(name);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    path += '/';
    path += part;
  }
  return path.empty() ? std::string("/") : path;
}

// The file a module was loaded from, as an absolute path. Links are not
// resolved, so the directory is the one the module was loaded from, not
// the one a link points to.
bool AbsoluteModulePath(const char* name, std::u16string& out) {
  if (name == nullptr || name[0] == '\0') return false;
  const std::string path = AbsolutePath(name);
  if (path.empty()) return false;
  out = Utf8ToUtf16(path);
  return true;
}

}  // namespace

std::string ToModuleFileName(std::u16string_view name) {
  std::string path = ToNativePath(name);
  std::string dir;
  std::string file = path;
  if (auto slash = path.find_last_of('/'); slash != std::string::npos) {
    dir = path.substr(0, slash + 1);
    file = path.substr(slash + 1);
  }
  if (file.empty() || IsSharedObjectName(file)) return path;
  if (EndsWithNoCase(file, ".dll")) file.erase(file.size() - 4);
  return dir + "lib" + file + ".so";
}

ModuleHandle FindLoadedModule(std::u16string_view name) {
  FindState state;
  state.key = MatchKey(ToNativePath(name));
  if (state.key.empty()) return nullptr;
  ::dl_iterate_phdr(&FindCallback, &state);
  if (state.found.empty()) return nullptr;
  void* h = ::dlopen(state.found.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return nullptr;
  // RTLD_NOLOAD adds a reference; this query must not keep one.
  ::dlclose(h);
  return h;
}

ModuleHandle LoadModuleNative(const std::string& nativePath, OsError* err) {
  if (nativePath.empty()) {
    g_lastError = u"empty module name";
    detail::Fail(err, "dlopen", EINVAL);
    return nullptr;
  }
  ::dlerror();
  // A relative path is made absolute now, so that the module's file name
  // does not depend on later changes of the current directory. A bare name
  // goes through the loader's search.
  const std::string path =
      nativePath.find('/') != std::string::npos ? AbsolutePath(nativePath.c_str()) : nativePath;
  void* h = ::dlopen(path.empty() ? nativePath.c_str() : path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    KeepDlError("cannot load module");
    detail::Fail(err, "dlopen", ENOENT);
    return nullptr;
  }
  detail::Succeed(err);
  return h;
}

ModuleHandle LoadModule(std::u16string_view pathOrName, OsError* err) {
  return LoadModuleNative(ToModuleFileName(pathOrName), err);
}

void* ResolveSymbol(ModuleHandle module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  ::dlerror();
  void* p = ::dlsym(module, name);
  if (p == nullptr) KeepDlError("symbol not found");
  return p;
}

void UnloadModule(ModuleHandle module) {
  if (module != nullptr) ::dlclose(module);
}

bool ModuleFileName(ModuleHandle module, std::u16string& out) {
  out.clear();
  if (module == nullptr) return false;
  struct link_map* map = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return false;
  return AbsoluteModulePath(map->l_name, out);
}

bool ModuleFileNameOfAddress(const void* address, std::u16string& out) {
  out.clear();
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0) return false;
  return AbsoluteModulePath(info.dli_fname, out);
}

std::u16string LastModuleError() { return g_lastError; }

}  // namespace qmos
