#pragma once
// QmMaterialGeneric: a material by colours: ambient, diffuse, emissive
// and specular colour indices (red indices into the session's colour
// table, -1 for none), shininess and the four alphas. Type id 1001602,
// PRC type 702.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterialGeneric : public QmMaterial {
  QM_IDENTITY(QmMaterialGeneric)

 public:
  // Colour indices -1 (none), shininess 0, alphas 1.0 (opaque).
  QmMaterialGeneric() = default;
  // SetValues.
  QmMaterialGeneric(const QmRgbColor& ambient, const QmRgbColor& diffuse, const QmRgbColor& emissive,
                    const QmRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha,
                    float emissiveAlpha, float specularAlpha);
  // SetIndices.
  QmMaterialGeneric(uint32_t ambient, uint32_t diffuse, uint32_t emissive, uint32_t specular, float shininess,
                    float ambientAlpha, float diffuseAlpha, float emissiveAlpha, float specularAlpha);
  QmMaterialGeneric(const QmMaterialGeneric&) = default;
  ~QmMaterialGeneric() override;

  QmMaterial* Clone() const override;
  // The same object; else other is a generic material (format 0, not a
  // texture application) without the full physically based attribute set,
  // with the same QmPRCBase part unless ignoreIdentity, the same four
  // colour indices and exactly equal shininess and alphas.
  bool IsEqual(const QmMaterial& other, bool ignoreIdentity) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                          QmPRCBaseWithFileStructure& record) const override;
  int32_t GetRgbColorIndex() const override { return m_iDiffuse; }
  bool GetAmbientColor(float out[3]) const override;
  QmRgbColor GetAmbientRgbColor() const override;
  bool GetDiffuseColor(float out[3]) const override;
  QmRgbColor GetDiffuseRgbColor() const override;
  bool GetEmissiveColor(float out[3]) const override;
  QmRgbColor GetEmissiveRgbColor() const override;
  bool GetSpecularColor(float out[3]) const override;
  QmRgbColor GetSpecularRgbColor() const override;
  float GetShininess() const override { return m_fShininess; }
  float GetAmbientAlpha() const override { return m_fAmbientAlpha; }
  float GetDiffuseAlpha() const override { return m_fDiffuseAlpha; }
  float GetEmissiveAlpha() const override { return m_fEmissiveAlpha; }
  float GetSpecularAlpha() const override { return m_fSpecularAlpha; }

  // Adds each colour to the session's colour table (ambient, diffuse,
  // emissive, specular; -1 without a session) and keeps the indices.
  virtual void SetValues(const QmRgbColor& ambient, const QmRgbColor& diffuse, const QmRgbColor& emissive,
                         const QmRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha,
                         float emissiveAlpha, float specularAlpha);
  void SetIndices(uint32_t ambient, uint32_t diffuse, uint32_t emissive, uint32_t specular, float shininess,
                  float ambientAlpha, float diffuseAlpha, float emissiveAlpha, float specularAlpha);

  int32_t m_iAmbient = -1;
  int32_t m_iDiffuse = -1;
  int32_t m_iEmissive = -1;
  int32_t m_iSpecular = -1;
  float m_fShininess = 0.0f;
  float m_fAmbientAlpha = 1.0f;
  float m_fDiffuseAlpha = 1.0f;
  float m_fEmissiveAlpha = 1.0f;
  float m_fSpecularAlpha = 1.0f;

 protected:
  uint32_t GetColorIndexFields(int32_t* fields[4]) override;
};

// The session's colour at a colour index into out: false (out untouched)
// without a session or for an index that is not valid.
QM_KERNEL_API bool GetSessionColor(int32_t index, float out[3]);
// The same as a clamped QmRgbColor; black when not available.
QM_KERNEL_API QmRgbColor GetSessionRgbColor(int32_t index);
