#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/QmString.h"
#include "qmos/File.h"
#include "qmos/Module.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

const std::string kModDir = QM_TEST_MODULE_DIR;

std::u16string U(const std::string& s) { return qmos::Utf8ToUtf16(s); }

std::string FileOf(void* module) {
  std::u16string path;
  if (!qmos::ModuleFileName(module, path)) return std::string();
  return qmos::Utf16ToUtf8(path);
}

// The file of name as it would sit beside the given module.
std::string Beside(void* module, const std::string& name) {
  const std::string file = FileOf(module);
  return file.substr(0, file.rfind('/') + 1) + name;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::FILE* in = qmos::OpenFile(std::string_view(from), "rb");
  if (in == nullptr) return false;
  std::FILE* out = qmos::OpenFile(std::string_view(to), "wb");
  if (out == nullptr) {
    qmos::CloseFile(in);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (std::size_t n; (n = qmos::ReadFile(in, buffer.data(), buffer.size())) != 0;)
    ok = ok && qmos::WriteFile(out, buffer.data(), n) == n;
  qmos::CloseFile(in);
  return qmos::CloseFile(out) == 0 && ok;
}

// Copies of the test modules in a scratch directory, removed again at the
// end of the test (also folders nested deeper than the scratch directory
// itself removes).
class ModuleCopies {
 public:
  ModuleCopies() : m_scratch("hostcopies") {}
  ~ModuleCopies() {
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) qmos::RemoveFile(U(*it));
    for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it) qmos::RemoveDirectory(U(*it));
  }
  ModuleCopies(const ModuleCopies&) = delete;
  ModuleCopies& operator=(const ModuleCopies&) = delete;

  const std::string& Root() const { return m_scratch.Path(); }
  // Makes the folders of tail ("a/b/c") below the root; returns the last.
  std::string MakeDirs(const std::string& tail) {
    std::string dir = Root();
    std::size_t start = 0;
    while (start < tail.size()) {
      const std::size_t cut = tail.find('/', start);
      dir += '/';
      dir.append(tail, start, cut == std::string::npos ? std::string::npos : cut - start);
      if (qmos::MakeDirectory(U(dir)) == qmos::Status::Ok) m_dirs.push_back(dir);
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
    return dir;
  }
  // Copies testmods/<from> as <root>/<to>; returns the new path.
  std::string Copy(const std::string& from, const std::string& to) {
    const std::string target = Root() + "/" + to;
    EXPECT_TRUE(CopyFile(kModDir + "/" + from, target)) << target;
    m_files.push_back(target);
    return target;
  }
  // A symbolic link <root>/<to> to target; returns the link's path.
  std::string Link(const std::string& target, const std::string& to) {
    const std::string link = Root() + "/" + to;
    EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    m_files.push_back(link);
    return link;
  }

 private:
  ScratchDirectory m_scratch;
  std::vector<std::string> m_files;
  std::vector<std::string> m_dirs;
};

void* LoadHost(const std::string& path) {
  void* host = qmos::LoadModuleNative(path);
  EXPECT_NE(host, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  return host;
}

// The host directory is searched once per process and the modules a test
// loads stay in the process: every test starts with a fresh search and
// without the test modules, and leaves none of them loaded.
class DynamicLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    UnloadTestModules();
    ForgetHostDirectory();
  }
  void TearDown() override {
    UnloadTestModules();
    ForgetHostDirectory();
  }

  static void UnloadTestModules() {
    for (const char16_t* name : {u"R5MLIBS", u"R5MLIBSCPP", u"plainmod"}) {
      // Each round releases one reference the test took.
      for (int round = 0; round < 16; ++round) {
        void* module = qmos::FindLoadedModule(name);
        if (module == nullptr) break;
        qmos::UnloadModule(module);
      }
      EXPECT_EQ(qmos::FindLoadedModule(name), nullptr) << qmos::Utf16ToUtf8(name);
    }
  }
};

TEST_F(DynamicLibraryTest, ModulesComeFromTheHostDirectory) {
  void* host = LoadHost(kModDir + "/libR5MLIBS.so");
  EXPECT_EQ(GetLoadedModuleHandle(u"plainmod.dll"), nullptr);

  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileOf(module), Beside(host, "libplainmod.so"));
  using Fn = int (*)();
  auto answer = reinterpret_cast<Fn>(qmos::ResolveSymbol(module, "PlainModAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 7);

  // Found again under its base name, with or without extension or folder.
  for (const char16_t* name : {u"plainmod", u"plainmod.dll", u"C:\\elsewhere\\plainmod.dll"}) {
    EXPECT_EQ(GetLoadedModuleHandle(name), module);
    EXPECT_EQ(LoadDynamicLibrary(name), module);
  }
}

TEST_F(DynamicLibraryTest, WithoutHostOnlyTheSystemSearch) {
  // testmods/ is on no search path: a bare name is not found there.
  EXPECT_EQ(LoadDynamicLibrary(u"plainmod.dll"), nullptr);
  EXPECT_EQ(LoadDynamicLibrary(u"no_such_module.dll"), nullptr);
  EXPECT_EQ(LoadDynamicLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadDynamicLibrary(u""), nullptr);
  EXPECT_EQ(GetLoadedModuleHandle(nullptr), nullptr);

  // A full path still loads.
  void* module = LoadDynamicLibrary(U(kModDir + "/plainmod.dll").c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadDynamicLibrary(u"plainmod.dll"), module);

  // A module of the system's search path loads by its name.
  EXPECT_NE(LoadDynamicLibrary(u"libz.so.1"), nullptr);
}

TEST_F(DynamicLibraryTest, HostIsSearchedOnlyOnce) {
  FindHostDirectory();
  LoadHost(kModDir + "/libR5MLIBS.so");
  EXPECT_EQ(LoadDynamicLibrary(u"plainmod.dll"), nullptr);
}

TEST_F(DynamicLibraryTest, LoadedModuleIsReturnedWithoutLoading) {
  ModuleCopies copies;
  const std::string copy = copies.Copy("libplainmod.so", "libplainmod.so");
  void* early = qmos::LoadModuleNative(copy);
  ASSERT_NE(early, nullptr);
  LoadHost(kModDir + "/libR5MLIBS.so");
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  EXPECT_EQ(module, early);
  EXPECT_EQ(FileOf(module), FileOf(early));
  EXPECT_TRUE(StartsWith(FileOf(module), copies.Root())) << FileOf(module);
}

TEST_F(DynamicLibraryTest, SecondHostName) {
  ModuleCopies copies;
  const std::string host = copies.Copy("libR5MLIBS.so", "libR5MLIBSCPP.so");
  copies.Copy("libplainmod.so", "libplainmod.so");
  void* hostModule = LoadHost(host);
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileOf(module), Beside(hostModule, "libplainmod.so"));
}

TEST_F(DynamicLibraryTest, FirstHostNameWins) {
  ModuleCopies copies;
  LoadHost(copies.Copy("libR5MLIBS.so", "libR5MLIBSCPP.so"));
  copies.Copy("libplainmod.so", "libplainmod.so");
  LoadHost(kModDir + "/libR5MLIBS.so");
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(StartsWith(FileOf(module), copies.Root())) << FileOf(module);
  EXPECT_NE(FileOf(module).find("/testmods/libplainmod.so"), std::string::npos);
}

// The host library is reached through a link in another folder: its
// directory is the folder it was loaded from, where the link lies.
TEST_F(DynamicLibraryTest, HostReachedThroughALinkUsesTheLinksDirectory) {
  ModuleCopies copies;
  copies.MakeDirs("real");
  copies.MakeDirs("link");
  const std::string target = copies.Copy("libR5MLIBS.so", "real/libR5MLIBS.so");
  const std::string link = copies.Link(target, "link/libR5MLIBS.so");
  const std::string plain = copies.Copy("libplainmod.so", "link/libplainmod.so");
  void* host = LoadHost(link);
  EXPECT_EQ(FileOf(host), link);
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileOf(module), plain);
}

// Loads a host copy whose full path has exactly `length` characters, with
// plainmod beside it; returns the file of the module that
// LoadDynamicLibrary then gives ("" for none).
std::string LoadBesideHostOfLength(ModuleCopies& copies, std::size_t length) {
  const std::size_t fixed = (copies.Root() + "/libR5MLIBS.so").size();
  if (fixed + 2 > length) {
    ADD_FAILURE() << "scratch path too long for this test";
    return std::string();
  }
  std::size_t remaining = length - fixed;  // taken by "seg/seg/.../" below the root
  std::string tail;
  while (remaining > 0) {
    std::size_t seg = remaining - 1 < 200 ? remaining - 1 : 200;
    if (remaining - 1 - seg == 1) --seg;  // no empty component
    if (!tail.empty()) tail += "/";
    tail += std::string(seg, 'd');
    remaining -= seg + 1;
  }
  copies.MakeDirs(tail);
  const std::string host = copies.Copy("libR5MLIBS.so", tail + "/libR5MLIBS.so");
  copies.Copy("libplainmod.so", tail + "/libplainmod.so");
  EXPECT_EQ(host.size(), length);
  void* h = LoadHost(host);
  EXPECT_EQ(FileOf(h).size(), length) << FileOf(h);
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  return module != nullptr ? FileOf(module) : std::string();
}

TEST_F(DynamicLibraryTest, HostPathJustBelowTheLimit) {
  ModuleCopies copies;
  const std::string file = LoadBesideHostOfLength(copies, 259);
  EXPECT_TRUE(StartsWith(file, copies.Root())) << file;
}

TEST_F(DynamicLibraryTest, HostPathAtTheLimitLeavesTheDirectoryUnset) {
  ModuleCopies copies;
  EXPECT_EQ(LoadBesideHostOfLength(copies, 260), "");
}

TEST(DynamicLibraryNamesTest, FileBaseName) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
  } cases[] = {
      {u"C:\\dir\\reader.dll", u"reader"},
      {u"/opt/mods/libwstl.so", u"libwstl"},
      {u"plain", u"plain"},
      {u"a.b.c", u"a.b"},
      {u"dir/", u""},
      {nullptr, u""},
  };
  for (const Case& c : cases) {
    QmString name(u"x");
    GetFileBaseName(c.path, name);
    ASSERT_FALSE(name.IsNull());
    EXPECT_EQ(std::u16string(name.GetText()), c.name);
  }
}

}  // namespace
