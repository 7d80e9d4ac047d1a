// Reading a markup tessellation back one drawing at a time: the drawings,
// their fill and points-only flags, and the state met on the way.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessReader.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "tessellation/QmBaseTessData.h"

namespace {

struct Drawing {
  size_t points;
  bool filled, pointsOnly, text;
};

std::vector<Drawing> ReadAll(const QmMarkupTessData* t, bool flag, bool fill) {
  QmMarkupTessReader reader(t, flag, 1.0, fill);
  std::vector<Drawing> out;
  std::vector<QmgVector3d> points;
  // Both start as true, so flags left unwritten would show up on a first drawing that is neither
  // filled nor points only.
  bool filled = true, pointsOnly = true;
  QmString text;
  while (reader.ReadNextDrawing(points, filled, pointsOnly, text)) {
    out.push_back({points.size(), filled, pointsOnly, !text.IsEmpty()});
    // Emptied here so that a text counts for the drawing that gave it and not for the ones after
    // it.
    text = u"";
  }
  EXPECT_TRUE(points.empty());
  return out;
}

// The comparison of two vectors finds this operator through the namespace of Drawing, so it has to
// stay in the same namespace as the struct.
bool operator==(const Drawing& a, const Drawing& b) {
  return a.points == b.points && a.filled == b.filled && a.pointsOnly == b.pointsOnly && a.text == b.text;
}

class MarkupReader : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oSaved = SessionGraphicsTables();
    SessionGraphicsTables() = {&m_oColours, &m_oStyles};
  }
  void TearDown() override { SessionGraphicsTables() = m_oSaved; }
  QmRgbColors m_oColours;
  QmCategory1LineStyles m_oStyles;
  QmSessionGraphicsTables m_oSaved;
};

TEST_F(MarkupReader, DrawingsAndTheirFlagsByTheReadersSettings) {
  QmMarkupTessData t;
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0}, d[3] = {0, 1, 0};
  t.AddColor(10, 20, 30);  // state only
  t.AddPolyline({{0, 0, 0}, {1, 0, 0}});
  t.BeginPoints();
  t.AppendPoint(a);
  t.EndEntity();
  t.AddPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  t.BeginTriangles();
  t.AppendTriangle(a, b, c);
  t.AppendTriangle(a, c, d);
  t.EndEntityWithCount(0);
  t.BeginQuads();
  t.AppendQuad(a, b, c, d);
  t.EndEntityWithCount(0);
  t.AddPicture(1);  // skipped
  t.AddText(u"note", nullptr, 0);

  struct Case {
    bool flag, fill;
    std::vector<Drawing> drawings;
  };
  // Triangles and quads give one drawing per entity, not per face. Two triangles have 6 corners,
  // or 2 * 4 = 8 points when each outline returns to its start. The quad is split into two
  // triangles as a surface, 6 points, and has 4 + 1 points as an outline. A text is a drawing
  // without points.
  const std::vector<Case> cases = {
      // Flag clear: triangles and quads are surfaces; polygons stay outlines.
      {false, false,
       {{2, false, false, false},
        {1, false, true, false},
        {3, false, false, false},
        {6, true, false, false},
        {6, true, false, false},
        {0, false, false, true}}},
      // Flag set: closed outlines of each triangle and quad.
      {true, false,
       {{2, false, false, false},
        {1, false, true, false},
        {3, false, false, false},
        {8, false, false, false},
        {5, false, false, false},
        {0, false, false, true}}},
      // Filling: polygons and quads too; triangles keep their closing point.
      {true, true,
       {{2, false, false, false},
        {1, false, true, false},
        {3, true, false, false},
        {8, true, false, false},
        {6, true, false, false},
        {0, false, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << c.fill);
    EXPECT_EQ(ReadAll(&t, c.flag, c.fill), c.drawings);
  }
  // A null tessellation reads like an empty one: the first call already returns false.
  EXPECT_TRUE(ReadAll(nullptr, false, false).empty());
  QmMarkupTessData empty;
  EXPECT_TRUE(ReadAll(&empty, false, false).empty());
}

TEST_F(MarkupReader, StateAndMatricesMetOnTheWay) {
  QmCategory1LineStyle dashed;
  dashed.SetLinePatternIndex(3);
  QmCategory1LineStyle custom;
  custom.SetLinePatternIndex(14);
  // The order of these two calls sets the indexes used by BeginLineStipple below: 0 for pattern 3
  // and 1 for pattern 14.
  m_oStyles.AddLineStyle(dashed, nullptr);
  m_oStyles.AddLineStyle(custom, nullptr);
  ASSERT_EQ(m_oStyles.GetCount(), 2u);

  QmMarkupTessData t;
  const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  t.AddColor(255, 0, 51);
  QmFontKey bold = QmFontKey::FromWords(4, 0, 18, kFontAttributeBold | kFontAttributeUnderline);
  bold.SetCharSet(kFontCharSetUnset);
  t.AddFont(bold);
  t.BeginLineWidth(0.7f);
  t.BeginLineStipple(0);
  t.BeginMatrix(shift);
  t.AddPolyline({{1, 1, 1}});  // drawing 1
  t.EndMatrix();
  t.BeginLineStipple(1);
  t.AddPolyline({{1, 1, 1}});  // drawing 2
  t.EndLineWidth();
  t.BeginLineStipple(7);  // no such style
  t.EndMatrix();          // no open matrix: nothing to restore
  t.AddPolyline({{1, 1, 1}});  // drawing 3

  QmMarkupTessReader reader(&t, false, 2.0, false);
  std::vector<QmgVector3d> points;
  bool filled, pointsOnly;
  QmString text;
  QmFontKey font;
  QmRgbColor colour;
  bool colourSet = false;
  float width = 0;
  // None of the checks expects 99, so a pattern that GetCurrentStyle left unwritten would be
  // noticed.
  uint32_t pattern = 99;

  ASSERT_TRUE(reader.ReadNextDrawing(points, filled, pointsOnly, text));
  // (1, 1, 1) is shifted to (6, 1, 1) and then doubled. The other order would give (7, 2, 2).
  EXPECT_EQ(points[0], QmgVector3d(12, 2, 2));  // the block's shift inside the starting scale 2
  reader.GetCurrentStyle(font, colour, colourSet, width, pattern);
  EXPECT_TRUE(colourSet);
  EXPECT_FLOAT_EQ(colour.m_fRed, 1.0f);
  // The blue byte 51 comes back as a fraction, 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(colour.m_fBlue, 0.2f);
  EXPECT_FLOAT_EQ(width, 0.7f);
  EXPECT_EQ(pattern, 3u);
  EXPECT_EQ(font, bold);  // the key comes back from its two packed words

  ASSERT_TRUE(reader.ReadNextDrawing(points, filled, pointsOnly, text));
  // The end of the block brings back the starting scale of 2, not the identity.
  EXPECT_EQ(points[0], QmgVector3d(2, 2, 2));
  reader.GetCurrentStyle(font, colour, colourSet, width, pattern);
  EXPECT_EQ(pattern, 10u);  // any pattern past the ten standard ones

  ASSERT_TRUE(reader.ReadNextDrawing(points, filled, pointsOnly, text));
  EXPECT_EQ(points[0], QmgVector3d(2, 2, 2));
  reader.GetCurrentStyle(font, colour, colourSet, width, pattern);
  // The end of the line width falls back to 0.1, and an index without a style gives pattern 0
  // instead of keeping the 10 of the drawing before.
  EXPECT_FLOAT_EQ(width, 0.1f);
  EXPECT_EQ(pattern, 0u);
  EXPECT_FALSE(reader.ReadNextDrawing(points, filled, pointsOnly, text));
}

TEST_F(MarkupReader, AStreamThatCannotBeWalkedEndsTheReading) {
  QmMarkupTessData t;
  t.AddPolyline({{1, 1, 1}});
  // Together with the next word this claims a polyline of 300 floats where 3 exist. The drawing
  // before it is still handed out, but the broken entity stops the walk, so the text behind it is
  // lost although its own words are sound.
  t.m_aCodes.Append(0);
  t.m_aCodes.Append(300);  // floats past the coordinates
  t.AddText(u"never reached", nullptr, 0);
  EXPECT_EQ(ReadAll(&t, false, false).size(), 1u);
}

// Drawings become geometry one at a time: a line a set with a curve, a
// filled polygon a set with a one-face model on its plane, both meshed;
// points and texts give no item; the end of the stream gives false.
TEST_F(MarkupReader, DrawingsBecomeSetsOfCurvesAndPlanarFaces) {
  QmMarkupTessData t;
  const double a[3] = {5, 5, 5};
  t.AddPolyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  t.BeginPoints();
  t.AppendPoint(a);
  t.EndEntity();
  t.AddPolygon({{0, 0, 1}, {3, 0, 1}, {3, 2, 1}, {0, 2, 1}});
  t.AddText(QmString(u"A"), nullptr, 0);
  // Filling is on, since without it the polygon would be read as an outline and not as a surface.
  QmMarkupTessReader reader(&t, false, 1.0, true);
  struct Expected {
    bool item;
    uint32_t memberType;
    QmgBox box;
  };
  const Expected expected[] = {{true, qm::ident::TypeOf<qm::ident::QmCurve>(), QmgBox(0, 0, 0, 2, 1, 0)},
                               {false, 0, QmgBox()},
                               {true, qm::ident::TypeOf<qm::ident::QmBrepModel>(), QmgBox(0, 0, 1, 3, 2, 1)},
                               {false, 0, QmgBox()}};
  for (const Expected& e : expected) {
    QmCstPtr<QmRepresentationItem> item;
    // True with a null item means a drawing that has no geometry, so a caller has to check the
    // pointer and go on reading. Just a return of false ends the loop.
    ASSERT_TRUE(reader.CreateRepresentationItem(item));
    ASSERT_EQ(item.Get() != nullptr, e.item);
    if (!e.item) continue;
    ASSERT_TRUE(item->IsKindOf(qm::ident::TypeOf<qm::ident::QmSet>()));
    const QmSet& set = static_cast<const QmSet&>(*item);
    ASSERT_EQ(set.m_aItems.GetCount(), 1u);
    QmRepresentationItem& member = *set.m_aItems.GetAt(0);
    EXPECT_TRUE(member.IsKindOf(e.memberType));
    // The mesh is already there when the item is handed out; nothing here asks for it.
    EXPECT_NE(member.GetTessellation(), nullptr);
    QmgBox box;
    ASSERT_EQ(member.ComputeBoundingBox(box, 0), 0u);
    // Boxes of computed geometry are compared with a tolerance. The z value tells the polygon's
    // plane at 1 from the line at 0.
    EXPECT_NEAR(box.m_min.m_dX, e.box.m_min.m_dX, 1e-9);
    EXPECT_NEAR(box.m_min.m_dZ, e.box.m_min.m_dZ, 1e-9);
    EXPECT_NEAR(box.m_max.m_dX, e.box.m_max.m_dX, 1e-9);
    EXPECT_NEAR(box.m_max.m_dY, e.box.m_max.m_dY, 1e-9);
  }
  QmCstPtr<QmRepresentationItem> none;
  EXPECT_FALSE(reader.CreateRepresentationItem(none));
  EXPECT_EQ(none.Get(), nullptr);
}

}  // namespace
