#pragma once
// ZRVQVisitorContainer: the visitor that every walk hands to Accept. It
// owns a list of child visitors and forwards each Enter and Leave call to
// all of them in order (Leave calls in reverse order unless turned off), so
// that several working visitors run in one walk; around the forwarding it
// keeps the traversal context that Accept and the children read: the
// entity references in scope, the linked items of the root view, the
// entities already met (node map) and the current occurrence.
//
// Forwarding stops at the first child whose result is an error code
// (QmKGeomIsErrorCode) or kQmVisitStop and returns it; other non-zero
// results are dropped. The model file's Enter and Leave always return 0,
// and so does the Leave of an occurrence unless a child stopped the walk.
//
// The container owns its children and deletes them in its destructor; a
// child finds its siblings by name (FindVisitor).
//
// A container may serve several walks in turn. The part definitions met
// carry over from a walk that completed to the next one; a walk that was
// stopped leaves nothing behind: when a walk of a model file or of an
// occurrence ends with a stop, the references, linked items and
// occurrences still in scope and the entities met are dropped at once (and
// a walk that starts at a model file or at an occurrence without traversal
// parent while some are still open drops them too), so the container sees
// the model as a fresh one would.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "accessor/visitor/ZRVQEntityReferenceStack.h"
#include "accessor/visitor/ZRVQLinkedItemRegistry.h"
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmStep;
class ZRVQTreeVisitor;
class QmStepExtendedEntityReference;

class QM_KERNEL_API ZRVQVisitorContainer : public ZRVQVisitor {
 public:
  // The kernel's container: name "Container", Leave calls in reverse order.
  ZRVQVisitorContainer();
  // An empty name and Leave calls in the order of the children.
  explicit ZRVQVisitorContainer(bool reverseLeave);
  ~ZRVQVisitorContainer() override;

  // Takes ownership; the first child that is a tree visitor becomes the
  // container's tree visitor. A null visitor, the container itself and a
  // visitor already held are ignored (the destructor deletes each child
  // once).
  void AddVisitor(ZRVQVisitor* visitor);
  // The first child of that name, or null.
  ZRVQVisitor* FindVisitor(const std::string& name) const;
  // The first child of that name when it is of class V, else null.
  template <class V>
  V* FindVisitorAs(const std::string& name) const {
    return dynamic_cast<V*>(FindVisitor(name));
  }
  uint32_t GetVisitorCount() const { return static_cast<uint32_t>(m_aChildren.size()); }
  // Called by the walk of a model file or an occurrence that ended with a
  // non-zero status: drops what the walk left in scope.
  void EndStoppedWalk() { ResetAfterStop(); }
  ZRVQTreeVisitor* GetTreeVisitor() const { return m_pTreeVisitor; }

  // The walk's root (the only view that Accept visits); setting it clears
  // the linked-item registry.
  void SetRoot(QmCstPtr<QmPRCAllBase> root);
  QmCstPtr<QmPRCAllBase>& GetRoot(QmCstPtr<QmPRCAllBase>& out) const;
  QmPRCAllBase* GetRootPointer() const { return m_pRoot.Get(); }

  void SetRevisitPartDefinitions(bool on) { m_bRevisitPartDefinitions = on; }
  bool GetRevisitPartDefinitions() const { return m_bRevisitPartDefinitions; }
  // The most occurrences one walk meets along its paths before it ends
  // with kQmVisitTooMany (kQmMaxOccurrenceVisits unless set; 0 reads as
  // the default).
  void SetMaxOccurrenceVisits(uint64_t visits) { m_uiMaxOccurrenceVisits = visits; }
  uint64_t GetMaxOccurrenceVisits() const {
    return m_uiMaxOccurrenceVisits != 0 ? m_uiMaxOccurrenceVisits : kQmMaxOccurrenceVisits;
  }
  void SetVisitBrepTopology(bool on) { m_bVisitBrepTopology = on; }
  bool GetVisitBrepTopology() const { return m_bVisitBrepTopology; }
  void SetReverseLeave(bool on) { m_bReverseLeave = on; }

  // ---- traversal context -----------------------------------------------------------
  // The value recorded for the entity (0 when none); the first value stays.
  uint64_t FindNode(QmCstPtr<QmPRCAllBase> entity) const;
  void RegisterNode(QmCstPtr<QmPRCAllBase> entity, uint64_t value);
  // The entity's own removed bit, else that of the outermost active
  // reference.
  bool IsRemoved(const QmStep* entity) const;
  // Flag bit 6 of the occurrence, else IsRemoved.
  bool IsSkipped(QmProductOccurrence* occurrence) const;
  // The outermost active entity reference, or null.
  QmCstPtr<QmStepEntityReference>& GetActiveEntityReference(QmCstPtr<QmStepEntityReference>& out) const;
  // The active linked item of the root view with the smallest index, or null.
  QmCstPtr<QmStepExtendedEntityReference>& GetCurrentPathReference(
      QmCstPtr<QmStepExtendedEntityReference>& out) const;
  ZRVQLinkedItemRegistry& GetLinkedItemRegistry() { return m_oRegistry; }
  ZRVQEntityReferenceStack& GetEntityReferenceStack() { return m_oStack; }
  QmProductOccurrence* GetCurrentOccurrence() const { return m_pCurrentOccurrence.Get(); }

  // ---- forwarding ------------------------------------------------------------------
#define QM_VISIT_KIND_None(Kind, Class)
#define QM_VISIT_KIND_Step(Kind, Class)                                      \
  uint32_t Enter##Kind(ZRVQVisitArgument<Class>::Type handle) override; \
  uint32_t Leave##Kind(ZRVQVisitArgument<Class>::Type handle) override;
#define QM_VISIT_KIND_Own QM_VISIT_KIND_Step
#define QM_VISIT_KIND_Record QM_VISIT_KIND_Step
#define QM_VISIT_KIND(Kind, Class, Context) QM_VISIT_KIND_##Context(Kind, Class)
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND
#undef QM_VISIT_KIND_None
#undef QM_VISIT_KIND_Step
#undef QM_VISIT_KIND_Own
#undef QM_VISIT_KIND_Record

 private:
  // Drops what a stopped walk left: the context and the entities met.
  void ResetAfterStop();
  void EnterStep(const QmPRCAllBase* entity);
  void LeaveStep(const QmPRCAllBase* entity);
  template <class Arg>
  uint32_t ForwardEnter(uint32_t (ZRVQVisitor::*slot)(Arg), const Arg& handle);
  template <class Arg>
  uint32_t ForwardLeave(uint32_t (ZRVQVisitor::*slot)(Arg), const Arg& handle);

  std::map<const QmPRCAllBase*, uint64_t> m_mNodes;
  std::vector<ZRVQVisitor*> m_aChildren;
  bool m_bRevisitPartDefinitions = false;
  uint64_t m_uiMaxOccurrenceVisits = 0;
  bool m_bVisitBrepTopology = false;
  ZRVQEntityReferenceStack m_oStack;
  ZRVQLinkedItemRegistry m_oRegistry;
  QmCstPtr<QmPRCAllBase> m_pRoot;
  QmCstPtr<QmProductOccurrence> m_pCurrentOccurrence;
  QmCstPtr<QmProductOccurrence> m_pRootViewOccurrence;
  bool m_bReverseLeave = true;
  ZRVQTreeVisitor* m_pTreeVisitor = nullptr;
  // Occurrences entered and not yet left, and whether a model file is:
  // non-zero (true) at the start of a walk means the last one was stopped.
  uint32_t m_uiOpenOccurrences = 0;
  bool m_bModelFileOpen = false;
};

// Whether a visitor result ends a walk (an error code or kQmVisitStop).
QM_KERNEL_API bool IsVisitStopCode(uint32_t status);
