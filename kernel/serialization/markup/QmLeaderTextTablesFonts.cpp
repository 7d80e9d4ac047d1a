// The font table of the leader and text tables: registration and lookup of
// the fonts of markup tessellations and of the names of texts with a font,
// and the table's PRC form.
#include <string>

#include "serialization/stream/QmDeserialization.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/fonttable";

QmString FamilyOf(const QmFontKey& key) { return QmString(key.GetFontFamilyName().c_str()); }

// UTF-16 unit order of two names (a null text is the empty one).
int CompareNames(const QmString& a, const QmString& b) {
  const char16_t* x = a.GetText() != nullptr ? a.GetText() : u"";
  const char16_t* y = b.GetText() != nullptr ? b.GetText() : u"";
  const std::u16string_view l(x), r(y);
  return l < r ? -1 : l == r ? 0 : 1;
}

}  // namespace

void QmLeaderTextTables::RegisterFont(const QmFontKey& key, bool nameOnly) {
  const QmString family = FamilyOf(key);
  if (nameOnly) {
    AddFontName(family);
    return;
  }
  for (size_t i = 0; i < m_aFontFamilies.size(); ++i) {
    const int order = CompareNames(m_aFontFamilies[i].m_sName, family);
    if (order == 0) {
      m_aFontFamilies[i].AddKey(key);
      return;
    }
    if (order > 0) {
      m_aFontFamilies.insert(m_aFontFamilies.begin() + static_cast<std::ptrdiff_t>(i),
                             QmFontFamily(family, key.GetCharSet(), key));
      return;
    }
  }
  m_aFontFamilies.emplace_back(family, key.GetCharSet(), key);
}

void QmLeaderTextTables::AddFontName(const QmString& name) {
  // Kept in order, so that the search below, which stops at the first name
  // sorting after the one searched, finds every name.
  for (size_t i = 0; i < m_aFontNames.size(); ++i) {
    const int order = CompareNames(m_aFontNames[i], name);
    if (order == 0) return;
    if (order > 0) {
      m_aFontNames.insert(m_aFontNames.begin() + static_cast<std::ptrdiff_t>(i), name);
      return;
    }
  }
  m_aFontNames.push_back(name);
}

int32_t QmLeaderTextTables::FindFontName(const QmString& name) const {
  for (size_t i = 0; i < m_aFontNames.size(); ++i) {
    const int order = CompareNames(m_aFontNames[i], name);
    if (order == 0) return static_cast<int32_t>(i);
    if (order > 0) return -1;
  }
  return -1;
}

int32_t QmLeaderTextTables::GetFontIndex(const QmFontKey& key, bool nameOnly) const {
  const QmString family = FamilyOf(key);
  if (nameOnly) return FindFontName(family);
  int32_t before = 0;
  for (const QmFontFamily& f : m_aFontFamilies) {
    if (CompareNames(f.m_sName, family) == 0) {
      const int32_t position = f.FindKey(key);
      return position < 0 ? -1 : before + position;
    }
    before += static_cast<int32_t>(f.GetKeyCount());
  }
  return -1;
}

QmFontKey QmLeaderTextTables::GetFontKey(uint32_t index) const {
  for (const QmFontFamily& f : m_aFontFamilies) {
    if (index < f.GetKeyCount()) return f.GetKey(index);
    index -= f.GetKeyCount();
  }
  return QmFontKey();
}

QmString QmLeaderTextTables::GetFontName(uint32_t index) const {
  return index < m_aFontNames.size() ? m_aFontNames[index] : QmString(u"");
}

uint32_t QmLeaderTextTables::WriteFontTable(QmSerialization& writer) const {
  writer.WriteQmString(m_sFontTableName);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aFontFamilies.size()));
  for (const QmFontFamily& f : m_aFontFamilies) f.WritePRC(writer);
  return 1;
}

int QmLeaderTextTables::ReadFontTable(QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadWideString(m_sFontTableName) || !reader.ReadUnsignedInteger(&count))
    return QmStreamFailure(reader, kSource, __LINE__);
  m_aFontFamilies.clear();
  // One family at a time: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    QmFontFamily family;
    if (!family.ReadPRC(reader)) return 0;
    m_aFontFamilies.push_back(family);
  }
  return 1;
}
