/*
 * Checks a file writer that collects bytes in a temporary file beside the target and renames it
 * over the target on Commit. Open starts the temporary file, writes go to its stream, and an
 * object destroyed without a commit discards them. The tests list the folder after each outcome,
 * so a leftover temporary file shows up as an extra name.
 */
#include "qmos/ReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "qmos/File.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

// Keeps the order ListDirectory gives; the comparisons with exact lists depend on it, and on "."
// and ".." being absent.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<qmos::DirEntry> entries;
  qmos::ListDirectory(qmos::Utf8ToUtf16(folder), entries);
  std::vector<std::string> names;
  for (const qmos::DirEntry& entry : entries) names.push_back(qmos::Utf16ToUtf8(entry.name));
  return names;
}

// True just when the whole text was accepted; a short write counts as failure.
bool Put(std::FILE* file, const std::string& text) {
  return qmos::WriteFile(file, text.data(), text.size()) == text.size();
}

// The bytes appear under the final name only on commit, and replace what
// was there; a file given up, or whose rename fails, leaves nothing of its
// own behind.
TEST(ReplacementFileTest, TheFinalNameChangesOnlyOnCommit) {
  ScratchDirectory scratch("replacement");
  const std::string folder = scratch.Path();
  const std::string final = folder + "/model.prc";
  ASSERT_TRUE(scratch.WriteFile("model.prc", "old"));
  {
    qmos::ReplacementFile file;
    std::FILE* stream = file.Open(qmos::Utf8ToUtf16(final));
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(Put(stream, "new bytes"));
    EXPECT_EQ(NamesIn(folder).size(), 2u) << "the temporary file sits beside the final one";
    EXPECT_EQ(ScratchDirectory::ReadFile(final), "old");
    EXPECT_EQ(file.Commit(), qmos::Status::Ok);
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(final), "new bytes");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"model.prc"});

  // A new file gets the permissions of any new file (the umask applies).
  struct stat info {};
  ASSERT_EQ(::stat(final.c_str(), &info), 0);
  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  {
    // The inner scope ends without a Commit, so the destructor has to close and remove the
    // temporary file.
    qmos::ReplacementFile file;
    ASSERT_NE(file.Open(qmos::Utf8ToUtf16(final)), nullptr);
    ASSERT_TRUE(Put(file.Get(), "never committed"));
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(final), "new bytes");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"model.prc"});

  // A folder under the final name makes the rename fail after the bytes were written, the latest
  // point at which a commit can go wrong.
  ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(folder + "/taken")), qmos::Status::Ok);
  {
    qmos::ReplacementFile file;
    ASSERT_NE(file.Open(qmos::Utf8ToUtf16(folder + "/taken")), nullptr);
    ASSERT_TRUE(Put(file.Get(), "bytes"));
    qmos::OsError error;
    EXPECT_NE(file.Commit(&error), qmos::Status::Ok) << "a folder is not replaced by a file";
    // Converted to a string so that the text is compared and not the pointer.
    EXPECT_EQ(error.call, std::string("rename"));
  }
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"model.prc", "taken"}));
}

TEST(ReplacementFileTest, APathWithoutAFolderOrANameIsRefused) {
  ScratchDirectory scratch("replacement");
  // One object serves both refused opens; neither may leave it with a stream that Commit would
  // accept.
  qmos::ReplacementFile file;
  qmos::OsError error;
  EXPECT_EQ(file.Open(qmos::Utf8ToUtf16(scratch.Path() + "/missing/model.prc"), &error), nullptr);
  EXPECT_EQ(error.status, qmos::Status::NotFound);
  EXPECT_EQ(file.Open(qmos::Utf8ToUtf16(scratch.Path() + "/"), &error), nullptr);
  EXPECT_EQ(file.Commit(), qmos::Status::Invalid) << "nothing open to commit";
  EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

}  // namespace
