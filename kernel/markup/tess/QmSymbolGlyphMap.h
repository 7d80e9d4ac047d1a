#pragma once
// The built-in symbol glyphs: one process-wide hash map keyed by font kind,
// code point and font name, filled once on first use from the eight glyph
// tables (QmSymbolGlyphTables.cpp) in their fixed order; an earlier entry
// of a key stays. Lookups search (kind, code, empty name) and, on a miss,
// retry kind 4 as 2 and kind 2 as 4.
//
// Font kinds are single bits: 1 TrueType symbol font, 2 ISO symbols,
// 4 ASME symbols, 8 custom symbols. Two keys are equal when their codes and
// names are equal and their kinds share a bit, so kind 0 matches nothing.
//
// The map is filled and read on one thread at a time; only the creation of
// its empty object is guarded.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "markup/tess/QmSymbolTessellation.h"

struct QM_KERNEL_API SymbolGlyphKey {
  SymbolGlyphKey() = default;
  SymbolGlyphKey(int32_t fontKind, int32_t code) : m_iFontKind(fontKind), m_iCode(code) {}
  SymbolGlyphKey(int32_t fontKind, int32_t code, std::string fontName)
      : m_iFontKind(fontKind), m_iCode(code), m_sFontName(std::move(fontName)) {}

  int32_t m_iFontKind = 0;
  int32_t m_iCode = 0;
  std::string m_sFontName;
};

// 64-bit FNV-1a of the kind's four bytes, XOR that of the code's four
// bytes, XOR that of the name's bytes.
struct QM_KERNEL_API SymbolGlyphKeyHash {
  size_t operator()(const SymbolGlyphKey& key) const;
};

// Codes equal, names equal, kinds sharing a bit.
struct QM_KERNEL_API SymbolGlyphKeyEqual {
  bool operator()(const SymbolGlyphKey& searched, const SymbolGlyphKey& stored) const;
};

struct QM_KERNEL_API SymbolGlyph {
  // Head of the outline chain: the last declared outline first.
  QmCstPtr<QmSymbolTessellation> m_pHead;
  // Pen advance after the glyph, in text heights (custom symbols: drawing
  // units).
  double m_dAdvance = 0.0;
  // Text heights per glyph unit.
  double m_dUnit = 0.0;
  int32_t m_iCode = 0;
  // Empty for built-in glyphs; the name of a custom symbol.
  std::string m_sName;
  double m_aOffset[2] = {0.0, 0.0};
};

using SymbolGlyphMap = std::unordered_map<SymbolGlyphKey, SymbolGlyph, SymbolGlyphKeyHash, SymbolGlyphKeyEqual>;

// A new empty map of the glyph tables' shape (8 buckets, load factor 1).
QM_KERNEL_API SymbolGlyphMap MakeEmptySymbolGlyphMap();

// An entry from its outlines in declaration order: one node per outline,
// each in front of the one before, holding the outline as its stroke
// outline when signedCode is positive and as its fill outline otherwise.
// The entry's code is |signedCode|; name may be null.
QM_KERNEL_API SymbolGlyph MakeSymbolGlyphEntry(const std::vector<std::vector<double>>& outlines, double advance,
                                               double unit, int32_t signedCode, const char* name);

// The eight glyph tables; each returns a new map of its entries.
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable1();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable2();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable3();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable4();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable5();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable6();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable7();
QM_KERNEL_API SymbolGlyphMap FillSymbolGlyphTable8();

// The process-wide map, filled on the first call.
QM_KERNEL_API const SymbolGlyphMap& GetSymbolGlyphMap();

// The glyph of (kind, code) with the 2/4 retry, copied into glyph (one more
// reference to its chain); false leaves glyph unchanged.
QM_KERNEL_API bool FindSymbolGlyph(int32_t code, int32_t fontKind, SymbolGlyph& glyph);
