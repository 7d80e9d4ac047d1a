// The eight built-in glyph tables. Their outlines are compiled-in data
// (QmSymbolGlyphTables*.def, generated once from the glyph constructions by
// scripts/symbol_glyphs/make_symbol_glyph_tables.py); one loader turns the
// rows of a table into its map, in row order, keeping the first of equal
// keys. Each array ends in a zero row that belongs to no table.
#include <cstdint>
#include <vector>

#include "markup/tess/QmSymbolGlyphMap.h"

namespace {

// One glyph without its outline data. m_uiOutlines says how many entries of the size array belong
// to it; where they start is not stored and follows only from the rows before it.
struct GlyphRow {
  int m_iTable;
  int32_t m_iKind;
  int32_t m_iCode;
  double m_dAdvance;
  double m_dUnit;
  int32_t m_iSignedCode;
  uint32_t m_uiOutlines;
};

// The arrays made from one .def file: the rows, the value count of each outline, and the outline
// values end to end. They fit together only because all three keep the order of that file.
struct GlyphSource {
  const GlyphRow* m_pRows;
  size_t m_uiRowCount;
  const uint32_t* m_pSizes;
  const double* m_pValues;
};

// Each .def file is included three times under different macros. In this first pass a glyph line
// becomes a row and an outline line expands to nothing.
#define QM_SYMBOL_GLYPH(table, kind, code, advance, unit, signedCode, outlines) \
  {table, kind, code, advance, unit, signedCode, outlines},
#define QM_SYMBOL_OUTLINE(count, ...)
const GlyphRow kRowsI[] = {
#include "markup/tess/QmSymbolGlyphTablesI.def"
    {0, 0, 0, 0.0, 0.0, 0, 0}};
const GlyphRow kRowsII[] = {
#include "markup/tess/QmSymbolGlyphTablesII.def"
    {0, 0, 0, 0.0, 0.0, 0, 0}};
const GlyphRow kRowsIII[] = {
#include "markup/tess/QmSymbolGlyphTablesIII.def"
    {0, 0, 0, 0.0, 0.0, 0, 0}};
#undef QM_SYMBOL_GLYPH
#undef QM_SYMBOL_OUTLINE

// In the second pass glyph lines vanish and an outline line leaves just its count.
#define QM_SYMBOL_GLYPH(...)
#define QM_SYMBOL_OUTLINE(count, ...) count,
const uint32_t kSizesI[] = {
#include "markup/tess/QmSymbolGlyphTablesI.def"
    0};
const uint32_t kSizesII[] = {
#include "markup/tess/QmSymbolGlyphTablesII.def"
    0};
const uint32_t kSizesIII[] = {
#include "markup/tess/QmSymbolGlyphTablesIII.def"
    0};
#undef QM_SYMBOL_OUTLINE
// In the third pass an outline line leaves its values. Its count must equal the number of values,
// since FillTable steps by the counts: one wrong count would shift the later outlines of that
// file.
#define QM_SYMBOL_OUTLINE(count, ...) __VA_ARGS__,
const double kValuesI[] = {
#include "markup/tess/QmSymbolGlyphTablesI.def"
    0.0};
const double kValuesII[] = {
#include "markup/tess/QmSymbolGlyphTablesII.def"
    0.0};
const double kValuesIII[] = {
#include "markup/tess/QmSymbolGlyphTablesIII.def"
    0.0};
#undef QM_SYMBOL_GLYPH
#undef QM_SYMBOL_OUTLINE

// The - 1 leaves out the closing zero row.
const GlyphSource kSources[] = {
    {kRowsI, sizeof(kRowsI) / sizeof(kRowsI[0]) - 1, kSizesI, kValuesI},
    {kRowsII, sizeof(kRowsII) / sizeof(kRowsII[0]) - 1, kSizesII, kValuesII},
    {kRowsIII, sizeof(kRowsIII) / sizeof(kRowsIII[0]) - 1, kSizesIII, kValuesIII},
};

// Walks the rows of all three sources, because m_iTable, not the file a row stands in, tells its
// table.
SymbolGlyphMap FillTable(int table) {
  SymbolGlyphMap map = MakeEmptySymbolGlyphMap();
  for (const GlyphSource& source : kSources) {
    size_t outline = 0;
    size_t value = 0;
    for (size_t r = 0; r < source.m_uiRowCount; ++r) {
      const GlyphRow& row = source.m_pRows[r];
      if (row.m_iTable != table) {
        // Rows of other tables must still move both positions. Skipping a row with outlines of 6
        // and 8 values moves outline by 2 and value by 14; without this the next matching row
        // would read foreign data.
        for (uint32_t o = 0; o < row.m_uiOutlines; ++o) value += source.m_pSizes[outline++];
        continue;
      }
      std::vector<std::vector<double>> outlines(row.m_uiOutlines);
      for (uint32_t o = 0; o < row.m_uiOutlines; ++o) {
        const uint32_t size = source.m_pSizes[outline++];
        outlines[o].assign(source.m_pValues + value, source.m_pValues + value + size);
        value += size;
      }
      // The null name leaves m_sName empty, which makes DrawSymbolGlyphEntry scale these glyphs.
      map.emplace(SymbolGlyphKey(row.m_iKind, row.m_iCode),
                  MakeSymbolGlyphEntry(outlines, row.m_dAdvance, row.m_dUnit, row.m_iSignedCode, nullptr));
    }
  }
  return map;
}

}  // namespace

SymbolGlyphMap FillSymbolGlyphTable1() { return FillTable(1); }
SymbolGlyphMap FillSymbolGlyphTable2() { return FillTable(2); }
SymbolGlyphMap FillSymbolGlyphTable3() { return FillTable(3); }
SymbolGlyphMap FillSymbolGlyphTable4() { return FillTable(4); }
SymbolGlyphMap FillSymbolGlyphTable5() { return FillTable(5); }
SymbolGlyphMap FillSymbolGlyphTable6() { return FillTable(6); }
SymbolGlyphMap FillSymbolGlyphTable7() { return FillTable(7); }
SymbolGlyphMap FillSymbolGlyphTable8() { return FillTable(8); }
