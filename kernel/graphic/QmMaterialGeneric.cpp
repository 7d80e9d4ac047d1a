/*
 * Turns colours into indices of the global session's colour table and back, and implements the
 * material that stores four such indices with shininess and alphas. SetValues adds colours to the
 * table and passes the indices to SetIndices, which writes the fields; the colour getters go the
 * other way through GetSessionColor. As the material holds no colour itself, what a getter returns
 * depends on the session in force at that moment, and equality compares indices, not colours.
 */
#include "graphic/QmMaterialGeneric.h"

#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmRgbColors.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

QM_CHECK_IDENTITY(QmMaterialGeneric, QmMaterial);

bool GetSessionColor(int32_t index, float out[3]) {
  const QmStepSession* session = GetGlobalSession();
  // The sign test must come before the cast, which would turn -1 into 4294967295. A null session
  // ends the expression before m_oColors is touched.
  return session != nullptr && index >= 0 && session->m_oColors.GetColor(static_cast<uint32_t>(index), out);
}

QmRgbColor GetSessionRgbColor(int32_t index) {
  float rgb[3];
  // rgb has no initial value, so it is read only after a successful lookup. A caller cannot tell
  // the black fallback from a stored black; GetSessionColor can.
  return GetSessionColor(index, rgb) ? QmRgbColor(rgb) : QmRgbColor();
}

QmMaterialGeneric::QmMaterialGeneric(const QmRgbColor& ambient, const QmRgbColor& diffuse,
                                     const QmRgbColor& emissive, const QmRgbColor& specular, float shininess,
                                     float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                                     float specularAlpha) {
  // Naming the class makes the static binding visible: during construction an override in a
  // derived class would not run anyway.
  QmMaterialGeneric::SetValues(ambient, diffuse, emissive, specular, shininess, ambientAlpha, diffuseAlpha,
                               emissiveAlpha, specularAlpha);
}

QmMaterialGeneric::QmMaterialGeneric(uint32_t ambient, uint32_t diffuse, uint32_t emissive, uint32_t specular,
                                     float shininess, float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                                     float specularAlpha) {
  SetIndices(ambient, diffuse, emissive, specular, shininess, ambientAlpha, diffuseAlpha, emissiveAlpha,
             specularAlpha);
}

QmMaterialGeneric::~QmMaterialGeneric() = default;

QmMaterial* QmMaterialGeneric::Clone() const { return new QmMaterialGeneric(*this); }

void QmMaterialGeneric::SetValues(const QmRgbColor& ambient, const QmRgbColor& diffuse, const QmRgbColor& emissive,
                                  const QmRgbColor& specular, float shininess, float ambientAlpha,
                                  float diffuseAlpha, float emissiveAlpha, float specularAlpha) {
  QmStepSession* session = GetGlobalSession();
  // Without a session these stay 0xFFFFFFFF, which SetIndices casts to -1; shininess and alphas
  // are still stored.
  uint32_t indices[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  if (session != nullptr) {
    const QmRgbColor* colours[4] = {&ambient, &diffuse, &emissive, &specular};
    // The loop order decides the order in which the colours are added to the table.
    for (int i = 0; i < 4; ++i) indices[i] = session->m_oColors.AddColor(*colours[i]);
  }
  SetIndices(indices[0], indices[1], indices[2], indices[3], shininess, ambientAlpha, diffuseAlpha, emissiveAlpha,
             specularAlpha);
}

void QmMaterialGeneric::SetIndices(uint32_t ambient, uint32_t diffuse, uint32_t emissive, uint32_t specular,
                                   float shininess, float ambientAlpha, float diffuseAlpha, float emissiveAlpha,
                                   float specularAlpha) {
  m_iAmbient = static_cast<int32_t>(ambient);
  m_iDiffuse = static_cast<int32_t>(diffuse);
  m_iEmissive = static_cast<int32_t>(emissive);
  m_iSpecular = static_cast<int32_t>(specular);
  m_fShininess = shininess;
  m_fAmbientAlpha = ambientAlpha;
  m_fDiffuseAlpha = diffuseAlpha;
  m_fEmissiveAlpha = emissiveAlpha;
  m_fSpecularAlpha = specularAlpha;
}

bool QmMaterialGeneric::IsEqual(const QmMaterial& other, bool ignoreIdentity) const {
  if (this == &other) return true;
  if (other.GetFormatIndex() != 0 || other.IsTextureApplication()) return false;
  const auto* generic = dynamic_cast<const QmMaterialGeneric*>(&other);
  if (generic == nullptr) return false;
  if (!ignoreIdentity && !QmPRCBase::operator==(other)) return false;
  // Tested even with ignoreIdentity, so this attribute set makes other unequal whatever its
  // indices are; the same-object shortcut above is the one way past it.
  if (HasPbrAttributeSet(other)) return false;
  // Two materials with the same red stored at indices 3 and 7 are unequal. A NaN in shininess or
  // an alpha also makes the result false.
  return m_iAmbient == generic->m_iAmbient && m_iDiffuse == generic->m_iDiffuse &&
         m_iEmissive == generic->m_iEmissive && m_iSpecular == generic->m_iSpecular &&
         m_fShininess == generic->m_fShininess && m_fAmbientAlpha == generic->m_fAmbientAlpha &&
         m_fDiffuseAlpha == generic->m_fDiffuseAlpha && m_fEmissiveAlpha == generic->m_fEmissiveAlpha &&
         m_fSpecularAlpha == generic->m_fSpecularAlpha;
}

int32_t QmMaterialGeneric::ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                                           QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    auto* copy = new QmMaterialGeneric();
    // SetIndices, unlike SetValues, carries the indices over as they are and adds nothing to the
    // session's table; -1 survives the cast to unsigned and back.
    copy->SetIndices(static_cast<uint32_t>(m_iAmbient), static_cast<uint32_t>(m_iDiffuse),
                     static_cast<uint32_t>(m_iEmissive), static_cast<uint32_t>(m_iSpecular), m_fShininess,
                     m_fAmbientAlpha, m_fDiffuseAlpha, m_fEmissiveAlpha, m_fSpecularAlpha);
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

bool QmMaterialGeneric::GetAmbientColor(float out[3]) const { return GetSessionColor(m_iAmbient, out); }
QmRgbColor QmMaterialGeneric::GetAmbientRgbColor() const { return GetSessionRgbColor(m_iAmbient); }
bool QmMaterialGeneric::GetDiffuseColor(float out[3]) const { return GetSessionColor(m_iDiffuse, out); }
QmRgbColor QmMaterialGeneric::GetDiffuseRgbColor() const { return GetSessionRgbColor(m_iDiffuse); }
bool QmMaterialGeneric::GetEmissiveColor(float out[3]) const { return GetSessionColor(m_iEmissive, out); }
QmRgbColor QmMaterialGeneric::GetEmissiveRgbColor() const { return GetSessionRgbColor(m_iEmissive); }
bool QmMaterialGeneric::GetSpecularColor(float out[3]) const { return GetSessionColor(m_iSpecular, out); }
QmRgbColor QmMaterialGeneric::GetSpecularRgbColor() const { return GetSessionRgbColor(m_iSpecular); }

// Hands out the addresses of the live members, so a write through fields changes this material,
// and the pointers are valid only as long as it lives. The result is the number of entries filled.
uint32_t QmMaterialGeneric::GetColorIndexFields(int32_t* fields[4]) {
  fields[0] = &m_iAmbient;
  fields[1] = &m_iDiffuse;
  fields[2] = &m_iEmissive;
  fields[3] = &m_iSpecular;
  return 4;
}
