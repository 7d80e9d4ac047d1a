// The markup records: native records by version, PRC markups with their
// user data, and damaged records that must fail with a stream error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmToleranceSize.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupCoordinate.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextPosition3d.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupPRCStream.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "representation/QmCoordinateSystem.h"
#include "markup/QmMarkupTextProperties.h"
#include "serialization/stream/QmEntityNestingScope.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

// Writes markups into memory streams at chosen versions, reads them back and compares the fields,
// for the native and the PRC records. A round trip that uses shared parts follows a fixed order:
// Prepare lists the parts in the write data's tables, the tables are written, then the markups,
// and the reader takes them in the same order because a record may name a table entry by its
// index. Model supplies the sample markups, KeepBaseOf clears what a version has no field for, and
// Describe turns a markup into text so that one comparison covers it. Refused writes and damaged
// records must give both a result of 0 and a stream error.
std::string Text(const QmString& s) {
  std::string out;
  for (const char16_t* c = s.GetText(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

// Gives a leader three position entries: a 3d point, an empty one and a 2d point. The x value
// tells the leaders of a chain apart, 1.0 for the first and 2.0 for the next in Model. The stub
// may be null. The leader comes back as a raw pointer, so the caller has to put it into a list or
// smart pointer that holds it.
QmMarkupLeader* MakeLeader(QmLeaderSymbol* symbol, QmMarkupLeaderStub* stub, double x) {
  auto* leader = new QmMarkupLeader;
  auto* p3 = new QmMarkupPosition3d;
  p3->m_adPoint[0] = x;
  p3->m_adPoint[2] = -2.5;
  auto* p2 = new QmMarkupPosition2d;
  p2->m_adPoint[1] = 7.0;
  leader->m_aPositions.Append(p3);
  // The empty entry has to keep its place: three positions must be counted after the read, with
  // "null" between "p3" and "p2" in the text of Describe.
  leader->m_aPositions.Append(static_cast<QmMarkupPosition*>(nullptr));
  leader->m_aPositions.Append(p2);
  leader->m_pSymbol = symbol;
  leader->m_pStub = stub;
  leader->m_uiLeaderValue = 9;
  leader->m_adPoints.Append(0.25);
  leader->m_iSymbolKind = 4;
  return leader;
}

// Every field the base content carries, set away from its default.
void FillBase(QmMarkup& m) {
  m.SetNameW(u"note");
  auto* position = new QmMarkupPosition3d;
  position->m_adPoint[1] = 3.0;
  m.m_pPosition = position;
  m.m_dMarkupDouble = 1.5;
  m.m_ucMarkupFlag = 1;
  // The word has bit 0 set and a higher bit as well, so it shows both forms: 0x0105 comes back
  // whole from 5350, while below that only 0x0105 & 1 = 1 has a field.
  m.m_usOptionWord = 0x0105;
  m.m_uiOptionValue = 77;
  m.m_usBehaviour = 0x0042;
}

// What FillBase sets and the version has no field for, back to the
// default the version's reader gives (the refusal of each is tested in
// OlderStreamsKeepWhatTheyCan).
void KeepBaseOf(QmMarkup& m, uint32_t v) {
  // The steps are independent and each follows one gate. At 5124, for example, the double and the
  // behaviour are cleared, the option value stays 77, the word becomes 0x0105 & 1 = 1 and the flag
  // stays 1. At 4028 the word is masked with 0 and the flag is cleared too.
  if (v < 5357) m.m_dMarkupDouble = 0.0;
  if (v < 5349) m.m_usBehaviour = 0;
  // 0xFFFFFFFF stands for no value. A plain 0 would count as a value of its own here, and the
  // writer refuses whatever differs from what the reader will give.
  if (v < 5124) m.m_uiOptionValue = 0xFFFFFFFFu;
  if (v < 5350) m.m_usOptionWord &= v >= 4071 ? 1u : 0u;
  if (v < 4071) m.m_ucMarkupFlag = 0;
}

// The markups of every kind that has a record, sharing one symbol, one
// stub and one text properties object.
struct Model {
  // These three are held by smart pointers and handed to several markups by Get(), so the markups
  // name the very same objects. The native test compares pointers after the read to see that this
  // sharing survived.
  QmCstPtr<QmLeaderSymbol> symbol{new QmLeaderSymbol};
  QmCstPtr<QmMarkupLeaderStub> stub{new QmMarkupLeaderStub};
  QmCstPtr<QmMarkupTextProperties> properties{new QmMarkupTextProperties};
  std::vector<QmCstPtr<QmMarkup>> markups;

  // The order of the markups is relied on by index: 0 text, 1 coordinate, 2 rich text, 3 arrow, 4
  // symbol and, where asked for, 5 graphics. A new kind therefore belongs at the end, or the casts
  // in the tests would reach the wrong object. The PRC round trip is the test that asks for
  // graphics.
  explicit Model(bool withGraphics) {
    symbol->m_iKind = 3;
    symbol->m_dSize = 2.0;
    stub->m_adValues.Append(1.25);
    stub->m_aiAnchors.Append(-3);
    properties->m_sFontName = QmString(u"Serif");
    properties->m_dSize = 3.5;
    properties->m_bIsBold = true;
    properties->m_iWidthRatio = 80;
    properties->m_uiLineCount = 2;

    auto* text = new QmMarkupText;
    FillBase(*text);
    text->m_aLines = {QmString(u"first"), QmString(u"second")};
    auto* tp = new QmMarkupTextPosition3d;
    tp->m_oOrigin = QmgVector3d(1.0, 2.0, 3.0);
    text->m_pTextPosition = tp;
    text->m_pTextProperties = properties.Get();
    text->m_aSecondLines = {QmString(u"x")};
    text->m_dTextDouble = 0.5;
    // The two values differ, 11 and 12, so a reader that swapped them would show in the text of
    // Describe from 6185, where both are printed.
    text->m_uiFirstTextValue = 11;
    text->m_uiSecondTextValue = 12;
    // A chain of two leaders under one list entry: the first has the symbol and the stub, the next
    // has the same symbol and no stub. This covers a shared symbol and an absent stub in one
    // record.
    auto* leader = MakeLeader(symbol.Get(), stub.Get(), 1.0);
    leader->m_pNextLeader = MakeLeader(symbol.Get(), nullptr, 2.0);
    text->m_aLeaders.Append(leader);
    // An empty entry in the leader list has to survive as well; Describe prints it as "no leader".
    text->m_aLeaders.Append(static_cast<QmMarkupLeader*>(nullptr));
    markups.emplace_back(text);

    auto* coordinate = new QmMarkupCoordinate;
    FillBase(*coordinate);
    coordinate->m_aLines = {QmString(u"X 12")};
    coordinate->m_pTextProperties = properties.Get();
    coordinate->m_adCoordinates[0] = 4.0;
    coordinate->m_adCoordinates[2] = 6.0;
    coordinate->m_ucHasThird = 1;
    markups.emplace_back(coordinate);

    auto* rich = new QmMarkupRichText;
    FillBase(*rich);
    // The bytes include a zero and 0xFF, so the content has to travel by its length of 4. Handled
    // as a zero-terminated string it would end after the first byte.
    rich->m_aRichText = {'{', 0, 0xFF, '}'};
    rich->m_uiRichTextValue = 5;
    rich->m_aSecondLines = {QmString(u"r")};
    rich->m_dTextDouble = 2.0;
    rich->m_uiFirstTextValue = 3;
    markups.emplace_back(rich);

    auto* arrow = new QmMarkupArrow;
    FillBase(*arrow);
    arrow->m_pFirstSymbol = symbol.Get();
    // This symbol belongs to the arrow alone. Describe looks at whether it is there and at the
    // flag, not at its fields.
    arrow->m_pSecondSymbol = new QmLeaderSymbol;
    arrow->m_ucSecondFlag = 1;
    markups.emplace_back(arrow);

    auto* plain = new QmMarkupSymbol;
    FillBase(*plain);
    markups.emplace_back(plain);

    if (withGraphics) {
      auto* graphics = new QmMarkupGraphics;
      FillBase(*graphics);
      // The pair 9/1 comes back unchanged. A subtype of 2 under type 9 would become 0, as
      // TypeAndSubtypeOutOfRangeBecomeZero shows.
      graphics->m_uiPRCType = 9;
      graphics->m_uiPRCSubType = 1;
      markups.emplace_back(graphics);
    }
  }
};

// The fields of a markup as text, the gated ones only where the version
// carries them, so that a write and its read compare whole.
std::string Describe(const QmMarkup& m, uint32_t v) {
  // Both sides of a comparison must be described with the same version, since it decides which
  // fields are printed. Doubles go through std::to_string with six decimals, which is enough for
  // sample values such as 0.25 or -2.5. A new field in a record needs a gated entry here, or its
  // loss would go unnoticed.
  std::string out = "kind";
  auto add = [&out](const std::string& s) { out += " " + s; };
  add(std::to_string(m.GetType()));
  // Below 5350 only bit 0 of the option word travels; below 5124 the
  // option value reads as none.
  if (v >= 4071)
    add("flag " + std::to_string(m.m_ucMarkupFlag) + " word " +
        std::to_string(v >= 5350 ? m.m_usOptionWord : m.m_usOptionWord & 1));
  // Between 4191 and 5123 the fixed number is printed instead of the member. A model still holding
  // 77 would thus compare equal to the none that the reader gives.
  if (v >= 4191) add("value " + std::to_string(v >= 5124 ? m.m_uiOptionValue : 0xFFFFFFFFu));
  if (v >= 5349) add("behaviour " + std::to_string(m.m_usBehaviour));
  if (v >= 5357) add("double " + std::to_string(m.m_dMarkupDouble));
  // An absent position, or one of another kind, adds nothing, so a position lost on the way shows
  // as a missing word in the comparison.
  if (const auto* p = dynamic_cast<const QmMarkupPosition3d*>(m.m_pPosition.Get()))
    add("position " + std::to_string(p->m_adPoint[1]));
  for (uint32_t i = 0; i < m.m_aLeaders.GetCount(); ++i) {
    // The inner loop follows the next leaders, so a chain is printed in order right after its
    // head. For an empty list entry it does not run at all, and the line after the loop prints "no
    // leader".
    for (const QmMarkupLeader* l = m.m_aLeaders.GetAt(i); l != nullptr; l = l->m_pNextLeader.Get()) {
      add("leader " + std::to_string(l->m_aPositions.GetCount()));
      for (uint32_t j = 0; j < l->m_aPositions.GetCount(); ++j) {
        const QmMarkupPosition* p = l->m_aPositions.GetAt(j);
        if (p == nullptr) add("null");
        if (const auto* p3 = dynamic_cast<const QmMarkupPosition3d*>(p))
          add("p3 " + std::to_string(p3->m_adPoint[0]) + " " + std::to_string(p3->m_adPoint[2]));
        if (const auto* p2 = dynamic_cast<const QmMarkupPosition2d*>(p)) add("p2 " + std::to_string(p2->m_adPoint[1]));
      }
      // The symbol is printed from 4191 on because an older stream gives each leader a symbol when
      // read, even where the written leader had none.
      if (v >= 4191) {
        if (l->m_pSymbol.Get() != nullptr)
          add("symbol " + std::to_string(l->m_pSymbol->m_iKind) + " " + std::to_string(l->m_pSymbol->m_dSize));
        add("lvalue " + std::to_string(l->m_uiLeaderValue) + " " + std::to_string(l->m_adPoints.GetCount()));
      }
      if (v >= 6073) add("lint " + std::to_string(l->m_iSymbolKind));
      // Entry 0 of both lists is read without a look at their counts. The stub therefore needs at
      // least one value and one anchor, which Model gives it.
      if (v >= 6185 && l->m_pStub.Get() != nullptr)
        add("stub " + std::to_string(l->m_pStub->m_adValues[0]) + " " + std::to_string(l->m_pStub->m_aiAnchors[0]));
    }
    if (m.m_aLeaders.GetAt(i) == nullptr) add("no leader");
  }
  // A coordinate markup passes through this branch too, as it carries lines and text properties,
  // and adds its coordinates further down.
  if (const auto* t = dynamic_cast<const QmMarkupText*>(&m)) {
    for (const QmString& s : t->m_aLines) out += " line " + Text(s);
    if (v >= 3279) add("tv " + std::to_string(t->m_uiFirstTextValue));
    if (const auto* tp = dynamic_cast<const QmMarkupTextPosition3d*>(t->m_pTextPosition.Get()))
      add("tpos " + std::to_string(tp->m_oOrigin.m_dY) + " " + std::to_string(tp->m_oDirection.m_dX));
    // Three fields of the properties have gates of their own: the width ratio from 4071, the line
    // count from 4191 and the font name from 6208. Size and bold are compared at each version.
    if (const QmMarkupTextProperties* p = t->m_pTextProperties.Get()) {
      add("props " + std::to_string(p->m_dSize) + " " + std::to_string(p->m_bIsBold));
      if (v >= 4071) add("ratio " + std::to_string(p->m_iWidthRatio));
      if (v >= 4191) add("lines " + std::to_string(p->m_uiLineCount));
      if (v >= 6208) add("font " + Text(p->m_sFontName));
    }
    if (v >= 4071) add("second " + std::to_string(t->m_aSecondLines.size()));
    if (v >= 5350) add("tdouble " + std::to_string(t->m_dTextDouble));
    if (v >= 6185) add("tv2 " + std::to_string(t->m_uiSecondTextValue));
  }
  if (const auto* c = dynamic_cast<const QmMarkupCoordinate*>(&m))
    add("coords " + std::to_string(c->m_adCoordinates[0]) + " " + std::to_string(c->m_adCoordinates[2]) + " " +
        std::to_string(c->m_ucHasThird));
  if (const auto* r = dynamic_cast<const QmMarkupRichText*>(&m)) {
    add("rich " + std::to_string(r->m_aRichText.size()) + " " + std::to_string(r->m_uiRichTextValue));
    // Each byte is printed as a number, so zeros and values above 127 stay visible in the compared
    // text.
    for (uint8_t b : r->m_aRichText) add(std::to_string(b));
    if (v >= 6073) add("rdouble " + std::to_string(r->m_dTextDouble));
    if (v >= 6185) add("rv " + std::to_string(r->m_uiFirstTextValue));
  }
  if (const auto* a = dynamic_cast<const QmMarkupArrow*>(&m)) {
    add("first " + std::to_string(a->m_pFirstSymbol.Get() != nullptr));
    if (v >= 6002) add("second " + std::to_string(a->m_pSecondSymbol.Get() != nullptr) + std::to_string(a->m_ucSecondFlag));
  }
  if (const auto* g = dynamic_cast<const QmMarkupGraphics*>(&m))
    add("prc " + std::to_string(g->m_uiPRCType) + "/" + std::to_string(g->m_uiPRCSubType));
  return out;
}

using markuptest::KeepAsSeed;

void PrepareAll(Model& model, QmSerialization& w) {
  // Has to run before the tables are written: it lists the parts that the markups share, and what
  // is not listed by then cannot be named by its table entry.
  for (auto& m : model.markups) QmMarkupNativeStream::Prepare(*m, w);
}

class MarkupRecordsTest : public gfxtest::SessionTest {};

}  // namespace

// Native records at the version gates: the tables first, then every
// markup; what the version carries comes back, shared parts stay shared.
TEST_F(MarkupRecordsTest, NativeRecordsByVersion) {
  // 4071, 4191, 5350, 5357, 6073, 6185 and 6208 are each the first version at which Describe
  // prints some further field; 4028 lies below these gates and 6299 above them.
  for (uint32_t v : {4028u, 4071u, 4191u, 5350u, 5357u, 6073u, 6185u, 6208u, 6299u}) {
    SCOPED_TRACE(v);
    // Built anew for each version, because the lines below strip it down to what that version can
    // carry.
    Model model(false);
    // What older versions cannot carry is left out of the model (the
    // refusal of each is tested below).
    auto* text = static_cast<QmMarkupText*>(model.markups[0].Get());
    if (v < 6185) text->m_aLeaders.GetAt(0)->m_pStub = static_cast<QmMarkupLeaderStub*>(nullptr);
    if (v < 4191) {
      model.symbol->m_dSize = 0.0;
      text->m_aLeaders.GetAt(0)->m_pNextLeader = static_cast<QmMarkupLeader*>(nullptr);
    }
    // Has to come after the lines that change entry 0 of the leaders: with the list cleared first,
    // GetAt(0) would have no leader to give them.
    if (v < 4071) text->m_aLeaders.Clear();
    for (auto& m : model.markups) KeepBaseOf(*m, v);
    if (v < 6002) {
      auto* arrow = static_cast<QmMarkupArrow*>(model.markups[3].Get());
      arrow->m_pSecondSymbol = static_cast<QmLeaderSymbol*>(nullptr);
      arrow->m_ucSecondFlag = 0;
    }
    QmSerializationHelper writeData(v);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      PrepareAll(model, s);
      ASSERT_EQ(writeData.GetLeaderTextTables().WriteNative(s), 1u);
      for (auto& m : model.markups) ASSERT_EQ(QmMarkupNativeStream::Write(*m, s), 1u) << m->GetType();
      EXPECT_FALSE(s.HasError());
    });
    // Five of the versions get an index from 0 to 4 and are kept as seeds; 8 marks the rest, which
    // are not kept. The index goes into the upper four bits of the byte: for 5357 it is 2, and 2
    // << 4 | 3 gives 0x23.
    const uint8_t versionIndex = v == 4028 ? 0 : v == 4191 ? 1 : v == 5357 ? 2 : v == 6185 ? 3 : v == 6299 ? 4 : 8;
    if (versionIndex < 8) KeepAsSeed(w, static_cast<uint8_t>(versionIndex << 4 | 3), "native_" + std::to_string(v));
    QmDeserializationHelper readData(v);
    std::vector<QmCstPtr<QmMarkup>> back;
    ASSERT_EQ(Read(w, readData,
                   [&](QmDeserialization& r) {
                     // The tables come first, as they were written first. Without them the markups
                     // that follow could not find the entries they name.
                     if (!readData.GetLeaderTextTables().ReadNative(r)) return 0;
                     // The number of markups is not in the stream, so the loop takes it from the
                     // model. A markup that reads as null counts as a failure too, which keeps
                     // back in step with model.markups.
                     for (std::size_t i = 0; i < model.markups.size(); ++i) {
                       QmCstPtr<QmMarkup> m;
                       if (!QmMarkupNativeStream::ReadNativeMarkup(r, m) || m.Get() == nullptr) return 0;
                       back.push_back(m);
                     }
                     return 1;
                   }),
              1)
        << [] {
             // Evaluated only when the assertion fails: it prints up to 64 trace entries as source
             // and line, to show where the read stopped.
             QmKGeomTraceEntry e[64];
             std::string t;
             const std::size_t n = QmKGeomGetTrace(e, 64);
             for (std::size_t i = 0; i < n; ++i) t += Text(QmString(e[i].source)) + ":" + std::to_string(e[i].line) + " ";
             return t;
           }();
    for (std::size_t i = 0; i < back.size(); ++i) {
      std::string expected = Describe(*model.markups[i], v);
      // For 4028 and 4071 the comparison takes the first ten characters of the expected text,
      // which are "kind " and five digits of the type id: "kind 10006" for 1000611.
      if (v < 4191) {
        // Below 4191 a leader always reads back with a symbol.
        EXPECT_NE(Describe(*back[i], v).find(expected.substr(0, 10)), std::string::npos);
        continue;
      }
      EXPECT_EQ(Describe(*back[i], v), expected);
    }
    if (v >= 4028) {
      auto* t0 = static_cast<QmMarkupText*>(back[0].Get());
      auto* t1 = static_cast<QmMarkupText*>(back[1].Get());
      EXPECT_EQ(t0->m_pTextProperties.Get(), t1->m_pTextProperties.Get()) << "shared text properties stay shared";
    }
    if (v >= 4191) {
      // The chained leader is there from 4191 on, since the model drops it below that; reaching
      // through m_pNextLeader at an older version would meet a null pointer.
      const QmMarkupLeader* l = back[0]->m_aLeaders.GetAt(0);
      EXPECT_EQ(l->m_pSymbol.Get(), l->m_pNextLeader->m_pSymbol.Get()) << "shared leader symbol";
    }
  }
}

// Gates of the base content: a scalar the version has a field for comes
// back (below 5350 only bit 0 of the option word has one; below 5124 the
// reader gives the option value none); one it has no field for is refused
// unless it holds the value the reader gives, which writes as before.
TEST_F(MarkupRecordsTest, OlderStreamsKeepWhatTheyCan) {
  struct Case {
    uint32_t version;
    uint16_t word;
    uint32_t value;
    uint16_t behaviour;
    double real;
    uint8_t flag;
    bool refused;
  };
  constexpr uint32_t kNone = 0xFFFFFFFFu;
  // The rows stand on either side of a gate. The value 77 is refused at 4191 and comes back at
  // 5124; the behaviour is refused at 5348 and comes back at 5349; the double 1.5 is refused at
  // 5356 and comes back at 5357. At 4070 a set flag and a set word are each refused alone, while
  // the row with both at zero is written.
  for (const Case c : {Case{4191, 1, kNone, 0, 0.0, 1, false}, Case{4191, 0x0105, kNone, 0, 0.0, 1, true},
                       Case{4191, 1, 77, 0, 0.0, 1, true}, Case{4070, 0, kNone, 0, 0.0, 1, true},
                       Case{4070, 1, kNone, 0, 0.0, 0, true}, Case{4070, 0, kNone, 0, 0.0, 0, false},
                       Case{5124, 1, 77, 0, 0.0, 1, false}, Case{5124, 0x0105, 77, 0, 0.0, 1, true},
                       Case{5348, 1, 77, 0x0042, 0.0, 1, true}, Case{5349, 1, 77, 0x0042, 0.0, 1, false},
                       Case{5349, 0x0105, 77, 0x0042, 0.0, 1, true}, Case{5356, 1, 77, 0x0042, 1.5, 1, true},
                       Case{5357, 0x0105, 77, 0x0042, 1.5, 1, false}}) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(c.word);
    QmCstPtr<QmMarkupSymbol> m(new QmMarkupSymbol);
    // Gives the symbol its name and position; the five scalars are then replaced by those of the
    // row.
    FillBase(*m);
    m->m_usOptionWord = c.word;
    m->m_uiOptionValue = c.value;
    m->m_usBehaviour = c.behaviour;
    m->m_dMarkupDouble = c.real;
    m->m_ucMarkupFlag = c.flag;
    if (c.refused) {
      // A refused row ends here, since there is no record to read back.
      markuptest::ExpectNativeWriteRefused(*m, c.version);
      continue;
    }
    QmSerializationHelper writeData(c.version);
    // No tables are prepared or written: this symbol has neither leaders nor text properties that
    // could name an entry.
    const Written w = Write(writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*m, s), 1u); });
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmMarkup> back;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmMarkupNativeStream::ReadNativeMarkup(r, back); }), 1);
    EXPECT_EQ(back->m_usOptionWord, c.word);
    EXPECT_EQ(back->m_uiOptionValue, c.value);
    EXPECT_EQ(back->m_usBehaviour, c.behaviour);
    EXPECT_EQ(back->m_dMarkupDouble, c.real);
    EXPECT_EQ(back->m_ucMarkupFlag, c.flag);
  }
}

// The oldest texts (below 3101) place themselves with nine Doubles and the
// first five fields of their text properties, after the font name; a rich
// text with the nine Doubles alone. Each reads back with a 3d position and
// (a text) properties, the defaults where the writer had none; properties
// equal to an entry of the file's table become that entry.
TEST_F(MarkupRecordsTest, OldestTextsCarryTheirPlacementInline) {
  // The table's entries carry no font name below 6208: only properties
  // without one can be equal to an entry.
  QmCstPtr<QmMarkupTextProperties> shared(new QmMarkupTextProperties);
  // Bold, the two characters and the horizontal flag are all set to the opposite of their
  // defaults, so a field that was skipped on reading would show at once.
  shared->m_dSize = 2.5;
  shared->m_bIsBold = true;
  shared->m_cVisible = 0;
  shared->m_cFrame = 0;
  shared->m_bIsHorizontal = false;
  shared->m_iWidthRatio = 50;  // no place below 4071: read back as the default
  QmCstPtr<QmMarkupTextProperties> fonted(new QmMarkupTextProperties);
  fonted->m_sFontName = QmString(u"Mono");
  fonted->m_dSize = 1.0;
  // Each call makes a new text with the same placement but takes the properties it is given, so
  // two calls with shared give two texts that name one object. The direction and the normal differ
  // from the default axes, which lets the check tell a placement that was read from one that was
  // filled in.
  auto placed = [&](QmMarkupTextProperties* properties) {
    auto* text = new QmMarkupText;
    text->m_aLines = {QmString(u"one"), QmString(u"two")};
    auto* tp = new QmMarkupTextPosition3d;
    tp->m_oOrigin = QmgVector3d(1.0, 2.0, 3.0);
    tp->m_oDirection = QmgVector3d(0.0, 1.0, 0.0);
    tp->m_oNormal = QmgVector3d(1.0, 0.0, 0.0);
    text->m_pTextPosition = tp;
    text->m_pTextProperties = properties;
    return text;
  };
  auto* rich = new QmMarkupRichText;
  rich->m_aRichText = {'a', 0, 'b'};
  auto* richPosition = new QmMarkupTextPosition3d;
  richPosition->m_oOrigin = QmgVector3d(-4.0, 0.0, 0.5);
  rich->m_pTextPosition = richPosition;
  auto* bare = new QmMarkupText;
  bare->m_aLines = {QmString(u"bare")};
  // The checks go by position: 0 and 1 share their properties, 2 has neither placement nor
  // properties, 3 is a rich text placed by an origin, 4 is an empty rich text and 5 has properties
  // with a font name.
  const std::vector<QmCstPtr<QmMarkup>> markups = {placed(shared.Get()), placed(shared.Get()), bare, rich,
                                                  new QmMarkupRichText, placed(fonted.Get())};
  auto vectors = [](const QmMarkupTextPosition* p) {
    const auto* p3 = dynamic_cast<const QmMarkupTextPosition3d*>(p);
    if (p3 == nullptr) return std::string("none");
    std::string out;
    for (const QmgVector3d& v : {p3->m_oOrigin, p3->m_oDirection, p3->m_oNormal})
      out += "(" + std::to_string(v.m_dX) + "," + std::to_string(v.m_dY) + "," + std::to_string(v.m_dZ) + ")";
    return out;
  };
  auto properties = [](const QmMarkupTextProperties* p) {
    // The result is the font name, the size, four flags without spaces between them and the width
    // ratio. The two characters print as numbers, because std::to_string takes them as int. With
    // an empty font name the text begins with a space.
    if (p == nullptr) return std::string("none");
    return Text(p->m_sFontName) + " " + std::to_string(p->m_dSize) + " " + std::to_string(p->m_bIsBold) +
           std::to_string(p->m_cVisible) + std::to_string(p->m_cFrame) + std::to_string(p->m_bIsHorizontal) + " " +
           std::to_string(p->m_iWidthRatio);
  };
  // The placement expected where the writer had none: origin at zero, direction along x and normal
  // along z.
  const std::string unit = "(0.000000,0.000000,0.000000)(1.000000,0.000000,0.000000)(0.000000,0.000000,1.000000)";
  // 3100 is the last version with the placement written inline, 3000 one well below it.
  for (uint32_t v : {3000u, 3100u}) {
    SCOPED_TRACE(v);
    QmSerializationHelper writeData(v);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      for (const auto& m : markups) QmMarkupNativeStream::Prepare(*m, s);
      ASSERT_EQ(writeData.GetLeaderTextTables().WriteNative(s), 1u);
      for (const auto& m : markups) ASSERT_EQ(QmMarkupNativeStream::Write(*m, s), 1u) << m->GetType();
      EXPECT_FALSE(s.HasError());
    });
    QmDeserializationHelper readData(v);
    std::vector<QmCstPtr<QmMarkup>> back;
    ASSERT_EQ(Read(w, readData,
                   [&](QmDeserialization& r) {
                     if (!readData.GetLeaderTextTables().ReadNative(r)) return 0;
                     for (std::size_t i = 0; i < markups.size(); ++i) {
                       QmCstPtr<QmMarkup> m;
                       if (!QmMarkupNativeStream::ReadNativeMarkup(r, m) || m.Get() == nullptr) return 0;
                       back.push_back(m);
                     }
                     return 1;
                   }),
              1);
    ASSERT_EQ(back.size(), markups.size());
    const auto* t0 = dynamic_cast<const QmMarkupText*>(back[0].Get());
    const auto* t1 = dynamic_cast<const QmMarkupText*>(back[1].Get());
    const auto* t2 = dynamic_cast<const QmMarkupText*>(back[2].Get());
    const auto* r3 = dynamic_cast<const QmMarkupRichText*>(back[3].Get());
    const auto* r4 = dynamic_cast<const QmMarkupRichText*>(back[4].Get());
    ASSERT_TRUE(t0 != nullptr && t1 != nullptr && t2 != nullptr && r3 != nullptr && r4 != nullptr);
    EXPECT_EQ(t0->m_aLines.size(), 2u);
    EXPECT_EQ(Text(t0->m_aLines[1]), "two");
    EXPECT_EQ(vectors(t0->m_pTextPosition.Get()),
              "(1.000000,2.000000,3.000000)(0.000000,1.000000,0.000000)(1.000000,0.000000,0.000000)");
    // Traced from shared: no font name, size 2.5, bold 1, then visible, frame and horizontal at 0.
    // The width ratio was 50, has no field at these versions and comes back as 100.
    EXPECT_EQ(properties(t0->m_pTextProperties.Get()), " 2.500000 1000 100");
    EXPECT_EQ(t0->m_pTextProperties.Get(), t1->m_pTextProperties.Get()) << "the table's entry, shared";
    EXPECT_EQ(vectors(t2->m_pTextPosition.Get()), unit);
    // The bare text had no properties and still reads back with some: size 0, not bold, the other
    // three flags at 1 and the width ratio 100.
    EXPECT_EQ(properties(t2->m_pTextProperties.Get()), " 0.000000 0111 100");
    EXPECT_EQ(r3->m_aRichText, (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(vectors(r3->m_pTextPosition.Get()),
              "(-4.000000,0.000000,0.500000)(1.000000,0.000000,0.000000)(0.000000,0.000000,1.000000)");
    EXPECT_EQ(vectors(r4->m_pTextPosition.Get()), unit);
    const auto* t5 = dynamic_cast<const QmMarkupText*>(back[5].Get());
    ASSERT_TRUE(t5 != nullptr);
    EXPECT_EQ(properties(t5->m_pTextProperties.Get()), "Mono 1.000000 0111 100");
    // Every truncation of a placed text fails.
    QmSerializationHelper one(v);
    // The last argument leaves out the sentinel after the record, so each shortened copy ends
    // inside the text's own bytes and none of them may be accepted.
    const Written single = Write(
        one, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*markups[0], s), 1u); }, false);
    EXPECT_EQ(gfxtest::AcceptedPrefixes(single, v,
                                        [](QmDeserialization& r) {
                                          QmCstPtr<QmMarkup> m;
                                          return QmMarkupNativeStream::ReadNativeMarkup(r, m);
                                        }),
              0);
  }
}

// The oldest base content may place a markup: Boolean, Integer, and for -1
// a coordinate system's record that is read and dropped; what follows
// still reads.
TEST_F(MarkupRecordsTest, OldestPlacementIsReadAndDropped) {
  // The field system says whether a coordinate system's record is written, whole whether the
  // text's own content follows, and readable what the reader is expected to say.
  struct Case {
    const char* what;
    bool placed;
    int32_t placement;
    bool system, whole, readable;
  };
  const Case cases[] = {
      {"not placed", false, 0, false, true, true},
      {"placed by index", true, 4, false, true, true},
      {"placed by a coordinate system", true, -1, true, true, true},
      {"coordinate system cut short", true, -1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t v = 3000;
    QmSerializationHelper writeData(v);
    const Written w = Write(
        writeData,
        [&](QmSerialization& s) {
          QmCstPtr<QmMarkupText> text(new QmMarkupText);
          QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
          // The record is put together by hand so that the placement can take forms of the test's
          // choosing. The steps must keep the order in which the reader takes them: type id, base
          // step, placement, then the text's own content.
          s.WriteTypeId(1000611);
          QmNativeBaseContent::WriteStep(*text, s);
          s.WriteBoolean(c.placed);
          if (c.placed) s.WriteInteger(c.placement);
          if (c.system) QmNativeRepresentationItems::WriteCoordinateSystemContent(*system, s);
          // Ends the record right after the placement. In the last case -1 announces a coordinate
          // system and nothing follows it, so the reader runs out of data.
          if (!c.whole) return;
          // The text's own content: one line, then the oldest placement.
          s.WriteUnsignedInteger(1);
          s.WriteQmString(QmString(u"after"));
          s.WriteQmString(QmString(u"Serif"));
          // The ones at places 0 and 5 give the triples (1,0,0), (0,0,1) and (0,0,0). The checks
          // below look at the line and the font name, not at this placement.
          for (int i = 0; i < 9; ++i) s.WriteDouble(i == 0 || i == 5 ? 1.0 : 0.0);
          // The five property fields in stream order: the size, bold, the two characters and
          // horizontal. They are a Double, a bit, two characters and a bit, and leaving one out
          // would shift what the reader takes for the next.
          s.WriteDouble(1.0);
          s.WriteBit(false);
          s.WriteCharacter(1);
          s.WriteCharacter(1);
          s.WriteBit(true);
        },
        false);
    QmDeserializationHelper readData(v);
    gfxtest::Reader reader(w, readData);
    QmCstPtr<QmMarkup> back;
    const int ok = QmMarkupNativeStream::ReadNativeMarkup(reader.reader, back);
    EXPECT_EQ(ok, c.readable ? 1 : 0);
    if (!c.readable) {
      EXPECT_NE(reader.reader.GetError(), 0u);
      continue;
    }
    const auto* text = dynamic_cast<const QmMarkupText*>(back.Get());
    ASSERT_TRUE(text != nullptr);
    ASSERT_EQ(text->m_aLines.size(), 1u);
    // This line follows the placement in the stream, so it comes back right only if the reader
    // took exactly the bytes of the dropped coordinate system, or none where there was no such
    // record.
    EXPECT_EQ(Text(text->m_aLines[0]), "after");
    ASSERT_TRUE(text->m_pTextProperties.Get() != nullptr);
    EXPECT_EQ(Text(text->m_pTextProperties->m_sFontName), "Serif");
  }
}

// PRC markups at 8137: the standard part, then the user data that gives
// back the kind with every field.
TEST_F(MarkupRecordsTest, PRCMarkupsCarryTheirKind) {
  Model model(true);
  const Written w = markuptest::WriteMarkups(model.markups, 8137, true);
  // The same bytes are kept twice, under 0x55 and 0x5D. The two values differ in the bit 8 alone.
  KeepAsSeed(w, 5 << 4 | 5, "prc_8137");
  KeepAsSeed(w, 5 << 4 | 8 | 5, "prc_8137_foreign");
  const markuptest::Markups back = markuptest::ReadMarkups(w, 8137, true, model.markups.size());
  ASSERT_EQ(back.size(), model.markups.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    // At 8137 each version gate in Describe is open, so this compares all the fields it knows.
    EXPECT_EQ(Describe(*back[i], 8137), Describe(*model.markups[i], 8137));
    EXPECT_EQ(std::u16string(back[i]->GetName()), u"note");
  }
}

// The PRC pair of a dimension is that of its kind, and a GD&T markup with
// a feature control frame says so: another reader, which sees only the
// pair, gets the dimension kind and the frame back.
TEST_F(MarkupRecordsTest, PRCMarkupsWriteThePairOfTheirKind) {
  struct Case {
    const char* what;
    std::function<QmMarkup*()> make;
    uint32_t type, subtype, dimensionKind;
  };
  // Returns a function that makes the dimension when called; the kind is captured by value because
  // the parameter is gone by then.
  const auto dimension = [](uint32_t kind) {
    return [kind]() -> QmMarkup* {
      auto* d = new QmMarkupDimension;
      d->m_uiDimensionType = kind;
      return d;
    };
  };
  // The subtypes follow no simple offset from the kinds: 0, 4, 5 and 9 are written as 1, 19, 7 and
  // 11. The mapping has to work both ways: kind 4 is written as 2/19, and GetDimensionKind must
  // turn that pair back into 4.
  const Case cases[] = {
      {"distance", dimension(0), 2, 1, 0},
      {"angle", dimension(4), 2, 19, 4},
      {"radius", dimension(5), 2, 7, 5},
      {"diameter", dimension(9), 2, 11, 9},
      {"GD&T with a frame",
       [] {
         auto* g = new QmMarkupGdt;
         g->m_apTolerances.Append(new QmFeatureFrameControl);
         return g;
       },
       9, 1, 0},
      {"GD&T with a size tolerance",
       [] {
         auto* g = new QmMarkupGdt;
         g->m_apTolerances.Append(new QmToleranceSize);
         return g;
       },
       9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new markup goes straight into a smart pointer, which owns it from here on.
    const markuptest::Markups markups{QmCstPtr<QmMarkup>(c.make())};
    const Written w = markuptest::WriteMarkups(markups, 8137, true);
    // Read as another writer's file: the user data is not parsed.
    QmDeserializationHelper readData(8137);
    // Only the tables and one markup are in this stream, so the reading side gets its kernel
    // version by hand.
    readData.GetOptions().m_uiKernelVersion = QmKGeomGetCurrentKernelVersion();
    // Has to be set before the read. Without the flag the user data would be parsed and the markup
    // would come back as its own kind, not as the graphics whose pair is checked here.
    readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
    QmCstPtr<QmMarkup> back;
    ASSERT_EQ(Read(w, readData,
                   [&](QmDeserialization& r) {
                     if (!readData.GetLeaderTextTables().ReadPRC(r)) return 0;
                     return QmMarkupPRCStream::ReadPRCMarkup(r, back);
                   }),
              1);
    const auto* graphics = dynamic_cast<const QmMarkupGraphics*>(back.Get());
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->m_uiPRCType, c.type);
    EXPECT_EQ(graphics->m_uiPRCSubType, c.subtype);
    // The kind is compared for dimensions alone; the 0 in the two GD&T rows is a filler that is
    // not looked at.
    if (c.type == 2) {
      EXPECT_EQ(graphics->GetDimensionKind(), c.dimensionKind);
    }
  }
}

TEST_F(MarkupRecordsTest, TypeAndSubtypeOutOfRangeBecomeZero) {
  struct Case {
    uint32_t type, subtype, wantType, wantSubtype;
  };
  // Each row is copied, since the call changes type and subtype in place. A type past the range
  // becomes 0, as 16 does. A known type stays and loses only a subtype it does not have: 2/25
  // becomes 2/0, while 2/19 and 15/5 are left as they are.
  for (Case c : {Case{16, 0, 0, 0}, Case{2, 25, 2, 0}, Case{2, 19, 2, 19}, Case{9, 2, 9, 0}, Case{15, 5, 15, 5},
                 Case{7, 3, 7, 0}, Case{1, 1, 1, 0}}) {
    QmMarkupPRCStream::ValidateTypeAndSubType(c.type, c.subtype);
    EXPECT_EQ(c.type, c.wantType);
    EXPECT_EQ(c.subtype, c.wantSubtype);
  }
}

// What a stream cannot carry is refused with an error, never dropped.
TEST_F(MarkupRecordsTest, WhatCannotTravelIsRefused) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<QmMarkup*()> make;
  };
  const std::vector<Case> cases = {
      {"a plain markup, which has no record", 8137, [] { return new QmMarkup; }},
      {"linked items in their older form", 6100,
       [] {
         auto* m = new QmMarkupSymbol;
         m->m_aLinkedItems.Append(new QmMarkupLinkedItem);
         return m;
       }},
      {"leaders in the oldest form", 3120,
       [] {
         auto* m = new QmMarkupText;
         m->m_aLeaders.Append(new QmMarkupLeader);
         return m;
       }},
      {"second arrow symbol below 6002", 5400,
       [] {
         auto* m = new QmMarkupArrow;
         m->m_pSecondSymbol = new QmLeaderSymbol;
         return m;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmMarkup> m(c.make());
    QmSerializationHelper writeData(c.version);
    Write(writeData, [&](QmSerialization& s) {
      // The plain markup's row, at 8137, goes to the PRC writer; the rows at 6100, 3120 and 5400
      // go to the native one.
      const uint32_t written =
          c.version >= 6300 ? QmMarkupPRCStream::SerializePRC(*m, s) : QmMarkupNativeStream::Write(*m, s);
      // Both signs are required: the result 0 tells the direct caller, and the error stays on the
      // stream for whoever looks at it later.
      EXPECT_EQ(written, 0u);
      EXPECT_TRUE(s.HasError());
    });
  }
}

// Damaged records: every truncation, lying counts, an unknown kind, an
// index past the tables and a chain of leaders deeper than the nesting
// bound all fail with a stream error.
TEST_F(MarkupRecordsTest, DamagedRecordsFail) {
  Model model(false);
  QmSerializationHelper writeData(6299);
  // Nothing was prepared, so the text properties are not in a table and are written in place. The
  // cuts tried below thus fall inside them too.
  const Written w = Write(
      writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*model.markups[0], s), 1u); }, false);
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmMarkup> m;
    return QmMarkupNativeStream::ReadNativeMarkup(r, m);
  };
  EXPECT_EQ(gfxtest::AcceptedPrefixes(w, 6299, read), 0);

  // Runs a hand-written record through the reader. The read data is new and no tables are read
  // into it, so an index into them has nothing to name.
  auto expectFailure = [&](uint32_t version, const std::function<void(QmSerialization&)>& write) {
    QmSerializationHelper data(version);
    const Written bad = Write(data, write, false);
    QmDeserializationHelper readData(version);
    gfxtest::Reader reader(bad, readData);
    EXPECT_EQ(read(reader.reader), 0);
    EXPECT_NE(reader.reader.GetError(), 0u);
  };
  // A type id of no markup kind.
  expectFailure(6299, [](QmSerialization& s) { s.WriteTypeId(1000999); });
  // A rich text claiming two billion bytes, then the stream ends.
  expectFailure(6299, [](QmSerialization& s) {
    QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
    s.WriteTypeId(1000612);
    // WriteBody leaves out the type id, which is why a symbol's body can follow the id of another
    // kind.
    QmMarkupNativeStream::WriteBody(*base, s);  // the symbol's base content stands in
    s.WriteUnsignedInteger(0);
    // Two billion still fits a signed 32-bit Integer, so the reader meets a large positive count
    // and not a negative one.
    s.WriteInteger(2000000000);
  });
  // A text whose properties name entry 5 of an empty table.
  expectFailure(6299, [](QmSerialization& s) {
    QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
    s.WriteTypeId(1000611);
    QmMarkupNativeStream::WriteBody(*base, s);
    s.WriteUnsignedInteger(0);  // text value
    s.WriteUnsignedInteger(0);  // lines
    s.WriteBoolean(false);      // text position
    // True announces the text properties, and the Integer after it names them by their table
    // index, here 5.
    s.WriteBoolean(true);
    s.WriteInteger(5);
  });
  // Leaders nested deeper than the bound, each the next of the one before
  // (written by hand: the writer refuses such a chain itself).
  QmSerializationHelper chainData(6299);
  const Written chain = Write(
      chainData,
      [](QmSerialization& s) {
        QmCstPtr<QmMarkupLeader> leader(new QmMarkupLeader);
        // Each pass writes one leader's fields and ends by announcing a next leader in place, so
        // the fields of the following pass become that next leader. The reader goes one level
        // deeper per pass, five more than kMaxNesting in all.
        for (uint32_t i = 0; i < QmEntityNestingScope::kMaxNesting + 5; ++i) {
          QmNativeBaseContent::WriteStep(*leader, s);
          s.WriteBoolean(false);      // no owner
          s.WriteBoolean(false);      // no linked item
          s.WriteUnsignedInteger(0);  // positions
          s.WriteBoolean(false);      // symbol
          s.WriteUnsignedInteger(0);  // value
          s.WriteUnsignedInteger(0);  // doubles
          s.WriteBoolean(true);       // next leader
          s.WriteBoolean(false);      // inline
        }
      },
      false);
  QmDeserializationHelper chainRead(6299);
  gfxtest::Reader chainReader(chain, chainRead);
  QmCstPtr<QmMarkupLeader> leader;
  // Called directly, because the stream holds bare leaders without the type id and body of a
  // markup around them; hence the null for the second argument.
  EXPECT_EQ(QmMarkupNativeStream::ReadLeader(chainReader.reader, nullptr, leader), 0);
  EXPECT_NE(chainReader.reader.GetError(), 0u);
}

// A rich text drawn as graphics and a note come back as their kinds with
// the rich text's fields and their own: the entity they go with, and the
// note's value and texts (whose fonts travel from 6262).
TEST_F(MarkupRecordsTest, RichTextGraphicsAndNotesComeBackAsTheirKinds) {
  struct Form {
    uint32_t version;
    bool prc;
  };
  // 6262 is the first version whose native record carries the note's fonts, and 6200 lies below
  // it.
  for (const Form form : {Form{8137, true}, Form{6299, false}, Form{6262, false}, Form{6200, false}}) {
    SCOPED_TRACE(std::to_string(form.version) + (form.prc ? " PRC" : " native"));
    // Sets the rich text fields both kinds have in common and hands back a new coordinate system
    // through entity. That pointer owns nothing, so the caller must store it in the markup before
    // the next call overwrites it.
    auto fill = [](QmMarkupRichText& m, QmStep*& entity) {
      m.m_aRichText = {'{', 'r', '}'};
      m.m_uiRichTextValue = 7;
      m.m_dTextDouble = 1.5;
      auto* frame = new QmCoordinateSystem;
      frame->SetNameW(u"frame");
      entity = frame;
    };
    auto* graphics = new QmMarkupRichTextGraphics;
    QmStep* entity = nullptr;
    fill(*graphics, entity);
    graphics->m_pGraphicsEntity = entity;
    auto* note = new QmMarkupNoa;
    fill(*note, entity);
    note->m_pEntity = entity;
    note->m_usNoteValue = 0x1234;
    note->m_sFirstText = QmStringWithFont(QmString(u"first"), QmString(u"Mono"));
    note->m_sSecondText = QmStringWithFont(QmString(u"second"), QmString(u"Sans"));
    const markuptest::Markups markups{QmCstPtr<QmMarkup>(graphics), QmCstPtr<QmMarkup>(note)};
    const Written w = markuptest::WriteMarkups(markups, form.version, form.prc);
    const markuptest::Markups back = markuptest::ReadMarkups(w, form.version, form.prc, markups.size());
    ASSERT_EQ(back.size(), 2u);
    const auto* graphicsBack = dynamic_cast<const QmMarkupRichTextGraphics*>(back[0].Get());
    const auto* noteBack = dynamic_cast<const QmMarkupNoa*>(back[1].Get());
    ASSERT_NE(graphicsBack, nullptr);
    ASSERT_NE(noteBack, nullptr);
    for (const QmMarkupRichText* r : {static_cast<const QmMarkupRichText*>(graphicsBack),
                                      static_cast<const QmMarkupRichText*>(noteBack)}) {
      EXPECT_EQ(r->m_aRichText, (std::vector<uint8_t>{'{', 'r', '}'}));
      EXPECT_EQ(r->m_uiRichTextValue, 7u);
      EXPECT_EQ(r->m_dTextDouble, 1.5);
    }
    // Both markups went with a coordinate system, so the type of the note's entity serves as the
    // expected type for the two of them.
    for (const QmStep* e : {graphicsBack->m_pGraphicsEntity.Get(), noteBack->m_pEntity.Get()}) {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->GetType(), note->m_pEntity->GetType());
      EXPECT_EQ(std::u16string(e->GetName()), u"frame");
    }
    EXPECT_EQ(noteBack->m_usNoteValue, 0x1234);
    EXPECT_EQ(Text(noteBack->m_sFirstText), "first");
    EXPECT_EQ(Text(noteBack->m_sSecondText), "second");
    // At 8137, 6299 and 6262 the fonts are Mono and Sans; at 6200 the texts arrive and their font
    // names are empty.
    EXPECT_EQ(Text(noteBack->m_sFirstText.GetFontName()), form.version >= 6262 ? "Mono" : "");
    EXPECT_EQ(Text(noteBack->m_sSecondText.GetFontName()), form.version >= 6262 ? "Sans" : "");
  }
}

// The two characters of text properties come back as they were written,
// whatever their values, at the oldest and the newest form of the record.
TEST_F(MarkupRecordsTest, TextPropertiesKeepTheirCharacters) {
  struct Case {
    char visible, frame;
  };
  for (const uint32_t version : {4070u, 8137u}) {
    // 65 and 2 are neither 0 nor 1, so a reader or writer that treated the characters as yes or no
    // would change them.
    for (const Case c : {Case{65, 2}, Case{1, 1}, Case{0, 0}}) {
      SCOPED_TRACE(std::to_string(version) + ": " + std::to_string(c.visible) + ", " + std::to_string(c.frame));
      QmMarkupTextProperties properties;
      properties.m_cVisible = c.visible;
      properties.m_cFrame = c.frame;
      QmSerializationHelper writeData(version);
      const Written first = Write(writeData, [&](QmSerialization& s) {
        ASSERT_EQ(QmMarkupPartStreams::WriteTextProperties(properties, s), 1u);
      });
      QmDeserializationHelper readData(version);
      QmMarkupTextProperties back;
      ASSERT_EQ(Read(first, readData, [&](QmDeserialization& r) { return QmMarkupPartStreams::ReadTextProperties(back, r); }),
                1);
      EXPECT_EQ(back.m_cVisible, c.visible);
      EXPECT_EQ(back.m_cFrame, c.frame);
      // Writing what was read and comparing the bytes also covers fields the two checks above do
      // not name: a value changed by the read would alter the second record.
      QmSerializationHelper againData(version);
      const Written again = Write(againData, [&](QmSerialization& s) {
        ASSERT_EQ(QmMarkupPartStreams::WriteTextProperties(back, s), 1u);
      });
      EXPECT_EQ(again.bytes, first.bytes);
    }
  }
}

// Properties written in place become an entry of the file's table only
// when they equal it in every field that travels: a line count of its own
// keeps them apart.
TEST_F(MarkupRecordsTest, InlineTextPropertiesGiveWayOnlyToAnEqualEntry) {
  struct Case {
    const char* what;
    std::function<void(QmMarkupTextProperties&)> change;
    bool shared;
  };
  const std::vector<Case> cases = {
      {"the line count", [](QmMarkupTextProperties& p) { p.m_uiLineCount = 5; }, false},
      {"the value", [](QmMarkupTextProperties& p) { p.m_uiValue = 5; }, false},
      {"the size", [](QmMarkupTextProperties& p) { p.m_dSize = 5.0; }, false},
      {"nothing", [](QmMarkupTextProperties&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    markuptest::Markups texts;
    // The two texts start with equal properties in separate objects, so a shared object after the
    // read can only come from the reader.
    for (int i = 0; i < 2; ++i) {
      auto* text = new QmMarkupText;
      text->m_aLines = {QmString(u"t")};
      text->m_pTextProperties = new QmMarkupTextProperties;
      texts.emplace_back(text);
    }
    auto* second = static_cast<QmMarkupText*>(texts[1].Get());
    // Only the second text is changed, which leaves the listed entry at its defaults in each case.
    c.change(*second->m_pTextProperties);
    QmSerializationHelper writeData(6299);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      // Only the first text's properties are listed.
      QmMarkupNativeStream::Prepare(*texts[0], s);
      ASSERT_EQ(writeData.GetLeaderTextTables().WriteNative(s), 1u);
      for (const auto& t : texts) ASSERT_EQ(QmMarkupNativeStream::Write(*t, s), 1u);
    });
    const markuptest::Markups back = markuptest::ReadMarkups(w, 6299, false, 2);
    ASSERT_EQ(back.size(), 2u);
    const QmMarkupTextProperties* firstBack = static_cast<QmMarkupText*>(back[0].Get())->m_pTextProperties.Get();
    const QmMarkupTextProperties* secondBack = static_cast<QmMarkupText*>(back[1].Get())->m_pTextProperties.Get();
    ASSERT_TRUE(firstBack != nullptr && secondBack != nullptr);
    // Compares objects, not values. In the last case the properties read in place give way to the
    // table's entry, in the others they stay an object of their own.
    EXPECT_EQ(secondBack == firstBack, c.shared);
    // Holds in each case: a line count of 5 must still be 5 after the read, which it would not be
    // if the entry had wrongly taken its place.
    EXPECT_EQ(secondBack->m_uiLineCount, second->m_pTextProperties->m_uiLineCount);
    EXPECT_EQ(secondBack->m_uiValue, second->m_pTextProperties->m_uiValue);
  }
}

// A 2d position on a plane comes back with its point, its plane and the
// value that travels with the plane, in each form of the plane: its PRC
// record (with a type-id head and a bit head), the older surface record
// and the placement of the oldest streams. Without a plane no value
// travels.
TEST_F(MarkupRecordsTest, PositionsOnAPlaneComeBackWithTheirPlane) {
  struct Form {
    uint32_t version, kernelVersion;
  };
  for (const Form form : {Form{8137, 8137}, Form{7000, 7000}, Form{6299, 6299}, Form{4071, 4071}, Form{4027, 4027}}) {
    for (const bool onPlane : {true, false}) {
      SCOPED_TRACE(std::to_string(form.version) + (onPlane ? " on a plane" : " without plane"));
      QmMarkupPosition2d position;
      position.m_adPoint[0] = 2.5;
      position.m_adPoint[1] = -1.0;
      // Set in both passes, with and without a plane, so that the second pass shows the value
      // being left behind.
      position.m_dValue = 0.75;
      QmgAxis2Placement placement;
      placement.m_origin = QmgVector3d(1.0, 2.0, 3.0);
      if (onPlane) {
        // Create fills the position's plane pointer and reports success with 0. In the pass
        // without a plane the pointer stays null.
        ASSERT_EQ(QmgPlane::Create(placement, &position.m_pPlane), 0u);
      }
      QmSerializationHelper writeData(form.version);
      // The kernel version is set to the same number on the writing and the reading side, as both
      // must settle on the same form of the plane's record.
      writeData.GetOptions().m_uiKernelVersion = form.kernelVersion;
      const Written w = Write(writeData, [&](QmSerialization& s) {
        ASSERT_EQ(QmMarkupPartStreams::WritePosition(position, s), 1u);
      });
      QmDeserializationHelper readData(form.version);
      readData.GetOptions().m_uiKernelVersion = form.kernelVersion;
      QmCstPtr<QmMarkupPosition> back;
      ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return QmMarkupPartStreams::ReadPosition(r, back); }), 1)
          << markuptest::TraceText();
      const auto* p2 = dynamic_cast<const QmMarkupPosition2d*>(back.Get());
      ASSERT_NE(p2, nullptr);
      EXPECT_EQ(p2->m_adPoint[0], 2.5);
      EXPECT_EQ(p2->m_adPoint[1], -1.0);
      EXPECT_EQ(p2->m_pPlane.Get() != nullptr, onPlane);
      // On a plane 0.75 comes back at 8137, 7000, 6299 and 4071. At 4027, and without a plane at
      // any version, the reader leaves 0.0.
      EXPECT_EQ(p2->m_dValue, onPlane && form.version >= 4071 ? 0.75 : 0.0);
      if (onPlane && p2->m_pPlane.Get() != nullptr) {
        // Whichever form the plane travelled in, the object read must report the same type and the
        // origin (1, 2, 3).
        EXPECT_EQ(p2->m_pPlane->GetType(), 15011u);
        EXPECT_EQ(p2->m_pPlane->GetPlacement().m_origin, placement.m_origin);
      }
    }
  }
}
