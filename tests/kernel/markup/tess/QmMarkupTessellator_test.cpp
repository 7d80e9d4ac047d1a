// The markup tessellation's front door: each markup kind gets its item,
// the item's drawing lands in the markup's tessellation (through the
// markup's own operations, on the registered entries), a markup the
// kernel cannot draw keeps the drawing it carries, and the box entry
// measures a markup without a drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/QmStringWithFont.h"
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
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmKRiTable.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmDimLine.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupBoxServices.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupPosition3d.h"
#include "qmfontmgr/QmFontMgr.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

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

// The font manager for the texts the items draw, made for a test when
// none exists and deleted again after it.
struct Fonts {
  Fonts() : m_bHad(FontLibGetFontMgr() != nullptr) {
    if (!m_bHad) FontLibCreateFontMgr(nullptr);
  }
  ~Fonts() {
    if (!m_bHad) FontLibDeleteFontMgr();
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  bool m_bHad;
};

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
      // Kinds whose items do not read their markup: no drawing.
      {"datum", [] { return Placed(new QmMarkupDatum); }, nullptr, -1, false},
      {"roughness", [] { return Placed(new QmMarkupRoughness); }, nullptr, -1, true},
      {"dimension without line", [] { return Placed(new QmMarkupDimension); }, nullptr, -1, true},
      {"dimension",
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pLine = new QmDimLine;
         d->m_uiDimensionType = 2;
         return Placed(d);
       },
       &typeid(QmKRiCADDimensionLinearLength), -1, true},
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

TEST(MarkupTessellator, EachKindGetsItsItemAndADrawingThatRepeats) {
  const Fonts fonts;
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

TEST(MarkupTessellator, TheMarkupsOwnOperationsDrawThroughTheRegisteredEntries) {
  const Fonts fonts;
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

TEST(MarkupTessellator, AMarkupThatCannotBeDrawnKeepsTheDrawingItCarries) {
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

TEST(MarkupTessellator, AFinishedDrawingIsSharedNotDrawnAgain) {
  const Fonts fonts;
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

TEST(MarkupTessellator, ASecondPassKeepsTheDrawingWhole) {
  const Fonts fonts;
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

TEST(MarkupTessellator, NullMarkupAndItemAnswer200) {
  QmCstPtr<QmMarkupTessData> out;
  EXPECT_EQ(TessellateMarkup(QmCstPtr<QmMarkup>(), QmMarkupTessParam(), out), 200);
  EXPECT_EQ(TessellateMarkupItem(QmCstPtr<QmKRiLink>(), QmMarkupTessParam(), out), 200);
  EXPECT_EQ(out.Get(), nullptr);
}

TEST(MarkupTessellator, AHeldItemIsDrawnAsTheMarkupRoadDrawsIt) {
  const Fonts fonts;
  QmCstPtr<QmMarkup> markup(Text());
  QmCstPtr<QmMarkupTessData> viaMarkup;
  QmCstPtr<QmKRiLink> item;
  ASSERT_EQ(TessellateMarkup(markup, QmMarkupTessParam(), viaMarkup, item), 0);
  QmCstPtr<QmMarkupTessData> viaItem(ReadDrawing());
  ASSERT_EQ(TessellateMarkupItem(item, QmMarkupTessParam(), viaItem), 0);
  EXPECT_EQ(DrawingText(viaItem.Get()), DrawingText(viaMarkup.Get()));
}

TEST(MarkupTessellator, DimensionTypesChooseTheirClassPerFamily) {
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

TEST(MarkupTessellator, TheBoxEntryMeasuresAMarkupWithoutDrawingAndKeepsIt) {
  QmKernelStarter kernel;
  const Fonts fonts;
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

}  // namespace
