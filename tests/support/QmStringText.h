#pragma once
// The characters of a kernel string as a standard wide string, for
// comparing read-back names and paths in test expectations; a null string
// gives the empty text.
#include <string>

#include "base/QmString.h"

namespace qm::test {

inline std::u16string Text(const QmString& text) {
  const char16_t* p = text.GetText();
  return p != nullptr ? std::u16string(p) : std::u16string();
}

}  // namespace qm::test
