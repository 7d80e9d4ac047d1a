#pragma once
// A QmString's text as a view of its buffer: the empty view for the null
// text. The view lives as long as the string's body is neither changed nor
// released.
#include <string_view>

#include "base/QmString.h"

inline std::u16string_view QmStringView(const QmString& text) {
  return text.IsNull() ? std::u16string_view() : std::u16string_view(text.GetText());
}

// The string's zero-terminated text; the empty text for the null text.
inline const char16_t* QmStringTextOrEmpty(const QmString& text) {
  return text.IsNull() ? u"" : text.GetText();
}
