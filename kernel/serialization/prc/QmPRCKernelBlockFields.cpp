#include "serialization/prc/QmPRCKernelBlockFields.h"

#include "feature/QmFeatureBasedEntity.h"
#include "graphic/QmCamera.h"
#include "product/QmPartDefinition.h"
#include "product/QmPlacementInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "serialization/prc/QmPRCKernelFieldVersions.h"
#include "serialization/prc/QmPRCProductData.h"
#include "readers/QmReadParameters.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/tessellation/QmProductTessellationRecord.h"
#include "tessellation/QmProductTessellation.h"

namespace {

template <class T>
bool HoldsAny(const QmCountedPtrArray<T>& list) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) != nullptr) return true;
  return false;
}

// The settings a default read gives a part's product tessellation, as far
// as the kernel's block carries them. The chord height, the reference box
// and the face tessellations are left out: the tessellator sets them on
// the job the read makes, so a part read with default parameters holds
// its own.
bool IsReadDefault(const QmProductTessellation& tessellation) {
  const QmTessellationSettings fresh = QmReadParameters().m_oTessellation;
  const QmTessellationSettings& s = tessellation.m_oSettings;
  const QmGraphicParameters& p = s.m_oParameters;
  const QmGraphicParameters& d = fresh.m_oParameters;
  const auto bytes = [](uint16_t mode) { return ((mode & 0xFFu) != 0 ? 1 : 0) | ((mode >> 8) != 0 ? 2 : 0); };
  return tessellation.m_uiTessellationForm == 0 && bytes(s.m_usMode) == bytes(fresh.m_usMode) &&
         s.m_uiOptions == fresh.m_uiOptions && s.m_iLevel == fresh.m_iLevel && p.m_dDivisor == d.m_dDivisor &&
         p.m_dAngle == d.m_dAngle && p.m_uiFlags == d.m_uiFlags && p.m_aucOptions[0] == d.m_aucOptions[0] &&
         p.m_aucOptions[1] == d.m_aucOptions[1];
}

// Whether a reader that keeps the kernel's block unread gives the record
// back: it makes a generic record holding the standard part's unit.
bool GivesBackInformation(const QmProductInformation* information) {
  if (information == nullptr) return true;
  const auto* generic = dynamic_cast<const QmProductInformationGeneric*>(information);
  if (generic == nullptr || !information->IsGeneric()) return false;
  QmProductInformationGeneric read;
  double unit = 1.0;
  read.SetDefined(kQmProductKeyUnit, QmPRCProductData::UnitOf(information, unit));
  read.SetUnit(unit);
  return generic->HasSameContent(read);
}

}  // namespace

bool QmPRCKernelBlockFields::Holds(const QmProductOccurrence& occurrence, const QmSerialization& writer) {
  if (QmSerialization::KeepsUserData(kQmPRCUserDataKind, &occurrence)) return false;
  if (occurrence.GetDraftingStandard() != nullptr || HoldsAny(occurrence.m_aLayers)) return true;
  if (!GivesBackInformation(occurrence.GetProductInformation())) return true;
  const uint32_t kv = writer.GetKernelVersion();
  if (kv >= qm::prc::kCamerasVersion && HoldsAny(occurrence.m_aCameras)) return true;
  if (kv >= qm::prc::kMechanismsVersion && HoldsAny(occurrence.GetAssemblyPlacements())) return true;
  if (kv >= qm::prc::kFeatureEntitiesVersion && HoldsAny(occurrence.GetFeatureBasedEntities())) return true;
  return !QmPRCProductData::GivesBack(occurrence, writer, false);
}

bool QmPRCKernelBlockFields::Holds(const QmPartDefinition& part, const QmSerialization& writer) {
  if (QmSerialization::KeepsUserData(kQmPRCUserDataKind, &part)) return false;
  if (HoldsAny(part.m_aItemCompanions) || HoldsAny(part.m_aDrawings)) return true;
  const QmProductTessellation* tessellation = part.GetProductTessellation();
  return tessellation != nullptr && writer.GetKernelVersion() >= QmProductTessellationRecord::kPartUserDataKernelVersion &&
         !IsReadDefault(*tessellation);
}
