#include "markup/QmKRiMarkup.h"

#include "base/QmStrongAssertFailed.h"

QM_CHECK_IDENTITY(QmKRiMarkup, QmKRi);

QmKRiMarkup::QmKRiMarkup(const QmKRiMarkup& other)
    : QmKRi(other),
      m_oFontKey(other.m_oFontKey),
      m_oSecondFontKey(other.m_oSecondFontKey),
      m_pItem(other.m_pItem),
      m_ucMarkupByte(other.m_ucMarkupByte) {
  m_adSavedSymbolSize[0] = other.m_adSavedSymbolSize[0];
  m_adSavedSymbolSize[1] = other.m_adSavedSymbolSize[1];
  // The placement is attached last, once complete.
  if (other.m_pPlacement) m_pPlacement.Adopt(new QmKRiPlacement(*other.m_pPlacement.Get()));
}

QmKRiMarkup::~QmKRiMarkup() = default;

void QmKRiMarkup::SetPlacementItem(const QmCstPtr<QmgCountedObjectWithType>& item) {
  QmKRiPlacement* placement = m_pPlacement.Get();
  if (placement == nullptr) ThrowStrongAssertFailed();
  placement->m_pItem = item;
}
