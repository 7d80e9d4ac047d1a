#pragma once
// QmMaterialProe: a material of a base colour scaled by ambient and
// diffuse factors, a specular colour with its factor, and a shininess
// (format index 16). It answers with QmMaterial's identity. The fields in
// order: m_iFirst the colour index, m_fSecond the ambient factor,
// m_fThird the diffuse factor, m_iFourth the specular colour index,
// m_fFifth the specular factor, m_fSixth the shininess.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterialProe : public QmMaterial {
 public:
  // The QmMaterial defaults, then SetValues(-1, 0.0, 0.0, -1, 0.0, 0.0).
  QmMaterialProe();
  // SetValues.
  QmMaterialProe(uint32_t colourIndex, float ambientFactor, float diffuseFactor, uint32_t specularIndex,
                 float specularFactor, float shininess);
  QmMaterialProe(const QmMaterialProe&) = default;
  ~QmMaterialProe() override;

  int32_t GetFormatIndex() const override { return 16; }
  QmMaterial* Clone() const override;
  // The same object; else format index 16, the same QmPRCBase part unless
  // ignoreIdentity, the same two colour indices and equal factors and
  // shininess.
  bool IsEqual(const QmMaterial& other, bool ignoreIdentity) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                          QmPRCBaseWithFileStructure& record) const override;
  int32_t GetRgbColorIndex() const override { return m_iFirst; }
  // Ambient and diffuse: the colour times its factor; specular: the
  // specular colour times its factor; emissive: (0, 0, 0). The float forms
  // scale the raw channels; the QmRgbColor forms clamp, scale and clamp.
  // A colour index that is not valid gives false or black.
  bool GetAmbientColor(float out[3]) const override;
  QmRgbColor GetAmbientRgbColor() const override;
  bool GetDiffuseColor(float out[3]) const override;
  QmRgbColor GetDiffuseRgbColor() const override;
  bool GetEmissiveColor(float out[3]) const override;
  QmRgbColor GetEmissiveRgbColor() const override { return QmRgbColor(); }
  bool GetSpecularColor(float out[3]) const override;
  QmRgbColor GetSpecularRgbColor() const override;
  float GetShininess() const override { return m_fSixth; }

  // Sets the six members in order.
  void SetValues(int32_t first, float second, float third, int32_t fourth, float fifth, float sixth);
  virtual float GetAmbientFactor() const { return m_fSecond; }
  virtual float GetDiffuseFactor() const { return m_fThird; }
  virtual float GetSpecularFactor() const { return m_fFifth; }

  int32_t m_iFirst = 0;
  float m_fSecond = 0.0f;
  float m_fThird = 0.0f;
  int32_t m_iFourth = 0;
  float m_fFifth = 0.0f;
  float m_fSixth = 0.0f;

 protected:
  uint32_t GetColorIndexFields(int32_t* fields[4]) override;
};
