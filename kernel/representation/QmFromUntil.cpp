#include "representation/QmFromUntil.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "transformation/QmCartesianTransformation3d.h"

QM_CHECK_IDENTITY(QmFromUntil, QmCsgPrimitive);

QmFromUntil::~QmFromUntil() = default;

namespace {

// The operand's own transformation becomes old x t (a copy of t without
// an old one); the old one is deleted.
void ComposeOperandTransformation(QmCsgBooleanOperand& operand, const QmCartesianTransformation3d& t) {
  const QmCartesianTransformation3d* old = operand.GetTransformation();
  QmCartesianTransformation3d* composed = CopyCartesianTransformation(old != nullptr ? *old : t);
  // An operand holds a Cartesian transformation only: a product without a
  // Cartesian form (a non-uniform scale with a rotation) or with a singular
  // operand leaves the old one, traced.
  if (old != nullptr && !composed->ComposeInPlace(t)) QmKGeomTraceError(200, u"representation/fromuntil", __LINE__, 0);
  operand.m_pTransformation.Adopt(composed);
}

}  // namespace

void QmFromUntil::TransformByPlacement(const QmTransformation3d& t) {
  if (m_pSurfaceFrom) PlaceRepresentationItem(*m_pSurfaceFrom.Get(), t);
  if (m_pSurfaceUntil) PlaceRepresentationItem(*m_pSurfaceUntil.Get(), t);
  if (!m_pFirstOperand && !m_pSecondOperand) return;
  QmCstPtr<QmCartesianTransformation3d> cartesian;
  if (const auto* given = dynamic_cast<const QmCartesianTransformation3d*>(&t)) {
    cartesian = CopyCartesianTransformation(*given);
  } else {
    t.GetCartesianTransformation(cartesian);
    if (!cartesian) ThrowStrongAssertFailed();
  }
  if (m_pFirstOperand) ComposeOperandTransformation(*m_pFirstOperand.Get(), *cartesian.Get());
  if (m_pSecondOperand) ComposeOperandTransformation(*m_pSecondOperand.Get(), *cartesian.Get());
}
