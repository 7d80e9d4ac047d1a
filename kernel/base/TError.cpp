#include "base/TError.h"

#include <cstddef>

namespace {

struct CodeText {
  uint32_t code;
  const char* text;
};

// Indexed by the generic code: the table starts at 0 without gaps.
constexpr const char* kGenericTexts[] = {
#define QM_TERROR_GENERIC(code, text) text,
#include "base/TErrorCodes.def"
};

constexpr CodeText kSpecificTexts[] = {
#define QM_TERROR_SPECIFIC(code, text) {code, text},
#include "base/TErrorCodes.def"
};

constexpr bool GenericTableIsDense() {
  uint32_t expected = 0;
  bool dense = true;
#define QM_TERROR_GENERIC(code, text) dense = dense && (code) == expected++;
#include "base/TErrorCodes.def"
  return dense;
}
static_assert(GenericTableIsDense(), "generic error codes must run 0, 1, 2 ... without gaps");

}  // namespace

TError::~TError() = default;

const char* TError::GetMessage() const {
  const uint32_t generic = m_uiCode & 0xFFFFFFu;
  if (generic < sizeof(kGenericTexts) / sizeof(kGenericTexts[0])) return kGenericTexts[generic];
  for (const CodeText& entry : kSpecificTexts)
    if (entry.code == m_uiCode) return entry.text;
  return "Unmanaged error code";
}
