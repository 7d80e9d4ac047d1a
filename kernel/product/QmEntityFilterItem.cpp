/*
 * Copies and extends the entity list of a filter item. Both copy operations go through
 * CopyEntities, so a copied item gets entity reference objects of its own while the entities they
 * point at stay common. AddEntity wraps an accepted entity in a new reference before it joins the
 * list.
 */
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
  // The copy is built in a local array first: a null slot in the source stops the assignment here,
  // before the filter-item part or the current entities have changed.
  CopyEntities(other.m_apEntities, entities);
  QmFilterItem::operator=(other);
  // The old entities move into the local array and are released when it goes out of scope.
  m_apEntities.Swap(entities);
  return *this;
}

QmEntityFilterItem::~QmEntityFilterItem() = default;

int32_t QmEntityFilterItem::AddEntity(const QmCstPtr<QmStep>& entity) {
  if (!entity) ThrowStrongAssertFailed();
  // Representation item, product definition, product relationship,
  // product occurrence.
  static constexpr uint32_t kAccepted[] = {1000050, 1000045, 1000046, 1000901};
  bool accepted = false;
  for (uint32_t type : kAccepted) accepted = accepted || entity->IsKindOf(type);
  if (!accepted) return -1;
  for (uint32_t i = 0; i < m_apEntities.GetCount(); ++i) {
    // Duplicates are recognised by the target's address alone, so two distinct entities with equal
    // content both get in; members that are not entity references are passed over.
    const auto* reference = dynamic_cast<const QmStepEntityReference*>(m_apEntities.GetAt(i));
    if (reference != nullptr && reference->GetTarget() == entity.Get()) return 0;
  }
  QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(entity.Get()));
  m_apEntities.Append(reference.Get());
  return 0;
}
