/*
 * Fans a walk out to an ordered list of owned child visitors and keeps the context they ask for:
 * the stack of entity references, the registry of path references, the current occurrence and the
 * node map. For an entity, the context is updated first and the call then forwarded, on entering
 * as well as on leaving. A stop code from a child ends the forwarding, except on entering a model
 * file. As a stopped walk leaves its context open, the next model file or parentless occurrence
 * resets it. Most Enter and Leave pairs come from macros; those with extra duties are written out.
 */
#include "accessor/visitor/ZRVQVisitorContainer.h"

#include <type_traits>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "feature/QmFeatureBasedEntity.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepExtendedEntityReference.h"
#include "qmkgeom/QmKGeomStatus.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace {

constexpr uint16_t kRemovedBit = 0x2000;

// The entity as references and linked items name it; tessellations are
// not entities and are never named.
template <class T>
const QmPRCAllBase* AddressOf(T* entity) {
  // Decided at compile time, so the conversion is not compiled for types that lack the base. The
  // result is the address of the base part, the form in which the stack and the registry take
  // entities.
  if constexpr (std::is_convertible_v<T*, const QmPRCAllBase*>)
    return entity;
  else
    return nullptr;
}

bool HasRemovedBit(const QmStep* entity) {
  const QmGraphics* graphics = entity != nullptr ? entity->GetGraphics() : nullptr;
  return graphics != nullptr && (graphics->m_usBehaviour & kRemovedBit) != 0;
}

}  // namespace

// A child's status that is neither the stop value nor an error code does not interrupt the walk:
// the forwarding loops drop it and return 0.
bool IsVisitStopCode(uint32_t status) { return status == kQmVisitStop || QmKGeomIsErrorCode(status); }

ZRVQVisitorContainer::ZRVQVisitorContainer() : ZRVQVisitor("Container", nullptr) {}

ZRVQVisitorContainer::ZRVQVisitorContainer(bool reverseLeave) : m_bReverseLeave(reverseLeave) {}

ZRVQVisitorContainer::~ZRVQVisitorContainer() {
  // The container owns its children, so a visitor passed to AddVisitor must be allocated with new
  // and not be deleted elsewhere.
  for (ZRVQVisitor* child : m_aChildren) delete child;
  m_aChildren.clear();
  m_pRootViewOccurrence = nullptr;
  m_pCurrentOccurrence = nullptr;
  m_pRoot = nullptr;
}

void ZRVQVisitorContainer::AddVisitor(ZRVQVisitor* visitor) {
  if (visitor == nullptr || visitor == this) return;
  // A visitor added twice would get each call twice and be deleted twice by the destructor.
  for (const ZRVQVisitor* child : m_aChildren)
    if (child == visitor) return;
  m_aChildren.push_back(visitor);
  // The first tree visitor added stays the one in use; later ones are still forwarded to as
  // ordinary children.
  if (m_pTreeVisitor == nullptr) m_pTreeVisitor = dynamic_cast<ZRVQTreeVisitor*>(visitor);
}

ZRVQVisitor* ZRVQVisitorContainer::FindVisitor(const std::string& name) const {
  // With equal names the child added first is found.
  for (ZRVQVisitor* child : m_aChildren) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

void ZRVQVisitorContainer::SetRoot(QmCstPtr<QmPRCAllBase> root) {
  m_pRoot = root;
  // Registrations belong to the view that was the root, so they are dropped with it. EnterView
  // registers the new root when the walk reaches it.
  m_oRegistry.Clear();
}

QmCstPtr<QmPRCAllBase>& ZRVQVisitorContainer::GetRoot(QmCstPtr<QmPRCAllBase>& out) const {
  out = m_pRoot;
  return out;
}

uint64_t ZRVQVisitorContainer::FindNode(QmCstPtr<QmPRCAllBase> entity) const {
  const auto found = m_mNodes.find(entity.Get());
  // 0 stands for an unknown entity, so a node registered with the value 0 looks the same as one
  // never registered.
  return found != m_mNodes.end() ? found->second : 0;
}

void ZRVQVisitorContainer::RegisterNode(QmCstPtr<QmPRCAllBase> entity, uint64_t value) {
  // emplace keeps an existing entry: registering 5 and then 7 for the same entity leaves 5.
  m_mNodes.emplace(entity.Get(), value);
}

bool ZRVQVisitorContainer::IsRemoved(const QmStep* entity) const {
  if (HasRemovedBit(entity)) return true;
  // The active reference can only add a removal: an entity whose own graphics carry the bit stays
  // removed whatever the reference says.
  return HasRemovedBit(m_oStack.GetFirstActive());
}

bool ZRVQVisitorContainer::IsSkipped(QmProductOccurrence* occurrence) const {
  if (occurrence != nullptr && occurrence->GetFlagBit6()) return true;
  return IsRemoved(occurrence);
}

QmCstPtr<QmStepEntityReference>& ZRVQVisitorContainer::GetActiveEntityReference(
    QmCstPtr<QmStepEntityReference>& out) const {
  out = m_oStack.GetFirstActive();
  return out;
}

QmCstPtr<QmStepExtendedEntityReference>& ZRVQVisitorContainer::GetCurrentPathReference(
    QmCstPtr<QmStepExtendedEntityReference>& out) const {
  out = m_oRegistry.GetFirstActive();
  return out;
}

// ---- context steps ------------------------------------------------------------------------

void ZRVQVisitorContainer::ResetAfterStop() {
  // The root and the children are left as they are; the children have to notice the new walk by
  // themselves.
  m_oStack.Clear();
  m_oRegistry.Clear();
  m_pCurrentOccurrence = nullptr;
  m_pRootViewOccurrence = nullptr;
  m_uiOpenOccurrences = 0;
  m_bModelFileOpen = false;
  // The stopped walk may have marked a part definition as met before it
  // walked it.
  m_mNodes.clear();
}

void ZRVQVisitorContainer::EnterStep(const QmPRCAllBase* entity) {
  m_oStack.Activate(entity);
  // The current occurrence is part of the key, so it must be the same here and in the matching
  // LeaveStep.
  m_oRegistry.EnterEntity(entity, m_pCurrentOccurrence.Get());
}

void ZRVQVisitorContainer::LeaveStep(const QmPRCAllBase* entity) {
  m_oStack.Deactivate(entity);
  m_oRegistry.LeaveEntity(entity, m_pCurrentOccurrence.Get());
}

template <class Arg>
uint32_t ZRVQVisitorContainer::ForwardEnter(uint32_t (ZRVQVisitor::*slot)(Arg), const Arg& handle) {
  // Children after the one that stops are not called: if the second of three returns a stop code,
  // the third never sees this enter. The size is read on each pass, so a child added during the
  // call is reached too.
  for (std::size_t i = 0; i < m_aChildren.size(); ++i) {
    const uint32_t status = (m_aChildren[i]->*slot)(handle);
    if (IsVisitStopCode(status)) return status;
  }
  return 0;
}

template <class Arg>
uint32_t ZRVQVisitorContainer::ForwardLeave(uint32_t (ZRVQVisitor::*slot)(Arg), const Arg& handle) {
  const std::size_t n = m_aChildren.size();
  for (std::size_t k = 0; k < n; ++k) {
    // With three children the order is 0, 1, 2, or 2, 1, 0 when leaves are reversed, which nests
    // each child's leave inside those of the children entered before it.
    ZRVQVisitor* child = m_aChildren[m_bReverseLeave ? n - 1 - k : k];
    const uint32_t status = (child->*slot)(handle);
    if (IsVisitStopCode(status)) return status;
  }
  return 0;
}

// The kinds with the ordinary context step and the face-record pair.
#define QM_VISIT_KIND_None(Kind, Class)
// Expands to nothing, because the kinds marked Own have hand-written methods further down.
#define QM_VISIT_KIND_Own(Kind, Class)
// The context step comes before the forwarding in both directions, so children see an entity as
// active in their enter and as already deactivated in their leave.
#define QM_VISIT_KIND_Step(Kind, Class)                                                     \
  uint32_t ZRVQVisitorContainer::Enter##Kind(ZRVQVisitArgument<Class>::Type handle) {       \
    EnterStep(AddressOf(handle.Get()));                                                     \
    return ForwardEnter<ZRVQVisitArgument<Class>::Type>(&ZRVQVisitor::Enter##Kind, handle); \
  }                                                                                         \
  uint32_t ZRVQVisitorContainer::Leave##Kind(ZRVQVisitArgument<Class>::Type handle) {       \
    LeaveStep(AddressOf(handle.Get()));                                                     \
    return ForwardLeave<ZRVQVisitArgument<Class>::Type>(&ZRVQVisitor::Leave##Kind, handle); \
  }
// Records are not entities that a reference could name, so they are forwarded without touching the
// stack or the registry.
#define QM_VISIT_KIND_Record(Kind, Class)                                             \
  uint32_t ZRVQVisitorContainer::Enter##Kind(ZRVQVisitArgument<Class>::Type record) { \
    return ForwardEnter<ZRVQVisitArgument<Class>::Type>(&ZRVQVisitor::Enter##Kind, record); \
  }                                                                                   \
  uint32_t ZRVQVisitorContainer::Leave##Kind(ZRVQVisitArgument<Class>::Type record) { \
    return ForwardLeave<ZRVQVisitArgument<Class>::Type>(&ZRVQVisitor::Leave##Kind, record); \
  }
// The Context column of the included list is pasted into the macro name and so picks one of the
// four expansions above.
#define QM_VISIT_KIND(Kind, Class, Context) QM_VISIT_KIND_##Context(Kind, Class)
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND
#undef QM_VISIT_KIND_None
#undef QM_VISIT_KIND_Step
#undef QM_VISIT_KIND_Own
#undef QM_VISIT_KIND_Record

// ---- kinds with bodies of their own -------------------------------------------------------

uint32_t ZRVQVisitorContainer::EnterEntityReference(QmCstPtr<QmStepEntityReference> handle) {
  // Pushed before forwarding, so a child that asks for the active reference during this call finds
  // the stack up to date.
  m_oStack.Push(handle);
  return ForwardEnter<QmCstPtr<QmStepEntityReference>>(&ZRVQVisitor::EnterEntityReference, handle);
}

uint32_t ZRVQVisitorContainer::LeaveEntityReference(QmCstPtr<QmStepEntityReference> handle) {
  // Popped before forwarding: in their leave the children no longer have this reference on the
  // stack.
  m_oStack.Pop();
  return ForwardLeave<QmCstPtr<QmStepEntityReference>>(&ZRVQVisitor::LeaveEntityReference, handle);
}

uint32_t ZRVQVisitorContainer::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence* occurrence = handle.Get();
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  // An occurrence without traversal parent starts a walk (or is a root of
  // the model file's): none may be open then unless a walk was stopped.
  if (occurrence->GetTraversalParent() == nullptr && m_uiOpenOccurrences != 0) ResetAfterStop();
  // Counted after the possible reset, which sets the counter to 0, so a new walk starts at 1.
  ++m_uiOpenOccurrences;
  m_pCurrentOccurrence = occurrence;
  m_oStack.Activate(occurrence);
  // An occurrence is keyed by the occurrence through which the walk reached
  // it; every other entity by the innermost occurrence.
  m_oRegistry.EnterEntity(occurrence, occurrence->GetTraversalParent());
  return ForwardEnter<QmCstPtr<QmProductOccurrence>>(&ZRVQVisitor::EnterProductOccurrence, handle);
}

uint32_t ZRVQVisitorContainer::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence* occurrence = handle.Get();
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  if (m_uiOpenOccurrences != 0) --m_uiOpenOccurrences;
  // Must come before LeaveStep, which uses the current occurrence as registry key: the enter
  // registered this occurrence under its traversal parent, and the leave has to use the same pair.
  m_pCurrentOccurrence = occurrence->GetTraversalParent();
  LeaveStep(occurrence);
  const uint32_t status =
      ForwardLeave<QmCstPtr<QmProductOccurrence>>(&ZRVQVisitor::LeaveProductOccurrence, handle);
  // A stop returns before the root view is unregistered; the reset at the start of the next walk
  // clears the registry.
  if (status == kQmVisitStop) return kQmVisitStop;
  // The root view was registered in EnterView and stays so after its own leave, so its path
  // references remain in force for the rest of the occurrence. They end here, with the occurrence
  // that was current when the view was entered.
  if (occurrence == m_pRootViewOccurrence.Get()) {
    const QmCountedPtrArray<QmView> views = occurrence->GetEffectiveViews();
    for (uint32_t i = 0; i < views.GetCount(); ++i) {
      QmView* view = views.GetAt(i);
      if (view != nullptr && view == m_pRoot.Get()) m_oRegistry.Unregister(*view);
    }
  }
  // An error of a child's leave does not reach the occurrence's Accept.
  return 0;
}

uint32_t ZRVQVisitorContainer::EnterView(QmCstPtr<QmView> handle) {
  QmView* view = handle.Get();
  if (view != nullptr && view == m_pRoot.Get()) {
    // Remembered for LeaveProductOccurrence, which ends the registration. Registering comes before
    // EnterStep, so the view's own step already runs against its linked items.
    m_pRootViewOccurrence = m_pCurrentOccurrence;
    m_oRegistry.Register(*view);
  }
  EnterStep(view);
  return ForwardEnter<QmCstPtr<QmView>>(&ZRVQVisitor::EnterView, handle);
}

uint32_t ZRVQVisitorContainer::LeaveView(QmCstPtr<QmView> handle) {
  LeaveStep(handle.Get());
  return ForwardLeave<QmCstPtr<QmView>>(&ZRVQVisitor::LeaveView, handle);
}

uint32_t ZRVQVisitorContainer::EnterModelFile(QmCstPtr<QmModelFile> handle) {
  // A model file still open, or an occurrence not yet left, means that the previous walk never
  // reached its end.
  if (m_bModelFileOpen || m_uiOpenOccurrences != 0) ResetAfterStop();
  // Set after the reset, which clears this flag.
  m_bModelFileOpen = true;
  // Every child hears of the model file whatever an earlier one answered.
  for (ZRVQVisitor* child : m_aChildren) child->EnterModelFile(handle);
  return 0;
}

uint32_t ZRVQVisitorContainer::LeaveModelFile(QmCstPtr<QmModelFile> handle) {
  m_bModelFileOpen = false;
  // The status is dropped, so an error or stop from a child does not leave this method, though it
  // still keeps the remaining children from being called.
  ForwardLeave<QmCstPtr<QmModelFile>>(&ZRVQVisitor::LeaveModelFile, handle);
  return 0;
}
