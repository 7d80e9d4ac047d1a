/*
 * Routes the tessellation calls of legacy solids to the part a subclass supplies through its
 * virtual accessors. With the accessors of this base there is no part, so reads give null and
 * changes report failure.
 */
#include "representation/QmOldSolidModel.h"

QM_CHECK_IDENTITY(QmOldSolidModel, QmRepresentationItem);

QmOldSolidModel::~QmOldSolidModel() = default;

QmRepresentationItem* QmOldSolidModel::Clone() const { return new QmOldSolidModel(*this); }

QmRepresentationItem* QmOldSolidModel::DeepClone() const { return new QmOldSolidModel(*this); }

QmRepresentationItem* QmOldSolidModel::GetTessellatedPart() const {
  QmRepresentationItem* part = GetOldBrep();
  // The exact part wins whenever it exists, even if it has no tessellation and the faceted part
  // has one.
  return part != nullptr ? part : GetOldPolyBrep();
}

QmBaseTessData* QmOldSolidModel::GetTessellation() const {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->GetTessellation() : nullptr;
}

uint32_t QmOldSolidModel::SetTessellation(QmBaseTessData* tessellation) {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->SetTessellation(tessellation) : 0xFFFFFFFFu;
}

uint32_t QmOldSolidModel::RemoveTessellation(bool force) {
  QmRepresentationItem* part = GetTessellatedPart();
  return part != nullptr ? part->RemoveTessellation(force) : 0xFFFFFFFFu;
}

// Ignores the part without any report, so a subclass that holds one must override this.
void QmOldSolidModel::SetOldBrep(const QmCstPtr<QmRepresentationItem>&) {}

void QmOldSolidModel::SetOldPolyBrep(const QmCstPtr<QmRepresentationItem>&) {}
