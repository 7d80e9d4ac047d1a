#include "serialization/stream/QmNodeName.h"

#include <cstddef>
#include <vector>

#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSmallSerialization.h"

#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"

namespace id = qm::ident;

namespace {

constexpr const char16_t* kUnnamed = u"node";

QmString IdentifierText(const QmPRCEntityReference& reference) {
  const uint32_t key[6] = {reference.m_oFileStructure.m_auiWords[0], reference.m_oFileStructure.m_auiWords[1],
                           reference.m_oFileStructure.m_auiWords[2], reference.m_oFileStructure.m_auiWords[3],
                           reference.m_uiType, reference.m_uiId};
  QmString text;
  return MakeIdentifierKeyText(key, text);
}

bool IsNamed(const QmPRCAllBase* entity) {
  const char16_t* name = entity != nullptr ? entity->GetName() : nullptr;
  return name != nullptr && name[0] != 0;
}

void Append(QmString& out, const QmString& text) { out.ConcatInPlace(text.GetLength(), text.GetText()); }

// The first part: name or "node", ".", the identifier text, repeated for
// an unnamed occurrence without a named second entity.
QmString FirstPart(const QmPRCAllBase& entity, const QmPRCAllBase* second, const QmString& text) {
  QmString out(IsNamed(&entity) ? entity.GetName() : kUnnamed);
  Append(out, QmString(u"."));
  Append(out, text);
  if (entity.IsKindOf(id::TypeOf<id::QmProductOccurrence>()) && !IsNamed(&entity) && !IsNamed(second))
    Append(out, text);
  return out;
}

template <class Data>
Data* Outermost(Data& data) {
  Data* outer = &data;
  for (int guard = 0; outer->GetSubContextOwner() != nullptr && guard < 64; ++guard) outer = outer->GetSubContextOwner();
  return outer;
}

QmSerializationHelper* Last(QmSerializationHelper* data) {
  for (int guard = 0; data->GetNestedWriteData() != nullptr && guard < 64; ++guard) data = data->GetNestedWriteData();
  return data;
}

QmDeserializationHelper* Last(QmDeserializationHelper* data) {
  for (int guard = 0; data->GetNestedReadData() != nullptr && guard < 64; ++guard) data = data->GetNestedReadData();
  return data;
}

bool FindReference(QmDeserializationHelper& data, QmPRCAllBase* entity, QmPRCEntityReference& out) {
  QmDeserializationHelper* holder = data.FindReadDataOfEntity(entity);
  if (holder == nullptr) return false;
  out.m_oFileStructure = holder->GetFileStructureInfo().GetIdentifier();
  out.m_uiType = entity->GetPRCType();
  out.m_uiId = GetPRCUniqueId(entity, holder->GetDefaultUniqueId());
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes the identifier text that starts at index start of text: the
// reference and the number of characters it takes; false when the text
// there is not one.
bool DecodeIdentifier(const QmString& text, int start, QmPRCEntityReference& out, int& length) {
  const int size = text.GetLength();
  std::vector<uint8_t> bytes;
  for (int i = start; i + 1 < size; i += 2) {
    const int high = HexDigit(text.GetAt(i));
    const int low = HexDigit(text.GetAt(i + 1));
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  if (bytes.empty()) return false;
  uint32_t key[6] = {};
  {
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDataInputStream layer(&memory, bytes.size(), false);
    QmgDeserialization reader(&layer, 0, false);
    for (uint32_t& word : key)
      if (!reader.ReadUnsignedInteger(&word)) return false;
  }
  out.m_oFileStructure = QmPRCIdentifier(key[0], key[1], key[2], key[3]);
  out.m_uiType = key[4];
  out.m_uiId = key[5];
  // The text of the key read must be what the name holds there: then it
  // is an identifier and its length is known.
  const QmString expected = IdentifierText(out);
  length = expected.GetLength();
  if (length == 0 || start + length > size) return false;
  for (int i = 0; i < length; ++i)
    if (HexDigit(text.GetAt(start + i)) != HexDigit(expected.GetAt(i))) return false;
  return true;
}

QmPRCAllBase* FindEntity(QmDeserializationHelper& outer, const QmPRCEntityReference& reference) {
  if (QmPRCAllBase* found = outer.FindEntityByReference(reference)) return found;
  QmDeserializationHelper* last = Last(&outer);
  return last != &outer ? last->FindEntityByReference(reference) : nullptr;
}

}  // namespace

int32_t QmNodeName::Build(QmPRCAllBase* entity, QmPRCAllBase* second, QmSerializationHelper& writeData, QmString& out,
                          bool separator) {
  if (entity == nullptr) return -1;
  QmSerializationHelper* outer = Outermost(writeData);
  QmPRCEntityReference reference;
  if (outer->FindWrittenEntityIndex(entity, reference) != 0) return -1;
  QmString name = FirstPart(*entity, second, IdentifierText(reference));
  if (second != nullptr) {
    QmPRCEntityReference other;
    if (Last(outer)->FindWrittenEntityIndex(second, other) != 0) return -1;
    if (separator) Append(name, QmString(u"-"));
    Append(name, IdentifierText(other));
  }
  out = name;
  return 0;
}

int32_t QmNodeName::BuildFromReadData(QmPRCAllBase* entity, QmPRCAllBase* second, QmDeserializationHelper& readData,
                                      QmString& out) {
  if (entity == nullptr) return -1;
  QmDeserializationHelper* outer = Outermost(readData);
  QmPRCEntityReference reference;
  if (!FindReference(*outer, entity, reference)) return -1;
  QmString name = FirstPart(*entity, second, IdentifierText(reference));
  if (second != nullptr) {
    QmPRCEntityReference other;
    if (!FindReference(*Last(outer), second, other) && !FindReference(*outer, second, other)) return -1;
    const QmString text = IdentifierText(other);
    if (text.IsEmpty()) return -1;
    Append(name, text);
  }
  out = name;
  return 0;
}

int32_t QmNodeName::Resolve(QmPRCAllBase*& entity, QmProductOccurrence*& second, QmDeserializationHelper& readData,
                            const QmString& name) {
  entity = nullptr;
  second = nullptr;
  const int dot = name.IsEmpty() ? -1 : name.ReverseFind(u".");
  if (dot < 0) return -1;
  const QmString tail = name.Right(name.GetLength() - dot - 1);
  const int size = tail.GetLength();
  QmDeserializationHelper* outer = Outermost(readData);
  QmPRCEntityReference first;
  int length = 0;
  if (!DecodeIdentifier(tail, 0, first, length)) return -1;
  QmPRCAllBase* found = FindEntity(*outer, first);
  if (found == nullptr) return -1;
  int at = length;
  // The repetition that an unnamed occurrence's name carries.
  if (found->IsKindOf(id::TypeOf<id::QmProductOccurrence>()) && !IsNamed(found) && at + length <= size &&
      tail.Right(size - at).Left(length).CompareNoCase(tail.Left(length).GetText()) == 0)
    at += length;
  const bool separated = at < size && tail.GetAt(at) == u'-';
  if (separated) ++at;
  if (at == size && !separated) {
    entity = found;
    return 0;
  }
  QmPRCEntityReference other;
  int otherLength = 0;
  if (!DecodeIdentifier(tail, at, other, otherLength) || at + otherLength != size) return -1;
  QmPRCAllBase* occurrence = FindEntity(*outer, other);
  if (occurrence == nullptr || !occurrence->IsKindOf(id::TypeOf<id::QmProductOccurrence>())) return -1;
  entity = found;
  second = static_cast<QmProductOccurrence*>(occurrence);
  return 0;
}
