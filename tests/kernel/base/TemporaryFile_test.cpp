#include "base/TemporaryFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/EnvironmentValue.h"
#include "qmos/Clock.h"
#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

std::vector<std::u16string> TtfNames(const std::u16string& dir) {
  std::vector<qmos::DirEntry> entries;
  std::vector<std::u16string> names;
  if (qmos::ListDirectory(dir, entries) != qmos::Status::Ok) return names;
  for (const auto& e : entries)
    if (e.name.rfind(u"ttf", 0) == 0) names.push_back(e.name);
  return names;
}

class TemporaryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = qmos::Utf16ToUtf8(qmos::TempDirectory()) + "qmk_temp_" + std::to_string(qmos::ProcessId());
    ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(dir_)), qmos::Status::Ok);
    ASSERT_TRUE(SetEnvironmentValue("TMPDIR", dir_.c_str(), true));
  }
  void TearDown() override { qmos::RemoveDirectory(qmos::Utf8ToUtf16(dir_)); }
  const qmos::ScopedEnv m_savedTmpdir{"TMPDIR"};
  std::string dir_;
};

TEST_F(TemporaryFileTest, ReadWriteStreamWithoutAName) {
  std::FILE* a = CreateTemporaryFile();
  std::FILE* b = CreateTemporaryFile();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The files have no name left in the directory.
  EXPECT_TRUE(TtfNames(qmos::Utf8ToUtf16(dir_)).empty());

  EXPECT_EQ(qmos::WriteFile(a, "scratch data", 12), 12u);
  ASSERT_EQ(qmos::SeekFile(a, 0, SEEK_SET), 0);
  char buf[32] = {};
  EXPECT_EQ(qmos::ReadFile(a, buf, sizeof buf), 12u);
  EXPECT_STREQ(buf, "scratch data");
  qmos::CloseFile(a);
  qmos::CloseFile(b);
}

TEST_F(TemporaryFileTest, MissingDirectoryIsReported) {
  ASSERT_TRUE(SetEnvironmentValue("TMPDIR", (dir_ + "/missing").c_str(), true));
  testing::internal::CaptureStderr();
  std::FILE* f = CreateTemporaryFile();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(err.rfind("_sopen() File or path not found ", 0), 0u) << err;
  EXPECT_NE(err.find("/missing/ttf"), std::string::npos) << err;
}

}  // namespace
