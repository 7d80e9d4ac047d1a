/*
 * Checks the process-wide settings of the swap store and the files made under them. The threshold
 * decides when virtual memory counts as low; the cache directory is made once, on first request or
 * when a base directory is set, and stays fixed until the settings are released or reset. File
 * names are built from that directory, an optional prefix, the context's address and the first
 * free number, so without a directory there is no name and no file. Because all of this state
 * outlives a test, each one starts with a reset and works in a scratch directory where it needs
 * files.
 */
#include "core/QmSwapSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "core/QmSwapFile.h"
#include "qmos/Clock.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Hooks.h"
#include "qmos/SecureFile.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"
#include "topology/QmTopoContext.h"

namespace {

// Must give the same name as the store itself, because the tests use it to find the directory or
// to occupy its place beforehand.
std::string CacheName() { return "R5MRCache" + std::to_string(qmos::ProcessId()); }

// Failure messages may have to print a directory that is null, so null gets a visible text here
// and is not converted.
std::string Narrow(const char16_t* text) { return text != nullptr ? qmos::Utf16ToUtf8(text) : "<null>"; }

// Every test starts from the initial settings and leaves no directory; the
// temporary directory of the process is given back as it was.
class SwapSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedTemporary = qmos::GetEnv("TMPDIR");
    ResetSwapSettings();
  }
  void TearDown() override {
    ResetSwapSettings();
    if (m_savedTemporary.has_value()) {
      EXPECT_EQ(qmos::SetEnv("TMPDIR", m_savedTemporary->c_str()), qmos::Status::Ok);
    } else {
      EXPECT_EQ(qmos::UnsetEnv("TMPDIR"), qmos::Status::Ok);
    }
  }

 private:
  // Empty means that TMPDIR was not set at all, which differs from set to an empty text; TearDown
  // then removes the variable again.
  std::optional<std::string> m_savedTemporary;
};

// Values other than the initial ones are set in between, so the second pair of checks shows that
// the reset really restores -1 and 50.
TEST_F(SwapSettingsTest, StartsDisabledWithMinimumSize50AndNoDirectory) {
  EXPECT_EQ(GetSwapMemoryThreshold(), -1);
  EXPECT_EQ(GetSwapMinimumSize(), 50);
  EXPECT_TRUE(GetSwapSettings().m_sCacheDirectory.IsNull());
  EXPECT_TRUE(GetSwapSettings().m_sFilePrefix.IsNull());
  SetSwapMemoryThreshold(70);
  SetSwapMinimumSize(3);
  EXPECT_EQ(GetSwapMemoryThreshold(), 70);
  EXPECT_EQ(GetSwapMinimumSize(), 3);
  ResetSwapSettings();
  EXPECT_EQ(GetSwapMemoryThreshold(), -1);
  EXPECT_EQ(GetSwapMinimumSize(), 50);
}

struct MemoryCase {
  int32_t threshold;
  bool aggressive;
  uint64_t availableVirtualPercent;
  bool low;
};

// The hook is the address of a function without parameters, so the table's value has to reach it
// through a variable at namespace scope.
uint64_t g_availableVirtual = 0;
// Virtual memory totals 100, so the free amount is also its percentage. Physical memory stays at a
// quarter free in every row, which shows that it does not influence the answer.
qmos::MemoryStatus FakeMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = 1000;
  s.availablePhysical = 250;
  s.totalVirtual = 100;
  s.availableVirtual = g_availableVirtual;
  return s;
}

TEST_F(SwapSettingsTest, VirtualMemoryIsLowWhenTheFreeShareIsAtMostTheRestOfTheThreshold) {
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.memoryStatus = &FakeMemory;
  qmos::ScopedHooks scoped(hooks);
  // Low means free percent <= 100 - threshold. The aggressive mode first raises a threshold below
  // 100 by three quarters of what is missing to 100: 60 becomes 90, so 10 percent free is still
  // low and 35 is not. Only -1 disables the check; INT32_MIN is an ordinary, very low threshold,
  // and since 100 minus it does not fit in 32 bits, the row also covers the width of the
  // arithmetic.
  const MemoryCase cases[] = {
      {-1, false, 0, false},   // disabled
      {60, false, 35, true},   // 35 <= 40
      {60, true, 35, false},   // threshold 60 + 40 * 3 / 4 = 90: 35 > 10
      {60, false, 40, true},   // at the limit
      {60, false, 41, false},
      {60, true, 10, true},
      {99, true, 1, true},     // 99 + 1 * 3 / 4 = 99 (integer arithmetic)
      {100, true, 0, true},    // 100 and above stay as they are
      {100, false, 1, false},
      {0, false, 100, true},   // threshold 0: always low
      {INT32_MIN, true, 0, true},
  };
  for (const MemoryCase& c : cases) {
    SetSwapMemoryThreshold(c.threshold);
    g_availableVirtual = c.availableVirtualPercent;
    // -1 cannot be a ratio, so the checks below show that both outputs were written. With the
    // store disabled they are not looked at.
    double physical = -1, virtualRatio = -1;
    EXPECT_EQ(IsVirtualMemoryLow(c.aggressive, &physical, &virtualRatio), c.low)
        << c.threshold << (c.aggressive ? " aggressive " : " ") << c.availableVirtualPercent;
    if (c.threshold != -1) {
      EXPECT_DOUBLE_EQ(physical, 0.25);
      EXPECT_DOUBLE_EQ(virtualRatio, c.availableVirtualPercent / 100.0);
    }
  }
}

TEST_F(SwapSettingsTest, CacheDirectoryIsMadePrivateUnderTheTemporaryDirectoryAndRemoved) {
  ScratchDirectory scratch("swapdir");
  // Has to be set before the directory is first requested, because the path is decided then and
  // kept.
  ASSERT_EQ(qmos::SetEnv("TMPDIR", scratch.Path().c_str()), qmos::Status::Ok);
  const std::string expected = scratch.Path() + "/" + CacheName();
  const char16_t* dir = GetSwapCacheDirectory();
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(qmos::ToNativePath(dir), expected);
  struct stat st {};
  // lstat does not follow links, so the type seen is that of the name itself.
  ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Compares pointers, not texts: the second request returns the stored path and makes nothing
  // new.
  EXPECT_EQ(GetSwapCacheDirectory(), dir);  // made once
  // A base directory given later changes nothing.
  EXPECT_EQ(SetSwapBaseDirectory(u"/somewhere/else"), dir);

  ReleaseSwapSettings();
  // The directory was empty, so the release removes it from disk as well as from the settings.
  EXPECT_NE(::lstat(expected.c_str(), &st), 0);
  EXPECT_TRUE(GetSwapSettings().m_sCacheDirectory.IsNull());
}

TEST_F(SwapSettingsTest, ReleaseKeepsADirectoryThatStillHoldsFiles) {
  ScratchDirectory scratch("swapkeep");
  const char16_t* dir = SetSwapBaseDirectory(scratch.WidePath().c_str());
  ASSERT_NE(dir, nullptr);
  // Copied before the release, which clears the setting that the path came from.
  const std::string native = qmos::ToNativePath(dir);
  ASSERT_TRUE(scratch.WriteFile(CacheName() + "/left.pmp", "x"));
  ReleaseSwapSettings();
  struct stat st {};
  EXPECT_EQ(::lstat(native.c_str(), &st), 0);
  // The store forgets the directory even when it cannot remove it, so a later request starts
  // afresh while the file inside survives.
  EXPECT_TRUE(GetSwapSettings().m_sCacheDirectory.IsNull());
}

// What already holds the name "R5MRCache<pid>" decides whether the store
// gets a directory: only one that is ours is reused.
TEST_F(SwapSettingsTest, ExistingNameIsReusedOnlyWhenItIsOurPrivateDirectory) {
  struct Case {
    const char* what;
    bool reused;
  };
  const Case cases[] = {
      {"own directory 0700", true},
      {"own directory 0755", false},
      {"link to own directory 0700", false},
      {"regular file", false},
      {"dangling link", false},
  };
  // Every round points TMPDIR at its own scratch directory, so the starting value is kept here and
  // set again at the top of each round.
  const std::string temporary = qmos::Utf16ToUtf8(qmos::TempDirectory());
  for (const Case& c : cases) {
    // Without the reset the directory accepted in an earlier round would simply be returned, and
    // the later cases would test nothing.
    ResetSwapSettings();
    ASSERT_EQ(qmos::SetEnv("TMPDIR", temporary.c_str()), qmos::Status::Ok);
    ScratchDirectory scratch("swaprule");
    ASSERT_FALSE(scratch.Path().empty());
    // The temporary directory, where the store looks when the base gives
    // none, is the same one.
    ASSERT_EQ(qmos::SetEnv("TMPDIR", scratch.Path().c_str()), qmos::Status::Ok);
    const std::string name = scratch.File(CacheName());
    const std::string what = c.what;
    if (what == "own directory 0700" || what == "own directory 0755") {
      ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
      // mkdir applies the process's umask to the mode, so chmod sets the exact permissions. The
      // two cases differ only in what group and others may do.
      ASSERT_EQ(::chmod(name.c_str(), what == "own directory 0700" ? 0700 : 0755), 0);
    } else if (what == "link to own directory 0700") {
      const std::string real = scratch.File("real");
      ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
      // The target would be accepted under its own name; it is refused here solely because a link
      // leads to it.
      ASSERT_EQ(::symlink(real.c_str(), name.c_str()), 0);
    } else if (what == "regular file") {
      ASSERT_TRUE(scratch.WriteFile(CacheName(), "x"));
    } else {
      ASSERT_EQ(::symlink(scratch.File("nowhere").c_str(), name.c_str()), 0);
    }
    const char16_t* dir = SetSwapBaseDirectory(scratch.WidePath().c_str());
    if (c.reused) {
      ASSERT_NE(dir, nullptr) << c.what;
      EXPECT_EQ(qmos::ToNativePath(dir), name);
    } else {
      EXPECT_EQ(dir, nullptr) << c.what << ": " << Narrow(dir);
      // Without directory no swap file can be named.
      char16_t out[kSwapFileNameCapacity];
      // Only the numeric address matters for a name, so no real context is needed to see the
      // refusal.
      QmTopoContext* context = reinterpret_cast<QmTopoContext*>(0x1000);
      EXPECT_EQ(MakeSwapFileName(context, u"pmp", out, 0), -1) << c.what;
      // On failure the buffer holds an empty text, not a partial path.
      EXPECT_EQ(out[0], 0);
      struct stat st {};
      // stat follows links, so this would find a directory created through the dangling link.
      EXPECT_NE(::stat(scratch.File("nowhere").c_str(), &st), 0) << "nothing made behind a link";
    }
  }
}

// A missing base directory is refused and not created, just like a null or empty one.
TEST_F(SwapSettingsTest, NoBaseDirectoryGivesNoDirectory) {
  EXPECT_EQ(SetSwapBaseDirectory(nullptr), nullptr);
  EXPECT_EQ(SetSwapBaseDirectory(u""), nullptr);
  EXPECT_EQ(SetSwapBaseDirectory(u"/no/such/base/dir"), nullptr);
}

TEST_F(SwapSettingsTest, FileNamesCarryPrefixAddressAndTheFirstFreeNumber) {
  ScratchDirectory scratch("swapnames");
  const char16_t* dir = SetSwapBaseDirectory(scratch.WidePath().c_str());
  ASSERT_NE(dir, nullptr);
  // Both contexts live at the same time, so their addresses, and with them their file names, are
  // certain to differ.
  QmTopoContext first;
  QmTopoContext second;
  char16_t out[kSwapFileNameCapacity];

  const std::u16string plain = qmos::FormatU16String(u"%s\\%p_0.pmp", dir, static_cast<const void*>(&first));
  // The return value is the number used in the name. Naming creates no file, so asking again gives
  // 0 again until a file of that name exists.
  EXPECT_EQ(MakeSwapFileName(&first, u"pmp", out), 0);
  EXPECT_EQ(std::u16string(out), plain);

  SetSwapFilePrefix(u"P");
  for (QmTopoContext* context : {&first, &second}) {
    const std::u16string expected =
        qmos::FormatU16String(u"%s\\P_%p_0.pmp", dir, static_cast<const void*>(context));
    EXPECT_EQ(MakeSwapFileName(context, u"pmp", out), 0);
    EXPECT_EQ(std::u16string(out), expected);
    // 16 upper-case hex digits, no "0x".
    EXPECT_EQ(expected.find(u"0x"), std::u16string::npos);
  }

  // A second file for the same address takes the next number.
  QmString path;
  std::FILE* f = CreateNewSwapFile(&first, u"pmp", path);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Number 0 is now taken on disk, so the search moves on to 1. The last argument of the next call
  // sets where the search starts: from 5 it gives 5, although 1 is free.
  EXPECT_EQ(MakeSwapFileName(&first, u"pmp", out), 1);
  EXPECT_EQ(std::u16string(out),
            qmos::FormatU16String(u"%s\\P_%p_1.pmp", dir, static_cast<const void*>(&first)));
  EXPECT_EQ(MakeSwapFileName(&first, u"pmp", out, 5), 5);

  SetSwapFilePrefix(nullptr);
  // Back without prefix, number 0 is free again, because the file made above carries the prefix
  // and so has another name.
  EXPECT_EQ(MakeSwapFileName(&first, u"pmp", out), 0);
  EXPECT_EQ(std::u16string(out), plain);
}

TEST_F(SwapSettingsTest, NamesThatDoNotFitAreRefused) {
  ScratchDirectory scratch("swaplong");
  ASSERT_NE(SetSwapBaseDirectory(scratch.WidePath().c_str()), nullptr);
  // With 600 characters of prefix the name does not fit the buffer. The result must be a refusal
  // and not a shortened name, which could lose the address and number that make it unique.
  const std::u16string longPrefix(600, u'x');
  SetSwapFilePrefix(longPrefix.c_str());
  QmTopoContext context;
  char16_t out[kSwapFileNameCapacity];
  EXPECT_EQ(MakeSwapFileName(&context, u"pmp", out), -1);
  EXPECT_EQ(out[0], 0);
  QmString path;
  EXPECT_EQ(CreateNewSwapFile(&context, u"pmp", path), nullptr);
  // A failed creation leaves the caller's path null, so nobody can mistake it for a usable file.
  EXPECT_TRUE(path.IsNull());
}

TEST_F(SwapSettingsTest, NewSwapFilesNeverReplaceExistingFiles) {
  ScratchDirectory scratch("swapexcl");
  ASSERT_NE(SetSwapBaseDirectory(scratch.WidePath().c_str()), nullptr);
  QmTopoContext context;
  char16_t taken[kSwapFileNameCapacity];
  ASSERT_EQ(MakeSwapFileName(&context, u"pmp", taken), 0);
  const std::string takenNative = qmos::ToNativePath(taken);
  {
    // Created with plain fopen, outside the store, to play someone else taking the name between
    // choosing and creating.
    std::FILE* f = std::fopen(takenNative.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("keep", f);
    std::fclose(f);
  }
  // A name taken after it was chosen: exclusive creation refuses it and
  // leaves the file alone.
  EXPECT_EQ(CreateSwapFile(taken), nullptr);
  EXPECT_EQ(ScratchDirectory::ReadFile(takenNative), "keep");

  QmString path;
  std::FILE* f = CreateNewSwapFile(&context, u"pmp", path);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite("abcdef", 1, 6, f), 6u);
  std::fclose(f);
  // CreateNewSwapFile skips the taken name by itself and reports the one it used, so callers must
  // go on with that path.
  EXPECT_NE(path.Compare(taken), 0);
  EXPECT_EQ(ScratchDirectory::ReadFile(takenNative), "keep");
  // The size is read after fclose, when the six buffered bytes have surely been handed to the
  // file.
  EXPECT_EQ(GetSwapFileSize(path.GetText()), 6u);

  qmos::PathOwnership info;
  ASSERT_EQ(qmos::InspectPath(path.GetText(), info), qmos::Status::Ok);
  // Swap files may be read and written by their owner only, in line with the 0700 of their
  // directory.
  EXPECT_EQ(info.permissions, 0600u);

  // Reopening keeps the content.
  f = OpenSwapFile(path.GetText());
  ASSERT_NE(f, nullptr);
  // Eight zeroed bytes for six characters leave a terminator in place for the string comparison.
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, 6, f), 6u);
  EXPECT_EQ(std::string(buf), "abcdef");
  std::fclose(f);

  // Null and missing paths give a null file and size 0. Opening therefore never creates a file,
  // unlike the creating functions.
  EXPECT_EQ(OpenSwapFile(nullptr), nullptr);
  EXPECT_EQ(GetSwapFileSize(nullptr), 0u);
  EXPECT_EQ(GetSwapFileSize(u"/no/such/file.pmp"), 0u);
  EXPECT_EQ(OpenSwapFile(u"/no/such/file.pmp"), nullptr);
  // Remove the files so that the directory can go.
  qmos::RemoveFile(path.GetText());
  qmos::RemoveFile(taken);
}

}  // namespace
