// The box of a markup drawing counts its texts: each text's box comes from
// the font manager for the current font and is placed by the matrix block
// around it; the text box alone leaves the drawn points out.
#include <gtest/gtest.h>

#include <string>

#include "qmfontmgr/QmFontMgr.h"
#include "support/FontManagerTest.h"
#include "graphic/QmRgbColor.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

class MarkupTextBox : public FontManagerTest {};

TEST_F(MarkupTextBox, TextsArePlacedByTheirMatrixBlock) {
  QmFontKey key;
  ASSERT_TRUE(FontLibFindFontKey(u"DejaVu Sans", 10, 0, key, kFontCharSetUnset));
  double expected[4];
  ASSERT_TRUE(key.GetTextBox(u"ii", expected));

  QmMarkupTessData t;
  t.AddPolyline({{0, 0, 0}, {1, 1, 0}});
  t.AddFont(key);
  const double shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 50, 0, 1};
  t.BeginMatrix(shift);
  t.AddText(u"ii", nullptr, 0);
  t.EndMatrix();

  QmgBox all;
  ASSERT_EQ(t.ComputeBoundingBox(all), 0);
  EXPECT_DOUBLE_EQ(all.m_min.m_dX, 0.0);
  EXPECT_DOUBLE_EQ(all.m_max.m_dX, 100.0 + expected[2]);
  EXPECT_DOUBLE_EQ(all.m_max.m_dY, 50.0 + expected[3]);

  QmgBox texts;
  ASSERT_EQ(t.ComputeTextBoundingBox(texts), 0);
  EXPECT_DOUBLE_EQ(texts.m_min.m_dX, 100.0 + expected[0]);
  EXPECT_DOUBLE_EQ(texts.m_min.m_dY, 50.0 + expected[1]);
  EXPECT_DOUBLE_EQ(texts.m_max.m_dX, 100.0 + expected[2]);

  // A text whose font the manager does not know adds nothing.
  QmMarkupTessData unknown;
  unknown.AddFont(QmFontKey());
  unknown.BeginMatrix(shift);
  unknown.AddText(u"ii", nullptr, 0);
  unknown.EndMatrix();
  QmgBox none;
  EXPECT_EQ(unknown.ComputeTextBoundingBox(none), -1);
}

TEST_F(MarkupTextBox, TheFirstFontAndItsDescription) {
  QmFontKey sans, serif;
  ASSERT_TRUE(FontLibFindFontKey(u"DejaVu Sans", 12, kFontAttributeBold | kFontAttributeUnderline, sans,
                                 kFontCharSetUnset));
  ASSERT_TRUE(FontLibFindFontKey(u"DejaVu Serif", 8, 0, serif, kFontCharSetUnset));
  QmMarkupTessData t;
  QmFontKey font;
  QmRgbColor colour;
  EXPECT_FALSE(t.GetFirstFont(font, colour));
  t.AddColor(255, 0, 51);
  t.AddFont(sans);
  t.AddColor(0, 255, 0);
  t.AddFont(serif);
  ASSERT_TRUE(t.GetFirstFont(font, colour));
  EXPECT_EQ(font.GetFontFamilyName(), u"DejaVu Sans");
  EXPECT_FLOAT_EQ(colour.m_fRed, 1.0f);
  EXPECT_FLOAT_EQ(colour.m_fBlue, 0.2f);
  QmString family;
  uint32_t size = 0, flags = 0;
  ASSERT_TRUE(t.GetFontDescription(family, size, flags));
  EXPECT_EQ(std::u16string(family.GetText()), u"DejaVu Sans");
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(flags, 2u | 8u);
  // A key the manager does not know gives no description.
  QmMarkupTessData unknown;
  unknown.AddFont(QmFontKey());
  EXPECT_FALSE(unknown.GetFontDescription(family, size, flags));
}

}  // namespace
