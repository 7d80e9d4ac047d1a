/*
 * Prints modeller attributes to a standard stream as labelled lines, and turns time values into
 * calendar text. The attribute operator writes its own title and then streams each value through
 * the value operator, so a value looks the same alone or inside an attribute. Titles pass through
 * WriteText for conversion to UTF-8, while string values are streamed as they are stored.
 */
#include "core/QmModellerAttributeText.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "base/Utf8Codec.h"
#include "core/QmModellerAttribute.h"
#include "core/QmSingleModellerAttribute.h"
#include "qmos/TimeText.h"

namespace {

void WriteText(std::ostream& out, const QmString& text) {
  if (text.IsEmpty()) return;
  char* utf8 = Utf16EncodeToUtf8(text.GetText());
  if (utf8 == nullptr) return;
  out << utf8;
  // The encoder hands over a buffer that must go back through free, not delete.
  std::free(utf8);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const QmSingleModellerAttribute& value) {
  QmString title;
  value.GetTitle(title);
  if (!title.IsEmpty()) {
    out << "Title: ";
    WriteText(out, title);
    out << '\n';
  }
  out << "Value: ";
  switch (value.GetValueType()) {
    case kQmAttributeNull:
      out << "null";
      break;
    case kQmAttributeInteger:
      out << "(int)" << value.GetInteger();
      break;
    case kQmAttributeReal:
      out << "(real)" << value.GetReal();
      break;
    case kQmAttributeTime:
      out << "(time)" << value.GetTime();
      break;
    case kQmAttributeString:
      out << "(string)";
      // Streaming a null character pointer is undefined, so a null string prints just the
      // "(string)" tag.
      if (value.GetString() != nullptr) out << value.GetString();
      break;
    default:
      break;
  }
  out << '\n';
  return out;
}

std::ostream& operator<<(std::ostream& out, const QmModellerAttribute& attribute) {
  QmString title;
  attribute.GetTitle(title);
  out << "ModellerAttribute Title: ";
  WriteText(out, title);
  out << '\n';
  for (uint32_t i = 0; i < attribute.GetValueCount(); ++i) out << attribute.GetValue(i);
  out << '\n';
  return out;
}

bool GetTimeText(const QmSingleModellerAttribute& value, QmString& out) {
  // Cleared first, so both false returns leave the empty text instead of the caller's old content.
  out = QmString(u"");
  if (value.GetValueType() != kQmAttributeTime) return false;
  std::string text;
  if (!qmos::UtcTimeText(static_cast<int64_t>(value.GetTime()), text)) return false;
  Utf8ToQmString(text.c_str(), out);
  return true;
}
