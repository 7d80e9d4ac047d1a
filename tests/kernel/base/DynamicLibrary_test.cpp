#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QmString.h"
#include "qmos/File.h"
#include "qmos/Module.h"
#include "qmos/Text.h"

// Each test runs in its own process: the host directory is searched once
// per process, so every test starts with a fresh search.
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

// A directory of copied modules below the build tree, removed again at the
// end of the test.
class ModuleCopies {
 public:
  // tail: the path below the test's own directory ("" for none).
  explicit ModuleCopies(const std::string& tail = "") {
    const std::string build = kModDir.substr(0, kModDir.find_last_of('/'));
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = build + "/hostcopies_" + test;
    Make(dir_);
    std::size_t start = 0;
    while (start < tail.size()) {
      const std::size_t cut = tail.find('/', start);
      dir_ += '/';
      dir_.append(tail, start, cut == std::string::npos ? std::string::npos : cut - start);
      Make(dir_);
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
  }
  ~ModuleCopies() {
    for (const std::string& f : files_) qmos::RemoveFile(U(f));
    for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) qmos::RemoveDirectory(U(*it));
  }
  // Copies testmods/<from> as <dir>/<to>; returns the new path.
  std::string Copy(const std::string& from, const std::string& to) {
    const std::string target = dir_ + "/" + to;
    EXPECT_TRUE(CopyFile(kModDir + "/" + from, target)) << target;
    files_.push_back(target);
    return target;
  }
  const std::string& Dir() const { return dir_; }

 private:
  void Make(const std::string& d) {
    if (qmos::MakeDirectory(U(d)) == qmos::Status::Ok) dirs_.push_back(d);
  }
  std::string dir_;
  std::vector<std::string> files_;
  std::vector<std::string> dirs_;
};

void* LoadHost(const std::string& path) {
  void* host = qmos::LoadModuleNative(path);
  EXPECT_NE(host, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  return host;
}

TEST(DynamicLibraryTest, ModulesComeFromTheHostDirectory) {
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

TEST(DynamicLibraryTest, WithoutHostOnlyTheSystemSearch) {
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

TEST(DynamicLibraryTest, HostIsSearchedOnlyOnce) {
  FindHostDirectory();
  LoadHost(kModDir + "/libR5MLIBS.so");
  EXPECT_EQ(LoadDynamicLibrary(u"plainmod.dll"), nullptr);
}

TEST(DynamicLibraryTest, LoadedModuleIsReturnedWithoutLoading) {
  ModuleCopies copies;
  const std::string copy = copies.Copy("libplainmod.so", "libplainmod.so");
  void* early = qmos::LoadModuleNative(copy);
  ASSERT_NE(early, nullptr);
  LoadHost(kModDir + "/libR5MLIBS.so");
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  EXPECT_EQ(module, early);
  EXPECT_EQ(FileOf(module), FileOf(early));
  EXPECT_NE(FileOf(module).find("/hostcopies_"), std::string::npos);
}

TEST(DynamicLibraryTest, SecondHostName) {
  ModuleCopies copies;
  const std::string host = copies.Copy("libR5MLIBS.so", "libR5MLIBSCPP.so");
  copies.Copy("libplainmod.so", "libplainmod.so");
  void* hostModule = LoadHost(host);
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileOf(module), Beside(hostModule, "libplainmod.so"));
}

TEST(DynamicLibraryTest, FirstHostNameWins) {
  ModuleCopies copies;
  LoadHost(copies.Copy("libR5MLIBS.so", "libR5MLIBSCPP.so"));
  copies.Copy("libplainmod.so", "libplainmod.so");
  LoadHost(kModDir + "/libR5MLIBS.so");
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FileOf(module).find("/hostcopies_"), std::string::npos) << FileOf(module);
  EXPECT_NE(FileOf(module).find("/testmods/libplainmod.so"), std::string::npos);
}

// Loads a host copy whose full path has exactly `length` characters, with
// plainmod beside it; returns the file of the module that
// LoadDynamicLibrary then gives ("" for none).
std::string LoadBesideHostOfLength(std::size_t length) {
  const std::string build = kModDir.substr(0, kModDir.find_last_of('/'));
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::size_t fixed = (build + "/hostcopies_" + test + "/libR5MLIBS.so").size();
  if (fixed + 2 > length) {
    ADD_FAILURE() << "build tree path too long for this test";
    return std::string();
  }
  std::size_t remaining = length - fixed;  // taken by "seg/seg/.../" below the test folder
  std::string tail;
  while (remaining > 0) {
    std::size_t seg = remaining - 1 < 200 ? remaining - 1 : 200;
    if (remaining - 1 - seg == 1) --seg;  // no empty component
    if (!tail.empty()) tail += "/";
    tail += std::string(seg, 'd');
    remaining -= seg + 1;
  }
  auto* copies = new ModuleCopies(tail);
  const std::string host = copies->Copy("libR5MLIBS.so", "libR5MLIBS.so");
  copies->Copy("libplainmod.so", "libplainmod.so");
  EXPECT_EQ(host.size(), length);
  void* h = LoadHost(host);
  EXPECT_EQ(FileOf(h).size(), length) << FileOf(h);
  void* module = LoadDynamicLibrary(u"plainmod.dll");
  const std::string file = module != nullptr ? FileOf(module) : std::string();
  delete copies;
  return file;
}

TEST(DynamicLibraryTest, HostPathJustBelowTheLimit) {
  const std::string file = LoadBesideHostOfLength(259);
  EXPECT_NE(file.find("/hostcopies_"), std::string::npos) << file;
}

TEST(DynamicLibraryTest, HostPathAtTheLimitLeavesTheDirectoryUnset) {
  EXPECT_EQ(LoadBesideHostOfLength(260), "");
}

TEST(DynamicLibraryTest, FileBaseName) {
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
