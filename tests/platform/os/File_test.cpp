/*
 * Exercises the file calls of qmos on real files and directories, from path translation through
 * reading, renaming and listing to temporary files. Tests that create files do so in a TempDir of
 * their own, whose u16 builds the UTF-16 paths most calls take. Failures are read from the
 * returned status or null stream and from OsError, which carries the status, the errno and the
 * name of the failed call. The streams are ordinary std::FILE pointers, and each test closes those
 * it opens.
 */
#include "qmos/File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <cstring>
#include <string>

#include "qmos/Env.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

// A fresh directory under the temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() : scratch_("qmos_file") {}
  const std::string& path() const { return scratch_.Path(); }
  // The rest is appended as it stands, so the caller supplies the separator; without an argument
  // the result is the directory itself.
  std::u16string u16(const std::string& rest = "") const { return qmos::Utf8ToUtf16(path() + rest); }

 private:
  ScratchDirectory scratch_;
};

TEST(FileTest, NativePathsUseSlashes) {
  EXPECT_EQ(qmos::ToNativePath(u"a\\b\\c.txt"), "a/b/c.txt");
  // Each backslash is replaced one for one, so the leading pair stays a pair of slashes.
  EXPECT_EQ(qmos::ToNativePath(u"\\\\server\\share"), "//server/share");
  EXPECT_EQ(qmos::ToNativePath(std::string_view("x\\y")), "x/y");
}

TEST(FileTest, WriteReadSeekStatRemove) {
  TempDir dir;
  const std::u16string file = dir.u16("\\data.bin");  // backslash becomes '/'
  qmos::OsError err;
  std::FILE* f = qmos::OpenFile(file, "wb+", &err);
  ASSERT_NE(f, nullptr);
  const char payload[] = "0123456789";
  // The length 10 leaves out the array's terminating zero, hence the file size of 10 checked
  // below.
  EXPECT_EQ(qmos::WriteFile(f, payload, 10), 10u);
  // C requires a seek or flush between writing and reading on one stream. From offset 4 the next
  // three bytes are "456".
  EXPECT_EQ(qmos::SeekFile(f, 4, SEEK_SET), 0);
  EXPECT_EQ(qmos::TellFile(f), 4);
  char back[4] = {};
  EXPECT_EQ(qmos::ReadFile(f, back, 3), 3u);
  EXPECT_EQ(std::string(back, 3), "456");
  EXPECT_EQ(qmos::CloseFile(f), 0);

  qmos::FileInfo info;
  ASSERT_EQ(qmos::StatPath(file, info), qmos::Status::Ok);
  EXPECT_EQ(info.size, 10u);
  EXPECT_TRUE(info.isRegular);
  EXPECT_FALSE(info.isDirectory);

  EXPECT_EQ(qmos::RemoveFile(file), qmos::Status::Ok);
  EXPECT_EQ(qmos::StatPath(file, info, &err), qmos::Status::NotFound);
  EXPECT_EQ(err.sysErrno, ENOENT);
  EXPECT_STREQ(err.call, "stat");
}

TEST(FileTest, RenameReplacesTheTargetAndReportsAMissingSource) {
  TempDir dir;
  for (const char* name : {"/a.tmp", "/b.txt"}) {
    std::FILE* f = qmos::OpenFile(dir.u16(name), "wb");
    ASSERT_NE(f, nullptr);
    // Skipping the slash, each file gets the first letter of its own name: 'a' in a.tmp and 'b' in
    // b.txt. Reading 'a' from b.txt later proves that the rename replaced the old content.
    qmos::WriteFile(f, name + 1, 1);
    qmos::CloseFile(f);
  }
  EXPECT_EQ(qmos::RenameFile(dir.u16("/a.tmp"), dir.u16("/b.txt")), qmos::Status::Ok);
  qmos::FileInfo info;
  EXPECT_EQ(qmos::StatPath(dir.u16("/a.tmp"), info), qmos::Status::NotFound);
  std::FILE* f = qmos::OpenFile(dir.u16("/b.txt"), "rb");
  ASSERT_NE(f, nullptr);
  char back = 0;
  EXPECT_EQ(qmos::ReadFile(f, &back, 1), 1u);
  qmos::CloseFile(f);
  EXPECT_EQ(back, 'a');
  qmos::OsError err;
  EXPECT_NE(qmos::RenameFile(dir.u16("/missing"), dir.u16("/c.txt"), &err), qmos::Status::Ok);
  EXPECT_EQ(err.sysErrno, ENOENT);
}

TEST(FileTest, TextModeLetterIsAccepted) {
  TempDir dir;
  // The letter t asks for text mode on Windows; here it must be accepted and change nothing, so
  // "line" and its newline stay 5 bytes.
  std::FILE* f = qmos::OpenFile(dir.u16("/t.txt"), "wt");
  ASSERT_NE(f, nullptr);
  std::fputs("line\n", f);
  qmos::CloseFile(f);
  f = qmos::OpenFile(dir.u16("/t.txt"), "rt");
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  EXPECT_EQ(qmos::ReadFile(f, buf, sizeof buf), 5u);  // no CR added
  qmos::CloseFile(f);
}

TEST(FileTest, OpenFailuresCarryErrno) {
  qmos::OsError err;
  EXPECT_EQ(qmos::OpenFile(u"/no/such/dir/file", "rb", &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::NotFound);
  EXPECT_EQ(qmos::OpenFile(u"", "rb", &err), nullptr);
  // The path is a directory, so opening it for writing fails whatever rights the user has.
  EXPECT_EQ(qmos::OpenFile(u"/tmp", "wb", &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::Access);  // EISDIR reads as an access failure
}

TEST(FileTest, DirectoriesAndSortedListing) {
  TempDir dir;
  for (const char* name : {"b", "B", "10", "a", "2"}) {
    std::FILE* f = qmos::OpenFile(dir.u16(std::string("/") + name), "wb");
    ASSERT_NE(f, nullptr);
    qmos::CloseFile(f);
  }
  ASSERT_EQ(qmos::MakeDirectory(dir.u16("/sub")), qmos::Status::Ok);
  qmos::OsError err;
  EXPECT_EQ(qmos::MakeDirectory(dir.u16("/sub"), &err), qmos::Status::Exists);

  std::vector<qmos::DirEntry> entries;
  ASSERT_EQ(qmos::ListDirectory(dir.u16(), entries), qmos::Status::Ok);
  std::string order;
  for (const auto& e : entries) order += qmos::Utf16ToUtf8(e.name) + (e.isDirectory ? "/ " : " ");
  // Names are ordered by character code, not by number or alphabet: "10" comes before "2" because
  // '1' is less than '2', and "B" (0x42) before "a" (0x61). The exact match also shows that "."
  // and ".." are not listed.
  EXPECT_EQ(order, "10 2 B a b sub/ ");

  EXPECT_EQ(qmos::RemoveDirectory(dir.u16("/sub")), qmos::Status::Ok);
  EXPECT_EQ(qmos::ListDirectory(dir.u16("/missing"), entries, &err), qmos::Status::NotFound);
  // The vector still held the six entries of the earlier listing, so a failed call has to clear
  // it.
  EXPECT_TRUE(entries.empty());
}

TEST(FileTest, TempDirectoryFollowsTmpdir) {
  TempDir dir;
  // This must come before SetEnv to remember the caller's value. Being declared after dir, it is
  // destroyed first, so TMPDIR is restored before the directory goes.
  const qmos::ScopedEnv savedTmpdir("TMPDIR");
  ASSERT_EQ(qmos::SetEnv("TMPDIR", dir.path().c_str()), qmos::Status::Ok);
  // The result ends with a slash even though TMPDIR was set without one.
  EXPECT_EQ(qmos::TempDirectory(), dir.u16("/"));
  qmos::UnsetEnv("TMPDIR");
  EXPECT_EQ(qmos::TempDirectory(), u"/tmp/");
}

TEST(FileTest, TemporaryFilesLeaveNoName) {
  TempDir dir;
  std::FILE* f = qmos::CreateTempFile(dir.u16(), "ttf");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(qmos::WriteFile(f, "abc", 3), 3u);
  // Writing left the position at 3; without the rewind the read would not start at "abc".
  std::rewind(f);
  char buf[3];
  EXPECT_EQ(qmos::ReadFile(f, buf, 3), 3u);
  // The listing is taken while the stream is open: the name is already gone, but the data remains
  // readable until the file is closed.
  std::vector<qmos::DirEntry> entries;
  ASSERT_EQ(qmos::ListDirectory(dir.u16(), entries), qmos::Status::Ok);
  EXPECT_TRUE(entries.empty());  // unlinked at once
  qmos::CloseFile(f);

  qmos::OsError err;
  EXPECT_EQ(qmos::CreateTempFile(u"/no/such/dir", "ttf", &err), nullptr);
  EXPECT_EQ(err.status, qmos::Status::NotFound);
}

TEST(FileTest, WritableProbeNeverLeavesAFile) {
  TempDir dir;
  EXPECT_TRUE(qmos::IsDirectoryWritable(dir.path()));
  EXPECT_TRUE(qmos::IsDirectoryWritable(dir.path() + "/"));
  std::vector<qmos::DirEntry> entries;
  qmos::ListDirectory(dir.u16(), entries);
  // The directory started out empty, so an entry here could only be left over from one of the two
  // probes above.
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(qmos::IsDirectoryWritable(dir.path() + "/missing"));
  EXPECT_FALSE(qmos::IsDirectoryWritable(""));
  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(dir.path().c_str(), 0500);
    // Mode 0500 lets the owner list and enter the directory but create nothing in it. The 0700
    // that follows gives write permission back before TempDir is destroyed.
    EXPECT_FALSE(qmos::IsDirectoryWritable(dir.path()));
    ::chmod(dir.path().c_str(), 0700);
  }
}

}  // namespace
