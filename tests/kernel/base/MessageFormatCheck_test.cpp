#include "base/MessageFormatCheck.h"

#include <gtest/gtest.h>

#include "qmos/Text.h"

namespace {

TEST(MessageFormatCheckTest, Cases) {
  struct Case {
    const char16_t* translated;
    const char16_t* reference;
    bool compatible;
  } cases[] = {
      {u"\n  ERREUR %d : [%s]\n", u"\n  ERROR %d: [%s]\n", true},
      {u"no conversions", u"\n  ERROR %d: [%s]\n", true},  // reads fewer, in order
      {u"%d only", u"%d and %s", true},
      {u"%s only", u"%d and %s", false},  // skips one
      {u"[%s] %d", u"%d [%s]", false},    // swapped
      {u"%5.2f %-3x %% %+i", u"%f %u %d", true},
      {u"%*d", u"%d %d", true},  // '*' reads an int
      {u"%*d", u"%d %s", false},
      {u"%I64d", u"%lld", true},
      {u"%d", u"%I64d", false},
      {u"%ls %hs", u"%s %S", true},
      {u"%S", u"%s", false},    // narrow for wide
      {u"%d%n", u"%d", false},  // writes through a pointer
      {u"%p", u"%p", true},
      {u"%y", u"%d", false},  // unknown conversion
      {u"ends with %", u"%d", false},
      {u"%d", u"%", false},  // reference not understood
      // Widths and precisions stay within what a destination keeps.
      {u"%1023d %.1023s", u"%d %s", true},
      {u"%1024d", u"%d", false},
      {u"%.1024d", u"%d", false},
      {u"%5.1024f", u"%f", false},
      {u"%99999999d", u"%d", false},
      {u"%.99999999d", u"%d", false},
      {u"%2147483647d", u"%d", false},
      {u"%99999999999999999999999d", u"%d", false},
      {u"%0001023d", u"%d", true},  // leading zeros are flags
      {nullptr, u"%d", false},
      {u"%d", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreFormatConversionsCompatible(c.translated, c.reference), c.compatible)
        << (c.translated ? qmos::Utf16ToUtf8(c.translated) : "(null)") << " / "
        << (c.reference ? qmos::Utf16ToUtf8(c.reference) : "(null)");
  }
}

}  // namespace
