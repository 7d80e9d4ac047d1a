/*
 * Checks two classes driven by an environment variable: a switch that is on when the value is not
 * empty, and a dump directory that looks for a place where files can be made. The directory class
 * tries the variable's value, then TEMP, TMPDIR and /tmp, and ends its result with one slash. The
 * environment is shared by the whole process, so each test first puts a ScopedEnv on every
 * variable it changes. Both objects are built after the variables are set, as a switch keeps what
 * it read when built.
 */
#include "base/TEnvSwitch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/TEnvDumpDirectory.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "support/ScratchDirectory.h"

namespace {

constexpr char kName[] = "QM_TEST_DUMP_SWITCH";

TEST(TEnvSwitchTest, SetWhenTheValueIsNotEmpty) {
  const qmos::ScopedEnv savedSwitch(kName);
  struct Case {
    const char* value;  // null: unset
    // Only emptiness counts, not meaning: "0" turns the switch on, and an empty value acts like an
    // unset variable.
    bool set;
  } cases[] = {{nullptr, false}, {"", false}, {"0", true}, {"yes", true}};
  for (const Case& c : cases) {
    if (c.value != nullptr)
      qmos::SetEnv(kName, c.value);
    else
      qmos::UnsetEnv(kName);
    const TEnvSwitch s(kName);
    EXPECT_EQ(s.IsSet(), c.set) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(s.GetName(), kName);
    EXPECT_EQ(s.GetValue(), c.value ? c.value : "");
  }
  // Read once: a later change does not reach a built switch.
  qmos::SetEnv(kName, "on");
  const TEnvSwitch s(kName);
  qmos::UnsetEnv(kName);
  EXPECT_TRUE(s.IsSet());
  EXPECT_EQ(g_UnitTestsSwitch.GetName(), "ZRVQ_UNIT_TESTS");
}

TEST(TEnvDumpDirectoryTest, UsesTheValueWhenWritable) {
  const qmos::ScopedEnv savedSwitch(kName);
  ScratchDirectory dir("dump");
  // The three spellings must give one result: a slash is added if missing, not doubled, and a
  // closing backslash is turned into a slash.
  for (const std::string& value : {dir.Path(), dir.Path() + "/", dir.Path() + "\\"}) {
    qmos::SetEnv(kName, value.c_str());
    const TEnvDumpDirectory d(kName);
    EXPECT_TRUE(d.IsSet()) << value;
    EXPECT_EQ(d.GetDirectory(), dir.Path() + "/") << value;
  }
  // The probe file is gone again.
  std::vector<qmos::DirEntry> entries;
  // A directory of the test's own is needed here, since any entry found counts as a leftover.
  ASSERT_EQ(qmos::ListDirectory(dir.WidePath(), entries), qmos::Status::Ok);
  EXPECT_TRUE(entries.empty());
}

TEST(TEnvDumpDirectoryTest, FallsBackToTempThenTmpdirThenTmp) {
  const qmos::ScopedEnv savedSwitch(kName);
  const qmos::ScopedEnv savedTemp("TEMP");
  const qmos::ScopedEnv savedTmpdir("TMPDIR");
  ScratchDirectory temp("dumptemp");
  ScratchDirectory tmpdir("dumptmpdir");
  ASSERT_TRUE(temp.WriteFile("plain_file", "x"));
  const std::string missing = temp.File("does_not_exist");
  // An existing path that is no directory, to show that existence alone is not enough.
  const std::string notADirectory = temp.File("plain_file");

  qmos::SetEnv(kName, missing.c_str());
  qmos::SetEnv("TEMP", temp.Path().c_str());
  qmos::SetEnv("TMPDIR", tmpdir.Path().c_str());
  // TMPDIR is usable too at this point, so the result shows that TEMP is tried first.
  EXPECT_EQ(TEnvDumpDirectory(kName).GetDirectory(), temp.Path() + "/");
  // A directory where no file can be made, whoever runs the test.
  qmos::FileInfo proc;
  if (qmos::StatPath(std::string_view("/proc"), proc) == qmos::Status::Ok && proc.isDirectory) {
    qmos::SetEnv(kName, "/proc");
    EXPECT_EQ(TEnvDumpDirectory(kName).GetDirectory(), temp.Path() + "/");
  }

  qmos::SetEnv(kName, notADirectory.c_str());
  qmos::SetEnv("TEMP", missing.c_str());
  // Now the value names a plain file and TEMP a missing directory, which leaves TMPDIR.
  EXPECT_EQ(TEnvDumpDirectory(kName).GetDirectory(), tmpdir.Path() + "/");

  qmos::UnsetEnv("TEMP");
  qmos::SetEnv("TMPDIR", missing.c_str());
  // The value is still the plain file, TEMP is unset and TMPDIR is missing, so only /tmp remains.
  const TEnvDumpDirectory last(kName);
  EXPECT_TRUE(last.IsSet());
  EXPECT_EQ(last.GetDirectory(), "/tmp/");

  qmos::UnsetEnv(kName);
  // The fallbacks serve only a variable that is set. Without it the directory stays empty,
  // although /tmp could be used.
  const TEnvDumpDirectory unset(kName);
  EXPECT_FALSE(unset.IsSet());
  EXPECT_EQ(unset.GetDirectory(), "");
}

TEST(TEnvDumpDirectoryTest, FilesInTheDirectory) {
  const qmos::ScopedEnv savedSwitch(kName);
  ScratchDirectory dir("dumpfiles");
  // Without a directory the files would go to the current one.
  ASSERT_FALSE(dir.Path().empty());
  qmos::SetEnv(kName, dir.Path().c_str());
  const TEnvDumpDirectory d(kName);
  ASSERT_EQ(d.GetDirectory(), dir.Path() + "/");
  EXPECT_FALSE(d.FileExists("polygons.txt"));
  // The second pass opens the same file again and must add to it; a mode that truncates would
  // leave only "second". Closing in each pass gets the first line to the file before it is
  // reopened.
  for (const char* line : {"first\n", "second\n"}) {
    std::FILE* f = d.OpenFile("polygons.txt");
    ASSERT_NE(f, nullptr);
    std::fputs(line, f);
    qmos::CloseFile(f);
  }
  EXPECT_TRUE(d.FileExists("polygons.txt"));
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("polygons.txt")), "first\nsecond\n");
  // A null name opens nothing and counts as not existing.
  EXPECT_EQ(d.OpenFile(nullptr), nullptr);
  EXPECT_FALSE(d.FileExists(nullptr));
}

}  // namespace
