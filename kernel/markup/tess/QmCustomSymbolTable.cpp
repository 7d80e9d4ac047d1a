/*
 * Stores host-defined symbols in one map and serves measuring and drawing from it. Registration
 * builds the complete entry first and then inserts it under its name. Measuring and drawing both
 * go through the lookup, which holds the lock just while it copies the entry, so no drawing
 * happens under the lock.
 */
#include "markup/tess/QmCustomSymbolTable.h"

#include <mutex>
#include <new>

namespace {

struct CustomSymbolTable {
  std::mutex m_oLock;
  SymbolGlyphMap m_oMap = MakeEmptySymbolGlyphMap();
};

// The local static is built at the first call, so a registration during static initialisation
// already finds a constructed table.
CustomSymbolTable& Table() {
  static CustomSymbolTable table;
  return table;
}

}  // namespace

SymbolGlyph BuildCustomSymbolEntry(const std::vector<std::vector<double>>& polylines,
                                   const std::vector<std::vector<QmCustomSymbolText>>& textGroups, double advance,
                                   double unit, int32_t signedCode, const char* name) {
  SymbolGlyph glyph;
  glyph.m_dAdvance = advance;
  glyph.m_dUnit = unit;
  // Negated as unsigned because negating INT32_MIN as a signed number would overflow: -5 gives 5,
  // INT32_MIN comes back unchanged.
  glyph.m_iCode = signedCode < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(signedCode)) : signedCode;
  if (name != nullptr) glyph.m_sName = name;
  for (const std::vector<double>& polyline : polylines) {
    QmCstPtr<QmCustomSymbolTessellation> node(new QmCustomSymbolTessellation());
    node->m_aStrokeOutline = polyline;
    // Prepending reverses the input order: polylines A, B and then a text group T give the chain
    // T, B, A.
    node->m_pNext = std::move(glyph.m_pHead);
    glyph.m_pHead = node;
  }
  for (const std::vector<QmCustomSymbolText>& texts : textGroups) {
    QmCstPtr<QmCustomSymbolTessellation> node(new QmCustomSymbolTessellation());
    node->m_aTexts = texts;
    node->m_pNext = std::move(glyph.m_pHead);
    glyph.m_pHead = node;
  }
  return glyph;
}

bool RegisterCustomSymbol(const char* name, const std::vector<std::vector<double>>& polylines,
                          const std::vector<std::vector<QmCustomSymbolText>>& textGroups, double advance, double unit,
                          const double offset[2]) {
  if (name == nullptr || *name == '\0') return false;
  CustomSymbolTable& table = Table();
  std::lock_guard<std::mutex> lock(table.m_oLock);
  const SymbolGlyphKey key(8, 0, name);
  // Tested under the same lock as the insertion, so two threads registering one name cannot both
  // pass.
  if (table.m_oMap.find(key) != table.m_oMap.end()) return false;
  try {
    SymbolGlyph glyph = BuildCustomSymbolEntry(polylines, textGroups, advance, unit, 1, name);
    if (offset != nullptr) {
      glyph.m_aOffset[0] = offset[0];
      glyph.m_aOffset[1] = offset[1];
    }
    // Inserted last, with the offset already set, so a lookup cannot meet a half-filled entry.
    table.m_oMap.emplace(key, std::move(glyph));
  } catch (const std::bad_alloc&) {
    return false;  // nothing registered
  }
  return true;
}

// Entries copied out earlier keep their own reference to the chain and stay usable after the
// clear.
void ClearCustomSymbols() {
  CustomSymbolTable& table = Table();
  std::lock_guard<std::mutex> lock(table.m_oLock);
  table.m_oMap.clear();
}

bool LookupCustomSymbol(const std::string& name, SymbolGlyph& glyph) {
  CustomSymbolTable& table = Table();
  std::lock_guard<std::mutex> lock(table.m_oLock);
  auto found = table.m_oMap.find(SymbolGlyphKey(8, 0, name));
  if (found == table.m_oMap.end()) return false;
  glyph = found->second;
  return true;
}

bool MeasureCustomSymbol(const std::string& name, double* width, double* scaled, double* offset) {
  SymbolGlyph glyph;
  if (!LookupCustomSymbol(name, glyph)) {
    if (width != nullptr) *width = 0.0;
    if (scaled != nullptr) *scaled = 0.0;
    return false;
  }
  if (width != nullptr) *width = glyph.m_dAdvance;
  if (scaled != nullptr) *scaled = glyph.m_dUnit * glyph.m_dAdvance;
  if (offset != nullptr) {
    offset[0] = glyph.m_aOffset[0];
    offset[1] = glyph.m_aOffset[1];
  }
  return true;
}

bool DrawCustomSymbol(QmMarkupTessData& tessellation, const QmSymbolGlyphScaleInputs& inputs, const double matrix[16],
                      double& advance, double textSize, float horizontalFactor, float verticalFactor, bool italic,
                      bool bold, const std::string& name) {
  SymbolGlyph glyph;
  if (!LookupCustomSymbol(name, glyph)) return false;
  if (!DrawSymbolGlyphEntry(glyph, tessellation, inputs, matrix, textSize, horizontalFactor, verticalFactor, italic,
                            bold))
    return false;
  // Written after the drawing has succeeded; on a miss or a failed drawing the caller's value
  // stays.
  advance = glyph.m_dAdvance;
  return true;
}
