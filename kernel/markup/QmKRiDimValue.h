#pragma once
// QmKRiDimValue: the value part of a dimension drawing item: its scale,
// the main and tolerance texts with their fonts, the index of its
// format, its colour and its visibility. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiDimValue : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiDimValue)

 public:
  // Scale 1.0, null texts, format index -1, colour 255, visible.
  QmKRiDimValue() = default;
  QmKRiDimValue(const QmKRiDimValue&) = default;
  // Releases the texts, the last first.
  ~QmKRiDimValue() override;

  uint8_t m_ucKind = 0;
  double m_dScale = 1.0;
  QmStringWithFont m_asMainTexts[2];
  int32_t m_iFormatIndex = -1;
  uint32_t m_uiFormatValue = 0;
  QmStringWithFont m_asTolerances[5];
  uint32_t m_uiOption = 0;
  uint16_t m_usColor = 255;
  bool m_bIsVisible = true;
};
