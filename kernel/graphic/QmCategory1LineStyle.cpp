#include "graphic/QmCategory1LineStyle.h"

#include <cstring>

QM_CHECK_IDENTITY(QmCategory1LineStyle, QmPRCBase);

QmCategory1LineStyle::~QmCategory1LineStyle() = default;

QmCategory1LineStyle& QmCategory1LineStyle::operator=(const QmCategory1LineStyle& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  m_fWidth = other.m_fWidth;
  m_uiPattern = other.m_uiPattern;
  m_uiColourOrMaterial = other.m_uiColourOrMaterial;
  m_ucTransparency = other.m_ucTransparency;
  std::memcpy(m_aucAdditional, other.m_aucAdditional, sizeof(m_aucAdditional));
  return *this;
}

bool QmCategory1LineStyle::operator==(const QmCategory1LineStyle& other) const {
  if (this == &other) return true;
  return QmPRCBase::operator==(other) && m_fWidth == other.m_fWidth && m_uiPattern == other.m_uiPattern &&
         m_uiColourOrMaterial == other.m_uiColourOrMaterial && m_ucTransparency == other.m_ucTransparency &&
         std::memcmp(m_aucAdditional, other.m_aucAdditional, sizeof(m_aucAdditional)) == 0;
}
