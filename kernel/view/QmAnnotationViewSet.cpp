#include "view/QmAnnotationViewSet.h"

#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"
#include "view/QmView.h"

QM_CHECK_IDENTITY(QmAnnotationViewSet, QmAnnotationSet);

QmAnnotationViewSet::~QmAnnotationViewSet() {
  if (m_pWatchedView != nullptr) m_pWatchedView->ForgetViewSet(this);
}

void QmAnnotationViewSet::PointAt(QmView* view) {
  m_pView = view;
  if (view == m_pWatchedView) return;
  if (m_pWatchedView != nullptr) m_pWatchedView->ForgetViewSet(this);
  m_pWatchedView = view;
  if (view != nullptr) view->m_apViewSets.push_back(this);
}

void QmAnnotationViewSet::SetView(QmView* view) {
  if (view == m_pView) return;
  // Held while it moves, so that leaving the former view does not delete
  // it halfway; a set that nobody counts is not held (the hold would
  // delete it on release).
  QmCstPtr<QmAnnotationViewSet> held;
  if (GetReferenceCount() != 0) held = this;
  if (m_pView != nullptr) m_pView->RemoveAnnotation(this);
  PointAt(view);
  if (view != nullptr) view->AddAnnotation(this);
}

QmAnnotationEntity* QmAnnotationViewSet::Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                               const ViewArray* oldViews, const ViewArray* newViews) const {
  QmCstPtr<QmAnnotationViewSet> copy(new QmAnnotationViewSet(*this));
  CloneChildrenInto(*copy, oldMarkups, newMarkups, oldViews, newViews);
  if (m_pView != nullptr) {
    QmView* target = nullptr;
    if (oldViews != nullptr && newViews != nullptr && oldViews->m_uiCount == newViews->m_uiCount) {
      for (uint32_t i = 0; i < oldViews->m_uiCount && target == nullptr; ++i)
        if (oldViews->m_pData[i] == m_pView) target = newViews->m_pData[i];
    }
    if (target != nullptr) {
      copy->SetView(target);
    } else {
      // The new view is handed out through the copy (count 0: the set
      // does not count its view); the caller keeps it,
      // for example among the views of a part.
      copy->SetView(new QmView(*m_pView));
    }
  }
  return QmHandOut(copy);
}

QmAnnotationEntity* QmAnnotationViewSet::CloneShallow() const {
  auto* copy = new QmAnnotationViewSet(*this);
  copy->PointAt(m_pView);
  return copy;
}

QmAnnotationEntity* QmAnnotationViewSet::DeepClone(QmCloneRegistry& registry) const {
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmAnnotationViewSet> copy(new QmAnnotationViewSet(*this));
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  DeepCloneChildrenInto(*copy, registry);
  if (m_pView != nullptr) {
    if (auto* view = dynamic_cast<QmView*>(registry.GetClone(m_pView)))
      copy->SetView(view);
    else
      copy->PointAt(m_pView);
  }
  return QmHandOut(copy);
}
