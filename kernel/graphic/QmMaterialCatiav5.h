#pragma once
// QmMaterialCatiav5: a material with the two values of its source
// format. It answers with QmMaterial's identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterialCatiav5 : public QmMaterial {
 public:
  // The QmMaterial defaults, then SetValues(-1, 0.0).
  QmMaterialCatiav5();
  QmMaterialCatiav5(const QmMaterialCatiav5&) = default;
  ~QmMaterialCatiav5() override;

  int32_t GetFormatIndex() const override { return 3; }

  QmMaterial* Clone() const override;

  // Sets the integer and the double member.
  void SetValues(int32_t value, double factor);

  int32_t m_iValue = 0;
  double m_dFactor = 0.0;
};
