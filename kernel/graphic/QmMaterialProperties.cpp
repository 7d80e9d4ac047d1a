/*
 * Holds a density, a text and an optional physical material, which are copied deeply and compared
 * by value.
 */
#include "graphic/QmMaterialProperties.h"

#include <cmath>

QM_CHECK_IDENTITY(QmMaterialProperties, QmPRCBase);

QmMaterialProperties::QmMaterialProperties(double density, const QmString& text,
                                           QmCstPtr<QmMaterialPhysic> material)
    : m_dDensity(density), m_sText(text), m_pMaterialPhysic(std::move(material)) {}

QmMaterialProperties::QmMaterialProperties(const QmMaterialProperties& other)
    : QmPRCBase(other), m_dDensity(other.m_dDensity), m_sText(other.m_sText) {
  // The virtual Clone keeps the kind and gives the copy its own object; an empty pointer stays
  // empty.
  if (other.m_pMaterialPhysic) m_pMaterialPhysic = other.m_pMaterialPhysic->Clone();
}

QmMaterialProperties::~QmMaterialProperties() = default;

QmMaterialProperties* QmMaterialProperties::Clone() const { return new QmMaterialProperties(*this); }

bool QmMaterialProperties::IsEqual(const QmMaterialProperties& other) const {
  const double a = m_dDensity, b = other.m_dDensity;
  // The same tolerance as in QmMaterialPhysic::CompareValues; a NaN density is unequal even to
  // itself.
  if (!(std::fabs(a - b) < (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * 1e-12)) return false;
  if (m_sText.Compare(other.m_sText.GetText()) != 0) return false;
  // Two absent materials are equal, one absent is not; past this line both pointers can be
  // dereferenced.
  if (!m_pMaterialPhysic || !other.m_pMaterialPhysic) return !m_pMaterialPhysic && !other.m_pMaterialPhysic;
  return m_pMaterialPhysic->IsEqual(*other.m_pMaterialPhysic);
}
