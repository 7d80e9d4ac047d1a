// The scalars of a markup's base content in whole files of older versions:
// one the version has a field for comes back; one it has none for (or whose
// value its reader replaces) is refused with a status unless it holds the
// value the reader gives, never dropped with success.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupText.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

class MarkupScalarsFileTest : public prctest::StartedKernelTest {};

TEST_F(MarkupScalarsFileTest, ScalarsAnOlderStreamCannotHoldAreRefused) {
  const struct {
    const char* name;
    std::function<void(QmMarkup&)> set;
    std::function<bool(const QmMarkup&)> holds;
    uint32_t firstVersion;  // the first version that keeps the value
  } cases[] = {
      {"markup flag", [](QmMarkup& m) { m.m_ucMarkupFlag = 1; }, [](const QmMarkup& m) { return m.m_ucMarkupFlag == 1; },
       4071},
      {"option word", [](QmMarkup& m) { m.m_usOptionWord = 0x0102; },
       [](const QmMarkup& m) { return m.m_usOptionWord == 0x0102; }, 5350},
      {"option value", [](QmMarkup& m) { m.m_uiOptionValue = 7; }, [](const QmMarkup& m) { return m.m_uiOptionValue == 7; },
       5124},
      {"behaviour", [](QmMarkup& m) { m.m_usBehaviour = 3; }, [](const QmMarkup& m) { return m.m_usBehaviour == 3; }, 5349},
      {"markup double", [](QmMarkup& m) { m.m_dMarkupDouble = 1.5; },
       [](const QmMarkup& m) { return m.m_dMarkupDouble == 1.5; }, 5357},
      // The native form has no field for the extra flag at all; the PRC
      // form from kernel version 20332.
      {"extra flag (native)", [](QmMarkup& m) { m.m_ucExtraFlag = 1; },
       [](const QmMarkup& m) { return m.m_ucExtraFlag == 1; }, 6300},
  };
  for (const auto& c : cases) {
    for (const uint32_t version : {c.firstVersion - 1, c.firstVersion}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      auto* text = new QmMarkupText;
      text->m_aLines = {QmString(u"scalars")};
      c.set(*text);
      QmSerializationHelper data;
      data.GetOptions().m_uiVersion = version;
      int32_t written = -100;
      const std::vector<QmCstPtr<QmMarkup>> back =
          markuptest::WriteAndLoadPartMarkups({text}, data, "prcmarkupscalars", written);
      if (version < c.firstVersion) {
        EXPECT_EQ(written, -2099);
        continue;
      }
      ASSERT_EQ(written, 0) << markuptest::TraceText();
      ASSERT_EQ(back.size(), 1u);
      EXPECT_TRUE(c.holds(*back[0]));
    }
  }
  // The PRC form has a field for the extra flag from kernel version 20332.
  for (const uint32_t kernel : {20331u, 20332u}) {
    SCOPED_TRACE(kernel);
    auto* text = new QmMarkupText;
    text->m_ucExtraFlag = 1;
    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = 8137;
    data.GetOptions().m_uiKernelVersion = kernel;
    int32_t written = -100;
    const std::vector<QmCstPtr<QmMarkup>> back =
        markuptest::WriteAndLoadPartMarkups({text}, data, "prcmarkupextraflag", written);
    if (kernel < 20332) {
      EXPECT_EQ(written, -2099);
      continue;
    }
    ASSERT_EQ(written, 0) << markuptest::TraceText();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->m_ucExtraFlag, 1);
  }
  // The option word's first bit has a field from 4071.
  auto* first = new QmMarkupText;
  first->m_usOptionWord = 1;
  QmSerializationHelper data;
  data.GetOptions().m_uiVersion = 4071;
  int32_t written = -100;
  const std::vector<QmCstPtr<QmMarkup>> back =
      markuptest::WriteAndLoadPartMarkups({first}, data, "prcmarkupoptionbit", written);
  ASSERT_EQ(written, 0) << markuptest::TraceText();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->m_usOptionWord, 1);
}

// A kind's own value with no code in an older record: a dimension's mode
// 3 below 6185, a graphics type whose legacy kind goes alone below 5343,
// a graphics type and subtype the legacy kinds do not give back below 6300.
TEST_F(MarkupScalarsFileTest, KindValuesAnOlderRecordHasNoCodeForAreRefused) {
  const struct {
    const char* name;
    std::function<QmMarkup*()> make;
    std::function<bool(const QmMarkup&)> holds;
    uint32_t firstVersion;
  } cases[] = {
      {"dimension mode 3",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_usBehaviour = 3 << 5;
         return d;
       },
       [](const QmMarkup& m) { return (m.m_usBehaviour >> 5 & 3) == 3; }, 6185},
      {"graphics type 13",
       [] {
         auto* g = new QmMarkupGraphicsWithTexts;
         g->m_uiPRCType = 13;
         return g;
       },
       [](const QmMarkup& m) { return static_cast<const QmMarkupGraphics&>(m).m_uiPRCType == 13; }, 5343},
      {"graphics type 3",
       [] {
         auto* g = new QmMarkupGraphics;
         g->m_uiPRCType = 3;
         return g;
       },
       [](const QmMarkup& m) { return static_cast<const QmMarkupGraphics&>(m).m_uiPRCType == 3; }, 6300},
      {"graphics type 7 subtype 1",
       [] {
         auto* g = new QmMarkupGraphics;
         g->m_uiPRCType = 7;
         g->m_uiPRCSubType = 1;
         return g;
       },
       [](const QmMarkup& m) {
         const auto& g = static_cast<const QmMarkupGraphics&>(m);
         return g.m_uiPRCType == 7 && g.m_uiPRCSubType == 1;
       },
       6300},
  };
  for (const auto& c : cases) {
    for (const uint32_t version : {c.firstVersion - 1, c.firstVersion}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(version));
      QmSerializationHelper data;
      data.GetOptions().m_uiVersion = version;
      int32_t written = -100;
      const std::vector<QmCstPtr<QmMarkup>> back =
          markuptest::WriteAndLoadPartMarkups({c.make()}, data, "prcmarkupkindvalue", written);
      if (version < c.firstVersion) {
        EXPECT_EQ(written, -2099);
        EXPECT_NE(markuptest::TraceText().find("serialmkup"), std::string::npos) << markuptest::TraceText();
        continue;
      }
      ASSERT_EQ(written, 0) << markuptest::TraceText();
      ASSERT_EQ(back.size(), 1u);
      EXPECT_TRUE(c.holds(*back[0]));
    }
  }
}

}  // namespace
