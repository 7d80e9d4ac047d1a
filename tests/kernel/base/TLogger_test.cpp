/*
 * Checks the logger by what reaches its output: files read back from a scratch directory, captured
 * stdout, and debugger text collected in g_debugText through a replaced hook. Loggers that write
 * files live in inner blocks, so each is destroyed before its file is read. The expected strings
 * also fix the prefix format: a two-digit level, then level times width spaces, with no prefix at
 * level 0 or below.
 */
#include "base/TLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qmos/Hooks.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

std::u16string U16(const std::string& s) { return qmos::Utf8ToUtf16(s); }

std::string g_debugText;
// Appends rather than assigns, so the result does not depend on how many calls the logger makes
// for one print.
void CaptureDebug(const char* text) { g_debugText += text; }

TEST(TLoggerTest, FileNamedAfterTheLogger) {
  ScratchDirectory dir("logger");
  const std::u16string name = U16(dir.File("session"));
  {
    TLogger log(TLogger::kModeFile, name.c_str(), nullptr, 2, false);
    log.Printf("first %d %s\n", 1, "one");
    // Level 3 at width 2 gives "03" and six spaces. The line printed before this call keeps no
    // prefix.
    log.SetIndentationLevel(3);
    log.Printf("nested %S\n", u"wide");
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("session.txt")),
            "first 1 one\n03      nested wide\n");
  {
    // The last argument decides what happens to an existing file: true keeps its text, false
    // starts it empty.
    TLogger append(TLogger::kModeFile, name.c_str(), nullptr, 2, true);
    append.Printf("appended\n");
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("session.txt")),
            "first 1 one\n03      nested wide\nappended\n");
  {
    TLogger truncate(TLogger::kModeFile, name.c_str(), nullptr, 2, false);
    truncate.Printf("fresh\n");
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("session.txt")), "fresh\n");

  // An explicit path wins over the name; OpenFile moves to another file.
  const std::u16string path = U16(dir.File("explicit.log"));
  const std::u16string other = U16(dir.File("other.log"));
  {
    TLogger log(TLogger::kModeFile, name.c_str(), path.c_str(), 1, false);
    log.Printf("a\n");
    log.OpenFile(other.c_str());
    log.Printf("b\n");
  }
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("explicit.log")), "a\n");
  EXPECT_EQ(ScratchDirectory::ReadFile(dir.File("other.log")), "b\n");
}

TEST(TLoggerTest, UnopenableFileFallsBackToStdout) {
  ScratchDirectory dir("logger");
  const std::u16string name = U16(dir.File("no/such/dir/log"));
  // The parent directories do not exist, so the open fails and the logger has to take stdout
  // instead.
  TLogger log(TLogger::kModeFile, name.c_str(), nullptr, 1, false);
  EXPECT_EQ(log.GetStream(), stdout);
  testing::internal::CaptureStdout();
  log.Printf("to stdout %d\n", 5);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout 5\n");
}

TEST(TLoggerTest, ModesAndIndentation) {
  struct Case {
    uint32_t mode;
    int32_t level;
    uint32_t width;
    std::string expected;
  } cases[] = {
      {TLogger::kModeStdout, 0, 4, "x=1\n"},
      {TLogger::kModeStdout, 2, 3, "02      x=1\n"},
      {TLogger::kModeStdout, 12, 0, "12x=1\n"},
      {TLogger::kModeStdout, -1, 3, "x=1\n"},
      {3, 2, 3, ""},  // modes other than 0, 1 and 2 write nothing
      {TLogger::kModeOff, 2, 3, ""},
  };
  for (const Case& c : cases) {
    TLogger log(c.mode, nullptr, nullptr, c.width, false);
    log.SetIndentationLevel(c.level);
    testing::internal::CaptureStdout();
    log.Printf("x=%d\n", 1);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected) << c.mode << " " << c.level;
  }
  // The global logger has mode 3, which the table above shows to be silent.
  EXPECT_EQ(g_StaticLogger.GetMode(), 3u);
}

TEST(TLoggerTest, DebuggerOutputIsCutTo1023Bytes) {
  g_debugText.clear();
  qmos::Hooks hooks = qmos::DefaultHooks();
  hooks.debugOutput = &CaptureDebug;
  qmos::ScopedHooks scoped(hooks);
  TLogger log(TLogger::kModeDebugger, nullptr, nullptr, 1, false);
  log.SetIndentationLevel(1);
  log.Printf("%s", std::string(3000, 'z').c_str());
  // The limit applies to the formatted text alone. The three prefix bytes come on top, giving
  // 1,026.
  EXPECT_EQ(g_debugText, "01 " + std::string(1023, 'z'));
}

}  // namespace
