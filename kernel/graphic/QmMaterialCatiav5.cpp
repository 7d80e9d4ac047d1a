/*
 * Implements a material that stores just a colour index and a number; the colour itself is not
 * held here but looked up in the session at each call.
 */
#include "graphic/QmMaterialCatiav5.h"

#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmMaterialGeneric.h"

QM_CHECK_BASE_IDENTITY(QmMaterialCatiav5, QmMaterialCatiav5, QmMaterial);

// The member default is 0, which passes the index >= 0 test of the lookup, so -1 must be set here
// to mean no colour.
QmMaterialCatiav5::QmMaterialCatiav5() { SetValues(-1, 0.0); }

void QmMaterialCatiav5::SetValues(int32_t value, double factor) {
  m_iValue = value;
  m_dFactor = factor;
}

QmMaterialCatiav5::~QmMaterialCatiav5() = default;

QmMaterial* QmMaterialCatiav5::Clone() const { return new QmMaterialCatiav5(*this); }

bool QmMaterialCatiav5::IsEqual(const QmMaterial& other, bool ignoreIdentity) const {
  if (this == &other) return true;
  if (other.GetFormatIndex() != 3) return false;
  const auto* catia = dynamic_cast<const QmMaterialCatiav5*>(&other);
  // The cast backs up the format index: an object of another class answering 3 gives null and is
  // unequal.
  if (catia == nullptr) return false;
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  return m_iValue == catia->m_iValue && m_dFactor == catia->m_dFactor;
}

int32_t QmMaterialCatiav5::ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                                           QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    // A fresh object rather than Clone(), so the copy does not take over this material's QmPRCBase
    // part; that is handled through record.
    auto* copy = new QmMaterialCatiav5();
    copy->SetValues(m_iValue, m_dFactor);
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

bool QmMaterialCatiav5::GetAmbientColor(float out[3]) const { return GetSessionColor(m_iValue, out); }
QmRgbColor QmMaterialCatiav5::GetAmbientRgbColor() const { return GetSessionRgbColor(m_iValue); }

uint32_t QmMaterialCatiav5::GetColorIndexFields(int32_t* fields[4]) {
  fields[0] = &m_iValue;
  return 1;
}
