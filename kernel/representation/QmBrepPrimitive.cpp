/*
 * Gives the primitive sole ownership of its B-rep model: copying duplicates the model, and
 * placement goes to the model, not the primitive.
 */
#include "representation/QmBrepPrimitive.h"

#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmBrepPrimitive, QmCsgPrimitive);

// A copy of the model of its own: the primitive owns it alone.
QmBrepModel* CopyBrepModel(const QmBrepModel& model) {
  auto* copy = new QmBrepModel(model);
  if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmBrepModel))};
  return copy;
}

QmBrepPrimitive::QmBrepPrimitive(const QmBrepPrimitive& other) : QmCsgPrimitive(other) {
  // Without a source model the pointer stays empty, so such a copy cannot be placed either.
  if (other.m_pBrepModel) m_pBrepModel.Adopt(CopyBrepModel(*other.m_pBrepModel.Get()));
}

QmBrepPrimitive::~QmBrepPrimitive() = default;

void QmBrepPrimitive::TransformByPlacement(const QmTransformation3d& t) {
  // The model's earlier placement is replaced, so repeated calls do not accumulate.
  PlaceRepresentationItem(RequiredCsgMember(m_pBrepModel.Get()), t);
}
