#pragma once
// QmMaterialProe: a material with the six values of its source format.
// It answers with QmMaterial's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterialProe : public QmMaterial {
 public:
  // The QmMaterial defaults, then SetValues(-1, 0.0, 0.0, -1, 0.0, 0.0).
  QmMaterialProe();
  QmMaterialProe(const QmMaterialProe&) = default;
  ~QmMaterialProe() override;

  int32_t GetFormatIndex() const override { return 16; }

  QmMaterial* Clone() const override;

  // Sets the six members in order.
  void SetValues(int32_t first, float second, float third, int32_t fourth, float fifth, float sixth);

  int32_t m_iFirst = 0;
  float m_fSecond = 0.0f;
  float m_fThird = 0.0f;
  int32_t m_iFourth = 0;
  float m_fFifth = 0.0f;
  float m_fSixth = 0.0f;
};
