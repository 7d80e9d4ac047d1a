#pragma once
// QmMaterialGeneric: a material by colours: ambient, diffuse, emissive
// and specular colour indexes, shininess and the four alphas. Type id
// 1001602, PRC type 702.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterialGeneric : public QmMaterial {
  QM_IDENTITY(QmMaterialGeneric)

 public:
  // Colour indexes -1 (none), shininess 0, alphas 1.0 (opaque).
  QmMaterialGeneric() = default;
  QmMaterialGeneric(const QmMaterialGeneric&) = default;
  ~QmMaterialGeneric() override;

  QmMaterial* Clone() const override;

  int32_t m_iAmbient = -1;
  int32_t m_iDiffuse = -1;
  int32_t m_iEmissive = -1;
  int32_t m_iSpecular = -1;
  float m_fShininess = 0.0f;
  float m_fAmbientAlpha = 1.0f;
  float m_fDiffuseAlpha = 1.0f;
  float m_fEmissiveAlpha = 1.0f;
  float m_fSpecularAlpha = 1.0f;
};
