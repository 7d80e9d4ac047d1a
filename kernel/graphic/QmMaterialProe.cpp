#include "graphic/QmMaterialProe.h"

QM_CHECK_BASE_IDENTITY(QmMaterialProe, QmMaterialProe, QmMaterial);

QmMaterialProe::QmMaterialProe() { SetValues(-1, 0.0f, 0.0f, -1, 0.0f, 0.0f); }

void QmMaterialProe::SetValues(int32_t first, float second, float third, int32_t fourth,
                               float fifth, float sixth) {
  m_iFirst = first;
  m_fSecond = second;
  m_fThird = third;
  m_iFourth = fourth;
  m_fFifth = fifth;
  m_fSixth = sixth;
}

QmMaterialProe::~QmMaterialProe() = default;

QmMaterial* QmMaterialProe::Clone() const { return new QmMaterialProe(*this); }
