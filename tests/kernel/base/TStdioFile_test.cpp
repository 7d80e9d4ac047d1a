/*
 * Checks the file wrapper in two parts: how open flags become an fopen mode string, and how an
 * opened file behaves on disk. The fixture gives each test a path in the temporary directory and
 * removes the file afterwards. The main test runs in steps that build on each other: it writes ten
 * bytes, reopens the file to read them, then reopens it to append.
 */
#include "base/TStdioFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "qmos/Clock.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

TEST(TStdioFileTest, ModeFromFlags) {
  using F = TStdioFile;
  // Without kCreate the mode is "r", or "a" with kWrite. With kCreate it is "w", or "a" with
  // kNoTruncate. kWrite suppresses the "+" even beside kReadWrite, and kNoTruncate has no effect
  // without kCreate.
  struct Case {
    uint32_t flags;
    const char* mode;
  } cases[] = {
      {0, "rt"},
      {F::kBinary, "rb"},
      {F::kReadWrite | F::kBinary, "r+b"},
      {F::kWrite, "at"},
      {F::kWrite | F::kReadWrite | F::kBinary, "ab"},
      {F::kCreate | F::kBinary, "w+b"},
      {F::kCreate | F::kWrite | F::kBinary, "wb"},
      {F::kCreate | F::kWrite | F::kReadWrite, "wt"},
      {F::kCreate | F::kReadWrite, "w+t"},
      {F::kCreate | F::kNoTruncate | F::kBinary, "a+b"},
      {F::kCreate | F::kNoTruncate | F::kWrite | F::kBinary, "ab"},
      {F::kNoTruncate | F::kBinary, "rb"},
  };
  for (const Case& c : cases) {
    // Holds the longest mode, such as "w+b", and its terminator.
    char mode[4];
    TStdioFile::ModeFromFlags(c.flags, mode);
    EXPECT_STREQ(mode, c.mode) << std::hex << c.flags;
  }
}

class TStdioFileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs in parallel processes from sharing a file.
    path_ = qmos::Utf16ToUtf8(qmos::TempDirectory()) + "qmk_stdio_" + std::to_string(qmos::ProcessId()) + ".bin";
  }
  void TearDown() override { qmos::RemoveFile(qmos::Utf8ToUtf16(path_)); }
  std::string path_;
};

TEST_F(TStdioFileFilesTest, WriteSeekReadAndLength) {
  const TString path(path_.c_str());
  {
    std::unique_ptr<TStdioFile> f(TStdioFile::Open(path, TStdioFile::kCreate | TStdioFile::kWrite | TStdioFile::kBinary));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetPath(), path);
    EXPECT_EQ(f->Write(10, "0123456789"), 10u);
    EXPECT_EQ(f->GetPosition(), 10);
    EXPECT_EQ(f->Seek(4, SEEK_SET), 4);
    EXPECT_EQ(f->GetLength(), 10);
    EXPECT_EQ(f->GetPosition(), 4);  // kept
    // Overwrites bytes 4 and 5, so the file reads "0123ab6789" below.
    EXPECT_EQ(f->Write(2, "ab"), 2u);
    EXPECT_EQ(f->Write(0, "x"), 0u);
    EXPECT_EQ(f->Write(3, nullptr), 0u);
  }  // the destructor closes the stream
  {
    std::unique_ptr<TStdioFile> f(TStdioFile::Open(path, TStdioFile::kBinary));
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    // Asks for 16 bytes and gets the 10 there are. The zeroed buffer supplies the terminator for
    // the string comparison.
    EXPECT_EQ(f->Read(sizeof buf, buf), 10u);
    EXPECT_STREQ(buf, "0123ab6789");
    EXPECT_EQ(f->Seek(-3, SEEK_END), 7);
    EXPECT_EQ(f->Read(2, buf), 2u);
    // Only two bytes were replaced; the rest of the buffer still holds the first read.
    EXPECT_EQ(std::string(buf, 2), "78");
    EXPECT_EQ(f->Seek(-100, SEEK_SET), 0);  // failure gives 0
    EXPECT_EQ(f->Write(1, "z"), 0u);        // opened for reading only
  }
  {
    // Create without truncation appends.
    std::unique_ptr<TStdioFile> f(TStdioFile::Open(path, TStdioFile::kCreate | TStdioFile::kNoTruncate | TStdioFile::kBinary));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write(2, "yz"), 2u);
    EXPECT_EQ(f->GetLength(), 12);
  }
}

TEST_F(TStdioFileFilesTest, FailuresGiveNull) {
  EXPECT_EQ(TStdioFile::Open(TString((path_ + ".missing").c_str()), TStdioFile::kBinary), nullptr);
  EXPECT_EQ(TStdioFile::Open(TString(""), TStdioFile::kBinary), nullptr);
  EXPECT_EQ(TStdioFile::Open(TString(), TStdioFile::kCreate), nullptr);
  // A directory cannot be opened for writing.
  EXPECT_EQ(TStdioFile::Open(TString(qmos::Utf16ToUtf8(qmos::TempDirectory()).c_str()),
                             TStdioFile::kCreate | TStdioFile::kWrite),
            nullptr);
}

}  // namespace
