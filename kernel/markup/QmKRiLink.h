#pragma once
// QmKRiLink: a markup drawing item linked to other items: its link part
// (QmKLinkRiGi), its block of link entries (two words each), a counted
// reference, a flag byte, a flag word and its owner. Type id 13, kind
// chain 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKLinkRiGi.h"
#include "markup/QmKRiMarkup.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

// One link entry: two plain words.
struct QmKRiLinkEntry {
  uint64_t m_uiFirst;
  uint64_t m_uiSecond;
};

// Bit of the flag word that marks an item made as a copy of another.
inline constexpr uint32_t kQmKRiLinkCopied = 0x40u;

class QM_KERNEL_API QmKRiLink : public QmKRiMarkup {
  QM_IDENTITY(QmKRiLink)

 public:
  // A default link part, no entry, no reference, flags 0, no owner.
  QmKRiLink() = default;
  // The QmKRiMarkup part; a default link part (not a copy); a block of
  // exactly the source's entries, copied byte for byte; the reference
  // shared; the flag byte copied. The copy's flag word gets the copied bit
  // (64) and the copy is its own owner.
  QmKRiLink(const QmKRiLink& other);
  QmKRiLink& operator=(const QmKRiLink&) = delete;
  // Releases the reference, frees the entry block, then destroys the link
  // part.
  ~QmKRiLink() override;

  QmKLinkRiGi m_oLinkGi;
  QmKRiLinkEntry* m_pEntries = nullptr;
  uint32_t m_uiEntryCount = 0;
  QmCstPtr<QmgCountedObjectWithType> m_pReference;
  uint8_t m_ucFlag = 0;
  uint32_t m_uiFlags = 0;
  QmKRiLink* m_pOwner = nullptr;
};
