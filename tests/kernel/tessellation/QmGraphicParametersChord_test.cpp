// The chord-height rule of a tessellation request: the model box's
// diagonal over the divisor, or the absolute chord height under the
// absolute-chord flag, with its level-of-detail reports.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "tessellation/QmGraphicParameters.h"

namespace {

// Filled by CaptureWarning, which as a plain function has no fixture to write to.
std::vector<std::u16string> g_warnings;
std::vector<std::u16string> g_contexts;  // "-" for none

// Stands in for the global warning function, so its signature has to match that pointer's type. A
// text passed through "%s" is unwrapped, so tests compare the message itself however it was sent.
int CaptureWarning(const char16_t* context, const char16_t* format, ...) {
  g_contexts.emplace_back(context != nullptr ? context : u"-");
  va_list args;
  va_start(args, format);
  if (std::u16string(format) == u"%s")
    g_warnings.emplace_back(va_arg(args, const char16_t*));
  else
    g_warnings.emplace_back(format);
  va_end(args);
  return 0;
}

class ChordHeightRule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function table is shared by the whole program; without the restore in TearDown, later
    // tests would go on writing into these vectors.
    m_saved = g_PrintFunctions.m_warning;
    g_PrintFunctions.m_warning = &CaptureWarning;
    g_warnings.clear();
    g_contexts.clear();
  }
  void TearDown() override { g_PrintFunctions.m_warning = m_saved; }
  TPrintContextFunction m_saved = nullptr;
};

TEST_F(ChordHeightRule, DerivesTheChordFromTheBoxOrTakesTheAbsoluteOne) {
  struct Case {
    const char* name;
    double chord;  // given
    uint32_t flags;
    double divisor, absolute;
    QmgBox box;
    uint32_t status;
    bool derived;
    double expected;
    const char16_t* report;
  };
  const QmgBox diag600(0, 0, 0, 0, 0, 600);
  const QmgBox diag10(0, 0, 0, 6, 8, 0);
  // The absolute cases are named by the diagonal divided by the chord: 10 / 0.5 = 20 is reported
  // as low, 10 / 0.2 = 50 is not reported, 600 / 0.05 = 12000 is reported as high. An empty or
  // inverted box has its diagonal taken as 1, so divisor 4 gives 0.25.
  const Case cases[] = {
      {"diagonal 600 over 600", 0, 1, 600, 0.5, diag600, 0, true, 1.0, nullptr},
      {"empty box counts as 1", 0, 1, 600, 0.5, QmgBox(), 0, true, 1.0 / 600, nullptr},
      {"inverted box counts as 1", 0, 1, 4, 0.5, QmgBox(0, 0, 0, -3, 1, 1), 0, true, 0.25, nullptr},
      {"own divisor", 0, 5, 50, 0.5, diag10, 0, true, 0.2, nullptr},
      {"a given chord is kept", 0.3, 0x200, 600, 0.5, diag600, 0, false, 0.3, nullptr},
      {"absolute, ratio 20: low detail", 0, 0x201, 600, 0.5, diag10, 0, true, 0.5,
       u"Very low level of detail for tessellation\n"},
      {"absolute, ratio 50: no report", 0, 0x200, 600, 0.2, diag10, 0, true, 0.2, nullptr},
      {"absolute, ratio 12000: high detail", 0, 0x200, 600, 0.05, QmgBox(0, 0, 0, 600, 0, 0), 0, true, 0.05,
       u"Very high level of detail for tessellation\n"},
      {"absolute 0 refused", 0, 0x200, 600, 0.0, diag10, 0xFFFFFFFFu, true, 0.0, nullptr},
      {"absolute negative refused", 0, 0x200, 600, -1.0, diag10, 0xFFFFFFFFu, true, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_warnings.clear();
    QmGraphicParameters p;
    p.m_dChordHeight = c.chord;
    p.m_uiFlags = c.flags;
    p.m_dDivisor = c.divisor;
    p.m_dAbsoluteChordHeight = c.absolute;
    // Starts as the opposite of the expected answer, so the call has to write it.
    bool derived = !c.derived;
    EXPECT_EQ(p.DeriveChordHeight(c.box, derived), c.status);
    EXPECT_EQ(derived, c.derived);
    EXPECT_DOUBLE_EQ(p.m_dChordHeight, c.expected);
    // The box is remembered whenever a chord had to be derived, even if the absolute value was
    // then refused; a given chord leaves it empty.
    if (c.derived) { EXPECT_EQ(p.m_oReferenceBox, c.box); }
    if (c.derived == false) { EXPECT_TRUE(p.m_oReferenceBox.IsEmpty()); }
    if (c.report == nullptr) {
      EXPECT_TRUE(g_warnings.empty());
    } else {
      ASSERT_EQ(g_warnings.size(), 1u);
      EXPECT_EQ(g_warnings[0], c.report);
    }
  }
}

// The level-of-detail report names the item its caller names, and none
// when it is given no name or an empty one.
TEST_F(ChordHeightRule, LevelOfDetailReportNamesTheItem) {
  const struct {
    const char16_t* item;
    const char16_t* context;
  } cases[] = {{u"bracket", u"bracket"}, {nullptr, u"-"}, {u"", u"-"}};
  for (const auto& c : cases) {
    g_warnings.clear();
    g_contexts.clear();
    QmGraphicParameters p;
    p.m_uiFlags = QmGraphicParameters::kAbsoluteChordFlag;
    // With the diagonal of 10 below, this gives ratio 20, which triggers exactly one low-detail
    // report to carry the name.
    p.m_dAbsoluteChordHeight = 0.5;
    bool derived = false;
    ASSERT_EQ(p.DeriveChordHeight(QmgBox(0, 0, 0, 6, 8, 0), derived, c.item), 0u);
    ASSERT_EQ(g_contexts.size(), 1u);
    EXPECT_EQ(g_contexts[0], c.context);
  }
}

TEST_F(ChordHeightRule, ChordFromABoxUsesTheSameDiagonal) {
  QmGraphicParameters p(50.0, 40.0, 6);
  p.SetChordFromBox(QmgBox(0, 0, 0, 30, 40, 0));
  EXPECT_DOUBLE_EQ(p.m_dChordHeight, 1.0);
  // The chord is already 1.0 from the first call and is still replaced, unlike in
  // DeriveChordHeight, which keeps a chord that is set.
  p.SetChordFromBox(QmgBox());
  EXPECT_DOUBLE_EQ(p.m_dChordHeight, 1.0 / 50);
}

}  // namespace
