#include "product/QmProductOccurrence.h"

#include <set>

#include "base/QmStrongAssertFailed.h"

QM_CHECK_IDENTITY(QmProductOccurrence, QmStep);

QmProductOccurrence::~QmProductOccurrence() {
  // The children outlive this occurrence only through other holders: they
  // must not keep a pointer to it.
  for (uint32_t i = 0; i < m_aChildren.GetCount(); ++i) {
    QmProductOccurrence* child = m_aChildren.GetAt(i);
    if (child != nullptr && child->m_pParent == this) child->m_pParent = nullptr;
  }
}

void QmProductOccurrence::AddChild(QmProductOccurrence* child) {
  if (child == nullptr) ThrowStrongAssertFailed();
  child->m_pParent = this;
  AddToCountedPtrArray(m_aChildren, child);
}

void QmProductOccurrence::InsertChild(uint32_t index, QmProductOccurrence* child) {
  if (child == nullptr) ThrowStrongAssertFailed();
  child->m_pParent = this;
  if (index >= m_aChildren.GetCount())
    AddToCountedPtrArray(m_aChildren, child);
  else
    InsertCountedPtrArrayAt(m_aChildren, index, child);
}

uint32_t QmProductOccurrence::RemoveChild(QmProductOccurrence* child) {
  if (child == nullptr) ThrowStrongAssertFailed();
  if (child->m_pParent == this) child->m_pParent = nullptr;
  return RemoveCountedPtrFromArray(m_aChildren, child);
}

void QmProductOccurrence::ReplaceChild(QmProductOccurrence* oldChild, QmProductOccurrence* newChild) {
  if (oldChild == nullptr || newChild == nullptr) ThrowStrongAssertFailed();
  // The new child may be reachable only through the old one.
  QmCstPtr<QmProductOccurrence> held(newChild);
  const uint32_t index = RemoveChild(oldChild);
  newChild->m_pParent = this;
  if (index == kQmIndexNotFound)
    AddToCountedPtrArray(m_aChildren, newChild);
  else
    InsertCountedPtrArrayAt(m_aChildren, index, newChild);
}

void QmProductOccurrence::AddDisplayFilter(const QmCstPtr<QmFilter>& filter) {
  if (FindCountedPtrInArray(m_aDisplayFilters, filter.Get()) == kQmIndexNotFound)
    AddToCountedPtrArray(m_aDisplayFilters, filter.Get());
}

void QmProductOccurrence::AddEntityReference(const QmCstPtr<QmStepEntityReference>& reference) {
  if (!reference) return;
  AddToCountedPtrArray(m_aEntityReferences, reference.Get());
}

void QmProductOccurrence::RemoveEntityReference(const QmStepEntityReference* reference) {
  RemoveCountedPtrFromArray(m_aEntityReferences, reference);
}

const QmArrayBase<QmCstPtr<QmStepEntityReference>>& QmProductOccurrence::GetEntityReferences() const {
  std::set<const QmProductOccurrence*> seen;
  const QmProductOccurrence* o = this;
  while (o->m_aEntityReferences.GetCount() == 0) {
    const QmProductOccurrence* prototype = o->m_pPrototype.Get();
    if (prototype == nullptr || !seen.insert(o).second) break;
    o = prototype;
    if (seen.count(o) != 0) break;
  }
  if (o->m_aEntityReferences.GetCount() == 0) return m_aEntityReferences;
  return o->m_aEntityReferences;
}

QmArrayBase<QmCstPtr<QmStepEntityReference>>* QmProductOccurrence::GetOwnEntityReferences() {
  return &m_aEntityReferences;
}

QmArrayBase<QmCstPtr<QmFilter>>* QmProductOccurrence::GetDisplayFilters() { return &m_aDisplayFilters; }

QmProductOccurrence* QmProductOccurrence::FindReferencedOccurrence() {
  std::set<const QmProductOccurrence*> seen{this};
  QmProductOccurrence* o = this;
  for (;;) {
    QmProductOccurrence* next = o->m_pPrototype ? o->m_pPrototype.Get() : o->m_pExternalData.Get();
    if (next == nullptr || !seen.insert(next).second) return o;
    o = next;
  }
}
