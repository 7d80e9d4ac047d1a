#include "representation/QmCsgPrimitive.h"

#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmCsgPrimitive, QmCsgSelect);

// The item's own virtual clone, so that it keeps its class; a copy that
// cannot be made fails loudly rather than sharing the item between two
// exclusive owners.
QmRepresentationItem* CloneRepresentationItem(const QmRepresentationItem& item) {
  QmRepresentationItem* copy = item.Clone();
  if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmRepresentationItem))};
  return copy;
}

QmCsgPrimitive::QmCsgPrimitive(const QmCsgPrimitive& other) : QmCsgSelect(other) {
  if (other.m_pItem) m_pItem.Adopt(CloneRepresentationItem(*other.m_pItem.Get()));
}

QmCsgPrimitive::~QmCsgPrimitive() = default;

void QmCsgPrimitive::SetItem(QmRepresentationItem* item) {
  m_pItem.Set(item, [](const QmRepresentationItem& i) { return CloneRepresentationItem(i); });
}
