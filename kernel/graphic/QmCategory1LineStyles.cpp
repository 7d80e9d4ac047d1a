#include "graphic/QmCategory1LineStyles.h"

QmCategory1LineStyles::~QmCategory1LineStyles() = default;

uint16_t QmCategory1LineStyles::AddLineStyle(const QmCategory1LineStyle& style, const void*) {
  for (uint32_t i = 0; i < m_apStyles.GetCount(); ++i)
    if (*m_apStyles.GetAt(i) == style) return static_cast<uint16_t>(i);
  if (m_apStyles.GetCount() >= 0xFFFFu) return 0xFFFFu;
  QmCstPtr<QmCategory1LineStyle> copy(new QmCategory1LineStyle(style));
  if (!copy) return 0xFFFFu;
  return static_cast<uint16_t>(m_apStyles.Append(copy.Get()));
}
