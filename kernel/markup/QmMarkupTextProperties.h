#pragma once
// QmMarkupTextProperties: how the texts of a markup are drawn: font
// name, style flags, colour, sizes and spacing. Type id 1000663.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmMarkupTextProperties : public QmMemoryManageableObject {
  QM_IDENTITY(QmMarkupTextProperties)

 public:
  // A null font name; bold false, the visibility and frame characters 1,
  // horizontal true; colour 65535; the three sizes -1.0 (not given); width ratio 100; value 0; line count 1.
  QmMarkupTextProperties() = default;
  QmMarkupTextProperties(const QmMarkupTextProperties&) = default;
  // Releases the font name.
  ~QmMarkupTextProperties() override;

  // The text size: the height, a second size, the width and the size
  // parameter (m_dHeight, m_dWidth, m_dSpacing and m_iWidthRatio, in the
  // order the record keeps them); the size index (the second character,
  // m_cFrame) becomes the whole part of height / 0.27, kept in 8 bits.
  void SetTextSize(double height, double size2, double width, int32_t sizeParameter);
  // False while the height is not given (-1.0); else the four values.
  bool GetTextSize(double& height, double& size2, double& width, int32_t& sizeParameter) const;

  QmString m_sFontName;
  double m_dSize = 0.0;
  uint64_t m_uiStyle = 0;
  bool m_bIsBold = false;
  // Visibility and frame, kept as the characters a file gives (0 none,
  // 1 the usual mark; other values travel unchanged).
  char m_cVisible = 1;
  char m_cFrame = 1;
  bool m_bIsHorizontal = true;
  uint16_t m_usColor = 65535;
  double m_dHeight = -1.0;
  double m_dWidth = -1.0;
  double m_dSpacing = -1.0;
  int32_t m_iWidthRatio = 100;
  uint32_t m_uiValue = 0;
  uint32_t m_uiLineCount = 1;
};
