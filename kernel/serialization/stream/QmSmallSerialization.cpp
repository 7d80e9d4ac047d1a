/*
 * Builds two short texts: the hexadecimal form of a key's bit-stream bytes, and a name joined with
 * the extension of a path.
 */
#include "serialization/stream/QmSmallSerialization.h"

#include <vector>

#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"

QmSmallSerialization::~QmSmallSerialization() = default;

QmString& MakeIdentifierKeyText(const uint32_t key[6], QmString& out) {
  std::vector<uint8_t> bytes;
  {
    // This scope ends the writer, the layer and the memory stream, in that order, before the bytes
    // are used.
    QmgMemoryOutputStream memory(bytes);
    QmgDataOutputStream layer(&memory, 50, false);
    QmSmallSerialization writer;
    writer.SetStream(&layer);
    for (int i = 0; i < 6; ++i) writer.WriteUnsignedInteger(key[i]);
    writer.Flush();
  }
  static const char16_t kDigits[] = u"0123456789abcdef";
  // The extra element is the terminating zero, needed because QmString receives only a pointer.
  std::vector<char16_t> text(bytes.size() * 2 + 1, u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out = QmString(text.data());
  return out;
}

QmString& AppendNameExtension(QmString& out, const QmString& name, const QmString& path) {
  // Name "part" and path "a/b.prc" have the dot at 3, so the last 7 - 3 - 1 = 3 characters are
  // taken and the result is "partprc".
  const int dot = path.IsEmpty() ? -1 : path.ReverseFind(u".");
  if (name.IsEmpty() || dot < 0) {
    out = QmString(u"");
    return out;
  }
  QmString result(name.GetText());
  const QmString extension = path.Right(path.GetLength() - dot - 1);
  result.ConcatInPlace(extension.GetLength(), extension.GetText());
  out = result;
  return out;
}
