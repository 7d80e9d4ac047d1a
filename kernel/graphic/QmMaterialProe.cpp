/*
 * Implements a material whose ambient and diffuse colours are one session colour times two
 * factors, and whose specular colour is a second session colour times its own factor. No scaled
 * colour is stored: the getters look the index up and multiply at each call, through ScaledColor
 * for raw floats or ScaledRgbColor for clamped colours. The two forms can therefore differ for the
 * same material.
 */
#include "graphic/QmMaterialProe.h"

#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmMaterialGeneric.h"

QM_CHECK_BASE_IDENTITY(QmMaterialProe, QmMaterialProe, QmMaterial);

namespace {

bool ScaledColor(int32_t index, float factor, float out[3]) {
  float rgb[3];
  if (!GetSessionColor(index, rgb)) return false;
  // Nothing is clamped: a channel of 0.8 with factor 1.5 gives 1.2.
  for (int i = 0; i < 3; ++i) out[i] = rgb[i] * factor;
  return true;
}

QmRgbColor ScaledRgbColor(int32_t index, float factor) {
  // This lookup clamps before the scaling: a raw channel of 1.5 with factor 0.5 gives 0.5 here but
  // 0.75 from ScaledColor.
  const QmRgbColor clamped = GetSessionRgbColor(index);
  return QmRgbColor(clamped.m_fRed * factor, clamped.m_fGreen * factor, clamped.m_fBlue * factor);
}

}  // namespace

// The -1 replaces the member default 0, which would count as an index. With the factors at 0.0,
// setting only the indices still gives black.
QmMaterialProe::QmMaterialProe() { SetValues(-1, 0.0f, 0.0f, -1, 0.0f, 0.0f); }

QmMaterialProe::QmMaterialProe(uint32_t colourIndex, float ambientFactor, float diffuseFactor,
                               uint32_t specularIndex, float specularFactor, float shininess) {
  // An unsigned index of 0xFFFFFFFF becomes -1, no colour, through the cast.
  SetValues(static_cast<int32_t>(colourIndex), ambientFactor, diffuseFactor, static_cast<int32_t>(specularIndex),
            specularFactor, shininess);
}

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

bool QmMaterialProe::IsEqual(const QmMaterial& other, bool ignoreIdentity) const {
  if (this == &other) return true;
  if (other.GetFormatIndex() != 16) return false;
  const auto* proe = dynamic_cast<const QmMaterialProe*>(&other);
  if (proe == nullptr) return false;
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  return m_iFirst == proe->m_iFirst && m_iFourth == proe->m_iFourth && m_fSecond == proe->m_fSecond &&
         m_fThird == proe->m_fThird && m_fFifth == proe->m_fFifth && m_fSixth == proe->m_fSixth;
}

int32_t QmMaterialProe::ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                                        QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    auto* copy = new QmMaterialProe();
    // The specular index sits fourth, between the factors; int and float convert silently, so a
    // swapped argument would still compile.
    copy->SetValues(m_iFirst, m_fSecond, m_fThird, m_iFourth, m_fFifth, m_fSixth);
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

bool QmMaterialProe::GetAmbientColor(float out[3]) const { return ScaledColor(m_iFirst, m_fSecond, out); }
QmRgbColor QmMaterialProe::GetAmbientRgbColor() const { return ScaledRgbColor(m_iFirst, m_fSecond); }
bool QmMaterialProe::GetDiffuseColor(float out[3]) const { return ScaledColor(m_iFirst, m_fThird, out); }
QmRgbColor QmMaterialProe::GetDiffuseRgbColor() const { return ScaledRgbColor(m_iFirst, m_fThird); }
bool QmMaterialProe::GetEmissiveColor(float out[3]) const {
  // This kind stores no emissive colour, so black is a real answer and the result is true even
  // when both colour indices are -1.
  for (int i = 0; i < 3; ++i) out[i] = 0.0f;
  return true;
}
bool QmMaterialProe::GetSpecularColor(float out[3]) const { return ScaledColor(m_iFourth, m_fFifth, out); }
QmRgbColor QmMaterialProe::GetSpecularRgbColor() const { return ScaledRgbColor(m_iFourth, m_fFifth); }

uint32_t QmMaterialProe::GetColorIndexFields(int32_t* fields[4]) {
  fields[0] = &m_iFirst;
  // The second entry is the fourth member; fields[2] and fields[3] stay untouched, so the caller
  // must go by the returned 2.
  fields[1] = &m_iFourth;
  return 2;
}
