#include "base/QmStringWithFont.h"

#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

const char16_t kRtfFontName[] = u"TTF_RTF_CODE";

}  // namespace

QmStringWithFont::~QmStringWithFont() = default;

QmStringWithFont& QmStringWithFont::operator=(const QmStringWithFont& other) {
  QmString::operator=(other);
  m_oFontName = other.m_oFontName;
  return *this;
}

void QmStringWithFont::SetFontName(const QmString& fontName) { m_oFontName = fontName; }

bool QmStringWithFont::IsRtf() const { return m_oFontName.Compare(kRtfFontName) == 0; }

void QmStringWithFont::RegisterFont(QmSerialization& writer) const {
  if (!m_oFontName.IsEmpty()) writer.AddFontName(m_oFontName);
}

int QmStringWithFont::Serialize(QmSerialization& writer) const {
  writer.WriteQmString(*this);
  const bool noFont = m_oFontName.IsEmpty();
  writer.WriteBoolean(noFont ? 1 : 0);
  if (!noFont) {
    const int32_t index = writer.FindFontName(m_oFontName);
    writer.WriteInteger(index);
    if (index == -1) writer.WriteQmString(m_oFontName);
  }
  return writer.HasError() ? 0 : 1;
}

int QmStringWithFont::Deserialize(QmDeserialization& reader) {
  QmString text;
  QmString fontName;
  bool noFont = true;
  if (reader.ReadWideString(text) == 0 || !reader.ReadBoolean(&noFont)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  QmString::operator=(text);
  m_oFontName = QmString();
  if (!noFont) {
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      return 0;
    }
    if (index == -1) {
      if (reader.ReadWideString(fontName) == 0) {
        reader.SetErrorOnce(kQmgStreamCorrupt);
        return 0;
      }
    } else {
      fontName = reader.GetFontName(index);
    }
    m_oFontName = fontName;
  }
  return 1;
}
