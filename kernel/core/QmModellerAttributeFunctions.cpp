/*
 * Finds, adds, removes and merges attributes kept in one array entry of an entity's additional
 * data. Adding goes through a shared helper that creates the additional data and the array on
 * demand, and removing drops the entry again once the array is empty. The finders return pointers
 * to attributes inside the array, so a pointer should not be kept across a call that adds or
 * removes attributes.
 */
#include "core/QmModellerAttributeFunctions.h"

#include <cstdlib>

#include "core/QmAdditionalDataLookup.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmPRCAllBase.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

namespace {

constexpr uint32_t kModellerAttributesKind = qm::ident::TypeOf<qm::ident::QmArrayOfModellerAttributes>();

// Compares the text GetTitle gives, case included, and returns the first match.
QmModellerAttribute* FindByDisplayedTitle(QmArrayOfModellerAttributes* attributes, const QmString& title) {
  if (attributes == nullptr) return nullptr;
  QmString shown;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    attributes->GetAt(i).GetTitle(shown);
    if (WideTextEqual(shown.GetText(), title.GetText())) return &attributes->GetAt(i);
  }
  return nullptr;
}

// The entity's QmArrayOfModellerAttributes of kind 11000, created (with
// the additional-data array) when missing.
QmArrayOfModellerAttributes* GetOrCreateModellerAttributes(QmgObjectWithAdditionalData* entity) {
  if (entity->GetAdditionalData() == nullptr) entity->SetAdditionalData(new QmgArrayOfAdditionalData, 0);
  QmgArrayOfAdditionalData* data = entity->GetAdditionalData();
  if (data == nullptr) return nullptr;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    QmgAdditionalData* entry = data->GetAt(i);
    if (entry == nullptr) ThrowStrongAssertFailed();
    // The type is tested as well as the kind because the cast relies on it; an entry of this kind
    // but another type is passed over.
    if (entry->GetKind() == kQmKindModellerAttributes && entry->IsKindOf(kModellerAttributesKind))
      return static_cast<QmArrayOfModellerAttributes*>(entry);
  }
  // The holder keeps the new array alive while it is being added and releases it if that fails.
  // After a success the entity's data is what keeps the returned pointer valid.
  QmgCountedPtr<QmArrayOfModellerAttributes> created(new QmArrayOfModellerAttributes);
  if (!created || !data->Add(created.Get())) return nullptr;
  return created.Get();
}

uint32_t AddAttribute(QmgObjectWithAdditionalData* entity, const QmModellerAttribute& attribute, bool unique) {
  if (entity == nullptr) return 200;
  QmArrayOfModellerAttributes* attributes = GetOrCreateModellerAttributes(entity);
  if (attributes == nullptr) return 200;
  // An equal attribute already present also answers 0, so the caller cannot tell from the status
  // whether one was added.
  if (unique) {
    for (uint32_t i = 0; i < attributes->GetCount(); ++i)
      if (attributes->GetAt(i) == attribute) return 0;
  }
  attributes->Append(attribute);
  return 0;
}

}  // namespace

// Unlike the ByTitle lookups, this one ignores case and compares the text from GetTitleString, so
// the two can give different answers for the same title.
QmModellerAttribute* FindModellerAttribute(const QmPRCAllBase* entity, const char16_t* title) {
  if (entity == nullptr) return nullptr;
  QmArrayOfModellerAttributes* attributes = entity->GetAttributes();
  if (attributes == nullptr) return nullptr;
  QmString stored;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    attributes->GetAt(i).GetTitleString(stored);
    if (stored.CompareNoCase(title) == 0) return &attributes->GetAt(i);
  }
  return nullptr;
}

QmModellerAttribute* FindModellerAttributeByTitle(const QmPRCAllBase* entity, const QmString& title) {
  return entity ? FindByDisplayedTitle(entity->FindAttributes(), title) : nullptr;
}

QmModellerAttribute* FindModellerAttributeByTitle(QmPRCAllBase* entity, const QmString& title) {
  return entity ? FindByDisplayedTitle(entity->GetAttributes(), title) : nullptr;
}

uint32_t AddModellerAttribute(QmgObjectWithAdditionalData* entity, const QmModellerAttribute& attribute) {
  return AddAttribute(entity, attribute, true);
}

uint32_t AppendModellerAttribute(QmgObjectWithAdditionalData* entity, const QmModellerAttribute& attribute) {
  return AddAttribute(entity, attribute, false);
}

bool RemoveModellerAttributeAt(QmArrayOfModellerAttributes& attributes, uint32_t index) {
  return attributes.m_aAttributes.RemoveAt(index);
}

// A result of 0 means that the attribute array was found, not that something was removed: an array
// without an equal attribute gives 0 too.
uint32_t RemoveModellerAttribute(QmgObjectWithAdditionalData* entity, const QmModellerAttribute& attribute) {
  if (entity == nullptr || entity->GetAdditionalDataConst() == nullptr) return kQmgNotFound;
  QmgArrayOfAdditionalData* data = entity->GetAdditionalData();
  const uint32_t index = data->FindIndex(kQmKindModellerAttributes);
  if (index == kQmgNotFound) return kQmgNotFound;
  QmgAdditionalData* entry = data->GetAt(index);
  // FindIndex was asked for the kind only, so the type is checked before the cast.
  if (!entry->IsKindOf(kModellerAttributesKind)) return kQmgNotFound;
  auto* attributes = static_cast<QmArrayOfModellerAttributes*>(entry);
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    if (attributes->GetAt(i) == attribute) {
      RemoveModellerAttributeAt(*attributes, i);
      // One call removes one attribute; equal copies added by AppendModellerAttribute stay.
      break;
    }
  }
  // The index is still valid, since only the attribute array has changed and not the data that
  // holds it.
  if (attributes->GetCount() == 0) RemoveAdditionalDataAtAndPrune(entity, index);
  return 0;
}

// Example: the target holds A=1, B=2 and the source B=3, C=4. By title the target becomes A=1,
// B=3, C=4; otherwise it becomes A=1, B=2, B=3, C=4. By title, attributes appended earlier in the
// run are searched too, so of two source attributes with the same title the later one wins.
void MergeModellerAttributes(const QmArrayOfModellerAttributes& source, QmArrayOfModellerAttributes& target,
                             bool byTitle) {
  // Without the copy each append would also lengthen the source, and the loop over it would not
  // reach its end.
  if (&source == &target) {
    // Merging an array into itself: work from a copy of the source.
    const QmArrayOfModellerAttributes copy(source);
    MergeModellerAttributes(copy, target, byTitle);
    return;
  }
  QmString wanted;
  QmString shown;
  for (uint32_t s = 0; s < source.GetCount(); ++s) {
    const QmModellerAttribute& attribute = source.GetAt(s);
    if (byTitle) {
      attribute.GetTitle(wanted);
      bool replaced = false;
      for (uint32_t t = 0; t < target.GetCount() && !replaced; ++t) {
        target.GetAt(t).GetTitle(shown);
        if (WideTextEqual(shown.GetText(), wanted.GetText())) {
          // Replaces the whole attribute, values included; the values of the two are not combined.
          target.GetAt(t) = attribute;
          replaced = true;
        }
      }
      if (replaced) continue;
    }
    target.Append(attribute);
  }
}

uint32_t AddPersistentIdData(QmgObjectWithAdditionalData* entity, const char* bytes, uint32_t count) {
  if (entity == nullptr) return 200;
  QmgCountedPtr<QmgAdditionalDataBaseTypes> entry(new QmgAdditionalDataBaseTypes(kQmKindPersistentId, 1, 1));
  if (!entry) return 200;
  for (uint32_t i = 0; i < count; ++i)
    if (entry->m_acCharacters.Append(bytes[i]) == 0xFFFFFFFFu) return 200;
  // The entry is attached only after all bytes are in, so a failed append leaves the entity as it
  // was.
  return entity->AddAdditionalData(entry.Get());
}

uint32_t SetPersistentId(QmgObjectWithAdditionalData* entity, const QmString& identifier) {
  if (entity == nullptr) return 200;
  if (identifier.IsEmpty()) return 20;
  char* utf8 = identifier.GetUtf8Copy();
  if (utf8 == nullptr) return 20;
  // Counts UTF-8 bytes, not characters, and leaves the closing zero out: a text of one accented
  // letter such as é has length 2.
  uint32_t length = 0;
  while (utf8[length] != 0) ++length;
  const uint32_t status = AddPersistentIdData(entity, utf8, length);
  // The entry has taken its own copy of each byte, so the buffer can be freed whatever the status.
  std::free(utf8);
  return status;
}
