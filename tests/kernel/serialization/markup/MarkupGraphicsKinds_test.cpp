// Balloons, tables, graphics and graphics with texts: native records at
// the version gates and PRC markups at 8137, the older encoding of the
// graphics' PRC type and damaged records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "representation/QmCoordinateSystem.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupGraphicsKindStreams.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace {

using gfxtest::Write;
using gfxtest::Written;

std::string Text(const QmString& s) {
  std::string out;
  for (const char16_t* c = s.GetText(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

std::string WithFont(const QmStringWithFont& s, bool font) {
  return Text(s) + (font ? "@" + Text(s.GetFontName()) : "");
}

// The fields of the four kinds, each gated one only where the version
// carries it.
std::string Describe(const QmMarkup& m, uint32_t v) {
  // Below 5124 the option value reads as none.
  std::string out = std::to_string(m.GetType()) + " " + Text(QmString(m.GetName())) + " " +
                    std::to_string(v >= 5124 ? m.m_uiOptionValue : 0xFFFFFFFFu);
  auto add = [&out](const std::string& s) { out += " " + s; };
  if (const auto* b = dynamic_cast<const QmMarkupBalloon*>(&m)) {
    add("value " + std::to_string(b->m_uiBalloonValue));
    add(WithFont(b->m_sUpperText, v >= 4349));
    add(WithFont(b->m_sLowerText, v >= 5270));
    if (v >= 4191) {
      add("double " + std::to_string(b->m_dBalloonDouble));
      if (const QmMarkupTextProperties* p = b->m_pTextProperties.Get()) add("props " + std::to_string(p->m_dSize));
    }
    if (v >= 4324)
      for (const QmString& t : b->m_aBalloonTexts) add("text " + Text(t));
  }
  if (const auto* t = dynamic_cast<const QmMarkupTable*>(&m)) add("title " + WithFont(t->m_sTitle, true));
  if (const auto* g = dynamic_cast<const QmMarkupGraphics*>(&m)) {
    add("prc " + std::to_string(g->m_uiPRCType) + "/" + std::to_string(g->m_uiPRCSubType));
    if (const QmStep* e = g->m_pGraphicsEntity.Get()) add("entity " + std::to_string(e->GetType()) + " " + Text(QmString(e->GetName())));
  }
  if (const auto* w = dynamic_cast<const QmMarkupGraphicsWithTexts*>(&m))
    for (std::size_t i = 0; i < w->m_aTexts.size(); ++i)
      add(WithFont(w->m_aTexts[i], v >= 4349) + " at " + std::to_string(w->m_aTextPoints[i].m_dX) + "," +
          std::to_string(w->m_aTextPoints[i].m_dY));
  return out;
}

// One markup of each kind, with every field away from its default; what
// the version cannot carry is left at its default.
struct Model {
  QmCstPtr<QmMarkupTextProperties> properties{new QmMarkupTextProperties};
  std::vector<QmCstPtr<QmMarkup>> markups;

  explicit Model(uint32_t v) {
    properties->m_dSize = 4.5;
    auto* balloon = new QmMarkupBalloon;
    balloon->SetNameW(u"b");
    if (v >= 5124) balloon->m_uiOptionValue = 21;
    balloon->m_uiBalloonValue = 7;
    balloon->m_sUpperText = QmStringWithFont(QmString(u"12"), QmString(u"Mono"));
    balloon->m_sLowerText = QmStringWithFont(QmString(u"A"), QmString(u"Sans"));
    if (v >= 4191) {
      balloon->m_pTextProperties = properties.Get();
      balloon->m_dBalloonDouble = 2.25;
    }
    if (v >= 4324) balloon->m_aBalloonTexts = {QmString(u"x"), QmString(u"yz")};
    markups.emplace_back(balloon);

    auto* table = new QmMarkupTable;
    table->SetNameW(u"t");
    table->m_sTitle = QmStringWithFont(QmString(u"BOM"), QmString(u"Serif"));
    markups.emplace_back(table);

    auto* graphics = new QmMarkupGraphics;
    graphics->SetNameW(u"g");
    // A type the older encoding keeps whole.
    graphics->m_uiPRCType = 2;
    graphics->m_uiPRCSubType = 7;
    auto* entity = new QmCoordinateSystem;
    entity->SetNameW(u"frame");
    graphics->m_pGraphicsEntity = entity;
    markups.emplace_back(graphics);

    auto* withTexts = new QmMarkupGraphicsWithTexts;
    withTexts->SetNameW(u"w");
    withTexts->m_uiPRCType = 13;
    withTexts->m_aTexts = {QmStringWithFont(QmString(u"weld"), QmString(u"Mono")),
                           QmStringWithFont(QmString(u"2x"))};
    withTexts->m_aTextPoints = {QmgVector2d(1.0, -2.0), QmgVector2d(0.5, 8.0)};
    markups.emplace_back(withTexts);
  }
};

class MarkupGraphicsKindsTest : public gfxtest::SessionTest {};

}  // namespace

TEST_F(MarkupGraphicsKindsTest, NativeRecordsByVersion) {
  for (uint32_t v : {4190u, 4191u, 4324u, 4349u, 5270u, 5342u, 5343u, 6299u}) {
    SCOPED_TRACE(v);
    Model model(v);
    // Below 5343 the type 13 of the graphics with texts has no form: it is
    // refused, not read back as no type; no type (0) writes there.
    auto* withTexts13 = static_cast<QmMarkupGraphicsWithTexts*>(model.markups[3].Get());
    if (v < 5343) {
      markuptest::ExpectNativeWriteRefusedAmong(model.markups, 3, v);
      withTexts13->m_uiPRCType = 0;
    }
    const Written w = markuptest::WriteMarkups(model.markups, v, false);
    // Picks of the fuzz target: the tables then markups, version index 4.
    if (v == 6299) markuptest::KeepAsSeed(w, 4 << 4 | 3, "graphics_kinds_native_6299");
    const markuptest::Markups back = markuptest::ReadMarkups(w, v, false, model.markups.size());
    ASSERT_EQ(back.size(), model.markups.size());
    // Below 5124 the reader gives the option value none: another value is
    // refused, not lost.
    if (v < 5124) {
      model.markups[0]->m_uiOptionValue = 21;
      markuptest::ExpectNativeWriteRefusedAmong(model.markups, 0, v);
      model.markups[0]->m_uiOptionValue = 0xFFFFFFFFu;
    }
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Describe(*back[i], v), Describe(*model.markups[i], v));
    // Every text carries a font: before its version the text goes alone
    // and reads back without one, from it the font comes back.
    const auto* balloon = dynamic_cast<const QmMarkupBalloon*>(back[0].Get());
    const auto* withTexts = dynamic_cast<const QmMarkupGraphicsWithTexts*>(back[3].Get());
    ASSERT_TRUE(balloon != nullptr && withTexts != nullptr && withTexts->m_aTexts.size() == 2);
    EXPECT_EQ(Text(balloon->m_sUpperText), "12");
    EXPECT_EQ(Text(balloon->m_sUpperText.GetFontName()), v >= 4349 ? "Mono" : "");
    EXPECT_EQ(Text(balloon->m_sLowerText.GetFontName()), v >= 5270 ? "Sans" : "");
    EXPECT_EQ(Text(withTexts->m_aTexts[0]), "weld");
    EXPECT_EQ(Text(withTexts->m_aTexts[0].GetFontName()), v >= 4349 ? "Mono" : "");
  }
}

TEST_F(MarkupGraphicsKindsTest, PRCMarkupsCarryTheirKind) {
  Model model(8137);
  const Written w = markuptest::WriteMarkups(model.markups, 8137, true);
  markuptest::KeepAsSeed(w, 5 << 4 | 5, "graphics_kinds_prc_8137");
  const markuptest::Markups back = markuptest::ReadMarkups(w, 8137, true, model.markups.size());
  ASSERT_EQ(back.size(), model.markups.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Describe(*back[i], 8137), Describe(*model.markups[i], 8137));
  uint32_t type = 0, subtype = 0;
  QmMarkupPRCStream::GetPRCTypeAndSubType(*back[0], type, subtype);
  EXPECT_EQ(type, 4u) << "a balloon";
  QmMarkupPRCStream::GetPRCTypeAndSubType(*back[1], type, subtype);
  EXPECT_EQ(type, 14u) << "a table";
}

// The older encoding of the PRC type and subtype below 6300 (from 5343
// with the legacy kind): the pairs it gives back write and read back
// whole; any other pair is refused, not read back as another.
TEST_F(MarkupGraphicsKindsTest, OlderEncodingOfTheMarkupType) {
  struct Case {
    uint32_t type, subtype;
    bool kept;
  };
  const Case cases[] = {{1, 0, true},   {2, 1, true},   {2, 7, true},   {2, 19, true},  {5, 0, true},
                        {7, 0, true},   {8, 0, true},   {10, 0, true},  {11, 0, true},  {12, 0, true},
                        {13, 0, true},  {15, 4, true},  {2, 0, false},  {7, 1, false},  {13, 2, false},
                        {3, 0, false},  {4, 0, false},  {6, 0, false},  {9, 1, false},  {14, 0, false},
                        {15, 3, false}, {15, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subtype));
    int32_t legacy = 0, dimension = 0;
    QmMarkupGraphicsKindStreams::LegacyKindOf(c.type, c.subtype, legacy, dimension);
    uint32_t type = 99, subtype = 99;
    QmMarkupGraphicsKindStreams::TypeOfLegacyKind(legacy, dimension, type, subtype);
    EXPECT_EQ(c.kept, type == c.type && subtype == c.subtype);
    for (uint32_t v : {5343u, 6299u}) {
      SCOPED_TRACE(v);
      auto* g = new QmMarkupGraphics;
      const QmCstPtr<QmMarkup> owner(g);
      g->m_uiPRCType = c.type;
      g->m_uiPRCSubType = c.subtype;
      if (!c.kept) {
        markuptest::ExpectNativeWriteRefused(*g, v);
        continue;
      }
      const Written w = markuptest::WriteMarkups({owner}, v, false);
      const markuptest::Markups back = markuptest::ReadMarkups(w, v, false, 1);
      ASSERT_EQ(back.size(), 1u);
      EXPECT_EQ(Describe(*back[0], v), Describe(*g, v));
    }
  }
  // Kinds only older writers gave, and values out of range.
  uint32_t type = 0, subtype = 0;
  QmMarkupGraphicsKindStreams::TypeOfLegacyKind(10, 0, type, subtype);
  EXPECT_EQ(type * 100 + subtype, 901u);
  QmMarkupGraphicsKindStreams::TypeOfLegacyKind(2, 40, type, subtype);
  EXPECT_EQ(type * 100 + subtype, 200u);
  QmMarkupGraphicsKindStreams::TypeOfLegacyKind(-3, 0, type, subtype);
  EXPECT_EQ(type * 100 + subtype, 0u);
}

// What an older stream has no form for is refused, never dropped.
TEST_F(MarkupGraphicsKindsTest, WhatCannotTravelIsRefused) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<QmMarkup*()> make;
  };
  const std::vector<Case> cases = {
      {"balloon texts below 4324", 4300,
       [] {
         auto* b = new QmMarkupBalloon;
         b->m_aBalloonTexts = {QmString(u"x")};
         return b;
       }},
      {"text properties below 4191", 4100,
       [] {
         auto* b = new QmMarkupBalloon;
         b->m_pTextProperties = new QmMarkupTextProperties;
         return b;
       }},
      {"texts without their points", 8137,
       [] {
         auto* g = new QmMarkupGraphicsWithTexts;
         g->m_aTexts = {QmStringWithFont(QmString(u"x"))};
         return g;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmMarkup> m(c.make());
    markuptest::ExpectNativeWriteRefused(*m, c.version);
  }
}

// Every truncation of the records fails with an error; a graphics with
// texts claiming two billion texts fails at the end of the data without
// reserving for them.
TEST_F(MarkupGraphicsKindsTest, DamagedRecordsFail) {
  for (uint32_t v : {5343u, 6299u, 8137u}) {
    SCOPED_TRACE(v);
    Model model(v);
    for (auto& m : model.markups) {
      QmSerializationHelper writeData(v);
      const Written w = Write(
          writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*m, s), 1u); }, false);
      EXPECT_EQ(gfxtest::AcceptedPrefixes(w, v,
                                          [](QmDeserialization& r) {
                                            QmCstPtr<QmMarkup> back;
                                            return QmMarkupNativeStream::ReadNativeMarkup(r, back);
                                          }),
                0)
          << m->GetType();
    }
  }
  QmSerializationHelper data(8137);
  const Written bad = Write(
      data,
      [](QmSerialization& s) {
        QmCstPtr<QmMarkupGraphics> base(new QmMarkupGraphics);
        s.WriteTypeId(1000627);
        QmMarkupNativeStream::WriteBody(*base, s);  // the graphics content stands in
        s.WriteUnsignedInteger(2000000000u);
        s.WriteQmString(QmString(u"only one"));
      },
      false);
  QmDeserializationHelper readData(8137);
  gfxtest::Reader reader(bad, readData);
  QmCstPtr<QmMarkup> back;
  EXPECT_EQ(QmMarkupNativeStream::ReadNativeMarkup(reader.reader, back), 0);
  EXPECT_NE(reader.reader.GetError(), 0u);
}
