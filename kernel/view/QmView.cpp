/*
 * Keeps a view's plane, drawing, filters, linked items and annotations, and copies them. Deep
 * copying takes two calls: DeepClone makes and records the copy without annotations, then
 * CopyAnnotationsInto fills them in, finding copies through the same registry. Pointers that run
 * back to the view, from linked items as fathers and from view sets, are undone in the destructor
 * before the lists holding those objects are released. A view's drawing is derived from its
 * markups' drawings, so those must exist before ComputeMarkupTessellation can succeed.
 */
#include "view/QmView.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupTessellationServices.h"
#include "product/QmFilter.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationViewSet.h"

QM_CHECK_IDENTITY(QmView, QmStep);

namespace {

constexpr const char16_t* kSource = u"view/view";

// The exclusive count of an object that one owner holds outright.
constexpr uint32_t kExclusiveCount = 0xFFFFFFFFu;

void stDeleteExclusive(QmSceneDisplayParameters*& parameters) {
  if (parameters == nullptr) return;
  // The exclusive count is set back to 0 before the delete; clearing the caller's pointer makes a
  // second call do nothing.
  parameters->m_uiCount = 0;
  delete parameters;
  parameters = nullptr;
}

}  // namespace

QmView::QmView() = default;

QmView::QmView(const QmView& other)
    : QmStep(other),
      m_bFlagA(other.m_bFlagA),
      m_bFlagB(other.m_bFlagB),
      m_uiTailValue(other.m_uiTailValue),
      m_bFlagC(other.m_bFlagC),
      m_bFlagD(other.m_bFlagD) {
  // Goes through the placement, so the two views hold separate planes; if no plane can be built,
  // the copy has none.
  if (other.m_pPlane) SetPlane(other.m_pPlane.Get());
  for (uint32_t i = 0; i < other.m_aLinkedItems.GetCount(); ++i) {
    const QmMarkupLinkedItem* item = other.m_aLinkedItems.GetAt(i);
    if (item == nullptr) ThrowStrongAssertFailed();
    // The temporary pointer keeps the new item alive until the array counts it, and releases it if
    // the append fails.
    AddLinkedItem(QmCstPtr<QmMarkupLinkedItem>(new QmMarkupLinkedItem(*item)).Get());
  }
  // The copy draws its markups from its own tessellation: a change made
  // through one view must not show in the other.
  if (other.m_pTessellation) m_pTessellation = QmCstPtr<QmMarkupTessData>(other.m_pTessellation->Clone());
  if (other.m_pSceneDisplayParameters != nullptr)
    SetSceneDisplayParameters(new QmSceneDisplayParameters(*other.m_pSceneDisplayParameters));
  for (uint32_t i = 0; i < other.m_aDisplayFilters.GetCount(); ++i) {
    const QmFilter* filter = other.m_aDisplayFilters.GetAt(i);
    if (filter == nullptr) ThrowStrongAssertFailed();
    m_aDisplayFilters.Append(new QmFilter(*filter));
  }
}

QmView::~QmView() {
  m_pPlane.Reset();
  // Must precede the Clear of the linked items below, since it reaches them through the array.
  UnlinkItems();
  m_aDisplayFilters.Clear();
  stDeleteExclusive(m_pSceneDisplayParameters);
  m_pTessellation.Reset();
  m_aLinkedItems.Clear();
  // A view set that outlives the view (held elsewhere, or a copy that kept
  // the pointer without joining the annotations) must not keep a pointer
  // to it.
  std::vector<QmAnnotationViewSet*> sets;
  // Moved to a local list, so the loop does not depend on the member while pointers are cleared.
  // Doing this before the annotations are released means that a view set deleted by that release
  // no longer points to this view.
  sets.swap(m_apViewSets);
  for (QmAnnotationViewSet* set : sets) {
    set->m_pWatchedView = nullptr;
    // The set may meanwhile belong to another view, and that pointer must stay.
    if (set->m_pView == this) set->m_pView = nullptr;
  }
  for (uint32_t i = 0; i < m_aAnnotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = m_aAnnotations.GetAt(i);
    if (entity != nullptr && entity->IsAnnotationViewSet()) {
      auto* set = static_cast<QmAnnotationViewSet*>(entity);
      if (set->m_pView == this) set->m_pView = nullptr;
    }
  }
  m_aAnnotations.Clear();
}

uint32_t QmView::SetPlane(const QmgSurface* surface) {
  if (surface == nullptr) {
    m_pPlane.Reset();
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  // Taken first: the surface may be the current plane.
  const QmgAxis2Placement placement = surface->GetPlacement();
  return SetPlaneFromPlacement(placement);
}

uint32_t QmView::SetPlaneFromPlacement(const QmgAxis2Placement& placement) {
  // The old plane goes first, so a failure leaves none. The placement must therefore not lie
  // inside the current plane; SetPlane passes a local copy.
  m_pPlane.Reset();
  QmgCountedPtr<QmgSurface> plane;
  try {
    QmgPlane::Create(placement, &plane);
  } catch (...) {
    QmKGeomTraceError(301, kSource, __LINE__, 0);
    return 301;
  }
  if (!plane) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  m_pPlane = plane;
  return 0;
}

void QmView::SetSceneDisplayParameters(QmSceneDisplayParameters* parameters) {
  // Setting the current object again would otherwise delete it and keep a dangling pointer.
  if (parameters == m_pSceneDisplayParameters) return;
  stDeleteExclusive(m_pSceneDisplayParameters);
  m_pSceneDisplayParameters = parameters;
  if (parameters != nullptr) parameters->m_uiCount = kExclusiveCount;
}

void QmView::AddLinkedItem(QmMarkupLinkedItem* item) {
  if (item == nullptr) return;
  // The father is registered after a successful append, so UnlinkItems, which walks the array, can
  // find the item again.
  if (m_aLinkedItems.Append(item) == kQmIndexNotFound) return;
  item->AddReferenceFather(this, true);
}

void QmView::UnlinkItems() {
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmMarkupLinkedItem* item = m_aLinkedItems.GetAt(i)) item->RemoveReferenceFather(this, true);
}

void QmView::ForgetViewSet(const QmAnnotationViewSet* set) {
  for (std::size_t i = m_apViewSets.size(); i-- > 0;) {
    if (m_apViewSets[i] != set) continue;
    // The last entry fills the gap, so the order is not kept: dropping the first of three sets
    // leaves the third, then the second.
    m_apViewSets[i] = m_apViewSets.back();
    m_apViewSets.pop_back();
    return;
  }
}

void QmView::AddAnnotation(QmAnnotationEntity* entity) {
  if (entity == nullptr || FindCountedPtrInArray(m_aAnnotations, entity) != kQmIndexNotFound) return;
  m_aAnnotations.Append(entity);
}

bool QmView::RemoveAnnotation(const QmAnnotationEntity* entity) {
  const uint32_t index = FindCountedPtrInArray(m_aAnnotations, entity);
  if (index == kQmIndexNotFound) return false;
  // Gives back the view's count, which may delete the entity; a caller that needs it afterwards
  // must hold its own.
  RemoveCountedPtrArrayAt(m_aAnnotations, index);
  return true;
}

uint32_t QmView::CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups) const {
  for (uint32_t i = 0; i < m_aAnnotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = m_aAnnotations.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    entity->CollectMarkups(markups, nullptr);
  }
  return 0;
}

uint32_t QmView::ComputeMarkupTessellation(const QmMarkupTessParam& parameters) {
  auto* tessellate = MarkupTessellationServices().tessellateView;
  if (tessellate == nullptr) return 0xFFFFFFFFu;
  QmCountedPtrArray<QmMarkup> collected, shown;
  CollectMarkups(collected);
  for (uint32_t i = 0; i < collected.GetCount(); ++i) {
    QmMarkup* markup = collected.GetAt(i);
    // The not-shown bit lives in the drawing, so for a markup without one it cannot be told
    // whether to leave it out, and the call stops.
    if (markup == nullptr || !markup->m_pTessellation) return 200;
    if ((markup->m_pTessellation->m_ucBehaviour & 0x01u) == 0) shown.Append(markup);
  }
  QmgAxis2Placement placement;
  // Without a plane, or when its placement cannot be read, the service gets a null placement.
  const bool planar = m_pPlane && m_pPlane->GetPlacement(&placement) == 0;
  return tessellate(planar ? &placement : nullptr, shown, parameters, m_pTessellation);
}

bool QmView::HasPlaneOrCamera() const {
  if (m_pPlane) return true;
  return m_pSceneDisplayParameters != nullptr && m_pSceneDisplayParameters->m_pCamera;
}

QmView* QmView::DeepClone(QmCloneRegistry& registry) const {
  if (auto* recorded = dynamic_cast<QmView*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmView> copy(new QmView(*this));
  // The copy's own items are registered, not the source's, so redirection changes the copy.
  for (uint32_t i = 0; i < copy->m_aLinkedItems.GetCount(); ++i)
    QmDeepCloner::AddClone(&registry, copy.Get(), copy->m_aLinkedItems.GetAt(i));
  // The copied filters' entity references are made new before they are
  // registered, so that redirecting them leaves the source's filters alone.
  for (uint32_t i = 0; i < copy->m_aDisplayFilters.GetCount(); ++i) {
    QmFilter* filter = copy->m_aDisplayFilters.GetAt(i);
    QmCountedPtrArray<QmPRCAllBase>& entities = filter->m_oEntityFilter.m_apEntities;
    for (uint32_t k = 0; k < entities.GetCount(); ++k) {
      auto* reference = dynamic_cast<QmStepEntityReference*>(entities.GetAt(k));
      if (reference == nullptr) continue;
      QmCstPtr<QmStepEntityReference> fresh(new QmStepEntityReference(*reference));
      // The slot now counts the new reference, so it lives on after fresh goes out of scope.
      entities[k] = fresh.Get();
      QmDeepCloner::AddClone(&registry, filter, fresh.Get());
    }
  }
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  return QmHandOut(copy);
}

void QmView::CopyAnnotationsInto(QmView& clone, QmCloneRegistry& registry) const {
  for (uint32_t i = 0; i < m_aAnnotations.GetCount(); ++i) {
    QmAnnotationEntity* entity = m_aAnnotations.GetAt(i);
    if (entity == nullptr) ThrowStrongAssertFailed();
    // A view set that belongs to another view is handled like an ordinary annotation below.
    if (entity->IsAnnotationViewSet() && static_cast<QmAnnotationViewSet*>(entity)->m_pView == this) {
      // Joins the copy through its own deep copy; one not made yet is made
      // here.
      QmCstPtr<QmAnnotationEntity> copy(entity->DeepClone(registry));
      continue;
    }
    // When an annotation already has a recorded clone, as can happen when two views show it, that
    // clone is used and both copied views share it.
    QmCstPtr<QmAnnotationEntity> copy(dynamic_cast<QmAnnotationEntity*>(registry.GetClone(entity)));
    if (!copy) copy = entity->DeepClone(registry);
    clone.AddAnnotation(copy ? copy.Get() : entity);
  }
}
