#include "view/QmAnnotationSet.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"

QM_CHECK_IDENTITY(QmAnnotationSet, QmAnnotationEntity);

namespace {

QmAnnotationEntity* stChild(const QmCountedPtrArray<QmAnnotationEntity>& children, uint32_t i) {
  QmAnnotationEntity* child = children.GetAt(i);
  if (child == nullptr) ThrowStrongAssertFailed();
  return child;
}

}  // namespace

QmAnnotationSet::~QmAnnotationSet() = default;

uint32_t QmAnnotationSet::AddAnnotation(QmAnnotationEntity* entity) {
  if (entity == nullptr || FindCountedPtrInArray(m_apEntries, entity) != kQmIndexNotFound) return kQmIndexNotFound;
  return m_apEntries.Append(entity);
}

bool QmAnnotationSet::RemoveAnnotation(const QmAnnotationEntity* entity, bool removeEmptied) {
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    if (stChild(m_apEntries, i) == entity) {
      RemoveCountedPtrArrayAt(m_apEntries, i);
      return true;
    }
  }
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(m_apEntries, i);
    if (!child->IsAnnotationSet()) continue;
    auto* set = static_cast<QmAnnotationSet*>(child);
    if (!set->RemoveAnnotation(entity, removeEmptied)) continue;
    if (removeEmptied && set->m_apEntries.GetCount() == 0) RemoveCountedPtrArrayAt(m_apEntries, i);
    return true;
  }
  return false;
}

bool QmAnnotationSet::FindPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const {
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    if (stChild(m_apEntries, i) == entity) {
      path.Append(i);
      return true;
    }
  }
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(m_apEntries, i);
    if (!child->IsAnnotationSet()) continue;
    if (static_cast<QmAnnotationSet*>(child)->FindPath(entity, path)) {
      path.Append(i);
      for (uint32_t k = path.GetCount() - 1; k > 0; --k) path[k] = path[k - 1];
      path[0] = i;
      return true;
    }
  }
  return false;
}

uint32_t QmAnnotationSet::TakeContent(QmAnnotationSet& source) {
  if (&source == this) return 0;
  m_apEntries.Clear();
  m_apEntries.Swap(source.m_apEntries);
  CopyGraphicsAndAttributes(source);
  return 0;
}

void QmAnnotationSet::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                     QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities) {
  if (entities != nullptr && FindCountedPtrInArray(*entities, this) == kQmIndexNotFound)
    AddToCountedPtrArray(*entities, static_cast<QmAnnotationEntity*>(this));
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i) stChild(m_apEntries, i)->CollectMarkups(markups, entities);
}

void QmAnnotationSet::CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                         QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities) {
  if (entities != nullptr && FindCountedPtrEntry(*entities, this) == kQmIndexNotFound)
    AppendCountedPtrPair(*entities, static_cast<QmAnnotationEntity*>(this));
  for (uint32_t i = 0; i < m_apEntries.GetCount(); ++i)
    stChild(m_apEntries, i)->CollectMarkupPairs(markups, entities);
}

void QmAnnotationSet::CloneChildrenInto(QmAnnotationSet& copy, const MarkupArray* oldMarkups,
                                        const MarkupArray* newMarkups, const ViewArray* oldViews,
                                        const ViewArray* newViews) const {
  for (uint32_t i = 0; i < copy.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(copy.m_apEntries, i);
    QmCstPtr<QmAnnotationEntity> fresh(child->Clone(oldMarkups, newMarkups, oldViews, newViews));
    if (fresh) copy.m_apEntries[i] = fresh.Get();
  }
}

void QmAnnotationSet::DeepCloneChildrenInto(QmAnnotationSet& copy, QmCloneRegistry& registry) const {
  for (uint32_t i = 0; i < copy.m_apEntries.GetCount(); ++i) {
    QmAnnotationEntity* child = stChild(copy.m_apEntries, i);
    QmCstPtr<QmAnnotationEntity> fresh(child->DeepClone(registry));
    if (fresh) copy.m_apEntries[i] = fresh.Get();
  }
}

QmAnnotationEntity* QmAnnotationSet::Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                           const ViewArray* oldViews, const ViewArray* newViews) const {
  QmCstPtr<QmAnnotationSet> copy(new QmAnnotationSet(*this));
  CloneChildrenInto(*copy, oldMarkups, newMarkups, oldViews, newViews);
  return QmHandOut(copy);
}

QmAnnotationEntity* QmAnnotationSet::CloneShallow() const { return new QmAnnotationSet(*this); }

QmAnnotationEntity* QmAnnotationSet::DeepClone(QmCloneRegistry& registry) const {
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmAnnotationSet> copy(new QmAnnotationSet(*this));
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  DeepCloneChildrenInto(*copy, registry);
  return QmHandOut(copy);
}
