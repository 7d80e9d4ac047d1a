#include "serialization/prc/QmPRCProductData.h"

#include "product/QmProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// From this version the standard part carries the low flags and the type.
constexpr uint32_t kProductDataVersion = 7043;
constexpr uint32_t kLowFlags = 0x1Fu;
// The flags the product data stands for: the low five and flag 32, which
// the type carries.
constexpr uint32_t kCarriedFlags = kLowFlags | kQmLoadFlagNotLoadable;

}  // namespace

int32_t QmPRCProductData::TypeOf(const QmProductLoadState& state) {
  if ((state.m_uiFlags & kQmLoadFlagNotLoadable) != 0) return 3;
  const int32_t s = state.m_iLoadLevel;
  if (s == kQmLoadLevelNotLoaded) return 2;
  if (s >= 0 && s <= kQmLoadLevelComplete) return 4;
  if (s == kQmLoadLevelError) return 1;
  return 0;
}

void QmPRCProductData::Apply(QmProductLoadState& state, uint32_t flags, int32_t type) {
  state.m_uiFlags = flags;
  state.m_iLoadLevel = kQmLoadLevelUnknown;
  switch (type) {
    case 1: state.m_iLoadLevel = kQmLoadLevelError; break;
    case 2: state.m_iLoadLevel = kQmLoadLevelNotLoaded; break;
    case 3: state.m_uiFlags |= kQmLoadFlagNotLoadable; break;
    case 4: state.m_iLoadLevel = kQmLoadLevelComplete; break;
    default: break;
  }
}

bool QmPRCProductData::GivesBack(const QmProductOccurrence& occurrence, const QmSerialization& writer,
                                 bool kernelBlockRead) {
  if (writer.IsSingleStructure()) return true;
  const QmProductLoadState& state = occurrence.m_sLoadState;
  const uint32_t v = writer.GetVersion();
  // A reader starts from a new occurrence's state.
  QmProductLoadState back;
  if (v >= kProductDataVersion)
    Apply(back, state.m_uiFlags & kLowFlags, TypeOf(state));
  else
    back.m_uiFlags = state.m_uiFlags & kQmOccurrenceFlagInternal;
  // The kernel's block, unless another writer's block is kept in its
  // place, holds the product information with the level.
  if (kernelBlockRead && occurrence.GetProductInformation() != nullptr && v >= kQmProductInformationOwnFormVersion &&
      !QmSerialization::KeepsUserData(kQmPRCUserDataKind, &occurrence))
    back.m_iLoadLevel = state.m_iLoadLevel;
  return (back.m_uiFlags & kCarriedFlags) == (state.m_uiFlags & kCarriedFlags) &&
         back.m_iLoadLevel == state.m_iLoadLevel;
}

bool QmPRCProductData::UnitOf(const QmProductInformation* information, double& unit) {
  const QmProductInformationGeneric defaults;
  const QmProductInformation& info = information != nullptr ? *information : defaults;
  unit = 1.0;
  const bool defined = info.HasValue(kQmProductKeyUnit) && info.GetDoubleValue(kQmProductKeyUnit, unit);
  if (!defined) info.GetDoubleValueOrDefault(kQmProductKeyUnit, unit);
  return defined;
}
