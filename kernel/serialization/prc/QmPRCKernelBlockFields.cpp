#include "serialization/prc/QmPRCKernelBlockFields.h"

#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmPRCProductData.h"
#include "serialization/stream/QmSerialization.h"

bool QmPRCKernelBlockFields::Holds(const QmProductOccurrence& occurrence, const QmSerialization& writer) {
  if (QmSerialization::KeepsUserData(kQmPRCUserDataKind, &occurrence)) return false;
  if (occurrence.GetDraftingStandard() != nullptr) return true;
  for (uint32_t i = 0; i < occurrence.m_aLayers.GetCount(); ++i)
    if (occurrence.m_aLayers.GetAt(i) != nullptr) return true;
  return !QmPRCProductData::GivesBack(occurrence, writer, false);
}
