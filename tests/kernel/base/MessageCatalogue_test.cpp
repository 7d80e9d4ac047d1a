/*
 * Exercises the message lookup through real files and real shared libraries. A typical test
 * scrambles a small file into a scratch directory, points the environment variables at it, looks
 * up an identifier such as STEP:12 and compares the text; the library tests load a module instead,
 * which then answers in place of the files. The domain table and the loaded library are
 * process-wide state, so the fixture resets them around each test and diverts message boxes into a
 * global list. Where a lookup must fall back, the tests compare pointers, because the caller's own
 * default is handed back, not a copy.
 */
#include "base/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmos/Env.h"
#include "qmos/File.h"
#include "qmos/Hooks.h"
#include "qmos/Text.h"
#include "support/MessageFileWriter.h"
#include "support/ScratchDirectory.h"

namespace {

// A null result becomes "(null)", so a lookup that wrongly gives null fails its comparison with a
// readable text instead of crashing the test.
std::string U8(const char16_t* s) {
  return s == nullptr ? std::string("(null)") : qmos::Utf16ToUtf8(s);
}

std::u16string U16(const std::string& s) { return qmos::Utf8ToUtf16(s); }

struct CapturedMessage {
  std::u16string caption;
  std::u16string text;
};
// Global because CaptureMessage is a free function with no object to write to; SetUp must empty
// it, or messages of an earlier test would be counted.
std::vector<CapturedMessage> g_messages;

// The views are copied into strings, as they need not outlive the call.
void CaptureMessage(std::u16string_view caption, std::u16string_view text) {
  g_messages.push_back({std::u16string(caption), std::u16string(text)});
}

class MessageCatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    ReleaseMessageFiles();
    g_messages.clear();
    qmos::Hooks hooks = qmos::DefaultHooks();
    hooks.showMessage = &CaptureMessage;
    m_hooks = std::make_unique<qmos::ScopedHooks>(hooks);
  }
  // Runs while m_hooks is still installed, since members are destroyed only after TearDown;
  // otherwise the message of the null load would go to the default hook.
  void TearDown() override {
    // A failed load leaves no resource library loaded; its message goes to
    // the captured messages.
    LoadMessageLibrary(nullptr);
    ReleaseMessageFiles();
  }

  // Points the catalogue at the scratch directory with language "fr".
  void UseFiles() {
    qmos::SetEnv("DULOMSGS", m_dir.Path().c_str());
    qmos::SetEnv("DULOLNG", "fr");
  }
  // The domain and language go into the scrambling as well as into the file name, so both must
  // agree with what the lookup asks for. A failed ASSERT here leaves only this helper, not the
  // calling test.
  void WriteDomain(const std::string& domain, const std::string& body) {
    ASSERT_TRUE(m_dir.WriteFile(domain + ".fr", ScrambleMessageFile(domain, "fr", body)));
  }

  // The variables are unset for the test and put back after it.
  const qmos::ScopedEnv m_savedDirectory{"DULOMSGS", nullptr};
  const qmos::ScopedEnv m_savedLanguage{"DULOLNG", nullptr};
  ScratchDirectory m_dir{"msgcat"};
  // Held by pointer so that SetUp can install the hooks after preparing them. Declared last, it is
  // destroyed first, before the directory is removed and the variables are put back.
  std::unique_ptr<qmos::ScopedHooks> m_hooks;
};

TEST_F(MessageCatalogueTest, WithoutVariablesTheDomainIsEnteredWithoutFile) {
  const char16_t* deflt = u"Data are corrupted\n";
  EXPECT_EQ(LookUpMessageText(u"STEP:2502", deflt), deflt);
  // STEP is now known without a file: setting the variables afterwards
  // does not make the next STEP lookup read them.
  WriteDomain("STEP", "101:Echec\n");
  UseFiles();
  const char16_t* other = u"Tessellation failed\n";
  EXPECT_EQ(LookUpMessageText(u"STEP:101", other), other);
  // After a release the domain is looked for again.
  ReleaseMessageFiles();
  EXPECT_EQ(U8(LookUpMessageText(u"STEP:101", other)), "Echec");
}

TEST_F(MessageCatalogueTest, MalformedIdentifiersGiveTheDefault) {
  WriteDomain("STEP", "1:one\n");
  UseFiles();
  const char16_t* deflt = u"default";
  // The last identifier is well formed but has no entry; it must end the same way as the malformed
  // ones.
  for (const char16_t* id : {u"STEP", u"STEP:", u"", u"STEP:2"}) {
    EXPECT_EQ(LookUpMessageText(id, deflt), deflt) << U8(id);
  }
  EXPECT_EQ(LookUpMessageText(nullptr, deflt), deflt);
  // Entry 1 is in the file, so a null default must not turn a found text into null.
  EXPECT_EQ(LookUpMessageText(u"STEP:1", nullptr) != nullptr, true);
}

TEST_F(MessageCatalogueTest, EntriesAreFoundAndDecoded) {
  // The file's text is in the ANSI code page (0xE9 is e with an acute).
  WriteDomain("STEP",
              "# a comment line\r\n"
              "#12:not this one\r\n"
              "120:wrong number\r\n"
              "12:Line\\none\r\n"
              "13:tab\\there\n"
              "14:b\\b f\\f r\\r v\\v bs\\\\ q\\q\n"
              "15:ends with backslash\\\n"
              "16:\n"
              "2502:Donn\xe9"
              "es corrompues\n"
              "17:no line feed at the end");
  // The doubled backslashes above put a literal backslash and letter into the file, and the lookup
  // decodes them. An unknown escape such as \q keeps its letter, and a lone backslash at the end
  // of a line is dropped.
  UseFiles();
  struct Case {
    const char16_t* id;
    std::u16string expected;
  } cases[] = {
      {u"STEP:12", u"Line\none"},
      {u"STEP:13", u"tab\there"},
      {u"STEP:14", u"b\b f\f r\r v\v bs\\ qq"},
      {u"STEP:15", u"ends with backslash"},
      {u"STEP:16", u""},
      {u"STEP:2502", u"Donn\u00e9es corrompues"},
      {u"STEP:17", u"no line feed at the end"},
  };
  // An entry with an empty body, STEP:16, is found and gives an empty text, not the default.
  // STEP:12 must skip both the commented line and the entry 120 that come before it.
  for (const Case& c : cases) {
    const char16_t* got = LookUpMessageText(c.id, u"default");
    EXPECT_EQ(U8(got), U8(c.expected.c_str())) << U8(c.id);
  }
  const char16_t* deflt = u"default";
  EXPECT_EQ(LookUpMessageText(u"STEP:1", deflt), deflt);  // "1" does not match "12:"
  EXPECT_EQ(LookUpMessageText(u"STEP:99", deflt), deflt);
  EXPECT_EQ(LookUpMessageText(u"GENERAL:1", deflt), deflt);  // no file for that domain
}

TEST_F(MessageCatalogueTest, BodiesSpanningSeveralBlocksAreRead) {
  std::string body;
  for (int i = 0; i < 200; ++i)
    body += std::to_string(i) + ":text number " + std::to_string(i) + "\n";
  // The lines take 10 * 16 + 90 * 18 + 100 * 20 = 3780 bytes, well over the 1280 asked for.
  ASSERT_GT(body.size(), 5u * 256u);
  WriteDomain("BIG", body);
  UseFiles();
  // Takes the first and last entries and some between. Entry 57 starts at byte 160 + 47 * 18 =
  // 1006 of the body and is 18 bytes long, so it ends exactly at 1024, a multiple of 256.
  for (int i : {0, 1, 57, 123, 199}) {
    const std::u16string id = u"BIG:" + U16(std::to_string(i));
    EXPECT_EQ(U8(LookUpMessageText(id.c_str(), u"?")), "text number " + std::to_string(i));
  }
}

TEST_F(MessageCatalogueTest, LongEntriesStayInsideTheResultBuffer) {
  const std::string longText(1500, 'x');
  WriteDomain("STEP", "1:" + longText + "\n");
  UseFiles();
  const char16_t* got = LookUpMessageText(u"STEP:1", u"default");
  // The text is cut, with one unit kept for the terminating null. This holds only while 1500 is at
  // least kMessageResultUnits - 1.
  EXPECT_EQ(qmos::U16Len(got), static_cast<std::size_t>(kMessageResultUnits - 1));
}

TEST_F(MessageCatalogueTest, TwentyRotatingBuffers) {
  WriteDomain("STEP", "1:one\n2:two\n");
  UseFiles();
  const char16_t* first = LookUpMessageText(u"STEP:1", u"d");
  const char16_t* second = LookUpMessageText(u"STEP:2", u"d");
  EXPECT_NE(first, second);
  // With the two lookups above this makes 20, so every buffer has been used once and the next
  // lookup overwrites the first. A caller that needs a text for longer than that must copy it.
  for (int i = 0; i < 18; ++i) LookUpMessageText(u"STEP:2", u"d");
  EXPECT_EQ(U8(first), "one");  // still valid after 19 further lookups
  const char16_t* twentyFirst = LookUpMessageText(u"STEP:2", u"d");
  EXPECT_EQ(twentyFirst, first);
  EXPECT_EQ(U8(first), "two");
}

TEST_F(MessageCatalogueTest, RejectedFilesFallBackAndAreTriedAgain) {
  UseFiles();
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"short", ScrambleMessageFile("STEP", "fr", "1:one\n").substr(0, 255)},
      {"other domain", ScrambleMessageFile("GENERAL", "fr", "1:one\n")},
      {"other language", ScrambleMessageFile("STEP", "en", "1:one\n")},
      {"no terminator",
       ScrambleMessageFile("STEP", "fr", "1:one\n", "FICHIER de MESSAGES:STEP:fr\nX")},
      {"not scrambled", std::string(256, 'F') + "1:one\n"},
  };
  const char16_t* deflt = u"default";
  for (const Case& c : cases) {
    // Each case starts from an empty table, so no result can come from an earlier round.
    ReleaseMessageFiles();
    ASSERT_TRUE(m_dir.WriteFile("STEP.fr", c.content));
    // The direct load reports the rejection as -1; the lookup after it finds the same bad file
    // through the variables and falls back. Unlike a lookup without variables, neither enters the
    // domain.
    EXPECT_EQ(LoadMessageFile(u"STEP", U16(m_dir.File("STEP.fr")).c_str(), u"fr"), -1) << c.name;
    EXPECT_EQ(LookUpMessageText(u"STEP:1", deflt), deflt) << c.name;
  }
  // Nothing was entered, so a repaired file is picked up by the next lookup.
  WriteDomain("STEP", "1:one\n");
  EXPECT_EQ(U8(LookUpMessageText(u"STEP:1", deflt)), "one");
}

TEST_F(MessageCatalogueTest, UnreadableFileIsReported) {
  const std::string path = m_dir.File("missing.fr");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadMessageFile(u"MISSING", U16(path).c_str(), u"fr"), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Unable to read message file " + path + ".\n\n");
}

// Open descriptors of the process.
std::size_t OpenDescriptors() {
  // Only the difference between two counts means anything, because listing the directory can
  // itself add an entry.
  std::vector<qmos::DirEntry> entries;
  EXPECT_EQ(qmos::ListDirectory(u"/proc/self/fd", entries), qmos::Status::Ok);
  return entries.size();
}

// Every load of a file opens a temporary stream; releasing the files
// closes them, so that loading and releasing again and again uses no more
// descriptors.
TEST_F(MessageCatalogueTest, ReleasingClosesTheTemporaryStreams) {
  WriteDomain("STEP", "1:un\n");
  WriteDomain("GENERAL", "1:deux\n");
  UseFiles();
  const std::size_t before = OpenDescriptors();
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(U8(LookUpMessageText(u"STEP:1", u"one")), "un");
    ASSERT_EQ(U8(LookUpMessageText(u"GENERAL:1", u"two")), "deux");
    // One stream stays open for each of the two loaded domains, however many rounds have passed.
    EXPECT_EQ(OpenDescriptors(), before + 2);
    ReleaseMessageFiles();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(MessageCatalogueTest, TableHoldsAtMost256Domains) {
  for (int i = 0; i < kMaxMessageFiles; ++i) {
    const std::u16string domain = u"D" + U16(std::to_string(i));
    // Null path and language enter a domain without a file, which still takes a slot. The result
    // is the slot's index, from 0 up.
    ASSERT_EQ(LoadMessageFile(domain.c_str(), nullptr, nullptr), i);
  }
  EXPECT_EQ(LoadMessageFile(u"ONE_MORE", nullptr, nullptr), -1);
  WriteDomain("STEP", "1:one\n");
  UseFiles();
  const char16_t* deflt = u"default";
  // The file is valid, but the full table has no slot for STEP, so the default comes back until a
  // release empties the table.
  EXPECT_EQ(LookUpMessageText(u"STEP:1", deflt), deflt);
  ReleaseMessageFiles();
  EXPECT_EQ(U8(LookUpMessageText(u"STEP:1", deflt)), "one");
}

TEST_F(MessageCatalogueTest, ResourceLibraryTranslates) {
  const std::u16string path = U16(QM_TEST_MODULE_DIR "/libmsgres.so");
  ASSERT_TRUE(LoadMessageLibrary(path.c_str()));
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(U8(LookUpMessageText(u"STEP:2502", u"Data are corrupted\n")),
            "Donn\xc3\xa9"
            "es corrompues\n");
  const char16_t* deflt = u"Tessellation failed\n";
  EXPECT_EQ(LookUpMessageText(u"STEP:101", deflt), deflt);

  // The library's buffers rotate the same way.
  const char16_t* first = LookUpMessageText(u"STEP:2502", u"d");
  // With the first call this makes 20 lookups; the 21st comes back to the same buffer.
  for (int i = 0; i < 19; ++i) LookUpMessageText(u"STEP:2502", u"d");
  EXPECT_EQ(LookUpMessageText(u"STEP:2502", u"d"), first);

  // While a library function is loaded, message files are not read.
  WriteDomain("STEP", "101:from the file\n");
  UseFiles();
  EXPECT_EQ(LookUpMessageText(u"STEP:101", deflt), deflt);
}

TEST_F(MessageCatalogueTest, ResourceLibraryByPlatformName) {
  // "msgres.dll" in a directory maps to libmsgres.so in that directory.
  const std::u16string path = U16(QM_TEST_MODULE_DIR "\\msgres.dll");
  ASSERT_TRUE(LoadMessageLibrary(path.c_str()));
  EXPECT_TRUE(g_messages.empty());
  // The default is a lower-case "d" and the translation starts with a capital "D", so the first
  // unit tells them apart.
  EXPECT_NE(LookUpMessageText(u"STEP:2502", u"d")[0], u'd');
}

TEST_F(MessageCatalogueTest, LibraryWithoutFunction) {
  const std::u16string path = U16(QM_TEST_MODULE_DIR "/libmsgres_nofn.so");
  // A library that loads but lacks the function still counts as loaded: the result is true, and
  // the problem shows only in the single captured message.
  EXPECT_TRUE(LoadMessageLibrary(path.c_str()));
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(U8(g_messages[0].caption.c_str()), "No message function in DLL " + U8(path.c_str()));
  EXPECT_FALSE(g_messages[0].text.empty());
  // Lookups go to the message files instead.
  WriteDomain("STEP", "2502:du fichier\n");
  UseFiles();
  EXPECT_EQ(U8(LookUpMessageText(u"STEP:2502", u"d")), "du fichier");
}

TEST_F(MessageCatalogueTest, MissingLibrary) {
  const std::u16string path = U16(QM_TEST_MODULE_DIR "/libno_such_library.so");
  EXPECT_FALSE(LoadMessageLibrary(path.c_str()));
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(U8(g_messages[0].caption.c_str()), "Error in loading resource DLL " + U8(path.c_str()));
  EXPECT_FALSE(g_messages[0].text.empty());

  // A good library replaces the failed one, and a failed load releases it.
  ASSERT_TRUE(LoadMessageLibrary(U16(QM_TEST_MODULE_DIR "/libmsgres.so").c_str()));
  EXPECT_FALSE(LoadMessageLibrary(path.c_str()));
  const char16_t* deflt = u"d";
  // The variables are unset here, so a text other than the default could come only from the
  // library that the failed load should have released.
  EXPECT_EQ(LookUpMessageText(u"STEP:2502", deflt), deflt);
  EXPECT_FALSE(LoadMessageLibrary(nullptr));
}

TEST_F(MessageCatalogueTest, TranslatedFormatsMustReadTheSameArguments) {
  WriteDomain("GENERAL",
              "1:\\n  ERREUR %d : \\n  \n"
              "17:\\n  ERREUR %s: [%d]\\n\n"
              "18:\\n  AVERTISSEMENT [%s]\\n\n");
  UseFiles();
  EXPECT_EQ(U8(LookUpMessageFormat(u"GENERAL:1", u"\n  ERROR %d: \n  ")), "\n  ERREUR %d : \n  ");
  const char16_t* withContext = u"\n  ERROR %d: [%s]\n";
  // The translation reads a string and then a number where the arguments are a number and then a
  // string. Using it would take an int for a pointer, so the reference format itself is returned.
  EXPECT_EQ(LookUpMessageFormat(u"GENERAL:17", withContext), withContext);
  const char16_t* warning = u"\n  WARNING %d : [%s]\n";
  // Reading fewer arguments is not enough to be accepted: the lone %s would take the first
  // argument, which is the int meant for %d.
  EXPECT_EQ(LookUpMessageFormat(u"GENERAL:18", warning), warning);
  EXPECT_EQ(LookUpMessageFormat(u"GENERAL:99", warning), warning);
}

}  // namespace
