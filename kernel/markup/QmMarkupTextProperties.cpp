#include "markup/QmMarkupTextProperties.h"

QM_CHECK_IDENTITY(QmMarkupTextProperties, QmMemoryManageableObject);

QmMarkupTextProperties::~QmMarkupTextProperties() = default;

void QmMarkupTextProperties::SetTextSize(double height, double size2, double width, int32_t sizeParameter) {
  m_dHeight = height;
  m_dWidth = size2;
  m_dSpacing = width;
  m_iWidthRatio = sizeParameter;
  const double index = height / 0.27;
  // Whole part toward zero, its low byte; a value outside the 32-bit range
  // keeps no meaningful byte and gives 0.
  const int64_t whole = (index > -2147483648.0 && index < 2147483648.0) ? static_cast<int64_t>(index) : 0;
  m_cFrame = static_cast<char>(static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu));
}

bool QmMarkupTextProperties::GetTextSize(double& height, double& size2, double& width, int32_t& sizeParameter) const {
  if (m_dHeight == -1.0) return false;
  height = m_dHeight;
  size2 = m_dWidth;
  width = m_dSpacing;
  sizeParameter = m_iWidthRatio;
  return true;
}
