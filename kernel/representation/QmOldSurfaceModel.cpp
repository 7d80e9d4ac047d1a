/*
 * Routes the three tessellation calls of a legacy surface model to a single part, looked up anew
 * on each call through the virtual part accessors, so a subclass that holds a part gets this
 * behaviour by overriding the accessors alone.
 */
#include "representation/QmOldSurfaceModel.h"

QM_CHECK_IDENTITY(QmOldSurfaceModel, QmRepresentationItem);

QmOldSurfaceModel::~QmOldSurfaceModel() = default;

QmRepresentationItem* QmOldSurfaceModel::GetTessellatedPart() const {
  QmRepresentationItem* part = GetOldBrep();
  // The exact part is chosen even when it has no tessellation and the faceted one does.
  return part != nullptr ? part : GetOldPolyBrep();
}

QmBaseTessData* QmOldSurfaceModel::GetTessellation() const {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->GetTessellation() : nullptr;
}

uint32_t QmOldSurfaceModel::SetTessellation(QmBaseTessData* tessellation) {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->SetTessellation(tessellation) : 0xFFFFFFFFu;
}

uint32_t QmOldSurfaceModel::RemoveTessellation(bool force) {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->RemoveTessellation(force) : 0xFFFFFFFFu;
}
