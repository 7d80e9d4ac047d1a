/*
 * Checks the file helpers on two levels. The path functions work on text alone: they split,
 * normalize, shorten and rebase paths, accept both slashes, and mostly answer with backslashes.
 * The rest runs on real files in a directory that the fixture makes before each test and removes
 * after it. Failures show up as an error code, an empty path, -1 or a null stream, depending on
 * the function.
 */
#include "base/TFileUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "qmos/Clock.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

std::string S(const TStr& t) { return t.GetText() != nullptr ? t.GetText() : "<null>"; }

TEST(TFileUtilsTest, SplitPathParts) {
  // The directory keeps its closing separator and the extension its dot. A last piece that is a
  // number is joined with the piece before it: "a.prt.12" gives ".prt.12", but "f.tar.gz" only
  // ".gz". A drive followed directly by a name, as in "C:ab", is refused with code 8.
  struct Case {
    const char* path;
    uint32_t code;
    const char *drive, *dir, *name, *ext;
  } cases[] = {
      {"C:\\dir\\a.prt.12", 0, "C:", "\\dir\\", "a", ".prt.12"},
      {"a.12", 0, "", "", "a", ".12"},
      {"a.1.2", 0, "", "", "a", ".1.2"},  // all numbers: the leftmost dot
      {"C:ab\\x", 8, "", "", "", ""},
      {"", 5, "", "", "", ""},
      {"C:/x/y/file.txt", 0, "C:", "/x/y/", "file", ".txt"},
      {"\\\\server\\share\\f.tar.gz", 0, "", "\\\\server\\share\\", "f.tar", ".gz"},
      {"dir/sub.d/name", 0, "", "dir/sub.d/", "name", ""},
      {"noext", 0, "", "", "noext", ""},
      {"x.v-3", 0, "", "", "x", ".v-3"},
      {"part.prt.-3", 0, "", "", "part", ".prt.-3"},
      {"dir\\model.CATPart", 0, "", "dir\\", "model", ".CATPart"},
      {"D:\\", 0, "D:", "\\", "", ""},
  };
  for (const Case& c : cases) {
    // The marks show that the outputs are also cleared when the split fails.
    TString drive("?"), dir("?"), name("?"), ext("?");
    const TError e = TFileUtils::SplitPathParts(TString(c.path), drive, dir, name, ext);
    EXPECT_EQ(e.GetCode(), c.code) << c.path;
    EXPECT_EQ(S(drive), c.drive) << c.path;
    EXPECT_EQ(S(dir), c.dir) << c.path;
    EXPECT_EQ(S(name), c.name) << c.path;
    EXPECT_EQ(S(ext), c.ext) << c.path;
  }
  TString drive, dir, name, ext;
  EXPECT_EQ(TFileUtils::SplitPathParts(TString(), drive, dir, name, ext).GetCode(), 5u);
}

TEST(TFileUtilsTest, NormalizePath) {
  // In the case with three backslashes, the first two become one and the search goes on behind it,
  // so that one and the third remain as a pair.
  struct Case {
    const char* in;
    // Asks for a closing backslash, which is added only if the path does not already end in one.
    bool trailing;
    const char* out;
  } cases[] = {
      {"a/b//c", false, "a\\b\\c"},
      {"\\\\server\\share\\\\x", false, "\\\\server\\share\\x"},  // the leading pair stays
      {"//server/share", false, "\\\\server\\share"},
      {"a\\\\\\b", false, "a\\\\b"},  // the search resumes after each replacement
      {"a\\b", true, "a\\b\\"},
      {"a\\b\\", true, "a\\b\\"},
      {"a/b/", true, "a\\b\\"},
  };
  for (const Case& c : cases) {
    TString p(c.in);
    TFileUtils::NormalizePath(p, c.trailing);
    EXPECT_EQ(S(p), c.out) << c.in;
  }
}

TEST(TFileUtilsTest, CollapseParentReferences) {
  // Each reference cancels the nearest name before it that is still there: with a, b, c and two
  // references, c goes first, then b, which leaves a. A reference with no name before it stays.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\\b\\..\\c", "a\\c"},
      {"a/b/../c", "a\\c"},
      {"b\\..\\c", "c"},
      {"a\\b\\c\\..\\..\\d", "a\\d"},
      {"..\\a\\b", "..\\a\\b"},  // a leading reference has nothing to cancel
      {"a\\..\\..\\b", "..\\b"},
      {"..\\..\\a", "..\\..\\a"},
      {"C:\\x\\y\\..\\..\\z\\f.txt", "C:\\z\\f.txt"},
      {"a\\b..\\c", "a\\b..\\c"},  // "b.." is a name, not a reference
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(TFileUtils::CollapseParentReferences(TString(c.in))), c.out) << c.in;
}

TEST(TFileUtilsTest, RelativeDirectoryAndRebase) {
  struct Case {
    // The way leads from the folder of the first file to the folder of the second; the file names
    // play no part. From c:\a\b to c:\a\c it goes up once and then into c. An empty result can
    // mean different drives or two bare names.
    const char *from, *to, *out;
  } cases[] = {
      {"c:\\a\\b\\f.x", "c:\\a\\c\\g.y", "..\\c\\"},
      {"c:/a/b/f.x", "c:/a/b/c/d/g.y", "c\\d\\"},
      {"c:\\a\\b\\c\\f.x", "c:\\a\\g.y", "..\\..\\"},
      {"c:\\a\\f.x", "d:\\a\\g.y", ""},  // no common first folder
      {"f.x", "g.y", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(TFileUtils::GetRelativeDirectory(TString(c.from), TString(c.to))), c.out) << c.from << " -> " << c.to;

  EXPECT_EQ(S(TFileUtils::RebasePath(TString("c:\\a\\c\\g.y"), TString("c:\\a\\b\\f.x"),
                                     TString("d:\\x\\y\\h.z"))),
            "d:\\x\\c\\g.y");
  // The number at the end stays with the file name, as the whole extension is carried over.
  EXPECT_EQ(S(TFileUtils::RebasePath(TString("c:\\asm\\parts\\p.prt.3"), TString("c:\\asm\\top.asm"),
                                     TString("e:\\copy\\top.asm"))),
            "e:\\copy\\parts\\p.prt.3");
  // An empty path, a null base and a new base that cannot be split all give an empty result.
  EXPECT_EQ(S(TFileUtils::RebasePath(TString(""), TString("c:\\a\\f"), TString("d:\\b\\g"))), "");
  EXPECT_EQ(S(TFileUtils::RebasePath(TString("c:\\a\\f"), TString(), TString("d:\\b\\g"))), "");
  EXPECT_EQ(S(TFileUtils::RebasePath(TString("c:\\a\\f"), TString("c:\\a\\g"), TString("C:ab\\x"))), "");
}

class TFileUtilsFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs in separate processes out of each other's directory.
    dir_ = qmos::Utf16ToUtf8(qmos::TempDirectory()) + "qmk_fileutils_" +
           std::to_string(qmos::ProcessId());
    ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(dir_)), qmos::Status::Ok);
  }
  void TearDown() override {
    // The files go first, because a directory that still has entries cannot be removed.
    for (const std::string& f : files_) qmos::RemoveFile(qmos::Utf8ToUtf16(f));
    qmos::RemoveDirectory(qmos::Utf8ToUtf16(dir_));
  }
  // A file of the given bytes; returns its path in the kernel's form.
  std::string MakeFile(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = qmos::OpenFile(std::string_view(path), "wb");
    // An ASSERT returns from the function without a value, so it cannot be used in one that
    // returns a string.
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      qmos::WriteFile(f, bytes.data(), bytes.size());
      qmos::CloseFile(f);
    }
    files_.push_back(path);
    return path;
  }
  std::string dir_;
  // Paths that TearDown deletes; a file made without MakeFile would keep the directory from being
  // removed.
  std::vector<std::string> files_;
};

TEST_F(TFileUtilsFilesTest, StatAndSize) {
  const std::string path = MakeFile("sized.bin", std::string(1234, 'x'));
  TString backslashed(path.c_str());
  backslashed.ToBackslashes();  // the kernel's form reaches the same file
  EXPECT_EQ(TFileUtils::StatPath(backslashed), 0);
  EXPECT_EQ(TFileUtils::StatPath(TString(dir_.c_str())), 0);
  // The odd start value shows that the size is written, and further down that a failure sets it to
  // 0.
  uint64_t size = 99;
  EXPECT_EQ(TFileUtils::GetFileSize(backslashed, size), 0);
  EXPECT_EQ(size, 1234u);

  // Cleared so that the EFAULT below can only come from the call with the empty path.
  errno = 0;
  EXPECT_EQ(TFileUtils::StatPath(TString("")), -1);
  EXPECT_EQ(errno, EFAULT);
  EXPECT_EQ(TFileUtils::StatPath(TString()), -1);
  EXPECT_EQ(TFileUtils::StatPath(TString((dir_ + "/missing").c_str())), -1);
  EXPECT_EQ(errno, ENOENT);
  size = 99;
  EXPECT_EQ(TFileUtils::GetFileSize(TString(""), size), -1);
  EXPECT_EQ(size, 0u);
  size = 99;
  EXPECT_EQ(TFileUtils::GetFileSize(TString((dir_ + "/missing").c_str()), size), -1);
  EXPECT_EQ(size, 0u);
}

TEST_F(TFileUtilsFilesTest, OpenAndClose) {
  const std::string path = MakeFile("text.txt", "hello");
  std::FILE* f = TFileUtils::OpenFile(TString(path.c_str()), TString("rb"));
  ASSERT_NE(f, nullptr);
  // Filled with zeros, so the five bytes read are followed by a terminator for the text
  // comparison.
  char buf[8] = {};
  EXPECT_EQ(qmos::ReadFile(f, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(TFileUtils::CloseFile(f), 0);
  // Closing a null stream counts as success, so a caller need not test for it.
  EXPECT_EQ(TFileUtils::CloseFile(nullptr), 0);
  EXPECT_EQ(TFileUtils::OpenFile(TString(""), TString("rb")), nullptr);
  EXPECT_EQ(TFileUtils::OpenFile(TString((dir_ + "/missing").c_str()), TString("rb")), nullptr);
}

}  // namespace
