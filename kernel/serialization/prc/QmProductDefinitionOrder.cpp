/*
 * Finds which product definitions depend on which others, puts a list of them in dependency order
 * and derives the largest scale at which each is used. Dependencies come from relationships and
 * from imported solids, which an iterative walk digs out of geometric sets and CSG trees. Order
 * visits definitions depth first and, when asked, hands its result to ComputeInstanceScales, which
 * walks it backwards and relies on users standing after what they use. Results refer to
 * definitions by list index, and null list entries are skipped throughout.
 */
#include "serialization/prc/QmProductDefinitionOrder.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/QmStep.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductRelationship.h"
#include "representation/QmCsgBooleanOperand.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmImportedSolid.h"
#include "representation/QmLinkedPointerAttribute.h"
#include "representation/QmOldPureCsgSolid.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr uint32_t kInternalProductBit = 1u << 1;

// Keeps the order of first meeting and drops nulls, so callers may pass the result of a failed
// cast directly. The search is linear in the list's length.
template <class T>
void AddOnce(std::vector<T*>& list, T* entry) {
  if (entry != nullptr && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

QmProductDefinition* AsDefinition(QmgCountedObject* object) { return dynamic_cast<QmProductDefinition*>(object); }

// The product definitions a definition depends on: the targets of its
// relationships, then the definitions its imported solids are linked to.
std::vector<QmProductDefinition*> Dependencies(const QmProductDefinition& definition) {
  std::vector<QmProductDefinition*> out;
  for (uint32_t i = 0; i < definition.m_aRelationships.GetCount(); ++i)
    if (auto* relationship = dynamic_cast<QmProductRelationship*>(definition.m_aRelationships.GetAt(i)))
      AddOnce(out, relationship->GetRelatedDefinition());
  std::vector<QmProductDefinition*> linked;
  QmProductDefinitionOrder::CollectLinkedProductDefinitions(definition.m_aRepresentationItems, linked);
  for (QmProductDefinition* d : linked) AddOnce(out, d);
  return out;
}

}  // namespace

void QmProductDefinitionOrder::CollectImportedSolids(const QmCountedPtrArray<QmStep>& items,
                                                     std::vector<QmImportedSolid*>& out) {
  std::vector<QmStep*> list;
  for (uint32_t i = 0; i < items.GetCount(); ++i) list.push_back(items.GetAt(i));
  CollectImportedSolids(std::move(list), out);
}

void QmProductDefinitionOrder::CollectImportedSolids(const QmCountedPtrArray<QmRepresentationItem>& items,
                                                     std::vector<QmImportedSolid*>& out) {
  std::vector<QmStep*> list;
  for (uint32_t i = 0; i < items.GetCount(); ++i) list.push_back(items.GetAt(i));
  CollectImportedSolids(std::move(list), out);
}

// The two array overloads end here, after copying their items into a plain list of base pointers.
// The list is taken by value, while out is appended to and not cleared.
void QmProductDefinitionOrder::CollectImportedSolids(std::vector<QmStep*> items, std::vector<QmImportedSolid*>& out) {
  // Explicit stacks: deep sets and trees do not exhaust the call stack;
  // a node met twice is walked once.
  std::vector<QmStep*> pending(items.rbegin(), items.rend());
  std::unordered_set<const QmStep*> seen;
  while (!pending.empty()) {
    QmStep* item = pending.back();
    pending.pop_back();
    if (item == nullptr || !seen.insert(item).second) continue;
    if (auto* set = dynamic_cast<QmGeometricSet*>(item)) {
      // The stack returns the last push first, so lists and their elements are pushed backwards:
      // points are walked first, then curves, surfaces and other items, each list from its first
      // element.
      for (const auto* list : {&set->m_aOtherItems, &set->m_aSurfaces, &set->m_aCurves, &set->m_aPoints})
        for (uint32_t i = list->GetCount(); i-- > 0;) pending.push_back(list->GetAt(i));
    } else if (auto* csg = dynamic_cast<QmOldPureCsgSolid*>(item)) {
      pending.push_back(csg->GetCsgRoot());
    } else if (auto* node = dynamic_cast<QmCsgBooleanOperand*>(item)) {
      // An imported solid is itself an operand node, so it is tested inside this branch and its
      // operands are still walked. The second operand is pushed first so that the first is met
      // first.
      if (auto* imported = dynamic_cast<QmImportedSolid*>(node)) AddOnce(out, imported);
      pending.push_back(node->GetSecondOperand());
      pending.push_back(node->GetFirstOperand());
    }
  }
}

// Takes the definition from the solid's own object pointer, whereas
// CollectLinkedProductDefinitions takes it from the linked pointer attribute. Objects that are not
// product definitions become null in the cast and are dropped.
void QmProductDefinitionOrder::CollectImportedSolidDefinitions(const QmCountedPtrArray<QmStep>& items,
                                                               std::vector<QmProductDefinition*>& out) {
  std::vector<QmImportedSolid*> solids;
  CollectImportedSolids(items, solids);
  for (QmImportedSolid* solid : solids) AddOnce(out, AsDefinition(solid->m_pObject.Get()));
}

void QmProductDefinitionOrder::CollectLinkedProductDefinitions(const QmCountedPtrArray<QmStep>& items,
                                                               std::vector<QmProductDefinition*>& out) {
  std::vector<QmImportedSolid*> solids;
  CollectImportedSolids(items, solids);
  for (QmImportedSolid* solid : solids) {
    // Declared inside the loop so that each solid starts from an empty pointer and cannot inherit
    // the target of the one before it.
    QmCstPtr<QmgCountedObject> linked;
    GetLinkedPointerAttribute(*solid, linked);
    AddOnce(out, AsDefinition(linked.Get()));
  }
}

uint32_t QmProductDefinitionOrder::Order(const QmCountedPtrArray<QmProductDefinition>& list,
                                         std::vector<uint32_t>& order, std::vector<double>* scales) {
  const uint32_t count = list.GetCount();
  std::unordered_map<const QmProductDefinition*, uint32_t> index;
  // For a definition listed twice, emplace keeps the first index, so dependencies resolve to that
  // one, while the second position is still placed on its own.
  for (uint32_t i = 0; i < count; ++i)
    if (list.GetAt(i) != nullptr) index.emplace(list.GetAt(i), i);
  std::vector<bool> placed(count, false);
  std::vector<bool> visiting(count, false);
  order.clear();
  order.reserve(count);
  // A visit places the definitions a definition depends on first, then the
  // definition; a dependency outside the list is accepted as an internal
  // product only. A dependency still being visited (a circle) fails the
  // visit. The depth is bounded by the list's size.
  std::function<bool(uint32_t)> visit = [&](uint32_t i) -> bool {
    // With list [A, B] and A depending on B, visit(0) first runs visit(1), so order becomes [1,
    // 0]. A definition that depends on itself meets its own visiting mark and fails.
    if (placed[i]) return true;
    if (visiting[i]) return false;
    visiting[i] = true;
    bool ready = true;
    for (const QmProductDefinition* d : Dependencies(*list.GetAt(i))) {
      const auto at = index.find(d);
      // Dependencies holds no nulls, so d can be read here even when it is not in the list.
      ready = at != index.end() ? visit(at->second) : (d->m_sLoadState.m_uiFlags & kInternalProductBit) != 0;
      if (!ready) break;
    }
    // Cleared on failure too, otherwise a later visit would take this definition for part of a
    // circle. Dependencies placed before the failure stay placed.
    visiting[i] = false;
    if (!ready) return false;
    placed[i] = true;
    order.push_back(i);
    return true;
  };
  for (bool progress = true; progress;) {
    progress = false;
    for (uint32_t i = 0; i < count; ++i) {
      if (placed[i] || list.GetAt(i) == nullptr) continue;
      if (visit(i)) progress = true;
    }
  }
  // Null entries never enter the order, so they are left out of the expected count as well; a list
  // of nulls or an empty list succeeds with an empty order.
  uint32_t expected = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (list.GetAt(i) != nullptr) ++expected;
  if (order.size() != expected) return kNotPlaced;
  // A result of -1 turns into 0xFFFFFFFF in the cast, which equals kNotPlaced, so callers see one
  // failure value for both cases.
  if (scales != nullptr) return static_cast<uint32_t>(ComputeInstanceScales(list, order, *scales));
  return 0;
}

int32_t QmProductDefinitionOrder::ComputeInstanceScales(const QmCountedPtrArray<QmProductDefinition>& list,
                                                        const std::vector<uint32_t>& order,
                                                        std::vector<double>& scales) {
  const uint32_t count = list.GetCount();
  // 0.0 marks a definition whose scale is not computed yet. It cannot be mistaken for a result,
  // since computed scales start from 1.0 and only grow.
  scales.assign(count, 0.0);
  std::unordered_map<const QmProductDefinition*, uint32_t> index;
  for (uint32_t i = 0; i < count; ++i)
    if (list.GetAt(i) != nullptr) index.emplace(list.GetAt(i), i);
  // Users come later in the order than what they use: from the last entry
  // each definition's users have their scale.
  for (std::size_t k = order.size(); k-- > 0;) {
    const uint32_t i = order[k];
    const QmProductDefinition* definition = i < count ? list.GetAt(i) : nullptr;
    if (definition == nullptr) continue;
    double scale = 1.0;
    for (uint32_t u = 0; u < count; ++u) {
      const QmProductDefinition* user = list.GetAt(u);
      if (user == nullptr || user == definition) continue;
      // Fails when the user has no scale yet, which means the order does not place that user after
      // this definition. Otherwise a user at scale 2.0 with a placement of 3.0 raises the result
      // to 6.0, while one at 1.0 with 0.5 leaves it at 1.0.
      auto use = [&](const QmTransformation3d* placement) -> bool {
        if (scales[u] == 0.0) return false;
        const double factor = placement != nullptr ? placement->GetMaxScale() : 1.0;
        scale = std::max(scale, scales[u] * factor);
        return true;
      };
      for (uint32_t r = 0; r < user->m_aRelationships.GetCount(); ++r) {
        auto* relationship = dynamic_cast<QmProductRelationship*>(user->m_aRelationships.GetAt(r));
        if (relationship == nullptr || relationship->GetRelatedDefinition() != definition) continue;
        if (!use(relationship->GetPlacement())) {
          scales[i] = 0.0;
          return -1;
        }
      }
      // The solids are collected anew for each pair of definition and user, so the cost grows with
      // the square of the list's length times the size of the users' item trees.
      std::vector<QmImportedSolid*> solids;
      CollectImportedSolids(user->m_aRepresentationItems, solids);
      for (QmImportedSolid* solid : solids) {
        QmCstPtr<QmgCountedObject> linked;
        GetLinkedPointerAttribute(*solid, linked);
        if (linked.Get() != definition) continue;
        if (!use(solid->GetTransformation())) {
          scales[i] = 0.0;
          return -1;
        }
      }
    }
    scales[i] = scale;
  }
  return 0;
}
