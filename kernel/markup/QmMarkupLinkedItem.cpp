/*
 * Keeps a small reference mask inside the inherited reference flags, with a separate mark that
 * tells a mask that was set from one that never was.
 */
#include "markup/QmMarkupLinkedItem.h"

QM_CHECK_IDENTITY(QmMarkupLinkedItem, QmStepExtendedEntityReference);

QmMarkupLinkedItem::~QmMarkupLinkedItem() = default;

bool QmMarkupLinkedItem::SetReferenceMask(uint32_t mask) {
  const uint32_t flags = GetFlags();
  if ((flags & kMaskLocked) != 0) return false;
  // Bits add up over calls: setting 1 and then 4 reads back as 5. A mask of 0 still sets the mark,
  // yet the answer is false.
  SetFlags(flags | kMaskSet | (mask & kMaskBits));
  return (mask & kMaskBits) != 0;
}

bool QmMarkupLinkedItem::GetReferenceMask(uint32_t& mask) const {
  mask = 0;
  const uint32_t flags = GetFlags();
  if ((flags & kMaskSet) == 0) return false;
  mask = flags & kMaskBits;
  return mask != 0;
}
