// The fastener, line welding, spot welding, locator and measurement-point
// markups: native records at their version gates, PRC markups at 8137,
// refusals and damaged records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "graphic/QmCategory1LineStyle.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupSymbol.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;
using markuptest::KeepAsSeed;

// Narrows each UTF-16 unit to one char, which keeps ASCII as it is; the names, texts and fonts in
// these tests are all ASCII. A null text gives an empty string, just as a text of length zero
// does.
std::string Text(const QmString& s) {
  std::string out;
  for (const char16_t* c = s.GetText(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}
// Gives each test text the same named font, so that a font kept or dropped on the way shows in
// Describe as "a@Weld" or "a".
QmStringWithFont Fonted(const char16_t* text) { return QmStringWithFont(QmString(text), QmString(u"Weld")); }

// Builds one line of text from a markup's fields, so that two markups can be compared by a single
// EXPECT_EQ and the difference read from its failure. v is the version the markup travelled at and
// decides which parts are told.
struct Describer {
  uint32_t v;
  std::string s;
  void Add(const std::string& part) { s += " " + part; }
  // Below 4349 the font is left out, since the record does not carry it there and the original,
  // which still has it, would differ from the markup read back.
  void Font(const QmStringWithFont& t, bool always = false) {
    Add(Text(t) + (always || v >= 4349 ? "@" + Text(t.GetFontName()) : ""));
  }
  // The count in front keeps neighbouring lists apart: the fastener's two read "list 2 a@Weld
  // b@Weld list 1 c@Weld", so a text that moved from one to the other would change both counts.
  void List(const std::vector<QmStringWithFont>& list) {
    Add("list " + std::to_string(list.size()));
    for (const QmStringWithFont& t : list) Font(t);
  }
  // Tells x and z with the six decimals of std::to_string: (1, 2, 3) gives "1.000000,3.000000".
  // The y value takes no part in the comparison.
  void Points(const QmgVector3d* p, int n) {
    for (int i = 0; i < n; ++i) Add(std::to_string(p[i].m_dX) + "," + std::to_string(p[i].m_dZ));
  }
  // Tells whether there are properties and their size, not which object they are; that markups
  // share one object is checked separately, by pointer.
  void Properties(const QmMarkupTextProperties* p) { Add(p == nullptr ? "no props" : "props " + std::to_string(p->m_dSize)); }
};

// Puts type and name first, then the fields of the kind the casts find, so markups of different
// types differ from the first number on. The written and the read markup need the same v, as it
// opens and closes parts of the text.
std::string Describe(const QmMarkup& m, uint32_t v) {
  Describer d{v, std::to_string(m.GetType()) + " " + Text(QmString(m.GetName()))};
  if (const auto* f = dynamic_cast<const QmMarkupFastener*>(&m)) {
    for (double x : f->m_adDoubles) d.Add(std::to_string(x));
    for (const QmString& s : f->m_asStrings) d.Add(Text(s));
    d.Add(std::to_string(f->m_iInteger) + " " + Text(f->m_sName));
    d.List(f->m_asFirstTexts);
    d.List(f->m_asSecondTexts);
    d.Points(f->m_aoPoints, 3);
    d.Properties(f->m_pTextProperties.Get());
  }
  if (const auto* l = dynamic_cast<const QmMarkupLineWelding*>(&m)) {
    // The numbers are decimal here: the word 0x8501 reads as 34049 and 0x0500 as 1280.
    d.Add(std::to_string(l->m_uiValue) + " word " + std::to_string(l->m_uiWord) + " " + std::to_string(l->m_auiCounts[0]) +
          std::to_string(l->m_auiCounts[1]) + " " + std::to_string(l->m_auiSecondValues[0]) +
          std::to_string(l->m_auiSecondValues[1]) + " " + Text(l->m_sNote));
    for (const QmStringWithFont& t : l->m_asFirstTexts) d.Font(t);
    for (const QmStringWithFont& t : l->m_asSecondTexts) d.Font(t);
    d.List(l->m_asFirstList);
    d.List(l->m_asSecondList);
    d.Properties(l->m_pTextProperties.Get());
    if (v >= 5054) {
      d.Add("groups " + std::to_string(l->m_uiFirstGroupCount) + std::to_string(l->m_uiSecondGroupCount));
      for (const QmStringWithFont& t : l->m_asFirstExtraTexts) d.Font(t, true);
      for (const QmStringWithFont& t : l->m_asSecondExtraTexts) d.Font(t, true);
    }
    // An absent style and a present one read differently whatever the value, so a present 65535
    // cannot pass for "no style".
    if (v >= 5325)
      for (const auto& style : l->m_aoStyles) d.Add(style ? "style " + std::to_string(*style) : "no style");
  }
  if (const auto* s = dynamic_cast<const QmMarkupSpotWelding*>(&m)) {
    for (uint32_t x : s->m_auiValues) d.Add(std::to_string(x));
    d.Add(std::to_string(s->m_ucFlag) + " " + std::to_string(s->m_dDouble));
    for (const QmString& t : s->m_asStrings) d.Add(Text(t));
    d.List(s->m_asTexts);
    d.Points(s->m_aoPoints, 3);
    d.Properties(s->m_pTextProperties.Get());
  }
  if (const auto* l = dynamic_cast<const QmMarkupLocator*>(&m)) {
    for (uint32_t x : l->m_auiValues) d.Add(std::to_string(x));
    d.Add(std::to_string(l->m_iInteger) + " " + std::to_string(l->m_ucCharacter));
    for (const QmStringWithFont& t : l->m_asTexts) d.Font(t);
    d.List(l->m_asList);
    d.Points(l->m_aoPoints, 4);
    d.Properties(l->m_pTextProperties.Get());
    // Told at every version, unlike the groups and styles above: below 4343 Model leaves both at
    // their defaults, so the comparison also shows that reading an older record leaves them there.
    d.Add(std::to_string(l->m_iSecondInteger) + " " + std::to_string(l->m_dDouble));
  }
  if (const auto* p = dynamic_cast<const QmMarkupMeasurementPoint*>(&m)) {
    d.Add(std::to_string(p->m_uiValue) + " " + Text(p->m_sString));
    d.List(p->m_asTexts);
    d.Points(p->m_aoPoints, 4);
    d.Properties(p->m_pTextProperties.Get());
  }
  return d.s;
}

// One markup of each kind, with the fields the version can carry. The order is fixed: fastener,
// line welding, spot welding, locator, measurement point. The native test casts elements 0 and 2
// by position, and the PRC test's type table follows the same order.
struct Model {
  QmCstPtr<QmMarkupTextProperties> properties{new QmMarkupTextProperties};
  std::vector<QmCstPtr<QmMarkup>> markups;

  // What the version cannot carry stays at its default.
  explicit Model(uint32_t v) {
    properties->m_dSize = 4.5;
    auto* fastener = new QmMarkupFastener;
    fastener->SetNameW(u"fastener");
    // Eight different values, 0.5 to 4.0, so that two doubles swapped on the way show.
    for (int i = 0; i < 8; ++i) fastener->m_adDoubles[i] = 0.5 * (i + 1);
    fastener->m_asStrings[2] = QmString(u"M6");
    fastener->m_asFirstTexts = {Fonted(u"a"), Fonted(u"b")};
    fastener->m_asSecondTexts = {Fonted(u"c")};
    fastener->m_iInteger = -7;
    fastener->m_aoPoints[2] = QmgVector3d(1.0, 2.0, 3.0);
    fastener->m_sName = QmString(u"bolt");
    fastener->m_pTextProperties = properties.Get();
    markups.emplace_back(fastener);

    auto* line = new QmMarkupLineWelding;
    line->m_uiValue = 3;
    // 0x8501 has bits 0, 8, 10 and 15 set, 0x0500 just bits 8 and 10. Below 5048 a word with bits
    // outside 8 to 10 is refused, so the older versions get the smaller one.
    line->m_uiWord = v >= 5048 ? 0x8501u : 0x0500u;
    line->m_auiCounts[1] = 2;
    line->m_asFirstTexts[0] = Fonted(u"f");
    line->m_asSecondTexts[2] = Fonted(u"s");
    line->m_auiSecondValues[0] = 5;
    line->m_sNote = QmString(u"all around");
    line->m_asFirstList = {Fonted(u"l1")};
    line->m_asSecondList = {Fonted(u"l2"), Fonted(u"l3")};
    line->m_pTextProperties = properties.Get();
    if (v >= 5054) {
      line->m_uiFirstGroupCount = 4;
      line->m_asFirstExtraTexts[3] = Fonted(u"x");
      line->m_asSecondExtraTexts[0] = Fonted(u"y");
    }
    // The largest 16-bit value, set in the second slot while the first is left alone: it must come
    // back as a present style and in its own slot.
    if (v >= 5325) line->m_aoStyles[1] = static_cast<uint16_t>(65535);
    markups.emplace_back(line);

    auto* spot = new QmMarkupSpotWelding;
    spot->m_auiValues[2] = 9;
    spot->m_ucFlag = 1;
    spot->m_dDouble = 6.5;
    spot->m_asStrings[0] = QmString(u"spot");
    spot->m_asTexts = {Fonted(u"t")};
    spot->m_aoPoints[0] = QmgVector3d(-1.0, 0.0, 4.0);
    spot->m_pTextProperties = properties.Get();
    markups.emplace_back(spot);

    auto* locator = new QmMarkupLocator;
    locator->m_auiValues[4] = 8;
    locator->m_iInteger = 2;
    // Above 127, so the byte travels with its top bit set.
    locator->m_ucCharacter = 200;
    locator->m_asTexts[1] = Fonted(u"loc");
    locator->m_asList = {Fonted(u"q")};
    locator->m_aoPoints[3] = QmgVector3d(7.0, 0.0, 8.0);
    if (v >= 4343) {
      locator->m_iSecondInteger = -3;
      locator->m_dDouble = 0.25;
    }
    markups.emplace_back(locator);

    auto* point = new QmMarkupMeasurementPoint;
    point->m_uiValue = 12;
    point->m_sString = QmString(u"MP1");
    point->m_asTexts = {Fonted(u"m")};
    point->m_aoPoints[1] = QmgVector3d(5.0, 0.0, 6.0);
    point->m_pTextProperties = properties.Get();
    markups.emplace_back(point);
  }
};

class WeldingRecordsTest : public gfxtest::SessionTest {};

}  // namespace

TEST_F(WeldingRecordsTest, NativeRecordsAtEveryGate) {
  // Both sides of each gate: 4343 brings the locator's last fields, 4349 the fonts, 5048 the full
  // word, 5054 the extra texts and 5325 the styles. 6299 adds a version well past the last of
  // them.
  for (uint32_t v : {4342u, 4343u, 4348u, 4349u, 5047u, 5048u, 5053u, 5054u, 5324u, 5325u, 6299u}) {
    SCOPED_TRACE(v);
    Model model(v);
    const Written w = markuptest::WriteMarkups(model.markups, v, false);
    if (v == 6299) KeepAsSeed(w, 4 << 4 | 3, "welding_native_6299");
    const markuptest::Markups back = markuptest::ReadMarkups(w, v, false, model.markups.size());
    ASSERT_EQ(back.size(), model.markups.size());
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Describe(*back[i], v), Describe(*model.markups[i], v));
    const auto* fastener = static_cast<QmMarkupFastener*>(back[0].Get());
    // The fastener and the spot welding were given the same properties object. They must share one
    // after reading too, which equal descriptions alone would not prove.
    EXPECT_EQ(fastener->m_pTextProperties.Get(), static_cast<QmMarkupSpotWelding*>(back[2].Get())->m_pTextProperties.Get());
    // Below 4349 texts travel without their font: the read ones have none.
    EXPECT_EQ(Text(fastener->m_asFirstTexts[0].GetFontName()), v >= 4349 ? "Weld" : "");
  }
}

TEST_F(WeldingRecordsTest, PRCMarkupsCarryEveryField) {
  Model model(8137);
  const Written w = markuptest::WriteMarkups(model.markups, 8137, true);
  KeepAsSeed(w, 5 << 4 | 5, "welding_prc_8137");
  const markuptest::Markups back = markuptest::ReadMarkups(w, 8137, true, model.markups.size());
  ASSERT_EQ(back.size(), model.markups.size());
  // Type and subtype in Model's order. Line and spot welding share type 13, so there the subtype
  // alone, 1 or 2, tells them apart.
  const uint32_t types[][2] = {{8, 0}, {13, 1}, {13, 2}, {10, 0}, {11, 0}};
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(Describe(*back[i], 8137), Describe(*model.markups[i], 8137));
    // 99 is not in the table, so an output that was never set fails the comparison.
    uint32_t type = 99, subtype = 99;
    QmMarkupPRCStream::GetPRCTypeAndSubType(*model.markups[i], type, subtype);
    EXPECT_EQ(type, types[i][0]);
    EXPECT_EQ(subtype, types[i][1]);
  }
}

// The pre-pass registers the styles that are present, the second one
// alone when the first is absent.
TEST_F(WeldingRecordsTest, PresentStylesAreRegistered) {
  QmCategory1LineStyle style;
  const uint16_t s = session->m_oLineStyles.AddLineStyle(style);
  QmCstPtr<QmMarkupLineWelding> line(new QmMarkupLineWelding);
  line->m_aoStyles[1] = s;
  QmSerializationHelper writeData(6299);
  Write(writeData, [&](QmSerialization& w) { QmMarkupNativeStream::Prepare(*line, w); });
  // The written table is built from what Prepare registered, so this has to come after it and
  // before the index is asked for.
  writeData.GetGraphicsTables().BuildWrittenTables();
  EXPECT_EQ(writeData.GetGraphicsTables().GetWrittenStyleIndex(s), 0);
}

TEST_F(WeldingRecordsTest, WhatCannotTravelIsRefused) {
  struct Case {
    const char* what;
    uint32_t version;
    // A std::function lets each lambda return its own markup class as a QmMarkup pointer; the loop
    // takes ownership of the new object.
    std::function<QmMarkup*()> make;
  };
  // Each case sets a single field and writes one version below that field's gate, so nothing else
  // in the markup can be the reason for the refusal.
  const std::vector<Case> cases = {
      {"word bits beyond 8 to 10 below 5048", 5047,
       [] {
         auto* m = new QmMarkupLineWelding;
         m->m_uiWord = 0x0001;
         return m;
       }},
      {"extra texts below 5054", 5053,
       [] {
         auto* m = new QmMarkupLineWelding;
         m->m_asSecondExtraTexts[1] = Fonted(u"x");
         return m;
       }},
      {"styles below 5325", 5324,
       [] {
         auto* m = new QmMarkupLineWelding;
         m->m_aoStyles[0] = static_cast<uint16_t>(3);
         return m;
       }},
      {"the locator's last fields below 4343", 4342,
       [] {
         auto* m = new QmMarkupLocator;
         // The second integer keeps its default: one of the two late fields is enough for the
         // refusal.
         m->m_dDouble = 1.0;
         return m;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmMarkup> m(c.make());
    markuptest::ExpectNativeWriteRefused(*m, c.version);
  }
}

// Every truncation fails; a text list claiming two billion texts fails
// at the end of the data without allocating for them.
TEST_F(WeldingRecordsTest, DamagedRecordsFail) {
  // 6299 lies past every gate in Model, so the records that get cut hold all the versioned fields.
  Model model(6299);
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmMarkup> m;
    return QmMarkupNativeStream::ReadNativeMarkup(r, m);
  };
  for (const auto& markup : model.markups) {
    SCOPED_TRACE(markup->GetType());
    QmSerializationHelper writeData(6299);
    // ASSERT_EQ inside the lambda leaves the lambda only; the test itself goes on after a failure
    // there.
    const Written w =
        Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*markup, s), 1u); }, false);
    EXPECT_EQ(gfxtest::AcceptedPrefixes(w, 6299, read), 0);
  }
  QmSerializationHelper data(6299);
  const Written bad = Write(
      data,
      [](QmSerialization& s) {
        // The base content of a symbol markup stands in for the kind's.
        QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
        s.WriteTypeId(1000620);
        QmMarkupNativeStream::WriteBody(*base, s);
        s.WriteUnsignedInteger(1);
        s.WriteQmString(QmString(u"MP"));
        // The record ends with this count: no text follows it, so the first text the reader asks
        // for already lies past the data.
        s.WriteUnsignedInteger(2000000000);
      },
      false);
  QmDeserializationHelper readData(6299);
  gfxtest::Reader reader(bad, readData);
  EXPECT_EQ(read(reader.reader), 0);
  // The failure must also be recorded in the reader, not just returned.
  EXPECT_NE(reader.reader.GetError(), 0u);
}
