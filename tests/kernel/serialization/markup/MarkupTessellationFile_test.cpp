// The drawings of markups in a whole PRC file: each markup names its
// drawing by its number in the file's tessellation table; markups that
// hold one drawing share it again after the read, kinds read through
// their user data and generic markups alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../StartedKernelTest.h"
#include "MarkupFileSupport.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmMarkupText.h"
#include "qmfontmgr/QmFontMgr.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"

namespace {

class MarkupTessellationFileTest : public prctest::StartedKernelTest {};

// A drawing of a polyline and a triangle, apart by the offset.
QmMarkupTessData* Drawing(double offset) {
  auto* drawing = new QmMarkupTessData;
  const double a[3] = {offset, 0.0, 0.0}, b[3] = {offset + 1.0, 2.0, 0.0}, c[3] = {offset, 3.0, 1.0};
  drawing->BeginPolyline();
  drawing->AppendPoint(a);
  drawing->AppendPoint(b);
  drawing->EndEntity();
  drawing->BeginTriangles();
  drawing->AppendTriangle(a, b, c);
  drawing->EndEntity();
  return drawing;
}

// The drawing's codes and floats as text ("none" without one).
std::string DrawingText(const QmMarkupTessData* drawing) {
  if (drawing == nullptr) return "none";
  std::string out = "codes";
  for (uint32_t i = 0; i < drawing->GetCodeCount(); ++i) out += " " + std::to_string(drawing->GetCodes()[i]);
  out += " floats";
  for (uint32_t i = 0; i < drawing->GetFloatCount(); ++i) out += " " + std::to_string(drawing->GetFloats()[i]);
  out += " texts";
  for (uint32_t i = 0; i < drawing->GetTextCount(); ++i)
    out += " [" + prctest::Utf8(drawing->m_aTexts[i].GetText()) + "]";
  return out;
}

TEST_F(MarkupTessellationFileTest, MarkupsGetTheirDrawingsBackSharedAsWritten) {
  QmCstPtr<QmMarkupTessData> shared(Drawing(0.0));
  QmCstPtr<QmMarkupTessData> own(Drawing(10.0));
  auto* text = new QmMarkupText;
  text->m_aLines = {QmString(u"drawn")};
  text->m_pTessellation = shared;
  // Its leaders: one drawn with the generic markup's drawing, one not.
  QmCstPtr<QmMarkupLeader> drawnLeader(new QmMarkupLeader);
  drawnLeader->m_pTessellation = own;
  text->m_aLeaders.Append(drawnLeader.Get());
  text->m_aLeaders.Append(QmCstPtr<QmMarkupLeader>(new QmMarkupLeader).Get());
  auto* symbol = new QmMarkupSymbol;
  symbol->m_pTessellation = shared;
  auto* generic = new QmMarkupGraphics;
  generic->m_uiPRCType = 5;
  generic->m_pTessellation = own;
  auto* plain = new QmMarkupText;
  plain->m_aLines = {QmString(u"not drawn")};
  const std::vector<std::string> expected = {DrawingText(shared.Get()), DrawingText(shared.Get()),
                                             DrawingText(own.Get()), "none"};
  QmSerializationHelper data;
  const std::vector<QmCstPtr<QmMarkup>> back =
      markuptest::WriteAndLoadMarkups({text, symbol, generic, plain}, data, "prcmarkuptess");
  ASSERT_EQ(back.size(), 4u);
  for (std::size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(back[i].Get(), nullptr);
    EXPECT_EQ(DrawingText(back[i]->m_pTessellation.Get()), expected[i]);
  }
  EXPECT_NE(dynamic_cast<QmMarkupText*>(back[0].Get()), nullptr) << "the kind replaced the generic markup";
  EXPECT_EQ(back[0]->m_pTessellation.Get(), back[1]->m_pTessellation.Get()) << "one drawing, shared";
  EXPECT_NE(back[0]->m_pTessellation.Get(), back[2]->m_pTessellation.Get());
  ASSERT_EQ(back[0]->m_aLeaders.GetCount(), 2u);
  ASSERT_NE(back[0]->m_aLeaders.GetAt(0), nullptr);
  ASSERT_NE(back[0]->m_aLeaders.GetAt(1), nullptr);
  EXPECT_EQ(back[0]->m_aLeaders.GetAt(0)->m_pTessellation.Get(), back[2]->m_pTessellation.Get())
      << "the leader shares the generic markup's drawing";
  EXPECT_EQ(back[0]->m_aLeaders.GetAt(1)->m_pTessellation.Get(), nullptr);
}

QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

// Markups drawn by the kernel's own markup tessellation are written with
// their drawings, which read back entity for entity, texts included.
TEST_F(MarkupTessellationFileTest, DrawingsTheKernelMadeReadBackAsDrawn) {
  const bool hadFonts = FontLibGetFontMgr() != nullptr;
  if (!hadFonts) FontLibCreateFontMgr(nullptr);
  QmMarkupTessParam parameters;
  parameters.m_uiTextFlags |= kQmTextSizesInModelUnits;
  parameters.m_sDefaultFontName = QmString(FontLibGetDefaultFontName().c_str());
  parameters.m_usDefaultTextSize = 10;
  parameters.m_fTextHeight = 4.0f;
  auto* note = new QmMarkupText;
  note->m_aLines = {QmString(u"NOTE 1"), QmString(u"second line")};
  note->m_pPosition = At(-10, 4, 0);
  auto* balloon = new QmMarkupBalloon;
  balloon->m_sUpperText = QmStringWithFont(QmString(u"12"));
  balloon->m_dBalloonDouble = 8.0;
  balloon->m_pPosition = At(20, 0, 0);
  auto* weld = new QmMarkupSpotWelding;
  weld->m_pPosition = At(5, 5, 0);
  for (QmMarkup* markup : {static_cast<QmMarkup*>(balloon), static_cast<QmMarkup*>(weld)}) {
    auto* leader = new QmMarkupLeader;
    leader->m_aPositions.Append(At(5, 5, 0));
    leader->m_aPositions.Append(At(0, 0, 0));
    markup->m_aLeaders.Append(leader);
  }
  QmCstPtr<QmMarkup> held[] = {balloon, weld, note};
  std::vector<std::string> expected;
  for (QmCstPtr<QmMarkup>& markup : held) {
    ASSERT_EQ(markup->Tessellate(parameters, false), 0u);
    ASSERT_NE(markup->m_pTessellation.Get(), nullptr);
    EXPECT_GT(markup->m_pTessellation->GetFloatCount(), 0u);
    expected.push_back(DrawingText(markup->m_pTessellation.Get()));
  }
  EXPECT_EQ(note->m_pTessellation->GetTextCount(), 2u) << "the note draws its two lines";
  QmSerializationHelper data;
  const std::vector<QmCstPtr<QmMarkup>> back =
      markuptest::WriteAndLoadMarkups({balloon, weld, note}, data, "prcmarkupdrawn");
  if (!hadFonts) FontLibDeleteFontMgr();
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(back[i].Get(), nullptr);
    EXPECT_EQ(DrawingText(back[i]->m_pTessellation.Get()), expected[i]);
  }
}

// A face-view, a frame-draw and a fixed-size block each carry their
// origin point, three floats at their begin (spanned by the begin's float
// count) and nothing at their end; a file keeps them, and a reader walking
// the drawing read back finds the origins and the points inside apart.
TEST_F(MarkupTessellationFileTest, BlockBeginsCarryTheirOriginPoint) {
  QmCstPtr<QmMarkupTessData> drawing(new QmMarkupTessData);
  const double a[3] = {10, 11, 12}, b[3] = {13, 14, 15};
  auto line = [&] {
    drawing->BeginPolyline();
    drawing->AppendPoint(a);
    drawing->AppendPoint(b);
    drawing->EndEntity();
  };
  drawing->BeginFaceViewMode(1, 2, 3);
  line();
  drawing->EndFaceViewMode();
  drawing->BeginFixedSizeMode(4, 5, 6);
  line();
  drawing->EndFixedSizeMode();
  drawing->BeginFrameDrawMode(7, 8, 9);
  line();
  drawing->EndFrameDrawMode();
  auto* balloon = new QmMarkupBalloon;
  balloon->m_pTessellation = drawing;
  const std::string written = DrawingText(drawing.Get());
  QmSerializationHelper data;
  const std::vector<QmCstPtr<QmMarkup>> back = markuptest::WriteAndLoadMarkups({balloon}, data, "prcmarkupblocks");
  ASSERT_EQ(back.size(), 1u);
  ASSERT_NE(back[0].Get(), nullptr);
  const QmMarkupTessData* read = back[0]->m_pTessellation.Get();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(DrawingText(read), written);
  ASSERT_EQ(read->GetFloatCount(), 27u);
  struct Seen {
    int kind;
    bool begin;
    uint32_t countWord;
    std::vector<float> floats;
  };
  std::vector<Seen> seen;
  QmMarkupTessWalker walker(read->GetCodes(), read->GetCodeCount(), read->GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e))
    seen.push_back({e.m_iKind, e.m_bBegin, e.m_uiCountWord,
                    std::vector<float>(read->GetFloats() + e.m_uiFloatPos,
                                       read->GetFloats() + e.m_uiFloatPos + e.m_uiFloatCount)});
  EXPECT_EQ(walker.GetStatus(), 0);
  const std::vector<float> points = {10, 11, 12, 13, 14, 15};
  const int kinds[3] = {QmMarkupTessCode::kFaceView, QmMarkupTessCode::kFixedSize, QmMarkupTessCode::kFrameDraw};
  ASSERT_EQ(seen.size(), 9u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Seen& begin = seen[3 * k];
    EXPECT_EQ(begin.kind, kinds[k]);
    EXPECT_TRUE(begin.begin);
    EXPECT_EQ(begin.countWord, 9u) << "the origin and the polyline inside";
    EXPECT_EQ(begin.floats, (std::vector<float>{3.0f * k + 1, 3.0f * k + 2, 3.0f * k + 3}));
    EXPECT_EQ(seen[3 * k + 1].kind, QmMarkupTessEntity::kPolyline);
    EXPECT_EQ(seen[3 * k + 1].floats, points);
    EXPECT_EQ(seen[3 * k + 2].kind, kinds[k]);
    EXPECT_FALSE(seen[3 * k + 2].begin);
    EXPECT_TRUE(seen[3 * k + 2].floats.empty());
  }
}

}  // namespace

namespace {

class MarkupNativeDrawingsFileTest : public prctest::StartedKernelTest {};

// Below 6300 a markup or a leader has a field for its drawing only in the
// tail of kernel version 17320, which a native stream (whose kernel version
// is its stream version) never reaches: a drawing is refused there, not
// lost. The same markups without drawing are written and come back on the
// part, with their leaders, also where the tree travels as product
// definitions (below 6131).
TEST_F(MarkupNativeDrawingsFileTest, DrawingsAreRefusedWhereTheNativeFormHasNoPlace) {
  enum class Drawn { kNone, kMarkup, kLeader, kShared };
  for (uint32_t version : {6200u, 5343u, 4100u}) {
    for (const Drawn drawn : {Drawn::kNone, Drawn::kMarkup, Drawn::kLeader, Drawn::kShared}) {
      SCOPED_TRACE(std::to_string(version) + " case " + std::to_string(static_cast<int>(drawn)));
      QmCstPtr<QmMarkupTessData> drawing(Drawing(0.0));
      auto* text = new QmMarkupText;
      text->m_aLines = {QmString(u"old note")};
      auto* leader = new QmMarkupLeader;
      leader->m_aPositions.Append(At(1, 2, 3));
      text->m_aLeaders.Append(leader);
      auto* symbol = new QmMarkupSymbol;
      if (drawn == Drawn::kMarkup) text->m_pTessellation = drawing;
      if (drawn == Drawn::kLeader) leader->m_pTessellation = drawing;
      if (drawn == Drawn::kShared) symbol->m_pTessellation = drawing;
      QmSerializationHelper data;
      data.GetOptions().m_uiVersion = version;
      int32_t written = -100;
      const std::vector<QmCstPtr<QmMarkup>> back =
          markuptest::WriteAndLoadPartMarkups({text, symbol}, data, "prcmarkupnativedrawn", written);
      if (drawn != Drawn::kNone) {
        EXPECT_EQ(written, -2099) << "a drawing without place is refused";
        EXPECT_TRUE(back.empty());
        continue;
      }
      ASSERT_EQ(written, 0) << markuptest::TraceText();
      ASSERT_EQ(back.size(), 2u) << "the part's markups come back";
      auto* textBack = dynamic_cast<QmMarkupText*>(back[0].Get());
      ASSERT_NE(textBack, nullptr);
      ASSERT_EQ(textBack->m_aLines.size(), 1u);
      EXPECT_EQ(std::u16string(textBack->m_aLines[0].GetText()), u"old note");
      ASSERT_EQ(textBack->m_aLeaders.GetCount(), 1u);
      ASSERT_EQ(textBack->m_aLeaders.GetAt(0)->m_aPositions.GetCount(), 1u);
      auto* point = dynamic_cast<QmMarkupPosition3d*>(textBack->m_aLeaders.GetAt(0)->m_aPositions.GetAt(0));
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->m_adPoint[2], 3.0);
      EXPECT_NE(dynamic_cast<QmMarkupSymbol*>(back[1].Get()), nullptr);
    }
  }
}

}  // namespace
