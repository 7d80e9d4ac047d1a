/*
 * Finds and removes entries of an object's additional-data array by linear search, with
 * FindAdditionalDataByKind built on the index search.
 */
#include "core/QmAdditionalDataLookup.h"

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

uint32_t FindAdditionalDataIndexByKind(const QmgObjectWithAdditionalData* object, uint32_t kind) {
  if (object == nullptr) return kQmgNotFound;
  const QmgArrayOfAdditionalData* data = object->GetAdditionalDataConst();
  if (data == nullptr) return kQmgNotFound;
  for (uint32_t i = 0; i < data->GetCount(); ++i) {
    const QmgAdditionalData* entry = data->GetAt(i);
    // Only entries up to the first match are checked, so a null entry behind it goes unnoticed.
    if (entry == nullptr) ThrowStrongAssertFailed();
    if (entry->GetKind() == kind) return i;
  }
  return kQmgNotFound;
}

QmgAdditionalData* FindAdditionalDataByKind(const QmgObjectWithAdditionalData* object, uint32_t kind) {
  const uint32_t index = FindAdditionalDataIndexByKind(object, kind);
  // A found index implies that the object and its array are non-null, so neither is tested again.
  return index == kQmgNotFound ? nullptr : object->GetAdditionalDataConst()->GetAt(index);
}

// The index goes to RemoveAt unchecked here; callers must not pass the not-found value.
void RemoveAdditionalDataAtAndPrune(QmgObjectWithAdditionalData* object, uint32_t index) {
  if (object == nullptr) return;
  QmgArrayOfAdditionalData* data = object->GetAdditionalData();
  if (data == nullptr) return;
  data->RemoveAt(index);
  if (data->GetCount() == 0) object->SetAdditionalData(nullptr, 0);
}
