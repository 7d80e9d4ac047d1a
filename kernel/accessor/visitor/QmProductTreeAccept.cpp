// The visits of the product tree: model files, product occurrences, part
// definitions, views, the annotation tree with its markups, and feature
// trees. They read the traversal
// context of the visitor container they are given (root view, entities
// already met, removed and skipped entities); a visitor that is not a
// container gets the walk without context: no view, every part definition
// at each meeting, nothing skipped but flag bit 6.
#include <cstdint>

#include "accessor/ZRVQVisitor.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmWalkPath.h"
#include "feature/QmFeatureBasedEntity.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmRepresentationItem.h"
#include "topology/QmTopoItemHold.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeDepth.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace {

ZRVQVisitorContainer* ContainerOf(ZRVQVisitor& visitor) { return dynamic_cast<ZRVQVisitorContainer*>(&visitor); }

// The container's root view when it is among the views and not removed:
// its Accept; the scan ends there. No root: no view.
uint32_t AcceptRootView(const QmCountedPtrArray<QmView>& views, ZRVQVisitor& visitor) {
  const ZRVQVisitorContainer* container = ContainerOf(visitor);
  if (container == nullptr || container->GetRootPointer() == nullptr) return 0;
  for (uint32_t i = 0; i < views.GetCount(); ++i) {
    QmView* view = views.GetAt(i);
    if (view == nullptr || view != container->GetRootPointer()) continue;
    if (container->IsRemoved(view)) return 0;
    return view->Accept(visitor);
  }
  return 0;
}

uint32_t AcceptAnnotations(const QmCountedPtrArray<QmAnnotationEntity>& annotations, ZRVQVisitor& visitor) {
  for (uint32_t i = 0; i < annotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = annotations.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    if (const uint32_t status = entity->Accept(visitor); status != 0) return status;
  }
  return 0;
}

// The occurrences from the start of a walk down to the one being visited
// (a son found there leads back into the walk), and the occurrences the
// walk has met along its paths against its budget.
using OccurrencePath = QmWalkPath<QmProductOccurrence>;
struct OccurrenceWalk {
  OccurrencePath path;
  uint64_t visits = 0;
  uint64_t budget = kQmMaxOccurrenceVisits;
};

uint32_t VisitOccurrence(QmProductOccurrence& occurrence, ZRVQVisitor& visitor, OccurrenceWalk& walk);

}  // namespace

// ---- model file -----------------------------------------------------------------------------

uint32_t QmModelFile::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  visitor.EnterModelFile(QmCstPtr<QmModelFile>(this));
  // A copy: a visitor may not change the roots, but the walk must not
  // depend on it.
  const QmCountedPtrArray<QmProductOccurrence> roots = GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr) ThrowStrongAssertFailed();
    root->m_pVisitFather = nullptr;
    // A stopped root's walk has already dropped what it left in scope.
    if (const uint32_t status = root->Accept(visitor); status != 0) return status;
  }
  visitor.LeaveModelFile(QmCstPtr<QmModelFile>(this));
  return 0;
}

// ---- product occurrence ---------------------------------------------------------------------

uint32_t QmProductOccurrence::Accept(ZRVQVisitor& visitor) {
  OccurrenceWalk walk;
  if (const ZRVQVisitorContainer* container = ContainerOf(visitor)) walk.budget = container->GetMaxOccurrenceVisits();
  const uint32_t status = VisitOccurrence(*this, visitor, walk);
  // A stopped walk leaves no reference, linked item or occurrence in
  // scope: nothing after it may take them for the walk's.
  if (status != 0)
    if (ZRVQVisitorContainer* container = ContainerOf(visitor)) container->EndStoppedWalk();
  return status;
}

namespace {

uint32_t VisitOccurrence(QmProductOccurrence& occurrence, ZRVQVisitor& visitor, OccurrenceWalk& walk) {
  if (++walk.visits > walk.budget) return kQmVisitTooMany;
  OccurrencePath& path = walk.path;
  const QmTopoItemHold hold(&occurrence);
  const OccurrencePath::Step onPath(path, &occurrence);
  ZRVQVisitorContainer* container = ContainerOf(visitor);
  if (const uint32_t status = visitor.EnterProductOccurrence(QmCstPtr<QmProductOccurrence>(&occurrence));
      status != 0)
    return status;

  // The references are held for the whole visit: their leave calls use the
  // same array.
  const QmArrayBase<QmCstPtr<QmStepEntityReference>>& own = occurrence.GetEntityReferences();
  QmCountedPtrArray<QmStepEntityReference> references;
  for (uint32_t i = 0; i < own.m_uiCount; ++i) references.Append(own.m_pData[i].Get());
  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    QmStepEntityReference* reference = references.GetAt(i);
    if (reference == nullptr) ThrowStrongAssertFailed();
    if (const uint32_t status = visitor.EnterEntityReference(QmCstPtr<QmStepEntityReference>(reference)); status != 0)
      return status;
  }

  if (const uint32_t status = AcceptRootView(occurrence.GetEffectiveViews(), visitor); status != 0) return status;
  {
    const QmCountedPtrArray<QmAnnotationEntity> annotations = occurrence.GetEffectiveAnnotationEntities();
    if (const uint32_t status = AcceptAnnotations(annotations, visitor); status != 0) return status;
  }

  QmCstPtr<QmPartDefinition> part;
  if (QmCstPtr<QmPartDefinition>* found = occurrence.FindPartDefinition(); found != nullptr) part = *found;
  if (part) {
    bool visit = true;
    if (container != nullptr) {
      const bool met = container->FindNode(QmCstPtr<QmPRCAllBase>(part.Get())) != 0;
      container->RegisterNode(QmCstPtr<QmPRCAllBase>(part.Get()), reinterpret_cast<uint64_t>(part.Get()));
      visit = !met || container->GetRevisitPartDefinitions();
    }
    if (visit) {
      if (const uint32_t status = part->Accept(visitor); status != 0) return status;
    }
  }

  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    if (container != nullptr ? container->IsSkipped(son) : son->GetFlagBit6()) continue;
    // A son that leads back to an occurrence being walked (through a
    // prototype or external-data chain) would never end the walk.
    if (path.Holds(son)) continue;
    if (path.GetDepth() >= kQmMaxOccurrenceDepth) return kQmVisitTooDeep;
    son->m_pVisitFather = &occurrence;
    const uint32_t status = VisitOccurrence(*son, visitor, walk);
    // Cleared also when the son stopped the walk: outside a walk no
    // occurrence names a traversal parent (which might not outlive it).
    son->m_pVisitFather = nullptr;
    if (status != 0) return status;
  }

  for (uint32_t i = 0; i < references.GetCount(); ++i) {
    if (const uint32_t status = visitor.LeaveEntityReference(QmCstPtr<QmStepEntityReference>(references.GetAt(i)));
        status != 0)
      return status;
  }
  return visitor.LeaveProductOccurrence(QmCstPtr<QmProductOccurrence>(&occurrence));
}

}  // namespace

// ---- part definition ------------------------------------------------------------------------

uint32_t QmPartDefinition::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  if (const uint32_t status = visitor.EnterPartDefinition(QmCstPtr<QmPartDefinition>(this)); status != 0)
    return status;
  if (const uint32_t status = AcceptAnnotations(m_aAnnotationEntities, visitor); status != 0) return status;
  if (const uint32_t status = AcceptRootView(m_aViews, visitor); status != 0) return status;
  const QmCountedPtrArray<QmRepresentationItem> items = m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    if (const uint32_t status = item->Accept(visitor); status != 0) return status;
  }
  return visitor.LeavePartDefinition(QmCstPtr<QmPartDefinition>(this));
}

// ---- views and annotations ------------------------------------------------------------------

uint32_t QmView::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  if (const uint32_t status = visitor.EnterView(QmCstPtr<QmView>(this)); status != 0) return status;
  // Every annotation of the view is visited whatever an earlier one gave.
  const QmCountedPtrArray<QmAnnotationEntity> annotations = m_aAnnotations;
  for (uint32_t i = 0; i < annotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = annotations.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    entity->Accept(visitor);
  }
  return visitor.LeaveView(QmCstPtr<QmView>(this));
}

namespace {

template <class Set>
uint32_t AcceptSet(Set& set, ZRVQVisitor& visitor, uint32_t (ZRVQVisitor::*enter)(QmCstPtr<Set>),
                   uint32_t (ZRVQVisitor::*leave)(QmCstPtr<Set>)) {
  // A tree of sets deeper than the walks follow ends the visit.
  const QmAnnotationTreeDepth depth;
  if (depth.IsTooDeep()) return kQmAnnotationTreeTooDeep;
  if (const uint32_t status = (visitor.*enter)(QmCstPtr<Set>(&set)); status != 0) return status;
  const QmCountedPtrArray<QmAnnotationEntity> entries = set.m_apEntries;
  if (const uint32_t status = AcceptAnnotations(entries, visitor); status != 0) return status;
  return (visitor.*leave)(QmCstPtr<Set>(&set));
}

}  // namespace

uint32_t QmAnnotationEntity::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  if (IsAnnotationTolSet())
    return AcceptSet(static_cast<QmAnnotationTolSet&>(*this), visitor, &ZRVQVisitor::EnterAnnotationTolSet,
                     &ZRVQVisitor::LeaveAnnotationTolSet);
  if (IsAnnotationViewSet())
    return AcceptSet(static_cast<QmAnnotationViewSet&>(*this), visitor, &ZRVQVisitor::EnterAnnotationViewSet,
                     &ZRVQVisitor::LeaveAnnotationViewSet);
  if (IsAnnotationSet())
    return AcceptSet(static_cast<QmAnnotationSet&>(*this), visitor, &ZRVQVisitor::EnterAnnotationSet,
                     &ZRVQVisitor::LeaveAnnotationSet);
  if (auto* item = dynamic_cast<QmAnnotationItem*>(this)) {
    if (const uint32_t status = visitor.EnterAnnotationItem(QmCstPtr<QmAnnotationItem>(item)); status != 0)
      return status;
    if (QmMarkup* markup = item->GetMarkup(); markup != nullptr) {
      if (const uint32_t status = markup->Accept(visitor); status != 0) return status;
    }
    return visitor.LeaveAnnotationItem(QmCstPtr<QmAnnotationItem>(item));
  }
  if (auto* element = dynamic_cast<QmAnnotationTreeElement*>(this)) {
    if (const uint32_t status = visitor.EnterAnnotationTreeElement(QmCstPtr<QmAnnotationTreeElement>(element));
        status != 0)
      return status;
    return visitor.LeaveAnnotationTreeElement(QmCstPtr<QmAnnotationTreeElement>(element));
  }
  // A plain entity and a reference frame have nothing to visit.
  return 0;
}

uint32_t QmMarkup::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  if (const uint32_t status = visitor.EnterMarkup(QmCstPtr<QmMarkup>(this)); status != 0) return status;
  return visitor.LeaveMarkup(QmCstPtr<QmMarkup>(this));
}

// ---- feature trees --------------------------------------------------------------------------

uint32_t QmFeatureBasedEntity::Accept(ZRVQVisitor& visitor) {
  const QmTopoItemHold hold(this);
  if (const uint32_t status = visitor.EnterFeatureBasedEntity(QmCstPtr<QmFeatureBasedEntity>(this)); status != 0)
    return status;
  return visitor.LeaveFeatureBasedEntity(QmCstPtr<QmFeatureBasedEntity>(this));
}
