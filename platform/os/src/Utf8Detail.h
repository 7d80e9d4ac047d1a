#pragma once
// Internal: strict UTF-8 <-> UTF-16 shared by the text helpers, the
// code-page converter and the formatter.
#include <cstdint>
#include <string>
#include <string_view>

namespace qmos::detail {

// Strict decoding (no overlong forms, no surrogates, nothing above
// U+10FFFF). Each broken sequence becomes one U+FFFD, or, with a non-null
// latin1Fallback table, each byte of it is mapped through that table.
// Returns false when anything was invalid.
bool DecodeUtf8(std::string_view in, std::u16string& out, const char16_t* fallback = nullptr);
// Unpaired surrogates become U+FFFD. Returns false when there was one.
bool EncodeUtf8(std::u16string_view in, std::string& out);
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace qmos::detail
