#include "serialization/QmSerialization.h"

#include <string>

#include "qmos/Text.h"

namespace {

// The presence bit of a wide string is a one-bit field with tag 9.
constexpr uint32_t kPresenceTag = 9;
// From this version wide strings are UTF-8.
constexpr uint32_t kUtf8StringVersion = 4190;

}  // namespace

QmSerialization::QmSerialization() = default;

QmSerialization::QmSerialization(QmgOutputStream* stream) : QmgSerialization(stream) {}

QmSerialization::~QmSerialization() = default;

void QmSerialization::WriteQmString(const QmString& text) { WriteWideString(text.GetText()); }

void QmSerialization::WriteWideString(const char16_t* text) {
  if (text == nullptr) {
    WriteBitField(0, 1, kPresenceTag);
    return;
  }
  WriteBitField(1, 1, kPresenceTag);
  const std::u16string_view units(text, qmos::U16Len(text));
  if (GetVersion() >= kUtf8StringVersion) {
    // An unpaired surrogate is written as U+FFFD rather than dropping the
    // whole text.
    const std::string utf8 = qmos::Utf16ToUtf8(units);
    WriteUnsignedInteger(static_cast<uint32_t>(utf8.size()));
    for (char c : utf8) WriteCharacter(c);
    return;
  }
  WriteUnsignedIntegerWithBitCount(static_cast<uint32_t>(2 * units.size()), 8);
  for (char16_t u : units) {
    WriteUnsignedIntegerWithBitCount(u & 0xFFu, 8);
    WriteUnsignedIntegerWithBitCount(u >> 8, 8);
  }
}

void QmSerialization::AddFontName(const QmString& name) {
  if (FindFontName(name) < 0) m_oFontNames.push_back(name);
}

int32_t QmSerialization::FindFontName(const QmString& name) const {
  for (std::size_t i = 0; i < m_oFontNames.size(); ++i) {
    if (m_oFontNames[i].Compare(name.GetText()) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}
