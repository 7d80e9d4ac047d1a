#pragma once
// QmMaterialCatiav5: a material of one colour and one value (format index
// 3). It answers with QmMaterial's identity. m_iValue is the colour index
// (-1 for none), m_dFactor the value (set unless -1.0).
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
  // The same object; else format index 3, the same QmPRCBase part unless
  // ignoreIdentity, the same colour index and an equal value.
  bool IsEqual(const QmMaterial& other, bool ignoreIdentity) const override;
  int32_t ExtractIdentity(const uint32_t fileStructureId[4], QmMaterial** content,
                          QmPRCBaseWithFileStructure& record) const override;
  bool IsKindFlagA() const override { return false; }
  bool IsKindFlagB() const override { return true; }
  int32_t GetRgbColorIndex() const override { return m_iValue; }
  // The colour; false or black when the colour index is not valid.
  bool GetAmbientColor(float out[3]) const override;
  QmRgbColor GetAmbientRgbColor() const override;

  // Sets the colour index and the value.
  void SetValues(int32_t value, double factor);
  virtual double GetValue() const { return m_dFactor; }
  virtual bool HasValue() const { return m_dFactor != -1.0; }

  int32_t m_iValue = 0;
  double m_dFactor = 0.0;

 protected:
  uint32_t GetColorIndexFields(int32_t* fields[4]) override;
};
