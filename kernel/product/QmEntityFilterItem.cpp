#include "product/QmEntityFilterItem.h"

#include "base/QmStrongAssertFailed.h"
#include "product/QmStepEntityReference.h"

QM_CHECK_IDENTITY(QmEntityFilterItem, QmFilterItem);

namespace {

// Fills target (empty) with copies of the source's entities as described in
// the header.
void CopyEntities(const QmCountedPtrArray<QmPRCAllBase>& source, QmCountedPtrArray<QmPRCAllBase>& target) {
  const uint32_t count = source.GetCount();
  if (count == 0) return;
  ReserveCountedPtrArray(target, count);
  for (uint32_t i = 0; i < count; ++i) {
    QmPRCAllBase* entity = source.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    if (auto* reference = dynamic_cast<QmStepEntityReference*>(entity)) {
      auto* copy = new QmStepEntityReference(*reference);
      // A filter's references are seen in no placement of their own.
      copy->m_pPlacement = nullptr;
      target[i] = copy;
    } else {
      target[i] = entity;
    }
  }
}

}  // namespace

QmEntityFilterItem::QmEntityFilterItem(const QmEntityFilterItem& other) : QmFilterItem(other) {
  CopyEntities(other.m_apEntities, m_apEntities);
}

QmEntityFilterItem& QmEntityFilterItem::operator=(const QmEntityFilterItem& other) {
  if (this == &other) return *this;
  QmCountedPtrArray<QmPRCAllBase> entities;
  CopyEntities(other.m_apEntities, entities);
  QmFilterItem::operator=(other);
  m_apEntities.Swap(entities);
  return *this;
}

QmEntityFilterItem::~QmEntityFilterItem() = default;
