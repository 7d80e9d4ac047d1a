/*
 * Builds glyph entries, merges the eight tables into one shared map and answers lookups in it.
 * FindSymbolGlyph gets the map from GetSymbolGlyphMap, which fills it when it is still empty, and
 * copies the entry out. MakeSymbolGlyphEntry turns plain outline lists into the linked nodes that
 * the drawing code walks.
 */
#include "markup/tess/QmSymbolGlyphMap.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t Fnv1a(const unsigned char* bytes, size_t count) {
  uint64_t hash = kFnvOffsetBasis;
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
  return hash;
}

uint64_t Fnv1aOf(int32_t value) {
  // The four bytes as a little-endian machine stores them.
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return Fnv1a(bytes, 4);
}

}  // namespace

size_t SymbolGlyphKeyHash::operator()(const SymbolGlyphKey& key) const {
  const uint64_t name =
      Fnv1a(reinterpret_cast<const unsigned char*>(key.m_sFontName.data()), key.m_sFontName.size());
  return static_cast<size_t>(Fnv1aOf(key.m_iFontKind) ^ Fnv1aOf(key.m_iCode) ^ name);
}

bool SymbolGlyphKeyEqual::operator()(const SymbolGlyphKey& searched, const SymbolGlyphKey& stored) const {
  return searched.m_iCode == stored.m_iCode && searched.m_sFontName == stored.m_sFontName &&
         (searched.m_iFontKind & stored.m_iFontKind) != 0;
}

SymbolGlyphMap MakeEmptySymbolGlyphMap() {
  SymbolGlyphMap map(8);
  map.max_load_factor(1.0f);
  return map;
}

SymbolGlyph MakeSymbolGlyphEntry(const std::vector<std::vector<double>>& outlines, double advance, double unit,
                                 int32_t signedCode, const char* name) {
  SymbolGlyph glyph;
  glyph.m_dAdvance = advance;
  glyph.m_dUnit = unit;
  // The subtraction is unsigned because negating the smallest int32_t directly would overflow; -65
  // gives 65.
  glyph.m_iCode = signedCode < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(signedCode)) : signedCode;
  if (name != nullptr) glyph.m_sName = name;
  for (const std::vector<double>& outline : outlines) {
    QmCstPtr<QmSymbolTessellation> node(new QmSymbolTessellation());
    if (signedCode > 0)
      node->m_aStrokeOutline = outline;
    else
      node->m_aFillOutline = outline;
    // The old head must move into the new node before the node becomes the head, or the chain
    // built so far would be lost. Outlines A, B, C end up linked as C, B, A.
    node->m_pNext = std::move(glyph.m_pHead);
    glyph.m_pHead = std::move(node);
  }
  return glyph;
}

const SymbolGlyphMap& GetSymbolGlyphMap() {
  static SymbolGlyphMap map = MakeEmptySymbolGlyphMap();
  // A non-empty map is the mark that filling has happened; there is no separate flag.
  if (!map.empty()) return map;
  using Filler = SymbolGlyphMap (*)();
  static const Filler kFillers[] = {FillSymbolGlyphTable1, FillSymbolGlyphTable2, FillSymbolGlyphTable3,
                                    FillSymbolGlyphTable4, FillSymbolGlyphTable5, FillSymbolGlyphTable6,
                                    FillSymbolGlyphTable7, FillSymbolGlyphTable8};
  for (Filler filler : kFillers) {
    SymbolGlyphMap table = filler();
    // emplace leaves an existing entry alone, so for a key found in two tables the order of
    // kFillers decides which glyph stays.
    for (auto& entry : table) map.emplace(entry.first, std::move(entry.second));
  }
  return map;
}

bool FindSymbolGlyph(int32_t code, int32_t fontKind, SymbolGlyph& glyph) {
  const SymbolGlyphMap& map = GetSymbolGlyphMap();
  auto found = map.find(SymbolGlyphKey(fontKind, code));
  if (found == map.end()) {
    // The exact kind is tried first, so the other standard's glyph is used only where the wanted
    // one has none. Kinds 1 and 8 have no such fallback.
    if (fontKind == 4)
      found = map.find(SymbolGlyphKey(2, code));
    else if (fontKind == 2)
      found = map.find(SymbolGlyphKey(4, code));
  }
  if (found == map.end()) return false;
  // The copy shares its outline nodes with the map: changing a node through it would change the
  // built-in glyph for later lookups.
  glyph = found->second;
  return true;
}
