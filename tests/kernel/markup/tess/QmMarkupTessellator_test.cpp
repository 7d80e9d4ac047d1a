// The markup tessellation's front door: each markup kind gets its item,
// the item's drawing lands in the markup's tessellation (through the
// markup's own operations, on the registered entries), a markup the
// kernel cannot draw keeps the drawing it carries, and the box entry
// measures a markup without a drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/QmStringWithFont.h"
#include "../ItemTextTest.h"
#include "../MarkupDrawingEntities.h"
#include "markup/QmKRiBalloon.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiGraphics.h"
#include "markup/QmKRiGraphicsText.h"
#include "markup/QmKRiGraphicsWithTexts.h"
#include "markup/QmKRiLeaderArrow.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiLocator.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiNoa.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmKRiTable.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValue.h"
#include "markup/QmDrwDatum.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFeatureFrameControl.h"
#include "core/QmCountedPtrLists.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupBoxServices.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "qmfontmgr/QmFontMgr.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmToleranceSize.h"
#include "markup/QmToleranceSizeValue.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

class MarkupTessellator : public ItemTextTest {
 protected:
  // Datum "A" of PlacedInAPlane with its anchor code, its leader ending in
  // a filled head of size 2, drawn at text height 2.5.
  static QmCstPtr<QmMarkupTessData> DrawDatumOnItsTriangle(uint32_t anchorCode);
};

QmMarkupPosition3d* At(double x, double y, double z) {
  auto* p = new QmMarkupPosition3d;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  p->m_adPoint[2] = z;
  return p;
}

// The markup with a position and one leader from it to the origin.
QmMarkup* Placed(QmMarkup* markup) {
  markup->m_pPosition = At(10, 5, 0);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(At(10, 5, 0));
  leader->m_aPositions.Append(At(0, 0, 0));
  markup->m_aLeaders.Append(leader);
  return markup;
}

QmMarkupPosition2d* InPlane(double x, double y) {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(QmgAxis2Placement(), &plane);
  auto* p = new QmMarkupPosition2d;
  p->m_pPlane = plane;
  p->m_adPoint[0] = x;
  p->m_adPoint[1] = y;
  return p;
}

// The markup at (12, 6) of a plane, with one leader from (10, 5) to the
// origin.
QmMarkup* PlacedInAPlane(QmMarkup* markup) {
  markup->m_pPosition = InPlane(12, 6);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(InPlane(10, 5));
  leader->m_aPositions.Append(InPlane(0, 0));
  markup->m_aLeaders.Append(leader);
  return markup;
}

// A second leader from (20, 5) to its foot at (20, 0).
QmMarkupLeader* SecondFoot() {
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(InPlane(20, 5));
  leader->m_aPositions.Append(InPlane(20, 0));
  return leader;
}

QmMarkupDatum* Datum(const char16_t* letter) {
  auto* datum = new QmMarkupDatum;
  datum->m_sFirstText = QmString(letter);
  return datum;
}

QmMarkup* Text() {
  auto* text = new QmMarkupText;
  text->m_aLines = {QmString(u"A1"), QmString(u"B22")};
  return Placed(text);
}

// A drawing of one polyline, standing for a drawing read from a file.
QmMarkupTessData* ReadDrawing() {
  auto* drawing = new QmMarkupTessData;
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  drawing->BeginPolyline();
  drawing->AppendPoint(a);
  drawing->AppendPoint(b);
  drawing->EndEntity();
  return drawing;
}

std::string DrawingText(const QmMarkupTessData* drawing) {
  if (drawing == nullptr) return "none";
  std::string out = "codes";
  for (uint32_t i = 0; i < drawing->GetCodeCount(); ++i) out += " " + std::to_string(drawing->GetCodes()[i]);
  out += " floats";
  for (uint32_t i = 0; i < drawing->GetFloatCount(); ++i) out += " " + std::to_string(drawing->GetFloats()[i]);
  return out + " texts " + std::to_string(drawing->GetTextCount());
}

struct KindCase {
  const char* name;
  std::function<QmMarkup*()> make;
  // The item class made (null: none), the status, and whether the kind
  // takes the line-items display flag.
  const std::type_info* item;
  int32_t status;
  bool lineItems;
};

std::vector<KindCase> Kinds() {
  return {
      {"rich-text graphics", [] { return Placed(new QmMarkupRichTextGraphics); }, &typeid(QmKRiGraphicsText), 0,
       false},
      {"text", Text, &typeid(QmKRiNote), 0, false},
      {"rich text", [] { return Placed(new QmMarkupRichText); }, &typeid(QmKRiNote), 0, false},
      {"NOA", [] { return Placed(new QmMarkupNoa); }, &typeid(QmKRiNoa), 0, false},
      {"GD&T", [] { return Placed(new QmMarkupGdt); }, &typeid(QmKRiTolerance), 0, false},
      {"balloon", [] { return Placed(new QmMarkupBalloon); }, &typeid(QmKRiBalloon), 0, false},
      {"locator",
       [] {
         auto* locator = new QmMarkupLocator;
         locator->m_pPosition = At(3, 4, 0);
         return static_cast<QmMarkup*>(locator);
       }, &typeid(QmKRiLocator), 0, false},
      {"line welding",
       [] {
         auto* weld = new QmMarkupLineWelding;
         weld->m_auiCounts[0] = 1;
         QmgCountedPtr<QmgSurface> plane;
         QmgPlane::Create(QmgAxis2Placement(), &plane);
         auto* position = new QmMarkupPosition2d;
         position->m_pPlane = plane;
         weld->m_pPosition = position;
         return static_cast<QmMarkup*>(weld);
       }, &typeid(QmKRiLineWelding), 0, true},
      {"spot welding", [] { return Placed(new QmMarkupSpotWelding); }, &typeid(QmKRiSpotWelding), 0, false},
      {"fastener", [] { return Placed(new QmMarkupFastener); }, &typeid(QmKRiFastener), 0, false},
      {"measurement point", [] { return Placed(new QmMarkupMeasurementPoint); }, &typeid(QmKRiMeasurementPoint), 0,
       false},
      {"graphics with texts", [] { return Placed(new QmMarkupGraphicsWithTexts); }, &typeid(QmKRiGraphicsWithTexts),
       0, false},
      {"graphics", [] { return Placed(new QmMarkupGraphics); }, &typeid(QmKRiGraphics), 0, false},
      {"arrow", [] { return Placed(new QmMarkupArrow); }, &typeid(QmKRiLeaderArrow), 0, false},
      {"table", [] { return Placed(new QmMarkupTable); }, &typeid(QmKRiTable), 0, false},
      {"datum", [] { return Placed(Datum(u"A")); }, &typeid(QmKRiReference), 0, false},
      {"datum target",
       [] {
         QmMarkupDatum* target = Datum(u"");
         target->SetTarget(1, 0);
         target->m_sSecondText = QmString(u"A1");
         return Placed(target);
       }, &typeid(QmKRiReference), 0, false},
      {"datum without its letter", [] { return Placed(new QmMarkupDatum); }, &typeid(QmKRiReference), -1, false},
      // A roughness symbol needs the plane of its leader's first point.
      {"roughness without a plane", [] { return Placed(new QmMarkupRoughness); }, &typeid(QmKRiRoughness), -1,
       true},
      {"roughness in a plane", [] { return PlacedInAPlane(new QmMarkupRoughness); }, &typeid(QmKRiRoughness), 0,
       true},
      {"dimension without line", [] { return Placed(new QmMarkupDimension); }, nullptr, -1, true},
      // A dimension is laid out in the plane of its leaders' points.
      {"dimension without a plane",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pLine = new QmDimLine;
         d->m_uiDimensionType = 2;
         return Placed(d);
       },
       &typeid(QmKRiCADDimensionLinearLength), -1, true},
      {"dimension in a plane",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pLine = new QmDimLine;
         d->m_uiDimensionType = 2;
         PlacedInAPlane(d)->m_aLeaders.Append(SecondFoot());
         return static_cast<QmMarkup*>(d);
       },
       &typeid(QmKRiCADDimensionLinearLength), 0, true},
      {"second-family dimension in a plane",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pLine = new QmDimLine;
         d->m_uiDimensionType = 2;
         d->SetBehaviourBit13();
         PlacedInAPlane(d)->m_aLeaders.Append(SecondFoot());
         return static_cast<QmMarkup*>(d);
       },
       &typeid(QmKRiDimensionCV5LinearDistance), 0, true},
      {"angle dimension in a plane",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pLine = new QmDimLine;
         d->m_uiDimensionType = 4;
         PlacedInAPlane(d)->m_aLeaders.Append(SecondFoot());
         d->m_aLeaders.Append(SecondFoot());
         return static_cast<QmMarkup*>(d);
       },
       &typeid(QmKRiCADDimensionAngle), 0, true},
      {"plain markup", [] { return Placed(new QmMarkup); }, nullptr, -1, false},
      {"plain markup with a finished drawing",
       [] {
         QmMarkup* m = Placed(new QmMarkup);
         m->m_pTessellation = ReadDrawing();
         m->m_pTessellation->m_ucBehaviour = kQmMarkupDrawingFinished;
         return m;
       },
       &typeid(QmKRiLink), 0, false},
  };
}

TEST_F(MarkupTessellator, EachKindGetsItsItemAndADrawingThatRepeats) {
  for (const KindCase& c : Kinds()) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> markup(c.make());
    QmMarkupTessParam parameters;
    QmCstPtr<QmKRiLink> item;
    EXPECT_EQ(CreateMarkupItem(markup, parameters, item), c.status);
    if (c.item == nullptr) {
      EXPECT_EQ(item.Get(), nullptr);
    } else {
      ASSERT_NE(item.Get(), nullptr);
      EXPECT_EQ(typeid(*item.Get()), *c.item);
    }
    EXPECT_EQ((parameters.m_ucFlags & 0x20u) != 0, c.lineItems);

    QmCstPtr<QmMarkupTessData> first, second;
    EXPECT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), first), c.status);
    EXPECT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), second), c.status);
    if (c.status != 0) {
      EXPECT_EQ(first.Get(), nullptr) << "no drawing for a markup that cannot be drawn";
      continue;
    }
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_TRUE(qm::test::AllFinite(*first));
    EXPECT_EQ(DrawingText(first.Get()), DrawingText(second.Get()));
    QmMarkupTessWalker walker(first->GetCodes(), first->GetCodeCount(), first->GetFloatCount());
    QmMarkupTessEntity entity;
    while (walker.Next(entity)) {
    }
    EXPECT_EQ(walker.GetStatus(), 0);
  }
}

TEST_F(MarkupTessellator, TheMarkupsOwnOperationsDrawThroughTheRegisteredEntries) {
  QmCstPtr<QmMarkup> markup(Text());
  ASSERT_EQ(markup->Tessellate(QmMarkupTessParam(), false), 0u);
  ASSERT_NE(markup->m_pTessellation.Get(), nullptr);
  const QmMarkupTessData* drawing = markup->m_pTessellation.Get();
  const std::string drawn = DrawingText(drawing);
  EXPECT_GT(drawing->GetCodeCount(), 0u);
  EXPECT_EQ(drawing->m_ucBehaviour & 0x20u, 0x20u) << "a note is not a NOA note";
  // Drawn again into the same object: whoever shares it sees the drawing.
  ASSERT_EQ(markup->Tessellate(QmMarkupTessParam(), false), 0u);
  EXPECT_EQ(markup->m_pTessellation.Get(), drawing);
  EXPECT_EQ(DrawingText(drawing), drawn);

  QmCstPtr<QmMarkup> fresh(Text());
  ASSERT_EQ(fresh->EnsureTessellation(QmGraphicParameters()), 0u);
  EXPECT_EQ(DrawingText(fresh->m_pTessellation.Get()), drawn);
}

// The texts a drawing shows, in order (lines are drawn from the last up).
std::vector<std::u16string> TextsOf(const QmMarkupTessData* drawing) {
  std::vector<std::u16string> out;
  for (uint32_t i = 0; drawing != nullptr && i < drawing->GetTextCount(); ++i)
    out.emplace_back(drawing->m_aTexts[i].GetText());
  return out;
}

// A drawing other markups share (a clone's, or one the file reader gives
// to several markups) is left to them: the markup drawn again gets a new
// drawing of its own.
TEST_F(MarkupTessellator, DrawingOneMarkupLeavesTheDrawingOthersShareAlone) {
  const QmMarkupTessParam parameters = TextParameters();
  QmCstPtr<QmMarkup> original(Text());
  ASSERT_EQ(original->Tessellate(parameters, false), 0u);
  const std::vector<std::u16string> drawn = TextsOf(original->m_pTessellation.Get());
  ASSERT_EQ(drawn, (std::vector<std::u16string>{u"B22", u"A1"}));

  QmCstPtr<QmMarkup> copy(original->Clone());
  ASSERT_EQ(copy->m_pTessellation.Get(), original->m_pTessellation.Get()) << "a clone shares the drawing";
  static_cast<QmMarkupText&>(*copy).m_aLines = {QmString(u"CHANGED COPY")};
  ASSERT_EQ(copy->Tessellate(parameters, false), 0u);
  EXPECT_NE(copy->m_pTessellation.Get(), original->m_pTessellation.Get());
  EXPECT_EQ(TextsOf(copy->m_pTessellation.Get()), (std::vector<std::u16string>{u"CHANGED COPY"}));
  EXPECT_EQ(TextsOf(original->m_pTessellation.Get()), drawn);

  // Two markups holding one drawing, as read from a file.
  QmCstPtr<QmMarkup> first(Text()), second(Text());
  static_cast<QmMarkupText&>(*second).m_aLines = {QmString(u"BBB")};
  QmCstPtr<QmMarkupTessData> read(ReadDrawing());
  first->m_pTessellation = read;
  second->m_pTessellation = read;
  const std::string before = DrawingText(read.Get());
  ASSERT_EQ(second->Tessellate(parameters, false), 0u);
  EXPECT_EQ(first->m_pTessellation.Get(), read.Get());
  EXPECT_EQ(DrawingText(read.Get()), before);
  EXPECT_EQ(TextsOf(second->m_pTessellation.Get()), (std::vector<std::u16string>{u"BBB"}));
}

// A note and a linear dimension as a newcomer builds them, in a plane,
// with text properties; drawn with default parameters.
QmMarkup* NewcomersNote(bool withProperties) {
  auto* note = new QmMarkupText;
  note->m_aLines = {QmString(u"BREAK ALL EDGES"), QmString(u"R0.5 MAX")};
  if (withProperties) {
    auto* properties = new QmMarkupTextProperties;
    properties->m_sFontName = QmString(u"DejaVu Sans");
    properties->SetTextSize(3.0, 0.0, 0.0, 0);
    note->m_pTextProperties = properties;
  }
  return PlacedInAPlane(note);
}

QmMarkup* NewcomersDimension() {
  auto* d = new QmMarkupDimension;
  d->m_uiDimensionType = 1;
  d->m_pLine = new QmDimLine;
  d->m_pLine->m_pFirstSymbol = new QmDimLineSymbol;
  d->m_pLine->m_pSecondSymbol = new QmDimLineSymbol;
  d->m_pLine->m_pFirstSymbol->m_uiKind = 3;
  d->m_pLine->m_pSecondSymbol->m_uiKind = 3;
  d->m_pMainValue.Adopt(new QmDimValue);
  d->m_dDimensionReal = 30.0;
  d->m_pPosition = InPlane(15, 8);
  auto* first = new QmMarkupLeader;
  first->m_aPositions.Append(InPlane(0, 8));
  first->m_aPositions.Append(InPlane(0, 0));
  auto* second = new QmMarkupLeader;
  second->m_aPositions.Append(InPlane(30, 8));
  second->m_aPositions.Append(InPlane(30, 0));
  d->m_aLeaders.Append(first);
  d->m_aLeaders.Append(second);
  return d;
}

// Texts that name no font are drawn in the default font at the default
// size; without any font to lay them out the markup answers a status and
// keeps the drawing it had.
TEST_F(MarkupTessellator, DefaultParametersDrawTheTextsOfNotesAndDimensions) {
  struct Case {
    const char* name;
    std::function<QmMarkup*()> make;
    std::vector<std::u16string> texts;
  } cases[] = {
      {"note with text properties", [] { return NewcomersNote(true); }, {u"R0.5 MAX", u"BREAK ALL EDGES"}},
      {"note without", [] { return NewcomersNote(false); }, {u"R0.5 MAX", u"BREAK ALL EDGES"}},
      {"linear dimension", NewcomersDimension, {u"30.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> markup(c.make());
    ASSERT_EQ(markup->Tessellate(QmMarkupTessParam(), false), 0u);
    EXPECT_EQ(TextsOf(markup->m_pTessellation.Get()), c.texts);
  }
  FontLibDeleteFontMgr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> markup(c.make());
    QmCstPtr<QmMarkupTessData> read(ReadDrawing());
    markup->m_pTessellation = read;
    EXPECT_EQ(markup->Tessellate(QmMarkupTessParam(), false), static_cast<uint32_t>(kQmMarkupTextWithoutFont));
    EXPECT_EQ(markup->m_pTessellation.Get(), read.Get());
  }
  FontLibCreateFontMgr(nullptr);
}

TEST_F(MarkupTessellator, AMarkupThatCannotBeDrawnKeepsTheDrawingItCarries) {
  for (QmMarkup* made : {Placed(new QmMarkupRoughness), Placed(new QmMarkupDimension), Placed(new QmMarkup)}) {
    QmCstPtr<QmMarkup> markup(made);
    QmCstPtr<QmMarkupTessData> read(ReadDrawing());
    markup->m_pTessellation = read;
    const std::string before = DrawingText(read.Get());
    EXPECT_NE(markup->Tessellate(QmMarkupTessParam(), false), 0u);
    EXPECT_EQ(markup->m_pTessellation.Get(), read.Get());
    EXPECT_EQ(DrawingText(read.Get()), before);
  }
}

TEST_F(MarkupTessellator, AFinishedDrawingIsSharedNotDrawnAgain) {
  QmCstPtr<QmMarkup> markup(Text());
  QmCstPtr<QmMarkupTessData> read(ReadDrawing());
  read->m_ucBehaviour = kQmMarkupDrawingFinished;
  markup->m_pTessellation = read;
  const std::string before = DrawingText(read.Get());
  QmCstPtr<QmMarkupTessData> out;
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), out, item), 0);
  EXPECT_EQ(out.Get(), read.Get());
  EXPECT_EQ(DrawingText(read.Get()), before);
  EXPECT_NE(dynamic_cast<QmKRiNote*>(item.Get()), nullptr);
}

TEST_F(MarkupTessellator, ASecondPassKeepsTheDrawingWhole) {
  QmCstPtr<QmMarkup> markup(Text());
  ASSERT_EQ(markup->Tessellate(QmMarkupTessParam(), false), 0u);
  const QmMarkupTessData* drawing = markup->m_pTessellation.Get();
  const std::string drawn = DrawingText(drawing);
  ASSERT_GT(drawing->GetFloatCount(), 0u);
  EXPECT_EQ(markup->Tessellate(QmMarkupTessParam(), true), 0u);
  EXPECT_EQ(markup->m_pTessellation.Get(), drawing);
  EXPECT_EQ(DrawingText(drawing), drawn) << "the coordinates are kept, not zeroed";
  QmCstPtr<QmMarkup> undrawn(Text());
  EXPECT_EQ(undrawn->Tessellate(QmMarkupTessParam(), true), 200u);
  EXPECT_EQ(undrawn->m_pTessellation.Get(), nullptr);
}

TEST_F(MarkupTessellator, NullMarkupAndItemAnswer200) {
  QmCstPtr<QmMarkupTessData> out;
  EXPECT_EQ(TessellateMarkup(QmCstPtr<QmMarkup>(), QmMarkupTessParam(), out), 200);
  EXPECT_EQ(TessellateMarkupItem(QmCstPtr<QmKRiLink>(), QmMarkupTessParam(), out), 200);
  EXPECT_EQ(out.Get(), nullptr);
}

TEST_F(MarkupTessellator, AHeldItemIsDrawnAsTheMarkupRoadDrawsIt) {
  QmCstPtr<QmMarkup> markup(Text());
  QmCstPtr<QmMarkupTessData> viaMarkup;
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), viaMarkup, item), 0);
  QmCstPtr<QmMarkupTessData> viaItem(ReadDrawing());
  ASSERT_EQ(TessellateMarkupItem(item, QmMarkupTessParam(), viaItem), 0);
  EXPECT_EQ(DrawingText(viaItem.Get()), DrawingText(viaMarkup.Get()));
}

TEST_F(MarkupTessellator, DimensionTypesChooseTheirClassPerFamily) {
  struct Case {
    uint32_t type;
    const std::type_info& cad;
    const std::type_info& cv5;
  };
  const Case cases[] = {
      {4, typeid(QmKRiCADDimensionAngle), typeid(QmKRiCADDimensionAngle)},
      {16, typeid(QmKRiCADDimensionOrdinate), typeid(QmKRiDimensionCV5Ordinate)},
      {0, typeid(QmKRiCADDimensionLinearDistance), typeid(QmKRiDimensionCV5LinearDistance)},
      {18, typeid(QmKRiCADDimensionLinearDistance), typeid(QmKRiDimensionCV5LinearDistance)},
      {2, typeid(QmKRiCADDimensionLinearLength), typeid(QmKRiDimensionCV5LinearDistance)},
      {17, typeid(QmKRiCADDimensionLinearCurvilinear), typeid(QmKRiDimensionCV5LinearCurvilinear)},
      {7, typeid(QmKRiCADDimensionLinearRadius), typeid(QmKRiDimensionCV5LinearRadius)},
      {9, typeid(QmKRiCADDimensionLinearDiameter), typeid(QmKRiDimensionCV5LinearDiameter)},
      {11, typeid(QmKRiCADDimensionLinearDiameter), typeid(QmKRiDimensionCV5LinearDistance)},
      {13, typeid(QmKRiCADDimensionLinearDiameter), typeid(QmKRiDimensionCV5LinearDiameter)},
      {14, typeid(QmKRiCADDimensionLinear), typeid(QmKRiDimensionCV5Linear)},
      {0xFFFFFFFFu, typeid(QmKRiCADDimensionLinear), typeid(QmKRiDimensionCV5Linear)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    QmCstPtr<QmKRiLink> cad(NewDimensionItem(c.type, QmDimensionFamily::kCad));
    QmCstPtr<QmKRiLink> cv5(NewDimensionItem(c.type, QmDimensionFamily::kCv5));
    ASSERT_NE(cad.Get(), nullptr);
    ASSERT_NE(cv5.Get(), nullptr);
    EXPECT_EQ(typeid(*cad.Get()), c.cad);
    EXPECT_EQ(typeid(*cv5.Get()), c.cv5);
  }
  // Behaviour bit 13 asks for the second family, except for angles.
  QmCstPtr<QmMarkupDimension> dimension(new QmMarkupDimension);
  dimension->m_pLine = new QmDimLine;
  dimension->m_uiDimensionType = 9;
  dimension->SetBehaviourBit13();
  QmCstPtr<QmMarkup> markup(dimension.Get());
  QmMarkupTessParam parameters;
  QmCstPtr<QmKRiLink> item;
  CreateMarkupItem(markup, parameters, item);
  EXPECT_NE(dynamic_cast<QmKRiDimensionCV5LinearDiameter*>(item.Get()), nullptr);
  dimension->m_uiDimensionType = 4;
  CreateMarkupItem(markup, parameters, item);
  EXPECT_NE(dynamic_cast<QmKRiCADDimensionAngle*>(item.Get()), nullptr);
}

TEST_F(MarkupTessellator, TheBoxEntryMeasuresAMarkupWithoutDrawingAndKeepsIt) {
  QmKernelStarter kernel;
  auto* tessellationBox = MarkupBoxServices().tessellationBox;
  ASSERT_NE(tessellationBox, nullptr);
  // A markup no counted holder owns yet is measured and left alive.
  QmMarkup* loose = Text();
  QmgBox box;
  ASSERT_EQ(tessellationBox(*loose, false, 1.0, box), 0u);
  EXPECT_TRUE(box.IsValid());
  ASSERT_NE(loose->m_pTessellation.Get(), nullptr);
  EXPECT_EQ(loose->GetReferenceCount(), 0u);
  QmgBox again;
  const QmMarkupTessData* kept = loose->m_pTessellation.Get();
  ASSERT_EQ(tessellationBox(*loose, true, 25.4, again), 0u);
  EXPECT_EQ(loose->m_pTessellation.Get(), kept) << "a markup that has a drawing keeps it";
  EXPECT_EQ(again.m_min.m_dX, box.m_min.m_dX);
  delete loose;

  QmCstPtr<QmMarkup> datum(Placed(new QmMarkupDatum));
  EXPECT_EQ(tessellationBox(*datum, false, 1.0, box), 0xFFFFFFFFu);
}

// A continuous line style of the session in the colour; its index.
uint16_t ColouredLineStyle(float red, float green, float blue) {
  QmStepSession* session = GetGlobalSession();
  const uint32_t colour = session->m_oColors.AddColor(red, green, blue);
  const QmTArray<float> continuous;
  return session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle(colour, false, continuous, 0.1f, 255, false));
}

// The markup's graphics decide whether its item is shown and colour it:
// the graphics' line style colours the lines, the texts and the item, the
// line style of the first leader's graphics the lines alone.
TEST_F(MarkupTessellator, TheGraphicsOfAMarkupHideAndColourItsItem) {
  QmKernelStarter kernel;
  ASSERT_NE(GetGlobalSession(), nullptr);
  const uint16_t red = ColouredLineStyle(1.0f, 0.0f, 0.0f);
  const uint16_t blue = ColouredLineStyle(0.0f, 0.0f, 1.0f);
  const uint16_t colourless = AddDashedMarkupLineStyle();
  constexpr uint32_t kRed = 0x0000FFu, kBlue = 0xFF0000u, kNone = kQmNoPackedColor;
  struct Case {
    const char* name;
    bool graphics;
    uint16_t behaviour, style, leaderStyle;  // leaderStyle kQmNoStyle: the leader has no graphics
    bool notShown;
    uint32_t lineColour, textColour;
  };
  const Case cases[] = {
      {"no graphics", false, kQmGraphicsShow, kQmNoStyle, kQmNoStyle, false, kNone, kNone},
      {"hidden", true, 0, kQmNoStyle, kQmNoStyle, true, kNone, kNone},
      {"shown, no style", true, kQmGraphicsShow, kQmNoStyle, kQmNoStyle, false, kNone, kNone},
      {"a style without colour", true, kQmGraphicsShow, colourless, kQmNoStyle, false, kNone, kNone},
      {"red", true, kQmGraphicsShow, red, kQmNoStyle, false, kRed, kRed},
      {"red with a blue leader", true, kQmGraphicsShow, red, blue, false, kBlue, kRed},
      {"a blue leader alone", false, kQmGraphicsShow, kQmNoStyle, blue, false, kBlue, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* weld = new QmMarkupSpotWelding;
    weld->m_pPosition = At(5, 5, 0);
    auto* leader = new QmMarkupLeader;
    leader->m_aPositions.Append(At(5, 5, 0));
    leader->m_aPositions.Append(At(0, 0, 0));
    if (c.leaderStyle != kQmNoStyle) leader->SetGraphics(new QmGraphics(0, QmString(), kQmNoLayer, c.leaderStyle, 0));
    weld->m_aLeaders.Append(leader);
    if (c.graphics) {
      auto* graphics = new QmGraphics(0, QmString(u"w"), kQmNoLayer, c.style, 0);
      graphics->m_usBehaviour = c.behaviour;
      weld->SetGraphics(graphics);
    }
    QmCstPtr<QmMarkup> markup(weld);
    QmMarkupTessParam parameters;
    QmCstPtr<QmKRiLink> item;
    ASSERT_EQ(CreateMarkupItem(markup, parameters, item), 0);
    EXPECT_EQ((item->m_uiItemFlags & kQmKRiNotShown) != 0, c.notShown);
    EXPECT_EQ(parameters.m_uiLineColor, c.lineColour);
    EXPECT_EQ(parameters.m_uiMarkupColor, c.textColour);
    if (c.textColour == kNone) {
      EXPECT_EQ(item->m_pColor.get(), nullptr);
    } else {
      ASSERT_NE(item->m_pColor.get(), nullptr);
      EXPECT_EQ(*item->m_pColor, (QmKRi::Colour{255, 0, 0}));
    }
    QmCstPtr<QmMarkupTessData> drawing;
    ASSERT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), drawing), 0);
    ASSERT_NE(drawing.Get(), nullptr);
    EXPECT_EQ((drawing->m_ucBehaviour & 0x01u) != 0, c.notShown);
  }
}

// The text properties of a markup give its texts their font (a font
// marked "(fnx)" marks them laid on their base line) and their height at
// the drawing's scale; without properties, or with a blank font name and
// no size, the parameters keep what they had.
TEST_F(MarkupTessellator, TextPropertiesGiveTheFontAndTheTextHeight) {
  QmKernelStarter kernel;
  struct Case {
    const char* name;
    bool properties;
    const char16_t* font;
    double height;  // -1: no size given
    const char16_t* expectedFont;
    uint8_t flags;
    float expectedHeight;
  };
  const Case cases[] = {
      {"no properties", false, nullptr, -1.0, u"Kept", 0x00, 0.0f},
      {"a font without size", true, u"DejaVu Sans", -1.0, u"DejaVu Sans", 0x00, 0.0f},
      {"a base-line font", true, u"kanji(fnx)", -1.0, u"kanji(fnx)", 0x50, 0.0f},
      {"a size without font", true, u"", 3.5, u"Kept", 0x00, 7.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = static_cast<QmMarkupText*>(Text());
    if (c.properties) {
      auto* properties = new QmMarkupTextProperties;
      properties->m_sFontName = QmString(c.font);
      if (c.height > 0.0) properties->SetTextSize(c.height, 0.0, c.height, 100);
      text->m_pTextProperties = properties;
    }
    QmCstPtr<QmMarkup> held(text);
    QmMarkupTessParam parameters = TextParameters();
    parameters.m_fTextHeight = 0.0f;
    parameters.m_dScale = 2.0;
    parameters.m_bScaleSet = true;
    parameters.m_sDefaultFontName = QmString(u"Kept");
    QmCstPtr<QmKRiLink> item;
    ASSERT_EQ(CreateMarkupItem(held, parameters, item), 0);
    EXPECT_EQ(std::u16string(parameters.m_sDefaultFontName.GetText()), c.expectedFont);
    EXPECT_EQ(parameters.m_ucFlags & 0x50u, c.flags);
    EXPECT_FLOAT_EQ(parameters.m_fTextHeight, c.expectedHeight);
  }
}

// The line style of a markup's text properties colours its texts and its
// item, and its lines unless the markup's graphics colour them; without a
// coloured style the graphics' colour stands for it.
TEST_F(MarkupTessellator, TheTextPropertiesStyleColoursTextsItemAndUncolouredLines) {
  QmKernelStarter kernel;
  ASSERT_NE(GetGlobalSession(), nullptr);
  const uint16_t red = ColouredLineStyle(1.0f, 0.0f, 0.0f);
  const uint16_t blue = ColouredLineStyle(0.0f, 0.0f, 1.0f);
  constexpr uint32_t kRed = 0x0000FFu, kBlue = 0xFF0000u, kNone = kQmNoPackedColor;
  struct Case {
    const char* name;
    uint16_t textStyle, graphicsStyle;
    uint32_t lineColour, textColour;
  };
  const Case cases[] = {
      {"no styles", kQmNoStyle, kQmNoStyle, kNone, kNone},
      {"a red text style", red, kQmNoStyle, kRed, kRed},
      {"a red text style, blue graphics", red, blue, kBlue, kRed},
      {"blue graphics alone", kQmNoStyle, blue, kBlue, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = static_cast<QmMarkupText*>(Text());
    auto* properties = new QmMarkupTextProperties;
    properties->m_usColor = c.textStyle;
    text->m_pTextProperties = properties;
    if (c.graphicsStyle != kQmNoStyle) {
      auto* graphics = new QmGraphics(0, QmString(u"t"), kQmNoLayer, c.graphicsStyle, 0);
      graphics->m_usBehaviour = kQmGraphicsShow;
      text->SetGraphics(graphics);
    }
    QmCstPtr<QmMarkup> held(text);
    QmMarkupTessParam parameters = TextParameters();
    QmCstPtr<QmKRiLink> item;
    ASSERT_EQ(CreateMarkupItem(held, parameters, item), 0);
    EXPECT_EQ(parameters.m_uiLineColor, c.lineColour);
    EXPECT_EQ(parameters.m_uiMarkupColor, c.textColour);
    if (c.textColour == kNone) {
      EXPECT_EQ(item->m_pColor.get(), nullptr);
    } else {
      ASSERT_NE(item->m_pColor.get(), nullptr);
      EXPECT_EQ(*item->m_pColor, UnpackMarkupColour(c.textColour));
    }
  }
}

// A model-space datum "A" whose leader runs from the symbol at (10, 5, 0)
// to the geometry at the origin: the item's leader goes from the origin to
// the symbol, the letter is drawn once.
TEST_F(MarkupTessellator, ADatumIsFilledFromItsMarkupAndDrawn) {
  QmCstPtr<QmMarkup> markup(Placed(Datum(u"A")));
  QmMarkupTessParam parameters = TextParameters(2.5f);
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(CreateMarkupItem(markup, parameters, item), 0);
  const auto& datum = static_cast<const QmKRiReference&>(*item.Get());
  EXPECT_EQ(std::u16string(datum.m_sText1.GetText()), u"A");
  EXPECT_EQ(datum.m_sLeaderStart.m_dX, 0.0);
  EXPECT_EQ(datum.m_sPosition3d.m_dX, 10.0);
  EXPECT_EQ(datum.m_sPosition3d.m_dY, 5.0);
  EXPECT_NEAR(datum.m_sLeaderDirection.m_dX, 10.0 / std::sqrt(125.0), 1e-12);
  EXPECT_NEAR(datum.m_sLeaderDirection.m_dY, 5.0 / std::sqrt(125.0), 1e-12);

  QmCstPtr<QmMarkupTessData> drawing;
  ASSERT_EQ(TessellateMarkup(markup, parameters, drawing), 0);
  ASSERT_NE(drawing.Get(), nullptr);
  EXPECT_TRUE(qm::test::AllFinite(*drawing));
  EXPECT_EQ(qm::test::TextOrigins(*drawing).size(), 1u);

  // Individually applied, the word comes with the letter.
  QmMarkupDatum* individually = Datum(u"B");
  individually->m_ucSecondFlag = 1;
  QmCstPtr<QmMarkup> second(Placed(individually));
  ASSERT_EQ(CreateMarkupItem(second, parameters, item), 0);
  EXPECT_EQ(std::u16string(static_cast<const QmKRiReference&>(*item.Get()).m_sIndividually.GetText()),
            u"INDIVIDUALLY");
  // A target of size 12.5 printed at precision 0.1 with its label below.
  QmMarkupDatum* target = Datum(u"");
  target->SetTarget(2, 0);
  target->m_dThirdReal = 12.5;
  target->m_dFirstReal = 0.1;
  target->m_dSecondReal = 8.0;
  target->m_sSecondText = QmString(u"A1");
  QmCstPtr<QmMarkup> third(Placed(target));
  ASSERT_EQ(CreateMarkupItem(third, parameters, item), 0);
  const auto& t = static_cast<const QmKRiReference&>(*item.Get());
  EXPECT_EQ(std::u16string(t.m_sText1.GetText()), u"12.5 ");
  EXPECT_EQ(std::u16string(t.m_sText2.GetText()), u"A1");
  EXPECT_EQ(t.m_bSplitSymbol, 1);
  EXPECT_EQ(t.m_uiTargetAreaShape, 2u);
  EXPECT_EQ(t.m_dSymbolRadius, 4.0);
}

// In a plane, the first leader's points, from the geometry's side, become
// the item's leader, ended by the markup position; the ends in model
// space follow from the placement. An empty first leader fails.
TEST_F(MarkupTessellator, ADatumInAPlaneTakesItsLeaderInThePlane) {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(QmgAxis2Placement(), &plane);
  auto at2d = [&](double x, double y) {
    auto* p = new QmMarkupPosition2d;
    p->m_pPlane = plane;
    p->m_adPoint[0] = x;
    p->m_adPoint[1] = y;
    return p;
  };
  QmMarkupDatum* datum = Datum(u"A");
  datum->m_pPosition = at2d(12, 6);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(at2d(10, 5));
  leader->m_aPositions.Append(at2d(0, 0));
  leader->m_iSymbolKind = 2;
  datum->m_aLeaders.Append(leader);
  QmCstPtr<QmMarkup> markup(datum);
  QmMarkupTessParam parameters = TextParameters(2.5f);
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(CreateMarkupItem(markup, parameters, item), 0);
  const auto& d = static_cast<const QmKRiReference&>(*item.Get());
  ASSERT_TRUE(d.HasPlacement());
  ASSERT_EQ(d.m_aLeaderPoints.GetCount(), 3u);
  const double expected[3][2] = {{0, 0}, {10, 5}, {12, 6}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.m_aLeaderPoints[i].m_dX, expected[i][0]) << i;
    EXPECT_EQ(d.m_aLeaderPoints[i].m_dY, expected[i][1]) << i;
  }
  EXPECT_EQ(d.m_iLeaderAttachCode, 2);
  EXPECT_NEAR(d.m_sLeaderDirection.m_dX * 5.0 - d.m_sLeaderDirection.m_dY * 10.0, 0.0, 1e-12);
  EXPECT_GT(d.m_sLeaderDirection.m_dX, 0.0);
  QmCstPtr<QmMarkupTessData> drawing;
  ASSERT_EQ(TessellateMarkup(markup, parameters, drawing), 0);
  EXPECT_TRUE(qm::test::AllFinite(*drawing));

  // A second leader on the first gives the link part its points and its
  // arrow.
  QmMarkupDatum* withSecond = Datum(u"A");
  withSecond->m_pPosition = at2d(12, 6);
  auto* main = new QmMarkupLeader;
  main->m_aPositions.Append(at2d(10, 5));
  main->m_aPositions.Append(at2d(0, 0));
  auto* second = new QmMarkupLeader;
  second->m_aPositions.Append(at2d(4, 2));
  second->m_aPositions.Append(at2d(3, -1));
  second->m_pSymbol = new QmLeaderSymbol;
  second->m_pSymbol->m_iKind = 2;
  main->m_pNextLeader = second;
  withSecond->m_aLeaders.Append(main);
  QmCstPtr<QmMarkup> chained(withSecond);
  ASSERT_EQ(CreateMarkupItem(chained, parameters, item), 0);
  const auto& c = static_cast<const QmKRiReference&>(*item.Get());
  ASSERT_EQ(c.m_aPositions.GetCount(), 2u);
  EXPECT_EQ(c.m_aPositions[0].m_dX, 3.0);
  EXPECT_EQ(c.m_aPositions[1].m_dX, 4.0);
  ASSERT_NE(c.m_pItemArrow.Get(), nullptr);
  const int32_t kind = QmKRiLink::MapArrowKind(2);
  EXPECT_EQ(c.m_pItemArrow->m_ucKind, kind < 0 ? 255 : kind);
  EXPECT_EQ(c.m_aLeaderPoints.GetCount(), 3u);

  QmMarkupDatum* empty = Datum(u"A");
  empty->m_pPosition = at2d(12, 6);
  empty->m_aLeaders.Append(new QmMarkupLeader);
  QmCstPtr<QmMarkup> withEmptyLeader(empty);
  EXPECT_EQ(CreateMarkupItem(withEmptyLeader, parameters, item), -1);
}


// The roughness symbol takes its kinds and texts from the markup, prints
// the texts left empty from the attached values, and follows its leader in
// the plane from the arrowed end to the symbol.
TEST_F(MarkupTessellator, ARoughnessIsFilledFromItsMarkupAndDrawn) {
  auto* rough = static_cast<QmMarkupRoughness*>(PlacedInAPlane(new QmMarkupRoughness));
  rough->m_auiCodes[0] = 1;  // signed values printed
  rough->m_auiCodes[1] = 2;  // material removal required, base line drawn
  rough->m_auiCodes[2] = 5;  // lay direction X
  rough->m_auiCodes[3] = 1;
  rough->m_asTexts[2] = QmStringWithFont(QmString(u"L"), QmString(u""));
  rough->m_asTexts[6] = QmStringWithFont(QmString(u"E"), QmString(u""));
  rough->m_asTexts[7] = QmStringWithFont(QmString(u"T"), QmString(u""));
  rough->m_aLeaders.GetAt(0)->m_pSymbol = new QmLeaderSymbol;
  rough->m_aLeaders.GetAt(0)->m_pSymbol->m_iKind = 2;
  auto* values = new QmRoughnessValues;
  values->m_adValues[1] = 0.0;   // signed, printed even when 0
  values->m_adValues[2] = -0.1;
  values->m_adValues[3] = 0.5;   // roughness, times 1000
  values->m_adValues[6] = 0.3;
  values->m_adValues[7] = 0.4;   // range
  values->m_adValues[8] = 0.8;
  values->m_adValues[0] = 2.0;   // left out: its text is given
  values->m_iLayIndex = 0;
  values->m_dScale = 0.1;
  rough->m_pValues = values;
  QmCstPtr<QmMarkup> markup(rough);
  QmMarkupTessParam parameters = TextParameters(2.5f);
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(CreateMarkupItem(markup, parameters, item), 0);
  const auto& r = static_cast<const QmKRiRoughness&>(*item.Get());
  const char16_t* expected[kQmRoughnessTextCount] = {u"500.0", u"", u"L", u"0.4 - 0.8", u"0.3", u"",
                                                     u"E",     u"+0.0", u"-0.1", u"T", u""};
  for (int i = 0; i < kQmRoughnessTextCount; ++i)
    EXPECT_EQ(std::u16string(r.m_aTexts[i].GetText()), expected[i]) << i;
  EXPECT_EQ(r.m_ucFlags, 3u) << "base line, signed values present";
  EXPECT_EQ(r.m_uiSymbolKind, 2u);
  EXPECT_EQ(r.m_uiLayDirection, 5u);
  EXPECT_EQ(r.m_uiBarKind, 1u);
  EXPECT_EQ(r.m_bLeaderAttached, 1);
  const int32_t kind = QmKRiLink::MapArrowKind(2);
  EXPECT_EQ(r.m_iLeaderArrowKind, kind >= 0 && kind < 34 ? kind : -1);
  ASSERT_TRUE(r.HasPlacement());
  ASSERT_EQ(r.m_aLeaderPoints.GetCount(), 3u);
  const double points[3][2] = {{0, 0}, {10, 5}, {12, 6}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.m_aLeaderPoints[i].m_dX, points[i][0]) << i;
    EXPECT_EQ(r.m_aLeaderPoints[i].m_dY, points[i][1]) << i;
  }
  EXPECT_EQ(r.m_adSymbolSize[0], 12.0);
  EXPECT_EQ(r.m_adSymbolSize[1], 6.0);

  QmCstPtr<QmMarkupTessData> drawing;
  ASSERT_EQ(TessellateMarkup(markup, parameters, drawing), 0);
  ASSERT_NE(drawing.Get(), nullptr);
  EXPECT_TRUE(qm::test::AllFinite(*drawing));
  // The eight texts and the lay letter.
  EXPECT_EQ(qm::test::TextOrigins(*drawing).size(), 9u);

  // Bit 4 of the symbol word leaves the base line out; a leader coded 31
  // is not pulled onto the symbol; no values, no printed texts.
  auto* plain = static_cast<QmMarkupRoughness*>(PlacedInAPlane(new QmMarkupRoughness));
  plain->m_auiCodes[1] = 16 | 3;
  plain->m_aLeaders.GetAt(0)->m_iSymbolKind = 31;
  QmCstPtr<QmMarkup> second(plain);
  ASSERT_EQ(CreateMarkupItem(second, parameters, item), 0);
  const auto& p = static_cast<const QmKRiRoughness&>(*item.Get());
  EXPECT_EQ(p.m_ucFlags, 0u);
  EXPECT_EQ(p.m_uiSymbolKind, 3u);
  EXPECT_EQ(p.m_bLeaderAttached, 0);
  EXPECT_EQ(p.m_iLeaderArrowKind, -1);
  for (int i = 0; i < kQmRoughnessTextCount; ++i) EXPECT_TRUE(p.m_aTexts[i].IsEmpty()) << i;

  // Without leader the symbol sits at its position; without position, or
  // with an empty first leader, it cannot be placed.
  auto* alone = new QmMarkupRoughness;
  alone->m_pPosition = InPlane(3, 4);
  QmCstPtr<QmMarkup> third(alone);
  ASSERT_EQ(CreateMarkupItem(third, parameters, item), 0);
  const auto& a = static_cast<const QmKRiRoughness&>(*item.Get());
  EXPECT_TRUE(a.HasPlacement());
  EXPECT_EQ(a.m_adSymbolSize[0], 3.0);
  EXPECT_EQ(a.m_adSymbolSize[1], 4.0);
  QmCstPtr<QmMarkup> unplaced(new QmMarkupRoughness);
  EXPECT_EQ(CreateMarkupItem(unplaced, parameters, item), -1);
  auto* empty = new QmMarkupRoughness;
  empty->m_pPosition = InPlane(3, 4);
  empty->m_aLeaders.Append(new QmMarkupLeader);
  QmCstPtr<QmMarkup> withEmptyLeader(empty);
  EXPECT_EQ(CreateMarkupItem(withEmptyLeader, parameters, item), -1);
}

// A filled head (leader symbol 17) of the given size.
QmLeaderSymbol* FilledHead(double size) {
  auto* head = new QmLeaderSymbol;
  head->m_iKind = 17;
  head->m_dSize = size;
  return head;
}

// The leader of PlacedInAPlane runs from (10, 5) to the origin: a head of
// size s and 30 degrees on the origin has its base s cos 15 degrees along
// the leader, s sin 15 degrees to each side.
const double kLeaderDirection[2] = {2.0 / std::sqrt(5.0), 1.0 / std::sqrt(5.0)};
qm::test::DrawnPoint HeadBase(double size) {
  const double l = size * std::cos(15.0 * M_PI / 180.0);
  return {l * kLeaderDirection[0], l * kLeaderDirection[1], 0.0};
}

void ExpectFilledHead(const QmMarkupTessData& drawing, double size) {
  const auto heads = qm::test::OfKind(qm::test::ReadEntities(drawing), qm::test::kTriangles);
  ASSERT_EQ(heads.size(), 1u);
  const auto p = heads[0].Points();
  ASSERT_EQ(p.size(), 3u);
  const qm::test::DrawnPoint base = HeadBase(size);
  const double w = size * std::sin(15.0 * M_PI / 180.0);
  const double nx = -kLeaderDirection[1] * w, ny = kLeaderDirection[0] * w;
  EXPECT_NEAR(p[1].x, 0.0, 1e-5);
  EXPECT_NEAR(p[1].y, 0.0, 1e-5);
  EXPECT_NEAR(p[0].x, base.x + nx, 1e-5);
  EXPECT_NEAR(p[0].y, base.y + ny, 1e-5);
  EXPECT_NEAR(p[2].x, base.x - nx, 1e-5);
  EXPECT_NEAR(p[2].y, base.y - ny, 1e-5);
}

// The points of every polyline of a drawing, in drawing order.
std::vector<std::vector<qm::test::DrawnPoint>> Polylines(const QmMarkupTessData& drawing) {
  std::vector<std::vector<qm::test::DrawnPoint>> lines;
  for (const auto& e : qm::test::OfKind(qm::test::ReadEntities(drawing), qm::test::kPolyline))
    lines.push_back(e.Points());
  return lines;
}

bool HasSegment(const std::vector<std::vector<qm::test::DrawnPoint>>& lines, const qm::test::DrawnPoint& a,
                const qm::test::DrawnPoint& b) {
  auto at = [](const qm::test::DrawnPoint& p, const qm::test::DrawnPoint& q) {
    return std::fabs(p.x - q.x) < 1e-5 && std::fabs(p.y - q.y) < 1e-5;
  };
  for (const auto& l : lines)
    for (size_t i = 1; i < l.size(); ++i)
      if ((at(l[i - 1], a) && at(l[i], b)) || (at(l[i - 1], b) && at(l[i], a))) return true;
  return false;
}

// A composite frame of two position rows, the first at maximum material
// on a diameter zone, both referring to datum A at maximum material, at
// (12, 6) of a plane with its top left corner there (anchor code 0) and
// a leader from (10, 5) to the origin. Rows are 2 x 2.5 high; the symbol
// is drawn once, centred over both rows in the symbol cell; every other
// text stands in its own row, the value signs and value in the value
// cell, the datum and its sign in the datum cell; the leader runs from
// the frame's left side to the origin.
TEST_F(MarkupTessellator, AFeatureControlFrameWithTwoRowsAndModifiersIsDrawn) {
  auto row = [](const char16_t* text, uint32_t modifier) {
    QmCstPtr<QmDrwRow> r(new QmDrwRow);
    r->m_uiKind = 10;
    r->m_sText = QmString(text);
    QmCstPtr<QmDrwToleranceValue> v(new QmDrwToleranceValue);
    v->m_uiFirstTrailingCode = 1;  // diameter
    v->m_uiSecondTrailingCode = modifier;
    r->m_pToleranceValue = v.Get();
    QmCstPtr<QmDrwDatum> d(new QmDrwDatum);
    d->m_sLabel = QmString(u"A");
    d->m_uiCode = 1;
    r->m_pDatum = d.Get();
    return r;
  };
  QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
  AddToCountedPtrArray(frame->m_apRows, row(u"0.1", 1).Get());
  AddToCountedPtrArray(frame->m_apRows, row(u"0.05", 0).Get());
  auto* gdt = new QmMarkupGdt;
  AddToCountedPtrArray(gdt->m_apTolerances, frame.Get());
  gdt->m_uiOptionValue = 0;
  QmCstPtr<QmMarkup> markup(PlacedInAPlane(gdt));
  gdt->m_aLeaders.GetAt(0)->m_pSymbol = FilledHead(2.0);
  const QmMarkupTessParam parameters = TextParameters(2.5f);
  QmCstPtr<QmMarkupTessData> drawing;
  ASSERT_EQ(TessellateMarkup(markup, parameters, drawing), 0);
  ASSERT_NE(drawing.Get(), nullptr);
  EXPECT_TRUE(qm::test::AllFinite(*drawing));

  // The outline: the frame's horizontal borders give its rows.
  const double left = 12.0, top = 6.0, H = 5.0;
  const std::vector<std::vector<qm::test::DrawnPoint>> lines = Polylines(*drawing);
  double right = left, symbolRight = 1e9;
  std::vector<double> verticals[2];
  for (const auto& l : lines) {
    if (l.size() != 2) continue;
    if (std::fabs(l[0].x - l[1].x) < 1e-9 && l[0].x > left + 1e-6) {
      const double mid = (l[0].y + l[1].y) / 2;
      if (mid > top - 2 * H && mid < top) verticals[mid > top - H ? 0 : 1].push_back(l[0].x);
    }
    if (std::fabs(l[0].y - l[1].y) < 1e-9 && l[0].y > top - 2 * H - 1e-6 && l[0].y < top + 1e-6) {
      right = std::max({right, l[0].x, l[1].x});
      if (std::fabs(l[0].y - (top - H)) < 1e-6) symbolRight = std::min({symbolRight, l[0].x, l[1].x});
    }
  }
  // Row 0's bottom and row 1's top start after the symbol cell.
  ASSERT_LT(symbolRight, right);
  EXPECT_GT(symbolRight, left);
  for (auto& v : verticals) {
    std::sort(v.begin(), v.end());
    // The symbol cell's right side, the value cell's, the datum cell's.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], symbolRight, 1e-6);
  }

  const auto texts = qm::test::TextOrigins(*drawing);
  ASSERT_EQ(texts.size(), 1u + 5u + 4u);  // symbol; diameter, 0.1, M, A, M; diameter, 0.05, A, M
  EXPECT_GT(texts[0].x, left);
  EXPECT_LT(texts[0].x, symbolRight);
  EXPECT_GT(texts[0].y, top - 2 * H);
  EXPECT_LT(texts[0].y, top);
  const size_t valueCells[2] = {3, 2};
  size_t k = 1;
  for (int r = 0; r < 2; ++r) {
    const size_t count = r == 0 ? 5 : 4;
    for (size_t j = 0; j < count; ++j, ++k) {
      SCOPED_TRACE(k);
      EXPECT_GT(texts[k].y, top - (r + 1) * H);
      EXPECT_LT(texts[k].y, top - r * H);
      const bool value = j < valueCells[r];
      EXPECT_GT(texts[k].x, value ? verticals[r][0] : verticals[r][1]);
      EXPECT_LT(texts[k].x, value ? verticals[r][1] : verticals[r][2]);
    }
  }

  // The leader ends in its filled head on the origin and runs on from the
  // head's base to its knee, then towards the centre of the symbol cell
  // (attach code 11 on box 0: x from 12 to the symbol cell's right side, y
  // from 1 to 6), stopping on the cell's left side.
  ExpectFilledHead(*drawing, 2.0);
  EXPECT_TRUE(HasSegment(lines, HeadBase(2.0), {10, 5, 0}));
  const double cx = (left + symbolRight) / 2, cy = top - H / 2;
  const double y = 5.0 + (cy - 5.0) * (left - 10.0) / (cx - 10.0);
  EXPECT_TRUE(HasSegment(lines, {10, 5, 0}, {left, y, 0}));
}

// A position frame of the given number of rows of value 0.1, each
// referring to datum A when asked.
QmCstPtr<QmFeatureFrameControl> PositionFrame(uint32_t rows = 1, bool datum = true) {
  QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
  for (uint32_t i = 0; i < rows; ++i) {
    QmCstPtr<QmDrwRow> r(new QmDrwRow);
    r->m_uiKind = 10;
    r->m_sText = QmString(u"0.1");
    if (datum) {
      QmCstPtr<QmDrwDatum> d(new QmDrwDatum);
      d->m_sLabel = QmString(u"A");
      r->m_pDatum = d.Get();
    }
    AddToCountedPtrArray(frame->m_apRows, r.Get());
  }
  return frame;
}

// A one-row frame at (12, 6), top left there: its rows' cell boxes go to
// the leader set, so a leader attached to the right middle of box 2 (the
// datum cell) ends on the frame's right side, half a row below its top.
// The frame's size along the plane's axes is written back into the
// markup, and drawing the markup again gives the same drawing.
TEST_F(MarkupTessellator, AGdtLeaderEndsAtTheCellItNamesAndTheFrameSizeIsWrittenBack) {
  QmCstPtr<QmFeatureFrameControl> frame = PositionFrame();
  auto* gdt = new QmMarkupGdt;
  AddToCountedPtrArray(gdt->m_apTolerances, frame.Get());
  gdt->m_uiOptionValue = 0;
  gdt->m_pPosition = InPlane(12, 6);
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(InPlane(40, 5));
  leader->m_aPositions.Append(InPlane(40, 0));
  leader->m_iSymbolKind = (2 << 5) | 12;  // box 2, right middle
  gdt->m_aLeaders.Append(leader);
  QmCstPtr<QmMarkup> markup(gdt);
  const QmMarkupTessParam parameters = TextParameters(2.5f);
  QmCstPtr<QmMarkupTessData> first, second;
  ASSERT_EQ(TessellateMarkup(markup, parameters, first), 0);
  ASSERT_NE(first.Get(), nullptr);

  const double left = 12.0, top = 6.0, H = 5.0;
  const std::vector<std::vector<qm::test::DrawnPoint>> lines = Polylines(*first);
  double right = left;
  for (const auto& l : lines)
    if (l.size() == 2 && std::fabs(l[0].y - top) < 1e-9 && std::fabs(l[1].y - top) < 1e-9)
      right = std::max({right, l[0].x, l[1].x});
  ASSERT_GT(right, left + 1.0);
  EXPECT_TRUE(HasSegment(lines, {40, 5, 0}, {right, top - H / 2, 0}));
  EXPECT_NEAR(gdt->m_dFrameWidth, right - left, 1e-4);
  EXPECT_NEAR(gdt->m_dFrameHeight, H, 1e-6);

  ASSERT_EQ(TessellateMarkup(markup, parameters, second), 0);
  EXPECT_EQ(DrawingText(first.Get()), DrawingText(second.Get()));
  EXPECT_NEAR(gdt->m_dFrameWidth, right - left, 1e-4);

  // A frame facing the view has no size in the model: none is written.
  auto* facing = new QmMarkupGdt;
  AddToCountedPtrArray(facing->m_apTolerances, frame.Get());
  QmCstPtr<QmMarkup> facingMarkup(Placed(facing));
  QmCstPtr<QmMarkupTessData> facingDrawing;
  ASSERT_EQ(TessellateMarkup(facingMarkup, parameters, facingDrawing), 0);
  ASSERT_NE(facingDrawing.Get(), nullptr);
  EXPECT_EQ(facing->m_dFrameWidth, 0.0);
  EXPECT_EQ(facing->m_dFrameHeight, 0.0);
}

// A GD&T markup with a left side text and a leader attached at the left
// middle of box 0: with behaviour bit 10 the leader ends at the side
// text's left side, else at the frame's (the symbol cell's) left side.
TEST_F(MarkupTessellator, ALeaderEndsAtTheSideTextWhenTheMarkupAsksIt) {
  for (const bool onText : {false, true}) {
    SCOPED_TRACE(onText);
    QmCstPtr<QmDrwRow> r(new QmDrwRow);
    r->m_uiKind = 10;
    r->m_sText = QmString(u"0.1");
    QmCstPtr<QmFeatureFrameControl> frame(new QmFeatureFrameControl);
    AddToCountedPtrArray(frame->m_apRows, r.Get());
    auto* gdt = new QmMarkupGdt;
    AddToCountedPtrArray(gdt->m_apTolerances, frame.Get());
    gdt->m_uiOptionValue = 0;
    gdt->m_asTexts[1] = QmString(u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0 2X}");  // the left side
    gdt->m_pPosition = InPlane(12, 6);
    gdt->SetBehaviourBit10(onText);
    auto* leader = new QmMarkupLeader;
    leader->m_aPositions.Append(InPlane(0, 5));
    leader->m_aPositions.Append(InPlane(0, 0));
    leader->m_iSymbolKind = 10;  // box 0, left middle
    gdt->m_aLeaders.Append(leader);
    QmCstPtr<QmMarkup> markup(gdt);
    QmCstPtr<QmMarkupTessData> drawing;
    ASSERT_EQ(TessellateMarkup(markup, TextParameters(2.5f), drawing), 0);
    ASSERT_NE(drawing.Get(), nullptr);
    const std::vector<std::vector<qm::test::DrawnPoint>> lines = Polylines(*drawing);
    const auto texts = qm::test::TextOrigins(*drawing);
    ASSERT_EQ(texts.size(), 3u);  // symbol, value, then the side text
    if (!onText) {
      // Box 0 (the symbol cell) spans y from 1 to 6 at x = 12.
      EXPECT_TRUE(HasSegment(lines, {0, 5, 0}, {12, 3.5, 0}));
      continue;
    }
    // The side text stands left of the frame, its box from its origin's x
    // to 12 and up from the rows' base line y = 1; the leader ends on the
    // middle of its left side.
    const double x = texts[2].x;
    EXPECT_LT(x, 12.0);
    bool found = false;
    for (const auto& l : lines) {
      if (l.size() != 2 || std::fabs(l[0].x) > 1e-9 || std::fabs(l[0].y - 5.0) > 1e-9) continue;
      if (std::fabs(l[1].x - x) > 1e-6) continue;
      found = true;
      EXPECT_GT(l[1].y, 1.0);
      EXPECT_LT(l[1].y, 6.0);
      EXPECT_GT(l[1].y, texts[2].y) << "above the side text's base line";
    }
    EXPECT_TRUE(found);
  }
}

QmCstPtr<QmMarkupTessData> MarkupTessellator::DrawDatumOnItsTriangle(uint32_t anchorCode) {
  QmMarkupDatum* datum = Datum(u"A");
  QmCstPtr<QmMarkup> markup(PlacedInAPlane(datum));
  datum->m_uiOptionValue = anchorCode;
  datum->m_aLeaders.GetAt(0)->m_pSymbol = FilledHead(2.0);
  QmCstPtr<QmMarkupTessData> drawing;
  EXPECT_EQ(TessellateMarkup(markup, TextParameters(2.5f), drawing), 0);
  return drawing;
}

// A datum's leader from (10, 5) to its foot at the origin ends in the
// datum triangle there: the filled head of 30 degrees and size 2.
TEST_F(MarkupTessellator, ADatumStandsOnItsTriangle) {
  const QmCstPtr<QmMarkupTessData> drawing = DrawDatumOnItsTriangle(0xFFFFFFFFu);
  ASSERT_NE(drawing.Get(), nullptr);
  ExpectFilledHead(*drawing, 2.0);
  const std::vector<std::vector<qm::test::DrawnPoint>> lines = Polylines(*drawing);
  EXPECT_TRUE(HasSegment(lines, HeadBase(2.0), {10, 5, 0}));
}

// The points of every figure of a drawing (polylines, polygons,
// triangles and quads), in drawing order.
std::vector<qm::test::DrawnPoint> FigurePoints(const QmMarkupTessData& drawing) {
  std::vector<qm::test::DrawnPoint> points;
  for (const auto& e : qm::test::ReadEntities(drawing))
    if (e.kind == qm::test::kPolyline || e.kind == qm::test::kPolygon || e.kind == qm::test::kTriangles ||
        e.kind == qm::test::kQuads)
      for (const auto& p : e.Points()) points.push_back(p);
  return points;
}

// Point symbols, welds and locators standing at (12, 6) of the world XY
// plane draw there: each drawing is the one at the plane's origin moved
// by (12, 6), texts included, and the round symbols have their circle of
// radius 2.5 (the text height) about (12, 6).
TEST_F(MarkupTessellator, SymbolsInAPlaneStandAtTheirMarkupsPosition) {
  struct Case {
    const char* name;
    std::function<QmMarkup*()> make;
    bool circle;
  } cases[] = {
      {"fastener",
       [] {
         auto* m = new QmMarkupFastener;
         m->m_asStrings[0] = QmString(u"genho");
         return static_cast<QmMarkup*>(m);
       },
       true},
      {"spot weld",
       [] {
         auto* m = new QmMarkupSpotWelding;
         m->m_auiValues[1] = 2;  // the circle
         return static_cast<QmMarkup*>(m);
       },
       true},
      {"measurement point", [] { return static_cast<QmMarkup*>(new QmMarkupMeasurementPoint); }, false},
      {"V weld",
       [] {
         auto* m = new QmMarkupLineWelding;
         m->m_auiCounts[0] = 3;
         return static_cast<QmMarkup*>(m);
       },
       false},
      {"locator", [] { return static_cast<QmMarkup*>(new QmMarkupLocator); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](double x, double y) {
      QmMarkup* made = c.make();
      made->m_pPosition = InPlane(x, y);
      QmCstPtr<QmMarkup> markup(made);
      QmCstPtr<QmMarkupTessData> drawing;
      EXPECT_EQ(TessellateMarkup(markup, TextParameters(2.5f), drawing), 0);
      return drawing;
    };
    const QmCstPtr<QmMarkupTessData> home = draw(0, 0), moved = draw(12, 6);
    ASSERT_NE(home.Get(), nullptr);
    ASSERT_NE(moved.Get(), nullptr);
    const auto a = FigurePoints(*home), b = FigurePoints(*moved);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(b[i].x, a[i].x + 12.0, 1e-4) << i;
      EXPECT_NEAR(b[i].y, a[i].y + 6.0, 1e-4) << i;
      EXPECT_NEAR(b[i].z, a[i].z, 1e-4) << i;
    }
    const auto ta = qm::test::TextOrigins(*home), tb = qm::test::TextOrigins(*moved);
    ASSERT_EQ(ta.size(), tb.size());
    for (size_t i = 0; i < ta.size(); ++i) {
      EXPECT_NEAR(tb[i].x, ta[i].x + 12.0, 1e-4) << i;
      EXPECT_NEAR(tb[i].y, ta[i].y + 6.0, 1e-4) << i;
    }
    if (c.circle) {
      bool found = false;
      for (const auto& line : Polylines(*moved)) {
        bool round = line.size() > 8;
        for (const auto& p : line) round = round && std::fabs(std::hypot(p.x - 12.0, p.y - 6.0) - 2.5) < 1e-3;
        found = found || round;
      }
      EXPECT_TRUE(found) << "a circle of radius 2.5 about (12, 6)";
    }
  }
}

// Datum "A" at (12, 6) of the plane with the frame's lower left corner
// there (anchor code 20) and a leader from the knee (10, 5) to a filled
// head of size 2 on the geometry at the origin: the frame is the square of
// side 2m + h; the leader is drawn once, from the head's base to the knee,
// and on to the frame's outline; nothing runs into the frame, and nothing
// leaves the leader toward the plane's origin.
TEST_F(MarkupTessellator, ADatumLeaderStopsOnItsFrameAndIsDrawnOnce) {
  const QmCstPtr<QmMarkupTessData> drawing = DrawDatumOnItsTriangle(20);
  ASSERT_NE(drawing.Get(), nullptr);
  ExpectFilledHead(*drawing, 2.0);
  const std::vector<std::vector<qm::test::DrawnPoint>> lines = Polylines(*drawing);

  // The frame: the closed polyline from its corner at (12, 6).
  const std::vector<qm::test::DrawnPoint>* frame = nullptr;
  for (const auto& l : lines)
    if (l.size() == 5 && std::fabs(l[0].x - 12.0) < 1e-4 && std::fabs(l[0].y - 6.0) < 1e-4) frame = &l;
  ASSERT_NE(frame, nullptr);
  const double x1 = (*frame)[2].x, y1 = (*frame)[2].y;
  EXPECT_GT(x1, 14.0);
  EXPECT_NEAR(x1 - 12.0, y1 - 6.0, 1e-4);  // a square

  const auto onLeader = [](const qm::test::DrawnPoint& p) {
    return p.x > -1e-4 && p.x < 10.0 + 1e-4 && std::fabs(p.y - p.x / 2.0) < 1e-4;
  };
  const auto onOutline = [&](const qm::test::DrawnPoint& p) {
    const bool inX = p.x > 12.0 - 1e-4 && p.x < x1 + 1e-4, inY = p.y > 6.0 - 1e-4 && p.y < y1 + 1e-4;
    return inX && inY &&
           (std::fabs(p.x - 12.0) < 1e-4 || std::fabs(p.x - x1) < 1e-4 || std::fabs(p.y - 6.0) < 1e-4 ||
            std::fabs(p.y - y1) < 1e-4);
  };
  int pieces = 0, connections = 0;
  for (const auto& l : lines) {
    if (&l == frame) continue;
    for (size_t i = 1; i < l.size(); ++i) {
      const qm::test::DrawnPoint &a = l[i - 1], &b = l[i];
      SCOPED_TRACE(testing::Message() << "(" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ")");
      if (onLeader(a) && onLeader(b)) {
        ++pieces;
        continue;
      }
      // Any other segment runs from the knee to the frame's outline.
      const bool fromKnee = std::fabs(a.x - 10.0) < 1e-4 && std::fabs(a.y - 5.0) < 1e-4;
      const bool toKnee = std::fabs(b.x - 10.0) < 1e-4 && std::fabs(b.y - 5.0) < 1e-4;
      EXPECT_TRUE((fromKnee && onOutline(b)) || (toKnee && onOutline(a)));
      ++connections;
    }
  }
  EXPECT_EQ(pieces, 1) << "the leader from the head to the knee, once";
  EXPECT_EQ(connections, 1);
}

// A GD&T markup whose size tolerance of 10 stands above a one-row
// position frame referring to datum A: the size value is drawn in a row of
// its own, and the frame keeps its symbol, its texts and its row height.
TEST_F(MarkupTessellator, AGdtSizeToleranceDrawsItsValueAndKeepsTheFrame) {
  auto draw = [&](bool withSize, QmCstPtr<QmKRiLink>& item) {
    auto* gdt = new QmMarkupGdt;
    if (withSize) {
      QmCstPtr<QmToleranceSize> size(new QmToleranceSize);
      QmCstPtr<QmToleranceSizeValue> value(new QmToleranceSizeValue);
      value->m_dSizeReal = 10.0;
      value->m_sMainText = QmStringWithFont(QmString(u"10"));
      AddToCountedPtrArray(size->m_apValues, value.Get());
      AddToCountedPtrArray(gdt->m_apTolerances, size.Get());
    }
    AddToCountedPtrArray(gdt->m_apTolerances, PositionFrame().Get());
    gdt->m_uiOptionValue = 0;
    QmCstPtr<QmMarkup> markup(PlacedInAPlane(gdt));
    QmCstPtr<QmMarkupTessData> drawing;
    EXPECT_EQ(TessellateMarkup(markup, TextParameters(2.5f), drawing, item), 0);
    return drawing;
  };
  QmCstPtr<QmKRiLink> alone, sized;
  const QmCstPtr<QmMarkupTessData> a = draw(false, alone), b = draw(true, sized);
  ASSERT_NE(a.Get(), nullptr);
  ASSERT_NE(b.Get(), nullptr);
  EXPECT_TRUE(qm::test::AllFinite(*b));
  const auto& one = static_cast<const QmKRiTolerance&>(*alone.Get());
  const auto& two = static_cast<const QmKRiTolerance&>(*sized.Get());
  ASSERT_EQ(two.m_aRows.size(), 2u);
  ASSERT_TRUE(two.m_aRows[0]->IsToleranceSize());
  const auto& sizeRow = static_cast<const QmKToleranceSize&>(*two.m_aRows[0]);
  ASSERT_EQ(sizeRow.m_aValues.size(), 1u);
  EXPECT_EQ(sizeRow.m_aNumbers[0], 10.0);
  EXPECT_GT(sizeRow.GetWidth(), 0.0f);
  // The symbol, the value and the datum, and above them the size value.
  EXPECT_EQ(qm::test::TextOrigins(*a).size(), 3u);
  EXPECT_EQ(qm::test::TextOrigins(*b).size(), 4u);
  EXPECT_TRUE(two.GetRowRole(1).m_bDrawSymbol);
  EXPECT_EQ(two.GetRowHeight(), one.GetRowHeight());
  EXPECT_EQ(one.GetRowHeight(), 5.0f);
}

// A feature control frame of more rows than the item holds (255) is
// refused, not drawn in part; 255 rows are drawn.
TEST_F(MarkupTessellator, AFrameOfMoreRowsThanTheItemHoldsIsRefused) {
  for (const uint32_t rows : {255u, 300u}) {
    SCOPED_TRACE(rows);
    QmCstPtr<QmFeatureFrameControl> frame = PositionFrame(rows, false);
    auto* gdt = new QmMarkupGdt;
    AddToCountedPtrArray(gdt->m_apTolerances, frame.Get());
    QmCstPtr<QmMarkup> markup(PlacedInAPlane(gdt));
    QmCstPtr<QmMarkupTessData> drawing;
    QmCstPtr<QmKRiLink> item;
    const int32_t status = TessellateMarkup(markup, QmMarkupTessParam(), drawing, item);
    if (rows == 255u) {
      EXPECT_EQ(status, 0);
      ASSERT_NE(item.Get(), nullptr);
      EXPECT_EQ(static_cast<const QmKRiTolerance&>(*item.Get()).m_aRows.size(), 255u);
    } else {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(drawing.Get(), nullptr);
    }
  }
}

// Positions and sizes that are not numbers or lie beyond the float range
// give a refusal, never a drawing holding them; at 1e30 the drawing is
// made and finite.
TEST_F(MarkupTessellator, NaNOrHugeInputIsRefusedOrDrawnFinite) {
  const double nan = std::nan("");
  auto text = [](QmMarkupPosition* at) {
    auto* t = new QmMarkupText;
    t->m_aLines = {QmString(u"A1")};
    t->m_pPosition = at;
    return static_cast<QmMarkup*>(t);
  };
  auto gdt = [](QmMarkupPosition* at) {
    auto* g = new QmMarkupGdt;
    AddToCountedPtrArray(g->m_apTolerances, PositionFrame().Get());
    g->m_pPosition = at;
    return static_cast<QmMarkup*>(g);
  };
  struct Case {
    const char* name;
    std::function<QmMarkup*()> make;
    bool drawn;
  } cases[] = {
      {"note at NaN", [&] { return text(At(nan, 0, 0)); }, false},
      {"note at 1e300", [&] { return text(At(1e300, 0, 0)); }, false},
      {"note in a plane at NaN", [&] { return text(InPlane(nan, 6)); }, false},
      {"feature control frame at NaN", [&] { return gdt(InPlane(nan, 6)); }, false},
      {"leader head of size 1e300",
       [&] {
         QmMarkup* m = Placed(text(nullptr));
         m->m_aLeaders.GetAt(0)->m_pSymbol = FilledHead(1e300);
         return m;
       },
       false},
      {"note at 1e30", [&] { return text(At(1e30, 0, 0)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmMarkup> markup(c.make());
    QmCstPtr<QmMarkupTessData> drawing;
    const int32_t status = TessellateMarkup(markup, TextParameters(2.5f), drawing);
    if (c.drawn) {
      EXPECT_EQ(status, 0);
      ASSERT_NE(drawing.Get(), nullptr);
    } else if (status == 0) {
      ASSERT_NE(drawing.Get(), nullptr);
    } else {
      EXPECT_EQ(drawing.Get(), nullptr);
    }
    if (drawing.Get() != nullptr) {
      EXPECT_TRUE(qm::test::AllFinite(*drawing));
    }
  }
}

}  // namespace

// A locator's round symbol stands to the right of its position: the circle
// of radius h (the text height) about the position moved by h, so that the
// circle touches the position and the stem starts where the circle ends.
TEST_F(MarkupTessellator, ALocatorsCircleTouchesItsPosition) {
  for (const auto& at : {std::pair<double, double>{0.0, 0.0}, std::pair<double, double>{12.0, 6.0}}) {
    SCOPED_TRACE(at.first);
    auto* locator = new QmMarkupLocator;
    locator->m_auiValues[2] = 0;  // the circle
    locator->m_pPosition = InPlane(at.first, at.second);
    QmCstPtr<QmMarkup> markup(locator);
    QmCstPtr<QmMarkupTessData> drawing;
    ASSERT_EQ(TessellateMarkup(markup, TextParameters(2.5f), drawing), 0);
    ASSERT_NE(drawing.Get(), nullptr);
    const std::vector<qm::test::DrawnPoint>* circle = nullptr;
    const auto lines = Polylines(*drawing);
    for (const auto& l : lines)
      if (l.size() > 8) circle = &l;
    ASSERT_NE(circle, nullptr);
    double cx = 0.0, cy = 0.0, xmin = 1e300;
    for (size_t i = 0; i + 1 < circle->size(); ++i) {
      cx += (*circle)[i].x;
      cy += (*circle)[i].y;
      xmin = std::min(xmin, (*circle)[i].x);
    }
    cx /= static_cast<double>(circle->size() - 1);
    cy /= static_cast<double>(circle->size() - 1);
    const double r = std::hypot((*circle)[0].x - cx, (*circle)[0].y - cy);
    EXPECT_GT(r, 1.0);
    EXPECT_NEAR(cy, at.second, 1e-4);
    EXPECT_NEAR(cx - at.first, r, 1e-4) << "centre " << cx << " radius " << r;
    EXPECT_NEAR(xmin, at.first, 1e-4);
  }
}
