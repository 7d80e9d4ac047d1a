// Fills, when the library loads, the representation items' conversions of
// legacy items that the readers of old streams call: a faceted solid,
// faceted surface or faceted CSG solid becomes a poly B-rep model
// (QmPolyBrepModel::CreateFromLegacy), a geometric set a set that stands
// for it (QmSet::CreateFromLegacy).
#include "core/QmHandOut.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"

namespace {

constexpr uint32_t kNotApplicable = 20;

// A new object handed out uncounted (its first holder takes the count).
template <class T>
T* HandOutNew(QmCstPtr<T>& made) {
  return QmHandOut(made);
}

uint32_t ConvertOldItemToPolyBrepModel(QmRepresentationItem& item, QmPolyBrepModel*& out) {
  out = nullptr;
  const uint32_t type = item.GetType();
  if (type != QmPolyBrepModel::kFacetedSolid && type != QmPolyBrepModel::kFacetedSurface &&
      type != QmPolyBrepModel::kFacetedCsgSolid)
    return kNotApplicable;
  QmCstPtr<QmPolyBrepModel> made;
  const uint32_t status = QmPolyBrepModel::CreateFromLegacy(&item, made);
  if (status != 0) return status;
  if (!made) return 0xFFFFFFFFu;
  out = HandOutNew(made);
  return 0;
}

// The version family does not change what a set holds.
uint32_t ConvertGeometricSet(QmGeometricSet& set, bool /*olderThan6300*/, QmSet*& out) {
  out = nullptr;
  QmCstPtr<QmSet> made;
  const uint32_t status = QmSet::CreateFromLegacy(&set, made);
  if (status != 0) return status;
  if (!made) return 0xFFFFFFFFu;
  out = HandOutNew(made);
  return 0;
}

void RegisterLegacyItemConversions() {
  QmRepresentationItemServices& s = RepresentationItemServices();
  s.convertOldItemToPolyBrepModel = &ConvertOldItemToPolyBrepModel;
  s.convertGeometricSet = &ConvertGeometricSet;
}

const bool g_bLegacyItemConversionsRegistered = (RegisterLegacyItemConversions(), true);

}  // namespace
