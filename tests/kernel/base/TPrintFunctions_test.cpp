#include "base/TPrintFunctions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/MessageCatalogue.h"
#include "geomlib/GxInterrupt.h"
#include "qmkgeom/QmKGeomCallbacks.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "support/MessageFileWriter.h"
#include "support/ScratchDirectory.h"

namespace {

void NoMessageFiles() {
  qmos::UnsetEnv("DULOMSGS");
  qmos::UnsetEnv("DULOLNG");
}

// The counters run for the whole process; where a test does not check the
// numbering, they are replaced by '#'.
std::string WithoutCounts(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const char* word : {"ERROR ", "ERREUR ", "WARNING "}) {
      const std::string w(word);
      std::size_t end = i + w.size();
      if (text.compare(i, w.size(), w) != 0 || end >= text.size() ||
          !std::isdigit(static_cast<unsigned char>(text[end])))
        continue;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      out += w + "#";
      i = end;
      replaced = true;
      break;
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string Captured(void (*print)()) {
  testing::internal::CaptureStdout();
  print();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(TPrintFunctionsTest, GlobalTableHoldsTheDefaults) {
  const TPrintFunctions& t = g_PrintFunctions;
  EXPECT_EQ(t.m_message, &PrintMessageDefault);
  EXPECT_EQ(t.m_error, &PrintErrorDefault);
  EXPECT_EQ(t.m_warning, &PrintWarningDefault);
  EXPECT_EQ(t.m_query, &QueryDefault);
  EXPECT_EQ(t.m_toStdout, &PrintToStdoutDefault);
  EXPECT_EQ(t.m_message2, &PrintMessageDefault);
  EXPECT_EQ(t.m_indented, &PrintIndentedDefault);
  EXPECT_EQ(t.m_addIndentation, &AddIndentationDefault);
  EXPECT_EQ(t.m_progressStart, &ProgressStartDefault);
  EXPECT_EQ(t.m_progressEnd, &ProgressEndDefault);
  EXPECT_EQ(t.m_progressTitle, &ProgressTitleDefault);
  ASSERT_NE(t.m_stopFlag, nullptr);
  EXPECT_EQ(*t.m_stopFlag, 0u);
  EXPECT_FALSE(IsProgressStopRequested(&t));
  EXPECT_EQ(t.m_query(), 0);

  // A writer's own table starts with the same defaults.
  const TPrintFunctions own;
  EXPECT_EQ(own.m_error, &PrintErrorDefault);
  EXPECT_EQ(own.m_stopFlag, t.m_stopFlag);
}

TEST(TPrintFunctionsTest, ErrorsAndWarningsAreNumbered) {
  NoMessageFiles();
  const std::string out = Captured([] {
    PrintErrorDefault(nullptr, u"first %d\n", 7);
    PrintErrorDefault(nullptr, u"second %s\n", u"text");
    PrintWarningDefault(nullptr, u"careful\n");
    PrintErrorDefault(u"Part.prt", u"third\n");
    PrintWarningDefault(u"Asm", u"again\n");
  });
  EXPECT_EQ(out,
            "\n  ERROR 1: \n  first 7\n"
            "\n  ERROR 2: \n  second text\n"
            "\n  WARNING 1 :\n  careful\n"
            "\n  ERROR 3: [Part.prt]\nthird\n"
            "\n  WARNING 2 : [Asm]\nagain\n");
}

TEST(TPrintFunctionsTest, HeadersComeFromTheMessageFile) {
  ReleaseMessageFiles();
  ScratchDirectory dir("printfn");
  ASSERT_TRUE(dir.WriteFile("GENERAL.fr", ScrambleMessageFile("GENERAL", "fr",
                                                              "1:\\n  ERREUR %d : \n"
                                                              "2:\\n  ATTENTION %s %d\\n\n")));
  qmos::SetEnv("DULOMSGS", dir.Path().c_str());
  qmos::SetEnv("DULOLNG", "fr");
  const std::string out = Captured([] {
    PrintErrorDefault(nullptr, u"Data are corrupted\n");
    // A translation that would read other arguments is not used.
    PrintWarningDefault(nullptr, u"w\n");
  });
  EXPECT_EQ(WithoutCounts(out), "\n  ERREUR # : Data are corrupted\n\n  WARNING # :\n  w\n");
  ReleaseMessageFiles();
}

TEST(TPrintFunctionsTest, TextsAreCutTo1023Units) {
  NoMessageFiles();
  const std::u16string longText(2000, u'a');
  static std::u16string s_text;
  s_text = longText;
  EXPECT_EQ(PrintMessageDefault(u"%s", s_text.c_str()), 1023);
  EXPECT_EQ(PrintMessageDefault(u"%d items", 12), 8);
  EXPECT_EQ(PrintMessageDefault(nullptr), -1);

  const std::string out = Captured([] { PrintToStdoutDefault(u"%s", s_text.c_str()); });
  EXPECT_EQ(out, std::string(1023, 'a'));
  const std::string err = Captured([] { PrintErrorDefault(nullptr, u"%s", s_text.c_str()); });
  EXPECT_EQ(WithoutCounts(err), "\n  ERROR #: \n  " + std::string(1023, 'a'));
  // Plain text of more than 1,023 units, no conversions.
  static std::u16string s_format;
  s_format = std::u16string(1500, u'b');
  const std::string plain = Captured([] { PrintToStdoutDefault(s_format.c_str()); });
  EXPECT_EQ(plain, std::string(1023, 'b'));
}

TEST(TPrintFunctionsTest, OtherDefaultsWriteNothing) {
  const std::string out = Captured([] {
    PrintMessageDefault(u"message %d\n", 1);
    PrintIndentedDefault(u"indented\n");
    AddIndentationDefault(3);
    AddIndentationDefault(-5);
    ProgressStartDefault(1);
    ProgressSizeDefault(10);
    ProgressPositionDefault(5);
    ProgressEndDefault();
    ProgressTitleDefault(u"title");
  });
  EXPECT_EQ(out, "");
}

TEST(TPrintFunctionsTest, StopRequests) {
  uint32_t flag = 0;
  TPrintFunctions table;
  table.m_stopFlag = &flag;
  EXPECT_FALSE(IsProgressStopRequested(&table));
  flag = 1;
  EXPECT_TRUE(IsProgressStopRequested(&table));
  flag = 0x80000000u;
  EXPECT_TRUE(IsProgressStopRequested(&table));
  table.m_stopFlag = nullptr;
  EXPECT_FALSE(IsProgressStopRequested(&table));
  EXPECT_FALSE(IsProgressStopRequested(nullptr));
}

int g_hostMessages = 0;
int HostMessage(const char16_t*, ...) { return ++g_hostMessages; }
int HostError(const char16_t*, const char16_t*, ...) { return 0; }

TEST(TPrintFunctionsTest, ReplacementReachesTheSiblingAndTheNurbsLibrary) {
  uint32_t hostFlag = 0;
  const TPrintFunctions host(&HostMessage, &HostError, &HostError, nullptr, nullptr, &HostMessage,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &hostFlag);
  EXPECT_FALSE(ReplacePrintFunctions(nullptr));
  EXPECT_EQ(g_PrintFunctions.m_message, &PrintMessageDefault);

  ASSERT_TRUE(ReplacePrintFunctions(&host));
  EXPECT_EQ(g_PrintFunctions.m_message, &HostMessage);
  EXPECT_EQ(g_PrintFunctions.m_error, &HostError);
  EXPECT_EQ(g_PrintFunctions.m_query, nullptr);
  EXPECT_EQ(g_PrintFunctions.m_stopFlag, &hostFlag);
  g_PrintFunctions.m_message(u"x");
  EXPECT_EQ(g_hostMessages, 1);

  void* const* sibling = QmKGeomGetPrintFunctions();
  ASSERT_NE(sibling, nullptr);
  EXPECT_EQ(sibling[0], reinterpret_cast<void*>(&HostMessage));
  EXPECT_EQ(sibling[1], reinterpret_cast<void*>(&HostError));
  EXPECT_EQ(sibling[13], static_cast<void*>(&hostFlag));

  EXPECT_EQ(GxGetInterruptFlag(), &hostFlag);
  EXPECT_FALSE(GxIsInterruptRequested());
  hostFlag = 1;
  EXPECT_TRUE(GxIsInterruptRequested());
  EXPECT_TRUE(IsProgressStopRequested(&g_PrintFunctions));
}

}  // namespace
