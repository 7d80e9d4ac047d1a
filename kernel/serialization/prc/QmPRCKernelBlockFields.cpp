#include "serialization/prc/QmPRCKernelBlockFields.h"

#include "feature/QmFeatureBasedEntity.h"
#include "graphic/QmCamera.h"
#include "product/QmPlacementInformation.h"
#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmPRCKernelFieldVersions.h"
#include "serialization/prc/QmPRCProductData.h"
#include "serialization/stream/QmSerialization.h"

namespace {

template <class T>
bool HoldsAny(const QmCountedPtrArray<T>& list) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) != nullptr) return true;
  return false;
}

}  // namespace

bool QmPRCKernelBlockFields::Holds(const QmProductOccurrence& occurrence, const QmSerialization& writer) {
  if (QmSerialization::KeepsUserData(kQmPRCUserDataKind, &occurrence)) return false;
  if (occurrence.GetDraftingStandard() != nullptr || HoldsAny(occurrence.m_aLayers)) return true;
  const uint32_t kv = writer.GetKernelVersion();
  if (kv >= qm::prc::kCamerasVersion && HoldsAny(occurrence.m_aCameras)) return true;
  if (kv >= qm::prc::kMechanismsVersion && HoldsAny(occurrence.GetAssemblyPlacements())) return true;
  if (kv >= qm::prc::kFeatureEntitiesVersion && HoldsAny(occurrence.GetFeatureBasedEntities())) return true;
  return !QmPRCProductData::GivesBack(occurrence, writer, false);
}
