/*
 * Checks loading of shared libraries through names written in the Windows or the Linux manner: how
 * a name maps to a file, how symbols and loaded modules are found, and which path a module
 * reports. The tests share one probe library, and two of them begin by requiring that it is not
 * loaded. Each test that loads it must therefore unload it again, as the loader's state belongs to
 * the whole process.
 */
#include "qmos/Module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "qmos/File.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

const std::string kModDir = QM_TEST_MODULE_DIR;

// A .dll ending is dropped in either case and lib and .so are added, while the rest of the name
// keeps its case. Names that already carry .so, even with a version after it, pass unchanged, as
// does a path with no file name.
TEST(ModuleTest, FileNameMapping) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"catcorvel", "libcatcorvel.so"},
      {u"catcorvel.dll", "libcatcorvel.so"},
      {u"CATCORVEL.DLL", "libCATCORVEL.so"},
      {u"C:\\mods\\wstl.dll", "C:/mods/libwstl.so"},
      {u"/opt/x/libfoo.so", "/opt/x/libfoo.so"},
      {u"libfoo.so.1", "libfoo.so.1"},
      {u"dir/", "dir/"},
  };
  for (const Case& c : cases) EXPECT_EQ(qmos::ToModuleFileName(c.in), c.out) << qmos::Utf16ToUtf8(c.in);
}

TEST(ModuleTest, LoadResolveAndFindByBaseName) {
  EXPECT_EQ(qmos::FindLoadedModule(u"osprobe.dll"), nullptr);
  const std::u16string path = qmos::Utf8ToUtf16(kModDir + "/osprobe");
  qmos::OsError err;
  qmos::ModuleHandle h = qmos::LoadModule(path, &err);
  ASSERT_NE(h, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  EXPECT_EQ(err.status, qmos::Status::Ok);

  using Fn = int (*)();
  auto fn = reinterpret_cast<Fn>(qmos::ResolveSymbol(h, "OsProbeAnswer"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(qmos::ResolveSymbol(h, "NoSuchEntry"), nullptr);
  // The failed lookup must leave a text behind, although the load before it succeeded.
  EXPECT_FALSE(qmos::LastModuleError().empty());

  // Found with and without extension, whatever the case.
  EXPECT_EQ(qmos::FindLoadedModule(u"osprobe"), h);
  EXPECT_EQ(qmos::FindLoadedModule(u"OSPROBE.dll"), h);
  EXPECT_EQ(qmos::FindLoadedModule(u"libosprobe.so"), h);

  std::u16string file;
  ASSERT_TRUE(qmos::ModuleFileName(h, file));
  EXPECT_NE(qmos::Utf16ToUtf8(file).find("/testmods/libosprobe.so"), std::string::npos);

  // The lookup took no reference: one unload releases the module.
  qmos::UnloadModule(h);
}

// A module's file name is the path it was loaded by, made absolute: a link
// is not resolved to its target, so its folder is the folder the module
// was loaded from.
TEST(ModuleTest, FileNameKeepsTheLoadingPath) {
  ScratchDirectory dir("modlink");
  const std::string link = dir.File("libosprobe.so");
  ASSERT_EQ(::symlink((kModDir + "/libosprobe.so").c_str(), link.c_str()), 0);
  // The loader recognises a file it already holds even under another path, so a copy left loaded
  // would come back with its earlier name and defeat the check.
  ASSERT_EQ(qmos::FindLoadedModule(u"osprobe"), nullptr);
  std::u16string file;

  qmos::ModuleHandle h = qmos::LoadModuleNative(link);
  ASSERT_NE(h, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  ASSERT_TRUE(qmos::ModuleFileName(h, file));
  EXPECT_EQ(qmos::Utf16ToUtf8(file), link);
  qmos::UnloadModule(h);

  // A relative path is taken from the current directory.
  const std::string saved = qmos::CurrentDirectory();
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  // The expected folder is read back after the change, because the system may report it
  // differently from the path given to chdir, for instance with links resolved.
  const std::string here = qmos::CurrentDirectory();
  h = qmos::LoadModuleNative(".//./libosprobe.so");
  // Restored before the handle is asserted: a failed ASSERT leaves the function, and later tests
  // would run in the scratch folder.
  EXPECT_EQ(::chdir(saved.c_str()), 0);
  ASSERT_NE(h, nullptr) << qmos::Utf16ToUtf8(qmos::LastModuleError());
  // The current directory has changed back by now, so the relative path must have been made
  // absolute against the folder in force at loading.
  ASSERT_TRUE(qmos::ModuleFileName(h, file));
  EXPECT_EQ(qmos::Utf16ToUtf8(file), here + "/libosprobe.so");
  qmos::UnloadModule(h);
  EXPECT_EQ(qmos::FindLoadedModule(u"osprobe"), nullptr);
}

TEST(ModuleTest, MissingModuleReportsTheSystemText) {
  qmos::OsError err;
  EXPECT_EQ(qmos::LoadModule(u"no_such_module_anywhere", &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::NotFound);
  // The message names the mapped file, not the name passed in.
  EXPECT_NE(qmos::Utf16ToUtf8(qmos::LastModuleError()).find("libno_such_module_anywhere.so"),
            std::string::npos);
  // Degenerate input fails quietly: an empty name loads nothing, a null handle resolves nothing,
  // and unloading null is accepted.
  EXPECT_EQ(qmos::LoadModule(u"", &err), nullptr);
  EXPECT_EQ(qmos::ResolveSymbol(nullptr, "x"), nullptr);
  qmos::UnloadModule(nullptr);
}

TEST(ModuleTest, FileNameOfAnAddressInsideTheOsLayer) {
  std::u16string file;
  ASSERT_TRUE(qmos::ModuleFileNameOfAddress(reinterpret_cast<const void*>(&qmos::LoadModule), file));
  EXPECT_NE(qmos::Utf16ToUtf8(file).find("libQmOs.so"), std::string::npos);
}

}  // namespace
