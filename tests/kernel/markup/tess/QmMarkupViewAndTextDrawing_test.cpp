// A view's own drawing made of the drawings of the markups it shows, a
// rich text laid out straight into a drawing, and the texts of a drawing
// read back as geometry of their outlines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ItemTextTest.h"
#include "core/QmCountedPtrLists.h"
#include "markup/QmKRiView.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupPosition3d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/tess/QmMarkupTessellator.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessReader.h"
#include "transformation/QmMatrix.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

class MarkupViewAndTextDrawing : public ItemTextTest {};

// A drawing of one polyline from (x, 0, 0) to (x, 1, 0).
QmMarkupTessData* Line(double x) {
  auto* drawing = new QmMarkupTessData;
  const double a[3] = {x, 0, 0}, b[3] = {x, 1, 0};
  drawing->BeginPolyline();
  drawing->AppendPoint(a);
  drawing->AppendPoint(b);
  drawing->EndEntity();
  return drawing;
}

std::string Codes(const QmMarkupTessData* drawing) {
  if (drawing == nullptr) return "none";
  std::string out;
  for (uint32_t i = 0; i < drawing->GetCodeCount(); ++i) out += std::to_string(drawing->GetCodes()[i]) + " ";
  out += "|";
  for (uint32_t i = 0; i < drawing->GetFloatCount(); ++i) out += " " + std::to_string(drawing->GetFloats()[i]);
  return out;
}

// A view showing a markup (drawn at x) through an annotation item.
QmMarkup* Show(QmView& view, double x, uint8_t behaviour) {
  auto* markup = new QmMarkup;
  if (x >= 0) {
    markup->m_pTessellation = Line(x);
    markup->m_pTessellation->m_ucBehaviour = behaviour;
  }
  auto* item = new QmAnnotationItem;
  item->m_pMarkup = markup;
  view.AddAnnotation(item);
  return markup;
}

}  // namespace

// The view's drawing holds the drawings of the markups shown, in order;
// one marked not shown is left out; a markup without a drawing leaves the
// view's drawing as it was.
TEST_F(MarkupViewAndTextDrawing, AViewDrawsTheDrawingsOfTheMarkupsItShows) {
  QmCstPtr<QmView> view(new QmView);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(view->SetPlane(plane.Get()), 0u);
  const QmMarkup* first = Show(*view, 1, 0);
  Show(*view, 2, 0x01);  // not shown
  const QmMarkup* third = Show(*view, 3, 0x20);
  ASSERT_EQ(view->ComputeMarkupTessellation(QmMarkupTessParam()), 0u);
  QmMarkupTessData expected;
  expected.Append(*first->m_pTessellation);
  expected.Append(*third->m_pTessellation);
  EXPECT_EQ(Codes(view->m_pTessellation.Get()), Codes(&expected));
  EXPECT_EQ(view->m_pTessellation->m_ucBehaviour & 0x01u, 0u);

  // Under the parameters' matrix the drawings sit in one matrix block.
  QmMarkupTessParam moved;
  moved.m_bMatrixActive = true;
  moved.m_oMatrix.SetTranslation(QmgVector3d(0, 0, 7));
  ASSERT_EQ(view->ComputeMarkupTessellation(moved), 0u);
  const QmMarkupTessData* drawing = view->m_pTessellation.Get();
  ASSERT_GT(drawing->GetCodeCount(), 4u);
  EXPECT_EQ(drawing->GetCodes()[0] & 0xF8000000u, 0x08000000u);
  EXPECT_EQ(drawing->GetFloats()[14], 7.0f);
  EXPECT_EQ(drawing->GetFloatCount(), 16u + expected.GetFloatCount());

  const std::string before = Codes(view->m_pTessellation.Get());
  Show(*view, -1, 0);  // no drawing yet
  EXPECT_EQ(view->ComputeMarkupTessellation(QmMarkupTessParam()), 200u);
  EXPECT_EQ(Codes(view->m_pTessellation.Get()), before);

  // The view item's own state: its name labels the drawing, its not-shown
  // bit marks it.
  QmCstPtr<QmKRiView> item(new QmKRiView);
  item->m_sName = QmString(u"FRONT");
  item->m_uiItemFlags |= kQmKRiNotShown;
  QmCountedPtrArray<QmMarkup> none;
  QmCstPtr<QmMarkupTessData> out;
  ASSERT_EQ(TessellateMarkupViewItem(item, none, QmMarkupTessParam(), out), 0);
  ASSERT_NE(out.Get(), nullptr);
  EXPECT_EQ(std::u16string(out->m_sLabel.GetText()), u"FRONT");
  EXPECT_EQ(out->m_ucBehaviour & 0x01u, 0x01u);
  EXPECT_EQ(TessellateMarkupViewItem(QmCstPtr<QmKRiView>(), none, QmMarkupTessParam(), out), 200);
}

// A rich text laid out into a drawing: its lines' texts, through the
// matrix given; a text the layout refuses answers 200.
TEST_F(MarkupViewAndTextDrawing, ARichTextIsLaidOutIntoADrawing) {
  const QmString rtf(u"{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 AB\\par CD}");
  QmMarkupTessData plain;
  ASSERT_EQ(plain.AddRichText(rtf, QmString(u"DejaVu Sans"), nullptr, 4.0f, false), 0u);
  // Lines are drawn from the last up.
  ASSERT_EQ(plain.GetTextCount(), 2u);
  EXPECT_EQ(std::u16string(plain.m_aTexts[0].GetText()), u"CD");
  EXPECT_EQ(std::u16string(plain.m_aTexts[1].GetText()), u"AB");
  QmMatrix shift;
  shift.SetTranslation(QmgVector3d(100, 0, 0));
  QmMarkupTessData moved;
  ASSERT_EQ(moved.AddRichText(rtf, QmString(u"DejaVu Sans"), &shift, 4.0f, false), 0u);
  const std::vector<qm::test::DrawnPoint> at = qm::test::TextOrigins(plain), shifted = qm::test::TextOrigins(moved);
  ASSERT_EQ(at.size(), 2u);
  ASSERT_EQ(shifted.size(), 2u);
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_NEAR(shifted[i].x - at[i].x, 100.0, 1e-4);
    EXPECT_NEAR(shifted[i].y, at[i].y, 1e-4);
  }
  EXPECT_GT(at[1].y, at[0].y + 3.0f) << "the first line above the second";
  QmMarkupTessData refused;
  EXPECT_EQ(refused.AddRichText(QmString(), QmString(u"DejaVu Sans"), nullptr, 4.0f, false), 200u);
  EXPECT_EQ(refused.GetCodeCount(), 0u);
}

// The texts of a drawing read back as the outlines of their characters,
// where and as large as they are drawn: curves, or planar faces when
// polygons are filled.
TEST_F(MarkupViewAndTextDrawing, TextsOfADrawingBecomeTheirOutlines) {
  QmCstPtr<QmMarkup> note(new QmMarkupText);
  static_cast<QmMarkupText&>(*note).m_aLines = {QmString(u"LT")};
  auto* position = new QmMarkupPosition3d;
  position->m_adPoint[0] = 50;
  position->m_adPoint[1] = 20;
  note->m_pPosition = position;
  ASSERT_EQ(note->Tessellate(TextParameters(4.0f), false), 0u);
  const QmMarkupTessData& drawing = *note->m_pTessellation;
  ASSERT_EQ(drawing.GetTextCount(), 1u);
  const std::vector<qm::test::DrawnPoint> origins = qm::test::TextOrigins(drawing);
  ASSERT_EQ(origins.size(), 1u);
  for (const bool faces : {false, true}) {
    SCOPED_TRACE(faces ? "faces" : "curves");
    QmMarkupTessReader reader(&drawing, false, 1.0, faces);
    QmCstPtr<QmRepresentationItem> item;
    QmCstPtr<QmRepresentationItem> text;
    while (reader.CreateRepresentationItem(item)) {
      auto* set = dynamic_cast<QmSet*>(item.Get());
      if (set == nullptr || set->GetNumberOfItems() != 2) continue;
      // The text's set: one piece per letter ("L" and "T" have one contour each).
      text = item;
    }
    ASSERT_NE(text.Get(), nullptr);
    auto* set = static_cast<QmSet*>(text.Get());
    for (uint32_t i = 0; i < set->GetNumberOfItems(); ++i) {
      QmRepresentationItem* piece = set->m_aItems[i].Get();
      if (faces)
        EXPECT_NE(dynamic_cast<QmBrepModel*>(piece), nullptr);
      else
        EXPECT_NE(dynamic_cast<QmSet*>(piece), nullptr);
    }
    QmgBox box;
    ASSERT_EQ(text->ComputeBoundingBox(box, 0), 0u);
    EXPECT_NEAR(box.m_min.m_dX, origins[0].x, 1.0);
    EXPECT_NEAR(box.m_min.m_dY, origins[0].y, 0.1);
    const double height = box.m_max.m_dY - box.m_min.m_dY;
    EXPECT_GT(height, 2.5);
    EXPECT_LT(height, 4.0);
  }
}
