/*
 * Keeps a stack of owned graphics states that grows and shrinks with the walk: an Enter computes a
 * state from the top one and the entity's own graphics, and the matching Leave deletes it.
 * Occurrences also hang their entity references on their state as overrides for what lies below.
 * Representation items are remembered while open, because face records are resolved against the
 * current item's tessellation. Enters and leaves must balance; after a stopped walk DropWalkState
 * cuts the stack back to the root state. GetCurrentAttributes merges the container's active
 * reference over the top state without changing the stack.
 */
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"

#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationViewSet.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "view/QmView.h"

namespace {

constexpr uint32_t kKindBrepModel = 1000065;

// A record whose state the visitor follows: one style, no colour per vertex.
bool FollowsRecord(const QmFaceTessData& record) {
  const QmTArray<uint8_t>& colours = record.m_aucRGBAVertices;
  // An array of at most one entry passes without being indexed, so an empty one is never read.
  // Exactly one style is required because EnterFaceTessData reads m_aStyles[0].
  return (colours.GetCount() <= 1 || (colours[0] & 1) == 0) && record.m_aStyles.GetCount() == 1;
}

}  // namespace

ZRVQVisitorColorMaterials::ZRVQVisitorColorMaterials() = default;

ZRVQVisitorColorMaterials::ZRVQVisitorColorMaterials(ZRVQVisitorContainer* parent)
    : ZRVQVisitor("CascadedAttribute", parent) {}

// The stack holds owning raw pointers, so the root state is deleted here as well. PopAttributes is
// virtual, but during destruction the call reaches this class's version, not one of a derived
// class.
ZRVQVisitorColorMaterials::~ZRVQVisitorColorMaterials() {
  while (!m_vAttributes.empty()) PopAttributes();
  m_pCurrentItem = nullptr;
}

// The first call takes the depth from 0 to 2 (root state and entity state), later calls add one.
// An entity's state therefore always has a father.
uint32_t ZRVQVisitorColorMaterials::PushAttributes(const QmStep* entity) {
  if (m_vAttributes.empty()) m_vAttributes.push_back(new QmCascadedAttributes());
  auto* state = new QmCascadedAttributes();
  // Computed before the push: afterwards back() would be the new state itself instead of its
  // father.
  state->ComputeFromFather(entity, *m_vAttributes.back(), true, false);
  m_vAttributes.push_back(state);
  return 0;
}

// An empty stack is accepted, but the root state gets no special treatment: a pop must answer an
// earlier push.
uint32_t ZRVQVisitorColorMaterials::PopAttributes() {
  if (m_vAttributes.empty()) return 0;
  delete m_vAttributes.back();
  m_vAttributes.pop_back();
  return 0;
}

// Stops at one state, so the root survives: a depth of 5 takes four pops. An empty stack stays
// empty, and the next push creates the root.
void ZRVQVisitorColorMaterials::DropWalkState() {
  while (m_vAttributes.size() > 1) PopAttributes();
  m_pCurrentItem = nullptr;
  m_bViewIsRoot = false;
  m_bInAnnotationItem = false;
  m_uiOpenOccurrences = 0;
}

uint32_t ZRVQVisitorColorMaterials::EnterModelFile(QmCstPtr<QmModelFile>) {
  DropWalkState();
  return 0;
}

uint32_t ZRVQVisitorColorMaterials::OnAttributesPushed(QmCascadedAttributes&) { return 0; }

QmCascadedAttributes* ZRVQVisitorColorMaterials::GetTopAttributes() const {
  return m_vAttributes.empty() ? nullptr : m_vAttributes.back();
}

uint32_t ZRVQVisitorColorMaterials::GetCurrentAttributes(QmCascadedAttributes& out) const {
  // This case comes before the empty-stack test, so it answers 0 even when nothing was pushed.
  // Fields of out other than the show flag keep the caller's values.
  if (m_pParent != nullptr && m_pParent->GetRootPointer() != nullptr && m_bInAnnotationItem) {
    out.m_bShow = m_bViewIsRoot;
    return 0;
  }
  if (m_vAttributes.empty()) return kQmVisitRefused;
  QmCascadedAttributes& top = *m_vAttributes.back();
  QmCstPtr<QmStepEntityReference> active;
  QmCstPtr<QmStepExtendedEntityReference> path;
  if (m_pParent != nullptr) {
    m_pParent->GetActiveEntityReference(active);
    m_pParent->GetCurrentPathReference(path);
  }
  // A path reference wins over a plain entity reference; only one of them is merged. The result
  // goes into the caller's object, so the entities below still inherit from the unmerged top
  // state.
  if (path)
    out.ComputeFromFather(path.Get(), top, true, false);
  else if (active)
    out.ComputeFromFather(active.Get(), top, true, false);
  else
    out = top;
  return 0;
}

// ---- views and annotation items --------------------------------------------------------------

uint32_t ZRVQVisitorColorMaterials::EnterView(QmCstPtr<QmView> handle) {
  // The handle is tested for null first, so a container without a root does not match a null view.
  if (m_pParent != nullptr && handle.Get() != nullptr && m_pParent->GetRootPointer() == handle.Get())
    m_bViewIsRoot = true;
  return 0;
}

uint32_t ZRVQVisitorColorMaterials::LeaveView(QmCstPtr<QmView>) {
  m_bViewIsRoot = false;
  return 0;
}

uint32_t ZRVQVisitorColorMaterials::EnterAnnotationItem(QmCstPtr<QmAnnotationItem>) {
  m_bInAnnotationItem = true;
  return 0;
}

uint32_t ZRVQVisitorColorMaterials::LeaveAnnotationItem(QmCstPtr<QmAnnotationItem>) {
  m_bInAnnotationItem = false;
  return 0;
}

// ---- graphics entities -----------------------------------------------------------------------

uint32_t ZRVQVisitorColorMaterials::EnterAnnotationTolSet(QmCstPtr<QmAnnotationTolSet> h) {
  return EnterGraphicsEntity(h.Get());
}
uint32_t ZRVQVisitorColorMaterials::LeaveAnnotationTolSet(QmCstPtr<QmAnnotationTolSet>) {
  return LeaveGraphicsEntity();
}
uint32_t ZRVQVisitorColorMaterials::EnterAnnotationViewSet(QmCstPtr<QmAnnotationViewSet> h) {
  return EnterGraphicsEntity(h.Get());
}
uint32_t ZRVQVisitorColorMaterials::LeaveAnnotationViewSet(QmCstPtr<QmAnnotationViewSet>) {
  return LeaveGraphicsEntity();
}
uint32_t ZRVQVisitorColorMaterials::EnterAnnotationSet(QmCstPtr<QmAnnotationSet> h) {
  return EnterGraphicsEntity(h.Get());
}
uint32_t ZRVQVisitorColorMaterials::LeaveAnnotationSet(QmCstPtr<QmAnnotationSet>) { return LeaveGraphicsEntity(); }
uint32_t ZRVQVisitorColorMaterials::EnterMarkup(QmCstPtr<QmMarkup> h) { return EnterGraphicsEntity(h.Get()); }
uint32_t ZRVQVisitorColorMaterials::LeaveMarkup(QmCstPtr<QmMarkup>) { return LeaveGraphicsEntity(); }
uint32_t ZRVQVisitorColorMaterials::EnterSet(QmCstPtr<QmSet> h) { return EnterGraphicsEntity(h.Get()); }
uint32_t ZRVQVisitorColorMaterials::LeaveSet(QmCstPtr<QmSet>) { return LeaveGraphicsEntity(); }
uint32_t ZRVQVisitorColorMaterials::EnterPartDefinition(QmCstPtr<QmPartDefinition> h) {
  return EnterGraphicsEntity(h.Get());
}
uint32_t ZRVQVisitorColorMaterials::LeavePartDefinition(QmCstPtr<QmPartDefinition>) {
  return LeaveGraphicsEntity();
}

uint32_t ZRVQVisitorColorMaterials::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence* occurrence = handle.Get();
  // A walk was stopped inside an occurrence: its states are stale.
  if (occurrence != nullptr && occurrence->GetTraversalParent() == nullptr && m_uiOpenOccurrences != 0)
    DropWalkState();
  // Counted after the possible drop, which sets the counter to 0, and before the null test below,
  // so that a null occurrence is balanced by its leave too.
  ++m_uiOpenOccurrences;
  PushAttributes(occurrence);
  if (occurrence == nullptr || occurrence->m_aEntityReferences.GetCount() == 0 || m_vAttributes.empty()) return 0;
  // The occurrence's own references override the graphics of the entities
  // below it; the state holds them counted (an owned list takes a
  // reference on each).
  auto* overrides = new QmEntityReferenceList();
  for (uint32_t i = 0; i < occurrence->m_aEntityReferences.GetCount(); ++i) {
    if (QmStepEntityReference* reference = occurrence->m_aEntityReferences.GetAt(i)) overrides->Append(reference);
  }
  // Attached after the state was computed, so the overrides play no part in the occurrence's own
  // state and are there when the states below it are computed from this one.
  m_vAttributes.back()->SetOverrides(overrides, true);
  return 0;
}

uint32_t ZRVQVisitorColorMaterials::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence>) {
  // The counter is unsigned: without the test, a leave after a reset would wrap it from 0 to
  // 4294967295.
  if (m_uiOpenOccurrences != 0) --m_uiOpenOccurrences;
  return LeaveGraphicsEntity();
}

uint32_t ZRVQVisitorColorMaterials::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  // Set before the push, so that an override of PushAttributes or OnAttributesPushed already finds
  // the new item.
  m_pCurrentItem = handle;
  // PushAttributes can be overridden; if it fails, the hook below is not called, as there may be
  // no new state to hand over.
  if (const uint32_t status = PushAttributes(handle.Get()); status != 0) return status;
  return OnAttributesPushed(*m_vAttributes.back());
}

uint32_t ZRVQVisitorColorMaterials::LeaveRepresentationItem(QmCstPtr<QmRepresentationItem>) {
  m_pCurrentItem = nullptr;
  return PopAttributes();
}

// ---- face records ----------------------------------------------------------------------------

uint32_t ZRVQVisitorColorMaterials::EnterFaceTessData(QmFaceTessData* record) {
  // Face records have meaning only inside an open representation item, which supplies the
  // tessellation and the body.
  if (!m_pCurrentItem || record == nullptr || !FollowsRecord(*record)) return 0;
  QmRepresentationItem& item = *m_pCurrentItem;
  QmBaseTessData* tessellation = item.GetTessellation();
  // The face's number is its place among the tessellation's records.
  uint32_t count = 0;
  const QmFaceTessData* records = tessellation != nullptr ? tessellation->GetFaceTessDataArray(count) : nullptr;
  // The record must be an element of the current item's own array, since its index is taken from
  // its address: a record at records + 3 is face 3. Anything else pushes nothing.
  if (records == nullptr || record < records || record >= records + count) return 0;
  const auto index = static_cast<uint32_t>(record - records);
  QmReferenceOnTopoItem face;
  // The body is filled in only for B-rep models, as the cast is valid for that kind alone; other
  // items are identified by their tessellation.
  if (item.IsKindOf(kKindBrepModel)) face.m_pBody = static_cast<QmBrepModel&>(item).GetBrepData();
  face.m_pComputedTessellation = tessellation;
  QmGraphics graphics;
  graphics.m_usLayer = 65535;
  graphics.m_usStyle = record->m_aStyles[0];
  graphics.m_usBehaviour = record->m_usBehaviour;
  // The same root rule as in PushAttributes, repeated because this push takes the graphics and the
  // face path instead of an entity.
  if (m_vAttributes.empty()) m_vAttributes.push_back(new QmCascadedAttributes());
  auto* state = new QmCascadedAttributes();
  state->ComputeFromFatherWithPath(&graphics, &face, index, *m_vAttributes.back(), true, false);
  m_vAttributes.push_back(state);
  return OnAttributesPushed(*state);
}

uint32_t ZRVQVisitorColorMaterials::LeaveFaceTessData(QmFaceTessData* record) {
  // These tests mirror those of EnterFaceTessData, so a pop happens exactly when the enter pushed.
  // The record's styles and colours and the item's tessellation must not change in between, or the
  // stack loses its balance.
  if (!m_pCurrentItem || record == nullptr || !FollowsRecord(*record)) return 0;
  QmBaseTessData* tessellation = m_pCurrentItem->GetTessellation();
  uint32_t count = 0;
  const QmFaceTessData* records = tessellation != nullptr ? tessellation->GetFaceTessDataArray(count) : nullptr;
  if (records == nullptr || record < records || record >= records + count) return 0;
  return PopAttributes();
}
