/*
 * Checks file helpers that guard against names already taken, symbolic links and loose
 * permissions. The tests set up directories, files and links with plain system calls, then ask the
 * qmos functions to create, open or judge them. Modes are forced with chmod or a changed umask, so
 * the results do not depend on the umask the tests run under.
 */
#include "qmos/SecureFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qmos/File.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

// Offers one scratch folder in the two forms needed here: UTF-8 for system calls and UTF-16 for
// the qmos functions. The rest is appended as it is, so it must begin with its own separator.
class ScratchDir {
 public:
  ScratchDir() : scratch_("qmos_secure") {}
  std::string native(const std::string& rest) const { return scratch_.Path() + rest; }
  std::u16string u16(const std::string& rest) const { return qmos::Utf8ToUtf16(native(rest)); }

 private:
  ScratchDirectory scratch_;
};

TEST(SecureFileTest, PrivateDirectoryIsMadeWith0700WhateverTheUmask) {
  ScratchDir dir;
  // This mask takes even the owner's write bit: a bare mkdir with 0700 would give 0700 & ~0277 =
  // 0500. The mode must therefore be set apart from the creation.
  const mode_t old = ::umask(0077 | 0200);
  // EXPECT and not ASSERT, so that a failure still reaches the line that restores the umask, which
  // is shared by the whole process.
  EXPECT_EQ(qmos::MakePrivateDirectory(dir.u16("/d")), qmos::Status::Ok);
  ::umask(old);
  EXPECT_TRUE(qmos::IsPrivateDirectory(dir.u16("/d")));
  qmos::OsError err;
  EXPECT_EQ(qmos::MakePrivateDirectory(dir.u16("/d"), &err), qmos::Status::Exists);
  EXPECT_EQ(err.status, qmos::Status::Exists);
}

TEST(SecureFileTest, OnlyARealOwnDirectoryWithMode0700IsPrivate) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.native("/open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.native("/open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.native("/real").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.native("/real").c_str(), 0700), 0);
  // The link points to a directory that passes the check itself, so a refusal can come only from
  // the link.
  ASSERT_EQ(::symlink(dir.native("/real").c_str(), dir.native("/link").c_str()), 0);
  std::FILE* f = std::fopen(dir.native("/file").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  EXPECT_TRUE(qmos::IsPrivateDirectory(dir.u16("/real")));
  EXPECT_FALSE(qmos::IsPrivateDirectory(dir.u16("/open")));
  EXPECT_FALSE(qmos::IsPrivateDirectory(dir.u16("/link")));
  EXPECT_FALSE(qmos::IsPrivateDirectory(dir.u16("/file")));
  EXPECT_FALSE(qmos::IsPrivateDirectory(dir.u16("/missing")));

  qmos::PathOwnership info;
  // The link itself is described, not its target; following it would report a directory.
  ASSERT_EQ(qmos::InspectPath(dir.u16("/link"), info), qmos::Status::Ok);
  EXPECT_TRUE(info.isLink);
  EXPECT_FALSE(info.isDirectory);
  EXPECT_EQ(qmos::InspectPath(dir.u16("/missing"), info), qmos::Status::NotFound);
}

TEST(SecureFileTest, ExclusiveCreateRefusesTakenNamesAndLinks) {
  ScratchDir dir;
  qmos::OsError err;
  // The backslash is taken as a separator: the file is found as /a.pmp below.
  std::FILE* f = qmos::CreateFileExclusive(dir.u16("\\a.pmp"), &err);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite("abc", 1, 3, f), 3u);
  // Closing flushes the three buffered bytes; without it the size read next could still be 0.
  qmos::CloseFile(f);

  qmos::PathOwnership info;
  ASSERT_EQ(qmos::InspectPath(dir.u16("/a.pmp"), info), qmos::Status::Ok);
  EXPECT_EQ(info.permissions, 0600u);
  EXPECT_EQ(info.size, 3u);

  EXPECT_EQ(qmos::CreateFileExclusive(dir.u16("/a.pmp"), &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::Exists);
  // A dangling link is a taken name too: nothing is created behind it.
  ASSERT_EQ(::symlink(dir.native("/target").c_str(), dir.native("/dangling").c_str()), 0);
  // The link counts as existing although its target does not, so the existence check does not
  // follow it either.
  EXPECT_TRUE(qmos::PathExists(dir.u16("/dangling")));
  EXPECT_EQ(qmos::CreateFileExclusive(dir.u16("/dangling"), &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::Exists);
  EXPECT_FALSE(qmos::PathExists(dir.u16("/target")));
  EXPECT_EQ(qmos::CreateFileExclusive(u"", &err), nullptr);
}

TEST(SecureFileTest, OpenExistingKeepsContentAndRefusesLinksAndDirectories) {
  ScratchDir dir;
  std::FILE* f = qmos::CreateFileExclusive(dir.u16("/b"));
  ASSERT_NE(f, nullptr);
  std::fwrite("hello", 1, 5, f);
  qmos::CloseFile(f);

  f = qmos::OpenExistingFileReadWrite(dir.u16("/b"));
  ASSERT_NE(f, nullptr);
  // Zeroed and longer than the five bytes read, so the text is terminated when it becomes a
  // string.
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, 5, f), 5u);
  EXPECT_EQ(std::string(buf), "hello");
  qmos::CloseFile(f);

  qmos::OsError err;
  ASSERT_EQ(::symlink(dir.native("/b").c_str(), dir.native("/l").c_str()), 0);
  EXPECT_EQ(qmos::OpenExistingFileReadWrite(dir.u16("/l"), &err), nullptr);
  // A missing file is reported as NotFound and not created, unlike with a plain "w+" open.
  EXPECT_EQ(qmos::OpenExistingFileReadWrite(dir.u16("/none"), &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::NotFound);
  ASSERT_EQ(::mkdir(dir.native("/sub").c_str(), 0700), 0);
  EXPECT_EQ(qmos::OpenExistingFileReadWrite(dir.u16("/sub"), &err), nullptr);
}

}  // namespace
