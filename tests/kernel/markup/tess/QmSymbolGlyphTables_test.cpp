// The built-in glyph tables against their index and the rules of their
// encoding: per glyph its key, advance, unit, drawing kind, number of
// outlines and points and the box of its coordinates (nothing outside its
// frame); per table the closing of the outlines, the value counts and the
// six-decimal precision.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "markup/tess/QmSymbolGlyphMap.h"

namespace {

struct IndexRow {
  int table;
  int kind;
  int code;
  double advance;
  double unitDenominator;
  int drawing;
  size_t outlines;
  int points;
  double box[4];
};

const IndexRow kIndex[] = {
#define QM_GLYPH_INDEX(t, k, c, a, u, d, o, p, x0, x1, y0, y1) {t, k, c, a, u, d, o, p, {x0, x1, y0, y1}},
#include "kernel/markup/tess/QmSymbolGlyphIndex.def"
#undef QM_GLYPH_INDEX
};

// The outlines of an entry in declaration order (the chain holds them last
// first).
std::vector<const QmSymbolTessellation*> Outlines(const SymbolGlyph& glyph) {
  std::vector<const QmSymbolTessellation*> out;
  for (const QmSymbolTessellation* n = glyph.m_pHead.Get(); n != nullptr; n = n->m_pNext.Get()) out.insert(out.begin(), n);
  return out;
}

const std::vector<double>& Values(const QmSymbolTessellation& node) {
  return node.m_aStrokeOutline.empty() ? node.m_aFillOutline : node.m_aStrokeOutline;
}

SymbolGlyphMap Fill(int table) {
  using Filler = SymbolGlyphMap (*)();
  const Filler fillers[] = {FillSymbolGlyphTable1, FillSymbolGlyphTable2, FillSymbolGlyphTable3,
                            FillSymbolGlyphTable4, FillSymbolGlyphTable5, FillSymbolGlyphTable6,
                            FillSymbolGlyphTable7, FillSymbolGlyphTable8};
  return fillers[table - 1]();
}

// Outlines that the tables hold without their closing point: the axis bar
// of the conical taper, the S of the long stadium frame (four corners) and
// the S of the size-modifier glyphs (four corners and the first x again).
bool IsOpenByDesign(int code, size_t index) {
  if (code == 0x2332) return index == 0;
  if (code == 0xE015) return index >= 62 && index < 142;
  if (code >= 0xE00E && code <= 0xE013) return index < 80;
  return false;
}

}  // namespace

TEST(SymbolGlyphTables, EveryTableHoldsItsIndexWithinItsFrame) {
  std::map<int, std::vector<const IndexRow*>> byTable;
  for (const IndexRow& row : kIndex) byTable[row.table].push_back(&row);
  ASSERT_EQ(byTable.size(), 8u);
  const size_t sizes[] = {29, 49, 15, 5, 3, 7, 2, 18};
  for (auto& [table, rows] : byTable) {
    const SymbolGlyphMap map = Fill(table);
    EXPECT_EQ(map.size(), sizes[table - 1]) << "table " << table;
    EXPECT_EQ(rows.size(), sizes[table - 1]) << "index of table " << table;
    for (const IndexRow* row : rows) {
      SCOPED_TRACE(testing::Message() << "table " << table << " U+" << std::hex << row->code);
      auto found = map.find(SymbolGlyphKey(row->kind, row->code));
      ASSERT_NE(found, map.end());
      const SymbolGlyph& glyph = found->second;
      EXPECT_EQ(glyph.m_iCode, row->code);
      EXPECT_TRUE(glyph.m_sName.empty());
      EXPECT_EQ(glyph.m_aOffset[0], 0.0);
      EXPECT_DOUBLE_EQ(glyph.m_dAdvance, row->advance);
      EXPECT_EQ(glyph.m_dUnit, 1.0 / row->unitDenominator);
      const auto outlines = Outlines(glyph);
      ASSERT_EQ(outlines.size(), row->outlines);
      int points = 0;
      double box[4] = {1e300, -1e300, 1e300, -1e300};
      for (const QmSymbolTessellation* node : outlines) {
        // One list per node, the one the drawing kind chose.
        EXPECT_EQ(row->drawing > 0, !node->m_aStrokeOutline.empty());
        EXPECT_EQ(row->drawing > 0, node->m_aFillOutline.empty());
        const std::vector<double>& v = Values(*node);
        for (size_t i = 0; i + 1 < v.size(); i += 2, ++points) {
          box[0] = std::min(box[0], v[i]);
          box[1] = std::max(box[1], v[i]);
          box[2] = std::min(box[2], v[i + 1]);
          box[3] = std::max(box[3], v[i + 1]);
        }
      }
      if (row->points >= 0) {
        EXPECT_EQ(points, row->points);
      }
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], row->box[i], 1e-6) << "box side " << i;
    }
  }
}

TEST(SymbolGlyphTables, OutlinesFollowTheirEncoding) {
  size_t table2Lists = 0, table2Points = 0;
  for (int table = 1; table <= 8; ++table) {
    const SymbolGlyphMap map = Fill(table);
    for (const auto& [key, glyph] : map) {
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << key.m_iCode);
      const bool stroked = glyph.m_dUnit == 1.0 / 60;
      const auto outlines = Outlines(glyph);
      for (size_t i = 0; i < outlines.size(); ++i) {
        const std::vector<double>& v = Values(*outlines[i]);
        ASSERT_FALSE(v.empty());
        for (double c : v) {
          ASSERT_TRUE(std::isfinite(c));
          // Held to six decimals; the stroked glyphs on whole grid units.
          EXPECT_NEAR(c * 1e6, std::round(c * 1e6), 1e-3) << c;
          if (stroked) {
            EXPECT_EQ(c, std::round(c));
          }
        }
        if (table == 2) {
          ++table2Lists;
          table2Points += v.size() / 2;
          EXPECT_EQ(v.size() % 2, 0u);
        }
        if (stroked) continue;  // polylines: open strokes and single points
        if (IsOpenByDesign(key.m_iCode, i)) {
          EXPECT_TRUE(v.size() == 8 || v.size() == 9) << "outline " << i << ": " << v.size();
          continue;
        }
        // A filled outline is closed: at least a triangle and its first
        // point again.
        ASSERT_GE(v.size(), 8u) << "outline " << i;
        EXPECT_EQ(v.size() % 2, 0u) << "outline " << i;
        EXPECT_EQ(v[v.size() - 2], v[0]) << "outline " << i;
        EXPECT_EQ(v[v.size() - 1], v[1]) << "outline " << i;
      }
    }
  }
  EXPECT_EQ(table2Lists, 922u);
  EXPECT_EQ(table2Points, 4699u);
}

TEST(SymbolGlyphTables, SharedComponentsAreEqualValueForValue) {
  const SymbolGlyphMap& map = GetSymbolGlyphMap();
  auto outlines = [&](int code) {
    std::vector<std::vector<double>> out;
    for (const QmSymbolTessellation* n : Outlines(map.find(SymbolGlyphKey(4, code))->second)) out.push_back(Values(*n));
    return out;
  };
  auto last = [](const std::vector<std::vector<double>>& v, size_t n) {
    return std::vector<std::vector<double>>(v.end() - static_cast<long>(n), v.end());
  };
  // The stadium frame ends every framed modifier glyph.
  const auto frame = last(outlines(0xE004), 62);
  for (int code : {0xE005, 0xE006, 0xE007, 0xE008, 0xE009, 0xE00A, 0xE00B, 0xE00C, 0xE00D, 0xE00E, 0xE00F, 0xE010,
                   0xE011, 0xE012, 0xE013, 0xE014})
    EXPECT_EQ(last(outlines(code), 62), frame) << std::hex << code;
  const std::vector<double> first = {0.734375, 3.65625, 0.765938, 4.28375, 1.480937, 4.204062, 1.453125, 3.65625,
                                     0.734375, 3.65625};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(frame[0][i], first[i], 3e-6);
  // The ring of the circled letters and of the ringed triangles.
  const auto ring = last(outlines(0x24B6), 30);
  for (int code : {0x24B8, 0x24BA, 0x24BB, 0x24BE, 0x24C1, 0x24C2, 0x24C5, 0x24C7, 0x24C8, 0x24C9, 0x24CA})
    EXPECT_EQ(last(outlines(code), 30), ring) << std::hex << code;
  const auto e017 = outlines(0xE017), e018 = outlines(0xE018), e019 = outlines(0xE019);
  EXPECT_TRUE(std::equal(e017.begin(), e017.begin() + 60, e018.begin()));
  EXPECT_TRUE(std::equal(e017.begin(), e017.begin() + 60, e019.begin()));
  // The right G is the left G moved 7.546875 to the right.
  const auto gg = outlines(0xE007);
  for (size_t i = 0; i < 47; ++i)
    for (size_t k = 0; k < gg[i].size(); k += 2) {
      EXPECT_NEAR(gg[47 + i][k], gg[i][k] + 7.546875, 2e-6);
      EXPECT_EQ(gg[47 + i][k + 1], gg[i][k + 1]);
    }
  // The right C of U+E00A is that of U+E00B.
  const auto ea = outlines(0xE00A), eb = outlines(0xE00B);
  EXPECT_TRUE(std::equal(ea.begin() + 47, ea.begin() + 99, eb.begin() + 52));
}

TEST(SymbolGlyphMap, FillsOnceWithEveryKindAndRetriesAcrossSymbolFonts) {
  const SymbolGlyphMap& map = GetSymbolGlyphMap();
  EXPECT_EQ(&map, &GetSymbolGlyphMap());
  ASSERT_EQ(map.size(), 128u);
  std::map<int, int> perKind;
  for (const auto& [key, glyph] : map) {
    ++perKind[key.m_iFontKind];
    EXPECT_TRUE(key.m_sFontName.empty());
  }
  EXPECT_EQ(perKind[1], 21);
  EXPECT_EQ(perKind[2], 5);
  EXPECT_EQ(perKind[4], 102);

  struct Case {
    int code, kind;
    bool found;
    bool stroked;  // of the glyph found
  } cases[] = {
      {0x24B6, 1, true, true},    // the stroked circled A of the TrueType symbol kind
      {0x24B6, 4, true, false},   // the filled one of the ASME kind
      {0x24B6, 2, true, false},   // missed as ISO, found as ASME
      {0x03A9, 4, true, false},   // missed as ASME, found as ISO
      {0x00B0, 2, true, true},    // the stroked degree sign of the ASME kind
      {0x2605, 1, false, false},  // no second search for kind 1
      {0x00B0, 1, false, false},
      {0x24B6, 0, false, false},  // kind 0 matches nothing
      {0x24C3, 4, false, false},  // a code between glyphs
  };
  for (const Case& c : cases) {
    SymbolGlyph glyph;
    glyph.m_dAdvance = -1.0;
    const bool found = FindSymbolGlyph(c.code, c.kind, glyph);
    EXPECT_EQ(found, c.found) << std::hex << c.code << " kind " << c.kind;
    if (!found) {
      EXPECT_EQ(glyph.m_dAdvance, -1.0);  // left unchanged
      continue;
    }
    EXPECT_EQ(glyph.m_iCode, c.code);
    EXPECT_EQ(!glyph.m_pHead->m_aStrokeOutline.empty(), c.stroked) << std::hex << c.code;
  }
  // A name makes another key.
  EXPECT_EQ(map.find(SymbolGlyphKey(4, 0x24B6, "x")), map.end());
  // Looking a glyph up shares its chain.
  SymbolGlyph a, b;
  ASSERT_TRUE(FindSymbolGlyph(0xE004, 4, a));
  ASSERT_TRUE(FindSymbolGlyph(0xE004, 2, b));
  EXPECT_EQ(a.m_pHead.Get(), b.m_pHead.Get());
}

TEST(SymbolGlyphMap, KeysHashByFnv1aOfTheirMembers) {
  // FNV-1a of nothing is the offset basis; the key hash is the XOR of the
  // three member hashes.
  const uint64_t basis = 0xCBF29CE484222325ull;
  auto fnv = [&](const unsigned char* p, size_t n) {
    uint64_t h = basis;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
  };
  const unsigned char kind[4] = {4, 0, 0, 0}, code[4] = {0x04, 0xE0, 0, 0};
  EXPECT_EQ(SymbolGlyphKeyHash()(SymbolGlyphKey(4, 0xE004)), static_cast<size_t>(fnv(kind, 4) ^ fnv(code, 4) ^ basis));
  const unsigned char name[2] = {'a', 'b'};
  EXPECT_EQ(SymbolGlyphKeyHash()(SymbolGlyphKey(4, 0xE004, "ab")),
            static_cast<size_t>(fnv(kind, 4) ^ fnv(code, 4) ^ fnv(name, 2)));
  // Equality: codes, names, then a common kind bit.
  SymbolGlyphKeyEqual eq;
  EXPECT_TRUE(eq(SymbolGlyphKey(6, 1), SymbolGlyphKey(2, 1)));
  EXPECT_FALSE(eq(SymbolGlyphKey(0, 1), SymbolGlyphKey(0, 1)));
  EXPECT_FALSE(eq(SymbolGlyphKey(4, 1, "a"), SymbolGlyphKey(4, 1)));
}

TEST(SymbolGlyphTables, OutlinesHoldTheirConstructionsValues) {
  struct Piece {
    int kind, code;
    size_t number;
    std::vector<double> values;
  };
  const Piece pieces[] = {
#define QM_GLYPH_PIECE(kind, code, number, ...) {kind, code, number, {__VA_ARGS__}},
#include "kernel/markup/tess/QmSymbolGlyphPieces.def"
#undef QM_GLYPH_PIECE
  };
  const SymbolGlyphMap& map = GetSymbolGlyphMap();
  for (const Piece& p : pieces) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << p.code << std::dec << " outline " << p.number);
    auto found = map.find(SymbolGlyphKey(p.kind, p.code));
    ASSERT_NE(found, map.end());
    const auto outlines = Outlines(found->second);
    ASSERT_LE(p.number, outlines.size());
    const std::vector<double>& v = Values(*outlines[p.number - 1]);
    ASSERT_EQ(v.size(), p.values.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], p.values[i], 4e-6) << "value " << i;
  }
}
