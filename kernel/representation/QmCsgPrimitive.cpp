#include "representation/QmCsgPrimitive.h"

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmCsgPrimitive, QmCsgSelect);

namespace {

// The item's virtual clone, once the representation items give it one.
// Until then an item cannot be copied without losing its class, so the
// copy fails loudly instead of sharing or slicing the item.
template <class Item>
Item* CloneThroughVirtual(const Item& item) {
  if constexpr (requires(const Item& i) { i.Clone(); }) {
    Item* copy = item.Clone();
    if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(Item))};
    return copy;
  } else {
    (void)item;
    ThrowStrongAssertFailed();
  }
}

}  // namespace

QmRepresentationItem* CloneRepresentationItem(const QmRepresentationItem& item) {
  return CloneThroughVirtual(item);
}

QmCsgPrimitive::QmCsgPrimitive(const QmCsgPrimitive& other) : QmCsgSelect(other) {
  if (other.m_pItem) m_pItem.Adopt(CloneRepresentationItem(*other.m_pItem.Get()));
}

QmCsgPrimitive::~QmCsgPrimitive() = default;

void QmCsgPrimitive::SetItem(QmRepresentationItem* item) {
  m_pItem.Set(item, [](const QmRepresentationItem& i) { return CloneRepresentationItem(i); });
}
