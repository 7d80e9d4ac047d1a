#include "base/TPrintFunctions.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/MessageCatalogue.h"
#include "geomlib/base/GxInterrupt.h"
#include "qmkgeom/QmKGeomCallbacks.h"
#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "support/MessageFileWriter.h"
#include "support/ScratchDirectory.h"

namespace {

// The message-file variables, unset or set for one test and put back
// after it; the catalogue forgets the files it loaded either way.
class MessageFiles {
 public:
  MessageFiles() { ReleaseMessageFiles(); }
  MessageFiles(const std::string& directory, const char* language) : MessageFiles() {
    qmos::SetEnv("DULOMSGS", directory.c_str());
    qmos::SetEnv("DULOLNG", language);
  }
  ~MessageFiles() { ReleaseMessageFiles(); }
  MessageFiles(const MessageFiles&) = delete;
  MessageFiles& operator=(const MessageFiles&) = delete;

 private:
  const qmos::ScopedEnv m_directory{"DULOMSGS", nullptr};
  const qmos::ScopedEnv m_language{"DULOLNG", nullptr};
};

// The number in the first header of text ("ERROR 12: ..." gives 12).
int FirstNumber(const std::string& text) {
  const std::size_t digit = text.find_first_of("0123456789");
  return digit == std::string::npos ? -1 : std::atoi(text.c_str() + digit);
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

// What the default functions print goes to standard error; standard
// output, where a host writes its own results, stays empty.
std::string Captured(void (*print)()) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  print();
  std::fflush(stdout);
  std::fflush(stderr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  return err;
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

// The counters run for the whole process and are never reset: the numbers
// follow from the first error and the first warning of the test (1 and 1
// when no other test printed before).
TEST(TPrintFunctionsTest, ErrorsAndWarningsAreNumbered) {
  const MessageFiles none;
  const std::string firstError = Captured([] { PrintErrorDefault(nullptr, u"first %d\n", 7); });
  const int e = FirstNumber(firstError);
  ASSERT_GE(e, 1);
  EXPECT_EQ(firstError, "\n  ERROR " + std::to_string(e) + ": \n  first 7\n");
  const std::string firstWarning = Captured([] { PrintWarningDefault(nullptr, u"careful\n"); });
  const int w = FirstNumber(firstWarning);
  ASSERT_GE(w, 1);
  EXPECT_EQ(firstWarning, "\n  WARNING " + std::to_string(w) + " :\n  careful\n");
  const std::string out = Captured([] {
    PrintErrorDefault(nullptr, u"second %s\n", u"text");
    PrintErrorDefault(u"Part.prt", u"third\n");
    PrintWarningDefault(u"Asm", u"again\n");
  });
  EXPECT_EQ(out, "\n  ERROR " + std::to_string(e + 1) + ": \n  second text\n" +
                     "\n  ERROR " + std::to_string(e + 2) + ": [Part.prt]\nthird\n" +
                     "\n  WARNING " + std::to_string(w + 1) + " : [Asm]\nagain\n");
}

TEST(TPrintFunctionsTest, HeadersComeFromTheMessageFile) {
  ScratchDirectory dir("printfn");
  ASSERT_TRUE(dir.WriteFile("GENERAL.fr", ScrambleMessageFile("GENERAL", "fr",
                                                              "1:\\n  ERREUR %d : \n"
                                                              "2:\\n  ATTENTION %s %d\\n\n")));
  const MessageFiles files(dir.Path(), "fr");
  const std::string out = Captured([] {
    PrintErrorDefault(nullptr, u"Data are corrupted\n");
    // A translation that would read other arguments is not used.
    PrintWarningDefault(nullptr, u"w\n");
  });
  EXPECT_EQ(WithoutCounts(out), "\n  ERREUR # : Data are corrupted\n\n  WARNING # :\n  w\n");
}

// A translated header whose width or precision is larger than the header
// buffer is refused; one at the limit is cut to the buffer. Either way the
// print costs no more memory than its buffers.
TEST(TPrintFunctionsTest, HugeHeaderFieldsStayWithinTheBuffer) {
  struct Case {
    const char* entry;     // GENERAL:1 as the file gives it
    std::string expected;  // the header and text printed, counts as '#'
  } cases[] = {
      {"1:\\n  ERREUR %99999999d: \\n  \n", "\n  ERROR #: \n  Data are corrupted\n"},
      {"1:\\n  ERREUR %.99999999d: \\n  \n", "\n  ERROR #: \n  Data are corrupted\n"},
      {"1:\\n  ERREUR %2147483647d: \\n  \n", "\n  ERROR #: \n  Data are corrupted\n"},
      {"1:\\n  ERREUR %-1023d|\\n  \n", ""},  // accepted, cut to 1,023 units
  };
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ScratchDirectory dir("printhuge");
    ASSERT_TRUE(dir.WriteFile("GENERAL.fr", ScrambleMessageFile("GENERAL", "fr", c.entry)));
    const MessageFiles files(dir.Path(), "fr");
    const std::string out = Captured([] { PrintErrorDefault(nullptr, u"Data are corrupted\n"); });
    if (!c.expected.empty()) {
      EXPECT_EQ(WithoutCounts(out), c.expected);
    } else {
      const std::string header = "\n  ERREUR ";
      ASSERT_EQ(out.compare(0, header.size(), header), 0) << out.substr(0, 40);
      EXPECT_EQ(out.size(), 1023u + std::string("Data are corrupted\n").size());
      EXPECT_EQ(out.substr(1023), "Data are corrupted\n");
    }
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "peak memory grew (KiB)";
}

TEST(TPrintFunctionsTest, TextsAreCutTo1023Units) {
  const MessageFiles none;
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

// Puts back the kernel's table, the block the sibling library holds and the
// NURBS library's interrupt flag.
class SavedCallbacks {
 public:
  SavedCallbacks() : m_table(g_PrintFunctions), m_interrupt(GxGetInterruptFlag()) {
    void* const* sibling = QmKGeomGetPrintFunctions();
    m_hadSibling = sibling != nullptr;
    if (m_hadSibling) std::copy(sibling, sibling + kQmKGeomCallbackSlots, m_sibling);
  }
  ~SavedCallbacks() {
    g_PrintFunctions = m_table;
    QmKGeomSetPrintFunctions(m_hadSibling ? m_sibling : nullptr);
    GxSetInterruptFlag(m_interrupt);
  }
  SavedCallbacks(const SavedCallbacks&) = delete;
  SavedCallbacks& operator=(const SavedCallbacks&) = delete;

 private:
  TPrintFunctions m_table;
  uint32_t* m_interrupt;
  bool m_hadSibling = false;
  void* m_sibling[kQmKGeomCallbackSlots] = {};
};

TEST(TPrintFunctionsTest, ReplacementReachesTheSiblingAndTheNurbsLibrary) {
  const SavedCallbacks saved;
  g_hostMessages = 0;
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
