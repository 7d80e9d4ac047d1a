#include "representation/ConvertOldItemToBrepModel.h"

#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedObject.h"
#include "representation/QmBooleanOperand.h"
#include "representation/QmBrepModel.h"
#include "representation/QmOldCsgSolid.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPureBrep.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSolidModel.h"
#include "representation/QmOldSurfaceModel.h"

namespace {

constexpr const char16_t* kSource = u"qmbrepmodel";
constexpr uint32_t kLegacyPureBrep = 1000031;
constexpr uint32_t kLegacyCsgSolid = 1000105;
constexpr uint32_t kLegacyFeatureBasedSolid = 1000200;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

}  // namespace

uint32_t ConvertOldItemToBrepModel(QmRepresentationItem* item, QmBrepModel*& out, QmGraphics*& graphics) {
  out = nullptr;
  graphics = nullptr;
  if (item == nullptr) return Traced(200, __LINE__);
  const uint32_t type = item->GetType();
  QmRepresentationItem* part = nullptr;
  QmBooleanOperand* tree = nullptr;
  switch (type) {
    case kQmLegacyManifoldSolidBrep:
      part = static_cast<QmOldSolidModel*>(item)->GetOldBrep();
      break;
    case kQmLegacyShellBasedSurfaceModel:
      part = static_cast<QmOldSurfaceModel*>(item)->GetOldBrep();
      break;
    case kQmLegacyUntrimmedSurface:
    case kQmLegacyTrimmedSurface:
      if (item->IsKindOf(kLegacyPureBrep)) part = item;
      break;
    case kLegacyCsgSolid: {
      auto* solid = static_cast<QmOldCsgSolid*>(item);
      part = solid->GetOldBrep();
      tree = solid->TakeCsgRoot();
      break;
    }
    case kLegacyFeatureBasedSolid:
      // The base part, when the solid has one. The solid keeps no list of
      // construction entities of its own, so the model's stays empty.
      part = static_cast<QmOldSolidModel*>(item)->GetOldBrep();
      break;
    default:
      return 20;
  }

  QmBrepModel* model = new QmBrepModel();
  auto* pureBrep = part != nullptr && part->IsKindOf(kLegacyPureBrep) ? static_cast<QmOldPureBrep*>(part) : nullptr;
  if (pureBrep != nullptr && pureBrep->GetBrepData() != nullptr) model->SetBrepData(pureBrep->GetBrepData());
  if (part != nullptr) graphics = part->GetGraphics();

  if (type == kLegacyCsgSolid || type == kLegacyFeatureBasedSolid) {
    // Worked out from the body (the solid's own id tells nothing of it).
    if (model->ComputeLegacyTypeId() != 0 || model->GetLegacyTypeId() == 0)
      model->m_uiLegacyTypeId = kQmLegacyManifoldSolidBrep;
  } else {
    model->m_uiLegacyTypeId = type;
  }

  QmRepresentationItem::CopyGraphicsAttributesAndPlacement(*model, *item);
  // After the item's additional data: attaching them replaces the whole
  // array, so in the other order an item with additional data would lose
  // its tree.
  if (tree != nullptr) model->AdoptConstructionEntity(tree);
  if (part != nullptr) model->TakeTessellationsOf(*part);
  // One pure face per face, as a model created from a body has.
  model->RebuildPureFaces(0xFFFFFFFFu);
  out = model;
  return 0;
}
