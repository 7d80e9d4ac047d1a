/*
 * Rewrites markup texts unit by unit, in place, between symbol-font codes and Unicode. Two of the
 * mappings search one row table built from the .def list; the third asks the GD&T symbol table.
 */
#include "markup/QmMarkupSymbolCodes.h"

#include <cstdint>

#include "markup/QmGdtSymbols.h"

namespace {

enum Table : uint8_t { kGdtToSymbolFont, kPsSymbolFont, kSymbolFont };

struct CodeRow {
  Table m_eTable;
  char16_t m_cFrom;
  char16_t m_cTo;
};

// Each QM_SYMBOL_CODE entry of the .def expands to one row, so all tables share the array and
// order matters within a table.
constexpr CodeRow kRows[] = {
#define QM_SYMBOL_CODE(table, from, to) {table, static_cast<char16_t>(from), static_cast<char16_t>(to)},
#include "markup/QmMarkupSymbolCodes.def"
};

// The row of a table for a unit, null when the table does not list it;
// the first row wins.
const CodeRow* Find(Table table, char16_t unit) {
  for (const CodeRow& row : kRows)
    if (row.m_eTable == table && row.m_cFrom == unit) return &row;
  return nullptr;
}

}  // namespace

void MapGDTToSymbolFontCodes(std::u16string& text) {
  bool inControlWord = false;
  for (char16_t& c : text) {
    if (inControlWord) {
      // The space ends the control word and is itself kept: in "\f1 x" only the x is looked up.
      if (c == u' ') inControlWord = false;
      continue;
    }
    if (c == u'\\') {
      inControlWord = true;
      continue;
    }
    if (const CodeRow* row = Find(kGdtToSymbolFont, c)) c = row->m_cTo;
  }
}

bool MapSymbolFontCodes(std::u16string& text, bool psFont) {
  bool recognised = false;
  for (char16_t& c : text)
    if (const CodeRow* row = Find(psFont ? kPsSymbolFont : kSymbolFont, c)) {
      c = row->m_cTo;
      recognised = true;
    }
  return recognised;
}

void MapSymbolCodesToUnicode(std::u16string& text) {
  for (char16_t& c : text) {
    const uint16_t code = GetUnicodeFromSymbolCharacter(c);
    // 63 is taken as no match, so the unit stays as it was.
    if (code != 63) c = code;
  }
}
