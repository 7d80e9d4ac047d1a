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

// The two doubles of a symbol size, copied out or in (nothing when the
// size given is the member itself).
inline void CopySymbolSizeOut(const double (&member)[2], double out[2]) {
  out[0] = member[0];
  out[1] = member[1];
}
inline void CopySymbolSizeIn(double (&member)[2], const double size[2]) {
  if (size == member) return;
  member[0] = size[0];
  member[1] = size[1];
}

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
  // Replaces the item the placement holds (counted); without placement it
  // ends in ThrowStrongAssertFailed.
  void SetPlacementItem(const QmCstPtr<QmgCountedObjectWithType>& item);
  // Replaces the item's own counted member with the given one.
  void SetCountedItem(QmCstPtr<QmgCountedObjectWithType> item) { m_pItem = item; }

  QmFontKey* GetFontKey() { return &m_oFontKey; }
  QmFontKey* GetSecondFontKey() { return &m_oSecondFontKey; }
  void SetFontKey(const QmFontKey& key) { m_oFontKey = key; }
  void SetSecondFontKey(const QmFontKey& key) { m_oSecondFontKey = key; }
  void SetMarkupByte(uint8_t value) { m_ucMarkupByte = value; }

  QmExclusivePtr<QmKRiPlacement> m_pPlacement;
  QmFontKey m_oFontKey;
  QmFontKey m_oSecondFontKey;
  QmCstPtr<QmgCountedObjectWithType> m_pItem;
  uint8_t m_ucMarkupByte = 0;
  double m_adSavedSymbolSize[2] = {0.0, 0.0};
};
