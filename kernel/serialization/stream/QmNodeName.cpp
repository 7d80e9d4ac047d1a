/*
 * Makes a text name for an entity, optionally paired with a second one, and finds the entities
 * again from that text. A name is the entity's own name or "node", a dot, and the identifier text
 * of one or both entities. Build takes the identifiers from write data and BuildFromReadData from
 * read data, while Resolve decodes them and ignores what precedes the dot. Lookups start at the
 * outermost data and may go on to the innermost nested one, so the same text results from
 * whichever level the caller passes.
 */
#include "serialization/stream/QmNodeName.h"


#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/markup/QmEntityUniqueId.h"

namespace id = qm::ident;

namespace {

constexpr const char16_t* kUnnamed = u"node";

QmString IdentifierText(const QmPRCEntityReference& reference) { return EntityUniqueIdText(reference); }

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
  // With identifier text X, an unnamed occurrence gives "node.XX", but "node.X" when the second
  // entity is named; a null second counts as unnamed. Resolve has to skip this repetition.
  if (entity.IsKindOf(id::TypeOf<id::QmProductOccurrence>()) && !IsNamed(&entity) && !IsNamed(second))
    Append(out, text);
  return out;
}

template <class Data>
Data* Outermost(Data& data) {
  Data* outer = &data;
  // The limit of 64 steps ends the walk even if the owner links form a cycle; the data reached by
  // then is returned.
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
  // The default id comes from the read data that holds the entity, which need not be the one the
  // search started from.
  out.m_uiId = GetPRCUniqueId(entity, holder->GetDefaultUniqueId());
  return true;
}

// The id that starts at index start of text: the reference and the
// number of characters it takes; false when the text there is not one.
bool DecodeIdentifier(const QmString& text, int start, QmPRCEntityReference& out, int& length) {
  const uint32_t used = DecodeEntityUniqueIdAt(text, start, out);
  if (used == kQmUniqueIdFailed) return false;
  length = static_cast<int>(used);
  return true;
}

QmPRCAllBase* FindEntity(QmDeserializationHelper& outer, const QmPRCEntityReference& reference) {
  if (QmPRCAllBase* found = outer.FindEntityByReference(reference)) return found;
  QmDeserializationHelper* last = Last(&outer);
  // Without nested data Last returns outer itself, and the same failed lookup is not repeated.
  return last != &outer ? last->FindEntityByReference(reference) : nullptr;
}

}  // namespace

int32_t QmNodeName::Build(QmPRCAllBase* entity, QmPRCAllBase* second, QmSerializationHelper& writeData, QmString& out,
                          bool separator) {
  if (entity == nullptr) return -1;
  QmSerializationHelper* outer = Outermost(writeData);
  QmPRCEntityReference reference;
  // The first entity is looked up in the outermost data and the second in the innermost, so each
  // must have been written there for a name to be made.
  if (outer->FindWrittenEntityIndex(entity, reference) != 0) return -1;
  QmString name = FirstPart(*entity, second, IdentifierText(reference));
  if (second != nullptr) {
    QmPRCEntityReference other;
    if (Last(outer)->FindWrittenEntityIndex(second, other) != 0) return -1;
    if (separator) Append(name, QmString(u"-"));
    Append(name, IdentifierText(other));
  }
  // Assigned only once every part is known, so a failed call leaves the caller's string unchanged.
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
    // Tries the innermost data first and falls back to the outermost.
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
  // Both results are cleared first and set only on success, so after -1 they are null.
  entity = nullptr;
  second = nullptr;
  // The last dot is used because the entity's own name may contain dots, as in "part.v2.X".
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
  // A name that ends in "-" is not taken as a single entity; it goes on to the second decode.
  if (at == size && !separated) {
    entity = found;
    return 0;
  }
  QmPRCEntityReference other;
  int otherLength = 0;
  // The second identifier must use up the rest of the text, so trailing characters make the name
  // invalid.
  if (!DecodeIdentifier(tail, at, other, otherLength) || at + otherLength != size) return -1;
  QmPRCAllBase* occurrence = FindEntity(*outer, other);
  if (occurrence == nullptr || !occurrence->IsKindOf(id::TypeOf<id::QmProductOccurrence>())) return -1;
  entity = found;
  // The kind test above is what permits this static_cast.
  second = static_cast<QmProductOccurrence*>(occurrence);
  return 0;
}
