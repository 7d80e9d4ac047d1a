/*
 * Converts the hexadecimal id texts in names to entity references and back. Decoding runs through
 * DecodeEntityUniqueIdAt, which packs digit pairs into bytes, reads six unsigned integers from
 * them and encodes the result again to learn how many characters the id took.
 * ParseEntityUniqueIdSuffix and SetUniqueIdSuffixWord both cut the name at its last dot, but the
 * first expects a character between two ids and the second expects none. The word order in
 * EntityUniqueIdText and in the decoder must stay the same, since that check compares the two.
 */
#include "serialization/markup/QmEntityUniqueId.h"

#include <cstddef>

#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/stream/QmSmallSerialization.h"

namespace {

// Gives the digit's value, 0 to 15, or -1 for any other character; u'b' gives 11.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool HexPair(const QmString& text, int at) { return HexDigit(text.GetAt(at)) >= 0 && HexDigit(text.GetAt(at + 1)) >= 0; }

QmString Tail(const QmString& text, int from) { return text.Right(text.GetLength() - from); }

}  // namespace

QmString EntityUniqueIdText(const QmPRCEntityReference& reference) {
  const uint32_t key[6] = {reference.m_oFileStructure.m_auiWords[0], reference.m_oFileStructure.m_auiWords[1],
                           reference.m_oFileStructure.m_auiWords[2], reference.m_oFileStructure.m_auiWords[3],
                           reference.m_uiType, reference.m_uiId};
  QmString text;
  return MakeIdentifierKeyText(key, text);
}

uint32_t DecodeEntityUniqueIdAt(const QmString& text, int start, QmPRCEntityReference& out) {
  const int size = text.GetLength();
  if (start < 0 || start >= size) return kQmUniqueIdFailed;
  std::vector<uint8_t> bytes;
  // Stops at the first bad pair and ignores a single last character: "0A1F-0" yields the two bytes
  // 0x0A and 0x1F.
  for (int i = start; i + 1 < size && HexPair(text, i); i += 2)
    bytes.push_back(static_cast<uint8_t>(HexDigit(text.GetAt(i)) * 16 + HexDigit(text.GetAt(i + 1))));
  if (bytes.empty()) return kQmUniqueIdFailed;
  {
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDataInputStream layer(&memory, bytes.size(), false);
    QmgDeserialization reader(&layer, 0, false);
    uint32_t* const words[6] = {&out.m_oFileStructure.m_auiWords[0], &out.m_oFileStructure.m_auiWords[1],
                                &out.m_oFileStructure.m_auiWords[2], &out.m_oFileStructure.m_auiWords[3],
                                &out.m_uiType, &out.m_uiId};
    for (uint32_t* word : words) {
      uint32_t value = 0;
      if (!reader.ReadUnsignedInteger(&value)) return kQmUniqueIdFailed;
      *word = value;
    }
  }
  // The words read are an id when the text holds their own text there;
  // its length is what the id uses.
  const QmString own = EntityUniqueIdText(out);
  const int length = own.GetLength();
  if (length == 0 || start + length > size) return kQmUniqueIdFailed;
  // Digit values are compared, not characters, so "1f" matches "1F". The length test above keeps
  // start + i inside the text.
  for (int i = 0; i < length; ++i)
    if (HexDigit(text.GetAt(start + i)) != HexDigit(own.GetAt(i))) return kQmUniqueIdFailed;
  return static_cast<uint32_t>(length);
}

uint32_t DecodeEntityUniqueId(QmPRCEntityReference& out, const QmString& text) {
  const int size = text.GetLength();
  if (text.IsNull() || size == 0 || size % 2 != 0) return kQmUniqueIdFailed;
  for (int i = 0; i < size; i += 2)
    if (!HexPair(text, i)) return kQmUniqueIdFailed;
  return DecodeEntityUniqueIdAt(text, 0, out);
}

bool ParseEntityUniqueIdSuffix(const QmString& name, std::vector<QmPRCEntityReference>& out, QmString* baseName) {
  if (name.IsNull() || name.IsEmpty()) return false;
  const int dot = name.ReverseFind(u".");
  if (dot < 0) return false;
  const QmString tail = Tail(name, dot + 1);
  QmPRCEntityReference first;
  const uint32_t used = DecodeEntityUniqueIdAt(tail, 0, first);
  if (used == kQmUniqueIdFailed) return false;
  out.push_back(first);
  // The extra 1 is the separator: a tail of 25 characters whose first id uses 12 leaves 12, while
  // a tail that ends with the first id gives -1 and no second id is tried.
  const int rest = tail.GetLength() - static_cast<int>(used) - 1;
  if (rest > 0) {
    QmPRCEntityReference second;
    const QmString text = Tail(tail, static_cast<int>(used) + 1);
    // A failed decode answers 0xFFFFFFFF, which no positive rest equals, so one comparison covers
    // both failure and leftover characters.
    if (DecodeEntityUniqueId(second, text) == static_cast<uint32_t>(rest)) out.push_back(second);
  }
  if (baseName != nullptr) *baseName = name.Left(dot);
  return true;
}

bool SetUniqueIdSuffixWord(QmString& name, uint32_t value) {
  if (name.IsNull() || name.IsEmpty()) return false;
  const int dot = name.ReverseFind(u".");
  if (dot < 0) return false;
  const QmString tail = Tail(name, dot + 1);
  QmPRCEntityReference first;
  // This decode demands hexadecimal pairs to the very end, so a tail with a separator is refused
  // here.
  const uint32_t used = DecodeEntityUniqueId(first, tail);
  if (used == kQmUniqueIdFailed) return false;
  first.m_oFileStructure.m_auiWords[3] = value;
  // The new text is built apart and assigned last, so a late failure cannot leave a half-written
  // name. Each id is encoded anew because another word value can change its length.
  QmString rewritten = name.Left(dot + 1);
  const QmString firstText = EntityUniqueIdText(first);
  rewritten.ConcatInPlace(firstText.GetLength(), firstText.GetText());
  const int rest = tail.GetLength() - static_cast<int>(used);
  if (rest > 0) {
    QmPRCEntityReference second;
    if (DecodeEntityUniqueId(second, Tail(tail, static_cast<int>(used))) != static_cast<uint32_t>(rest)) return false;
    second.m_oFileStructure.m_auiWords[3] = value;
    const QmString secondText = EntityUniqueIdText(second);
    rewritten.ConcatInPlace(secondText.GetLength(), secondText.GetText());
  }
  name = rewritten;
  return true;
}
