/*
 * Keeps the font keys of one family in a vector and moves them to and from a stream. AddKey and
 * FindKey both walk the vector and rely on ascending CompareFontKeys order, whereas InsertKey,
 * SetKeyCount and ReadPRC place keys without comparing them. Reading does not restore stored fonts
 * directly: it looks each key up again by family name, size and attributes, so the result depends
 * on the fonts the font library finds.
 */
#include "serialization/graphics/QmFontFamily.h"

#include "qmfontmgr/QmFontMgr.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/fonttable";
// Character sets read from a stream: small set numbers are kept, any other
// value is the unset set.
constexpr uint32_t kLargestCharSet = 32;

}  // namespace

QmFontFamily::QmFontFamily(const QmString& name, uint32_t charSet, const QmFontKey& key)
    : m_sName(name), m_uiCharSet(charSet), m_aKeys{key} {}

// Goes in before the first key that sorts after it: with keys ordered 1, 3, 5, adding 4 stops at 5
// and inserts at index 2.
void QmFontFamily::AddKey(const QmFontKey& key) {
  for (size_t i = 0; i < m_aKeys.size(); ++i) {
    const int order = CompareFontKeys(m_aKeys[i], key);
    if (order == 0) return;
    if (order > 0) {
      m_aKeys.insert(m_aKeys.begin() + static_cast<std::ptrdiff_t>(i), key);
      return;
    }
  }
  m_aKeys.push_back(key);
}

int32_t QmFontFamily::FindKey(const QmFontKey& key) const {
  for (size_t i = 0; i < m_aKeys.size(); ++i) {
    const int order = CompareFontKeys(m_aKeys[i], key);
    if (order == 0) return static_cast<int32_t>(i);
    if (order > 0) return -1;
  }
  return -1;
}

// The caller has to choose a position that keeps the order, or FindKey may stop too early and miss
// a key.
void QmFontFamily::InsertKey(uint32_t position, const QmFontKey& key) {
  if (position >= m_aKeys.size())
    m_aKeys.push_back(key);
  else
    m_aKeys.insert(m_aKeys.begin() + position, key);
}

void QmFontFamily::SetKeyCount(uint32_t count) { m_aKeys.resize(count); }

uint32_t QmFontFamily::WritePRC(QmSerialization& writer) const {
  writer.WriteQmString(m_sName);
  writer.WriteUnsignedInteger(m_uiCharSet);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aKeys.size()));
  for (const QmFontKey& key : m_aKeys) {
    // Size 12 is written as 13, leaving 0 for a key with a negative font index.
    writer.WriteUnsignedInteger(key.GetFontIndex() >= 0 ? key.GetFontSize() + 1 : 0);
    writer.WriteCharacter(static_cast<char>(key.GetAttributes() & 0xFFu));
  }
  return 1;
}

int QmFontFamily::ReadPRC(QmDeserialization& reader) {
  uint32_t charSet = 0, count = 0;
  if (!reader.ReadWideString(m_sName) || !reader.ReadUnsignedInteger(&charSet) || !reader.ReadUnsignedInteger(&count))
    return QmStreamFailure(reader, kSource, __LINE__);
  m_uiCharSet = charSet < kLargestCharSet ? charSet : kFontCharSetUnset;
  // One key at a time: a count beyond the stream ends with the stream.
  m_aKeys.clear();
  // GetText() may return null, from which a std::u16string must not be built.
  const std::u16string family = m_sName.GetText() != nullptr ? std::u16string(m_sName.GetText()) : std::u16string();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    char attributes = 0;
    if (!reader.ReadUnsignedInteger(&size) || !reader.ReadCharacter(&attributes))
      return QmStreamFailure(reader, kSource, __LINE__);
    QmFontKey key;
    if (size != 0) {
      QmFontKey found;
      // Going through uint8_t avoids sign extension where char is signed: 0x80 becomes 128, not
      // 0xFFFFFF80.
      const uint32_t attributeByte = static_cast<uint8_t>(attributes);
      if (FontLibFindFontKey(family.c_str(), static_cast<uint16_t>(size - 1), attributeByte, found, m_uiCharSet)) {
        if (found.GetFontFamilyName() != family) found.AddAttributes(kFontAttributeSubstituted);
        // The font is made ready by drawing one letter with it.
        FontLibCreateTextByVector(found, u"a", nullptr);
        key = found;
      }
    }
    // An empty key is stored as well, so each key keeps the position it has in the stream.
    m_aKeys.push_back(key);
  }
  return 1;
}
