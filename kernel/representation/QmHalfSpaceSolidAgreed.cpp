/*
 * Places the B-rep model behind the base surface, not the surface item itself; with zero or
 * several models nothing moves.
 */
#include "representation/QmHalfSpaceSolidAgreed.h"

#include "representation/QmBrepModel.h"

QM_CHECK_IDENTITY(QmHalfSpaceSolidAgreed, QmHalfSpaceSolid);

QmHalfSpaceSolidAgreed::~QmHalfSpaceSolidAgreed() = default;

void QmHalfSpaceSolidAgreed::TransformByPlacement(const QmTransformation3d& t) {
  if (!m_pBaseSurface) return;
  QmTArray<QmBrepModel*> models;
  m_pBaseSurface->GetBrepModels(models);
  if (models.GetCount() == 1 && models[0] != nullptr) PlaceRepresentationItem(*models[0], t);
}
