#pragma once
// QmKRiMarkup: a markup drawing item with a placement, a counted item, the
// two font keys of its texts, an option byte and the two doubles its
// symbol size is saved to. Type id 1; its kind chain holds only 1 (it
// leaves out QmKRi's id 0).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRi.h"
#include "markup/QmKRiPlacement.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmKRiMarkup : public QmKRi {
  QM_IDENTITY(QmKRiMarkup)
  QM_KRI_CLONE(QmKRiMarkup)

 public:
  // No placement, no item, default font keys.
  QmKRiMarkup() = default;
  // The QmKRi part; a placement of its own holding the same item; the
  // counted item shared; the font keys, the byte and the doubles copied.
  QmKRiMarkup(const QmKRiMarkup& other);
  QmKRiMarkup& operator=(const QmKRiMarkup&) = delete;
  // Releases the counted item, then deletes the placement.
  ~QmKRiMarkup() override;

  bool HasPlacement() const { return m_pPlacement.Get() != nullptr; }

  QmExclusivePtr<QmKRiPlacement> m_pPlacement;
  QmFontKey m_oFontKey;
  QmFontKey m_oSecondFontKey;
  QmCstPtr<QmgCountedObjectWithType> m_pItem;
  uint8_t m_ucMarkupByte = 0;
  double m_adSavedSymbolSize[2] = {0.0, 0.0};
};
