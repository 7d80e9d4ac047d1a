// Drawing symbol glyphs into a markup tessellation: the order, kind, slant
// and width of what an entry draws, the scale it is drawn at, every built-in
// glyph tessellated, and the custom symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "markup/tess/QmCustomSymbolTable.h"
#include "markup/tess/QmSymbolGlyphDrawing.h"
#include "markup/tess/QmSymbolGlyphMap.h"
#include "qmfontmgr/QmFontKey.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"

namespace {

struct Entity {
  int kind = 0;  // -1 polyline, 16 polygon
  bool inLineWidth = false;
  std::vector<std::array<double, 3>> points;
};

std::vector<Entity> Entities(const QmMarkupTessData& t, int* lineWidthBlocks = nullptr) {
  QmMarkupTessWalker walker(t.GetCodes(), t.GetCodeCount(), t.GetFloatCount());
  QmMarkupTessEntity e;
  std::vector<Entity> out;
  bool inWidth = false;
  int blocks = 0;
  while (walker.Next(e)) {
    if (e.IsType(QmMarkupTessCode::kLineWidth)) {
      inWidth = e.m_bBegin;
      if (e.m_bBegin) ++blocks;
      continue;
    }
    if (e.m_iKind != QmMarkupTessEntity::kPolyline && !e.IsType(QmMarkupTessCode::kPolygon)) continue;
    Entity entity;
    entity.kind = e.m_iKind;
    entity.inLineWidth = inWidth;
    for (uint32_t i = 0; i + 2 < e.m_uiFloatCount; i += 3) {
      const float* f = t.GetFloats() + e.m_uiFloatPos + i;
      entity.points.push_back({f[0], f[1], f[2]});
    }
    out.push_back(entity);
  }
  EXPECT_EQ(walker.GetStatus(), 0);
  if (lineWidthBlocks) *lineWidthBlocks = blocks;
  return out;
}

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Scale inputs that draw one glyph unit as one unit: the text size asked
// for and equal to 1 / unit.
QmSymbolGlyphScaleInputs UseSize() {
  QmSymbolGlyphScaleInputs in;
  in.m_bUseTextSize = true;
  return in;
}

}  // namespace

TEST(SymbolGlyphDrawing, AnEntryDrawsItsOutlinesLastFirstAsItsSignAsks) {
  const std::vector<std::vector<double>> outlines = {{0, 0, 1, 0, 1, 1, 0, 0}, {2, 2, 3, 2, 3, 3}, {5, 1, 6, 2, 7}};
  for (int sign : {1, -1}) {
    const SymbolGlyph glyph = MakeSymbolGlyphEntry(outlines, 1.5, 1.0, sign * 57366, nullptr);
    EXPECT_EQ(glyph.m_iCode, 57366);
    QmMarkupTessData t;
    ASSERT_TRUE(DrawSymbolGlyphEntry(glyph, t, UseSize(), kIdentity, 1.0, 1.0f, 1.0f, false, false));
    const auto e = Entities(t);
    ASSERT_EQ(e.size(), 3u);
    for (const Entity& entity : e) EXPECT_EQ(entity.kind, sign > 0 ? -1 : 16);
    // C, B, A; the odd last value of C is not read.
    ASSERT_EQ(e[0].points.size(), 2u);
    EXPECT_EQ(e[0].points[1][0], 6.0);
    EXPECT_EQ(e[1].points.size(), 3u);
    EXPECT_EQ(e[2].points.size(), 4u);
  }
  // A list of one value has no point and draws nothing (no empty entity in
  // the stream); an entry without outlines draws nothing and says so.
  QmMarkupTessData t;
  ASSERT_TRUE(DrawSymbolGlyphEntry(MakeSymbolGlyphEntry({{4}}, 1, 1, 5, nullptr), t, UseSize(), kIdentity, 1, 1, 1,
                                   false, false));
  EXPECT_TRUE(Entities(t).empty());
  EXPECT_EQ(t.GetCodeCount(), 0u);
  QmMarkupTessData none;
  EXPECT_FALSE(DrawSymbolGlyphEntry(MakeSymbolGlyphEntry({}, 1, 1, 5, nullptr), none, UseSize(), kIdentity, 1, 1, 1,
                                    false, false));
  EXPECT_EQ(none.GetCodeCount(), 0u);
}

TEST(SymbolGlyphDrawing, ItalicSlantsAndBoldWidensStrokesOnly) {
  const std::vector<std::vector<double>> outline = {{0, 1, 2, 4}};
  for (bool bold : {false, true}) {
    QmMarkupTessData stroked, filled;
    DrawSymbolGlyphEntry(MakeSymbolGlyphEntry(outline, 1, 1, 1, nullptr), stroked, UseSize(), kIdentity, 1, 1, 1,
                         true, bold);
    DrawSymbolGlyphEntry(MakeSymbolGlyphEntry(outline, 1, 1, -1, nullptr), filled, UseSize(), kIdentity, 1, 1, 1,
                         true, bold);
    int blocks = 0, fillBlocks = 0;
    const auto s = Entities(stroked, &blocks), f = Entities(filled, &fillBlocks);
    EXPECT_NEAR(s[0].points[0][0], 0.2679491924311227, 1e-7);
    EXPECT_NEAR(s[0].points[1][0], 2 + 4 * 0.2679491924311227, 1e-6);
    EXPECT_EQ(f[0].points[1][0], 2.0);
    EXPECT_EQ(blocks, bold ? 1 : 0);
    EXPECT_EQ(s[0].inLineWidth, bold);
    EXPECT_EQ(fillBlocks, 0);
  }
}

TEST(SymbolGlyphDrawing, GlyphScaleFollowsTheParameters) {
  SymbolGlyph glyph;
  glyph.m_dUnit = 1.0 / 7;
  glyph.m_dAdvance = 2.0;
  struct Case {
    bool useSize;
    float textHeight;
    double unitFactor;
    bool applyScale;
    double scale;
    double textSize;
    double expected;  // in glyph units per unit
  } cases[] = {
      {true, 0, 1, false, 1, 7, 1.0},         // the text size
      {true, 3.5, 1, false, 1, 0, 0.5},       // a zero size falls to the text height
      {true, 0, 2, true, 4, 0, 20.0 / 7},     // then 10 / unit factor x scale
      {true, 0, 2, false, 4, 0, 5.0 / 7},     // the scale only when applied
      {false, 0, 1, false, 1, 99, 10.0 / 7},  // the size not asked for: 10
      {false, 14, 1, false, 1, 99, 2.0},      // or the text height
  };
  for (const Case& c : cases) {
    QmSymbolGlyphScaleInputs in;
    in.m_bUseTextSize = c.useSize;
    in.m_fTextHeight = c.textHeight;
    in.m_dUnitFactor = c.unitFactor;
    in.m_bApplyScale = c.applyScale;
    in.m_dScale = c.scale;
    EXPECT_NEAR(GetSymbolGlyphScale(glyph, in, c.textSize), c.expected, 1e-6) << c.textSize << " " << c.textHeight;
  }
  glyph.m_sName = "named";
  EXPECT_NEAR(GetSymbolGlyphScale(glyph, QmSymbolGlyphScaleInputs(), 5), 2.0 / 7, 1e-7);
}

TEST(SymbolGlyphDrawing, FactorsScaleAGlyphCopyOfTheMatrix) {
  const SymbolGlyph glyph = MakeSymbolGlyphEntry({{1, 1, 2, 3}}, 1.5, 0.5, -9, nullptr);
  const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  double before[16];
  std::copy(matrix, matrix + 16, before);
  struct Case {
    float h, v;
    double x, y;  // of the point (2, 3) drawn at size 4 (scale 2)
  } cases[] = {{1, 1, 14, 26}, {0, 1, 12, 26}, {2, 0.5f, 18, 23}};
  for (const Case& c : cases) {
    QmMarkupTessData t;
    DrawSymbolGlyphEntry(glyph, t, UseSize(), matrix, 4, c.h, c.v, false, false);
    const auto e = Entities(t);
    EXPECT_NEAR(e[0].points[1][0], c.x, 1e-5) << c.h;
    EXPECT_NEAR(e[0].points[1][1], c.y, 1e-5) << c.v;
    EXPECT_NEAR(e[0].points[1][2], 30, 1e-5);
  }
  EXPECT_TRUE(std::equal(matrix, matrix + 16, before));
}

// Every built-in glyph, drawn one glyph unit to the unit: one entity per
// outline of the glyph's kind, finite points inside the glyph's box, every
// filled outline closed, and the pen moved by advance x size. Drawn twice
// it draws the same.
TEST(SymbolGlyphDrawing, EveryBuiltInGlyphTessellatesInsideItsBox) {
  const SymbolGlyphMap& map = GetSymbolGlyphMap();
  size_t glyphs = 0;
  for (const auto& [key, glyph] : map) {
    SCOPED_TRACE(testing::Message() << "kind " << key.m_iFontKind << " U+" << std::hex << key.m_iCode);
    double box[4] = {1e300, -1e300, 1e300, -1e300};
    size_t outlines = 0;
    for (const QmSymbolTessellation* n = glyph.m_pHead.Get(); n; n = n->m_pNext.Get(), ++outlines) {
      const auto& v = n->m_aStrokeOutline.empty() ? n->m_aFillOutline : n->m_aStrokeOutline;
      for (size_t i = 0; i + 1 < v.size(); i += 2) {
        box[0] = std::min(box[0], v[i]), box[1] = std::max(box[1], v[i]);
        box[2] = std::min(box[2], v[i + 1]), box[3] = std::max(box[3], v[i + 1]);
      }
    }
    const double size = 1.0 / glyph.m_dUnit;
    QmMarkupTessData first, second;
    double advance = -1;
    ASSERT_TRUE(DrawSymbolGlyph(first, UseSize(), kIdentity, advance, size, 1, 1, false, false, key.m_iCode,
                                key.m_iFontKind));
    EXPECT_NEAR(advance, glyph.m_dAdvance * size, 1e-9);
    DrawSymbolGlyph(second, UseSize(), kIdentity, advance, size, 1, 1, false, false, key.m_iCode, key.m_iFontKind);
    const auto e = Entities(first);
    ASSERT_EQ(e.size(), outlines);
    EXPECT_TRUE(std::equal(first.GetFloats(), first.GetFloats() + first.GetFloatCount(), second.GetFloats()));
    const bool stroked = !glyph.m_pHead->m_aStrokeOutline.empty();
    for (const Entity& entity : e) {
      EXPECT_EQ(entity.kind, stroked ? -1 : 16);
      for (const auto& p : entity.points) {
        ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
        EXPECT_EQ(p[2], 0.0);
        EXPECT_GE(p[0], box[0] - 1e-4);
        EXPECT_LE(p[0], box[1] + 1e-4);
        EXPECT_GE(p[1], box[2] - 1e-4);
        EXPECT_LE(p[1], box[3] + 1e-4);
      }
      if (stroked) continue;
      ASSERT_GE(entity.points.size(), 4u);  // a triangle at least
    }
    ++glyphs;
  }
  EXPECT_EQ(glyphs, 128u);
  // A code without glyph draws nothing and leaves the advance.
  QmMarkupTessData t;
  double advance = 7;
  EXPECT_FALSE(DrawSymbolGlyph(t, UseSize(), kIdentity, advance, 1, 1, 1, false, false, 0x41, 4));
  EXPECT_EQ(advance, 7);
  EXPECT_EQ(t.GetCodeCount(), 0u);
  double a = 5;
  EXPECT_TRUE(HasSymbolGlyph(0x2300, 2, &a));
  EXPECT_EQ(a, 1.271552324);
  EXPECT_FALSE(HasSymbolGlyph(0x2300, 1, &a));
  EXPECT_EQ(a, 0.0);
}

TEST(SymbolGlyphDrawing, FontKindComesFromTheWholeFontName) {
  const QmFontKey none;
  EXPECT_EQ(GetSymbolFontKind(none, u"symbol_asme"), 4);
  EXPECT_EQ(GetSymbolFontKind(none, u"symbol_iso"), 2);
  EXPECT_EQ(GetSymbolFontKind(none, u"custom_symbol (ps)"), 8);
  EXPECT_EQ(GetSymbolFontKind(none, u"Symbol_iso"), 0);
  EXPECT_EQ(GetSymbolFontKind(none, u"symbol_iso "), 0);
  EXPECT_EQ(GetSymbolFontKind(none, u"Arial"), 0);
}

TEST(CustomSymbols, FirstRegistrationStaysAndClearEmpties) {
  ClearCustomSymbols();
  const double offset[2] = {0.5, -1};
  ASSERT_TRUE(RegisterCustomSymbol("weld", {{0, 0, 1, 1}}, {{{u"A", {1, 2}}}}, 3.0, 0.25, offset));
  EXPECT_FALSE(RegisterCustomSymbol("weld", {{5, 5}}, {}, 9.0, 1.0, nullptr));
  EXPECT_FALSE(RegisterCustomSymbol("", {{5, 5}}, {}, 9.0, 1.0, nullptr));
  double width = -1, scaled = -1, at[2] = {0, 0};
  ASSERT_TRUE(MeasureCustomSymbol("weld", &width, &scaled, at));
  EXPECT_EQ(width, 3.0);
  EXPECT_EQ(scaled, 0.75);
  EXPECT_EQ(at[0], 0.5);
  EXPECT_EQ(at[1], -1);
  SymbolGlyph glyph;
  ASSERT_TRUE(LookupCustomSymbol("weld", glyph));
  EXPECT_EQ(glyph.m_iCode, 1);
  // The text group is the head, the polyline after it.
  const auto* head = dynamic_cast<const QmCustomSymbolTessellation*>(glyph.m_pHead.Get());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->m_aTexts.size(), 1u);
  ASSERT_NE(head->m_pNext.Get(), nullptr);
  EXPECT_EQ(head->m_pNext->m_aStrokeOutline.size(), 4u);
  // Drawn unscaled (a named entry): the polyline is its only outline (its
  // text is drawn as text); the advance is the symbol's own.
  QmMarkupTessData t;
  double advance = 0;
  ASSERT_TRUE(DrawCustomSymbol(t, UseSize(), kIdentity, advance, 10, 1, 1, false, false, "weld"));
  EXPECT_EQ(advance, 3.0);
  const auto e = Entities(t);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].points[1][0], 1.0);
  ClearCustomSymbols();
  EXPECT_FALSE(MeasureCustomSymbol("weld", &width, &scaled, at));
  EXPECT_EQ(width, 0.0);
  EXPECT_EQ(at[0], 0.5);
}
