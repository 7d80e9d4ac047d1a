#pragma once
// QmKRiDimValueCV5: the value part of a dimension drawing item of the
// second family: its scale, two main texts and six further texts with
// their fonts, its colour and its visibility. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKRiDimValueCV5 : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKRiDimValueCV5)

 public:
  // Scale 1.0, null texts, colour 255, visible.
  QmKRiDimValueCV5() = default;
  QmKRiDimValueCV5(const QmKRiDimValueCV5&) = default;
  // Releases the texts, the last first.
  ~QmKRiDimValueCV5() override;

  uint8_t m_ucKind = 0;
  double m_dScale = 1.0;
  QmStringWithFont m_asMainTexts[2];
  QmStringWithFont m_asTexts[6];
  uint16_t m_usColor = 255;
  bool m_bIsVisible = true;
};
