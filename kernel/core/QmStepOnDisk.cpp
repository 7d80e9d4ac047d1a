/*
 * Finds the topology contexts under an entity and registers guards on them as protectors, or
 * offers the contexts to the store for swapping out. A guard lists each context it registers on,
 * so it can still leave them after the tree has changed. The in-memory guard lifts its protection
 * before it offers the tree for swapping. A guard that was inert when made skips all of this in
 * its constructors, destructor and Retarget.
 */
#include "core/QmStepOnDisk.h"

#include <set>
#include <type_traits>

#include "core/QmPRCAllBase.h"
#include "core/QmStep.h"
#include "core/QmSwapSettings.h"
#include "feature/QmFeatureBasedEntity.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"

namespace {

namespace id = qm::ident;
constexpr uint32_t kTopoContextId = 1000014;
constexpr uint32_t kStepId = 1000041;
constexpr uint32_t kClientBrepDataId = 1000013;

// Calls visit on every topology context of the entity's tree; through a
// body, only contexts of bodies that pass bodyFilter.
//
// The walk of an entity tree down to its topology contexts, by kind of
// entity: a part definition's items, an occurrence's part definition,
// children and prototype, a product definition's items and its components, the members
// of sets and geometric sets, the feature trees of a feature-based entity
// (when asked), a context itself; any other entity through the B-rep
// models it reports. Each entity is walked once, so shared sub-trees and
// trees that loop are harmless.
template <class Visit, class BodyFilter>
class TopoContextWalk {
 public:
  // Visitor and filter are kept by reference and must outlive the walk, as the parameters of
  // ForEachTopoContext do.
  TopoContextWalk(Visit& visit, BodyFilter& filter, bool featureTrees)
      : m_visit(visit), m_filter(filter), m_bFeatureTrees(featureTrees) {}

  void Walk(QmPRCAllBase* entity) {
    // The entity is marked before its children are walked, which is what ends a loop: if A holds B
    // and B holds A, the second arrival at A returns here.
    if (entity == nullptr || !m_seen.insert(entity).second) return;
    if (entity->IsKindOf(kTopoContextId)) {
      // A context met directly as an entity is visited without asking the body filter, since no
      // body led to it.
      m_visit(static_cast<QmTopoContext*>(entity));
      return;
    }
    // The casts below, including the one to QmStep in the last branch, rely on this test.
    if (!entity->IsKindOf(kStepId)) return;
    // The first matching kind decides, so a kind derived from another one in this chain has to be
    // tested before it.
    if (entity->IsKindOf(id::TypeOf<id::QmPartDefinition>())) {
      WalkAll(static_cast<QmPartDefinition*>(entity)->m_aRepresentationItems);
    } else if (entity->IsKindOf(id::TypeOf<id::QmProductOccurrence>())) {
      // Its own part definition too: without it a guard on an occurrence
      // would protect none of the occurrence's own geometry.
      auto* occurrence = static_cast<QmProductOccurrence*>(entity);
      Walk(occurrence->GetPartDefinition());
      WalkAll(occurrence->GetChildren());
      Walk(occurrence->GetPrototype());
    } else if (entity->IsKindOf(id::TypeOf<id::QmProductDefinition>())) {
      auto* product = static_cast<QmProductDefinition*>(entity);
      WalkAll(product->m_aRepresentationItems);
      for (uint32_t i = 0; i < product->m_aRelationships.GetCount(); ++i) {
        QmStep* relationship = product->m_aRelationships.GetAt(i);
        // The array hands out plain QmStep pointers, so the kind is checked before the cast.
        if (relationship != nullptr && relationship->IsKindOf(id::TypeOf<id::QmProductRelationship>()))
          Walk(static_cast<QmProductRelationship*>(relationship)->GetChild());
      }
    } else if (entity->IsKindOf(id::TypeOf<id::QmGeometricSet>())) {
      auto* set = static_cast<QmGeometricSet*>(entity);
      WalkAll(set->m_aPoints);
      WalkAll(set->m_aCurves);
      WalkAll(set->m_aSurfaces);
      WalkAll(set->m_aOtherItems);
    } else if (entity->IsKindOf(id::TypeOf<id::QmSet>())) {
      WalkAll(static_cast<QmSet*>(entity)->m_aItems);
    } else if (entity->IsKindOf(id::TypeOf<id::QmFeatureBasedEntity>())) {
      // SwapOutTree asks for feature trees, SetProtection does not. Without them the entity
      // contributes nothing, as it does not fall through to the B-rep branch either.
      if (!m_bFeatureTrees) return;
      auto* features = static_cast<QmFeatureBasedEntity*>(entity);
      for (uint32_t i = 0; i < features->m_apTrees.m_uiCount; ++i) Walk(features->m_apTrees.m_pData[i]);
      WalkAll(features->m_apFeatures);
      WalkAll(features->m_apReferences);
      Walk(features->m_pEntity.Get());
    } else {
      QmTArray<QmBrepModel*> models;
      static_cast<QmStep*>(entity)->GetBrepModels(models);
      for (uint32_t i = 0; i < models.GetCount(); ++i) {
        const QmBrepModel* model = models[i];
        if (model == nullptr) continue;
        QmBrepData* body = model->GetBrepData();
        if (body == nullptr || !m_filter(*body)) continue;
        // Contexts found through bodies are not entered in m_seen, so two bodies sharing one
        // context cause two visits. Visitors have to cope with that.
        if (QmTopoContext* context = body->GetTopoContext()) m_visit(context);
      }
    }
  }

 private:
  template <class T>
  void WalkAll(const QmCountedPtrArray<T>& entities) {
    for (uint32_t i = 0; i < entities.GetCount(); ++i) Walk(entities.GetAt(i));
  }

  Visit& m_visit;
  BodyFilter& m_filter;
  bool m_bFeatureTrees;
  std::set<const QmPRCAllBase*> m_seen;
};

template <class Visit, class BodyFilter>
void ForEachTopoContext(QmPRCAllBase* entity, Visit&& visit, BodyFilter&& bodyFilter, bool featureTrees = false) {
  // An lvalue argument deduces a reference type, as AnyBody does. Stripping it lets the walk
  // declare its own reference members, and for AnyBody leaves a plain function type.
  TopoContextWalk<std::remove_reference_t<Visit>, std::remove_reference_t<BodyFilter>> walk(visit, bodyFilter,
                                                                                          featureTrees);
  walk.Walk(entity);
}

bool AnyBody(const QmBrepData&) { return true; }

bool Contains(const QmTArray<QmTopoContext*>& contexts, const QmTopoContext* context) {
  for (uint32_t i = 0; i < contexts.GetCount(); ++i)
    if (contexts[i] == context) return true;
  return false;
}

// Removes the first match and keeps the order: taking B out of A, B, C moves C down and leaves a
// count of 2. One match is enough because each context is listed once. An unlisted context changes
// nothing.
void RemoveFrom(QmTArray<QmTopoContext*>& contexts, const QmTopoContext* context) {
  QmTopoContext** data = contexts.GetData();
  for (uint32_t i = 0; i < contexts.m_uiCount; ++i) {
    if (data[i] != context) continue;
    for (uint32_t j = i + 1; j < contexts.m_uiCount; ++j) data[j - 1] = data[j];
    --contexts.m_uiCount;
    return;
  }
}

}  // namespace

// ---- QmStepOnDisk ------------------------------------------------------------

QmStepOnDisk::QmStepOnDisk(QmPRCAllBase* entity)
    : m_pEntity(entity), m_uiMemoryThreshold(static_cast<uint32_t>(GetSwapMemoryThreshold())) {}

// Contexts hold a pointer to the guard, so none may keep it past this point. The derived
// destructors have normally emptied the list already; this covers protection set directly on a
// base guard.
QmStepOnDisk::~QmStepOnDisk() { LeaveAllContexts(); }

void QmStepOnDisk::Retarget(QmPRCAllBase*) {}

bool QmStepOnDisk::AllowsDisk() const { return false; }

void QmStepOnDisk::SetProtection(QmPRCAllBase* entity, bool protect) {
  // Without an entity there is no tree to walk, but a request to unprotect must still clear the
  // contexts already listed.
  if (entity == nullptr || IsInert()) {
    if (!protect) LeaveAllContexts();
    return;
  }
  if (protect) {
    ForEachTopoContext(
        entity,
        [this](QmTopoContext* context) {
          context->AddProtector(this);
          // The walk may deliver a context again, or it may be listed from an earlier call; the
          // test keeps each one once.
          if (!Contains(m_aContexts, context)) m_aContexts.Append(context);
        },
        AnyBody);
  } else {
    ForEachTopoContext(
        entity,
        [this](QmTopoContext* context) {
          context->RemoveProtector(this);
          RemoveFrom(m_aContexts, context);
        },
        AnyBody);
    // Catches contexts that have left the tree since they were registered. If A and B were listed
    // and B's part was then detached, the walk releases A and this call releases B.
    LeaveAllContexts();
  }
}

void QmStepOnDisk::SwapOutTree(QmPRCAllBase* entity) {
  // Tests the store's present threshold, not the one a guard remembers, so a guard made while the
  // store was enabled swaps nothing once it is disabled.
  if (GetSwapMemoryThreshold() == -1) return;
  ForEachTopoContext(
      entity, [](QmTopoContext* context) { context->SwapToDisk(); },
      [](const QmBrepData& body) {
        // Bodies that are not client bodies pass at once. The null test shields the IsInMemory
        // call; a client body without a context passes too, but the walk then finds nothing to
        // visit.
        return !body.IsKindOf(kClientBrepDataId) || body.GetTopoContext() == nullptr ||
               body.GetTopoContext()->IsInMemory();
      },
      true);
}

// Only the list entry goes. The context is itself being destroyed, so RemoveProtector is not
// called on it.
void QmStepOnDisk::ForgetContext(QmTopoContext* context) { RemoveFrom(m_aContexts, context); }

void QmStepOnDisk::LeaveAllContexts() {
  while (m_aContexts.m_uiCount != 0) {
    // The count drops before RemoveProtector runs, so the entry is already off the list during
    // that call and the loop moves on even for a null entry.
    QmTopoContext* context = m_aContexts.GetData()[--m_aContexts.m_uiCount];
    if (context != nullptr) context->RemoveProtector(this);
  }
}

// ---- QmStepProtectedInMemory -----------------------------------------------------

QmStepProtectedInMemory::QmStepProtectedInMemory() : QmStepOnDisk(nullptr) {}

QmStepProtectedInMemory::QmStepProtectedInMemory(QmPRCAllBase* entity) : QmStepOnDisk(entity) {
  if (!IsInert()) SetProtection(entity, true);
}

QmStepProtectedInMemory::QmStepProtectedInMemory(const QmStepProtectedInMemory& other)
    : QmStepOnDisk(other.m_pEntity) {
  // Replaces the threshold the base constructor has just read. A copy of an inert guard is
  // therefore inert even if the store has been enabled since.
  m_uiMemoryThreshold = other.m_uiMemoryThreshold;
  if (IsInert()) return;
  // The copy's list starts as the source's; the copy registers itself on
  // each of those contexts, then on whatever the tree reaches now.
  for (uint32_t i = 0; i < other.m_aContexts.GetCount(); ++i) {
    QmTopoContext* context = other.m_aContexts[i];
    context->AddProtector(this);
    m_aContexts.Append(context);
  }
  SetProtection(m_pEntity, true);
}

QmStepProtectedInMemory& QmStepProtectedInMemory::operator=(const QmStepProtectedInMemory& other) {
  if (this == &other) return *this;
  // Must run before the entity and threshold are overwritten: IsInert reads the old threshold and
  // the walk needs the old tree. Unlike Retarget, assignment does not offer the old tree for
  // swapping.
  if (!IsInert()) SetProtection(m_pEntity, false);
  LeaveAllContexts();
  m_pEntity = other.m_pEntity;
  m_uiMemoryThreshold = other.m_uiMemoryThreshold;
  // Tests the threshold just taken over, so assigning from an inert guard leaves this one inert
  // and registered nowhere.
  if (IsInert()) return *this;
  for (uint32_t i = 0; i < other.m_aContexts.GetCount(); ++i) {
    QmTopoContext* context = other.m_aContexts[i];
    context->AddProtector(this);
    if (!Contains(m_aContexts, context)) m_aContexts.Append(context);
  }
  SetProtection(m_pEntity, true);
  return *this;
}

QmStepProtectedInMemory::~QmStepProtectedInMemory() {
  if (IsInert()) return;
  // Protection comes off first, so this guard is no longer registered on the contexts when they
  // are offered for swapping. Both calls walk the tree through a plain pointer, so the entity must
  // still exist when the guard is destroyed.
  SetProtection(m_pEntity, false);
  SwapOutTree(m_pEntity);
}

void QmStepProtectedInMemory::Retarget(QmPRCAllBase* entity) {
  // An inert guard does not even take the new entity; GetEntity keeps answering the old one.
  if (IsInert()) return;
  SetProtection(m_pEntity, false);
  SwapOutTree(m_pEntity);
  m_pEntity = entity;
  SetProtection(entity, true);
}

// ---- QmStepProtectedOnDisk ---------------------------------------------------------

QmStepProtectedOnDisk::QmStepProtectedOnDisk(QmPRCAllBase* entity) : QmStepOnDisk(entity) {
  if (!IsInert()) SetProtection(entity, true);
}

QmStepProtectedOnDisk::~QmStepProtectedOnDisk() {
  // Only unregisters; unlike the in-memory guard, it does not offer the tree to SwapOutTree.
  if (!IsInert()) SetProtection(m_pEntity, false);
}

void QmStepProtectedOnDisk::Retarget(QmPRCAllBase* entity) {
  if (IsInert()) return;
  // The old tree is released while m_pEntity still points to it, and only then is the new one
  // registered.
  SetProtection(m_pEntity, false);
  m_pEntity = entity;
  SetProtection(entity, true);
}

// Guards register through the base pointer, so this override is how a holder of that pointer can
// tell the two kinds apart.
bool QmStepProtectedOnDisk::AllowsDisk() const { return true; }
