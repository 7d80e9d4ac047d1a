#include "graphic/QmMaterialCatiav5.h"

QM_CHECK_BASE_IDENTITY(QmMaterialCatiav5, QmMaterialCatiav5, QmMaterial);

QmMaterialCatiav5::QmMaterialCatiav5() { SetValues(-1, 0.0); }

void QmMaterialCatiav5::SetValues(int32_t value, double factor) {
  m_iValue = value;
  m_dFactor = factor;
}

QmMaterialCatiav5::~QmMaterialCatiav5() = default;

QmMaterial* QmMaterialCatiav5::Clone() const { return new QmMaterialCatiav5(*this); }
