/*
 * Looks up the text and code of a locator symbol by kind and sub-kind in a constant table, with an
 * empty text or 0xFFFFFFFF when the pair is not listed.
 */
#include "markup/QmMarkupLocator.h"

QM_CHECK_IDENTITY(QmMarkupLocator, QmMarkup);

QmMarkupLocator::~QmMarkupLocator() = default;

namespace {

struct LocatorSymbol {
  uint32_t m_uiKind;
  int32_t m_iSubKind;
  const char16_t* m_pText;
  uint32_t m_uiCode;
};

// The rows come from the included list, each expanded by the macro. The search runs in row order,
// so the first row of a repeated pair wins.
constexpr LocatorSymbol kSymbols[] = {
#define QM_LOCATOR_SYMBOL(kind, subKind, text, code) {kind, subKind, text, code},
#include "markup/QmLocatorSymbols.def"
};

const LocatorSymbol* FindSymbol(uint32_t kind, int32_t subKind) {
  for (const LocatorSymbol& s : kSymbols)
    if (s.m_uiKind == kind && s.m_iSubKind == subKind) return &s;
  return nullptr;
}

}  // namespace

const char16_t* QmMarkupLocator::GetSymbolText(uint32_t kind, int32_t subKind) {
  const LocatorSymbol* s = FindSymbol(kind, subKind);
  return s != nullptr ? s->m_pText : u"";
}

uint32_t QmMarkupLocator::GetSymbolCode(uint32_t kind, int32_t subKind) {
  const LocatorSymbol* s = FindSymbol(kind, subKind);
  return s != nullptr ? s->m_uiCode : 0xFFFFFFFFu;
}
