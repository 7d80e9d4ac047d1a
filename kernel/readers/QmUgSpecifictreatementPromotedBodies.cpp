// The Ug treatment's promoted bodies: an assembly's part may hold copies of
// bodies of its components, each recorded in the assembly's record with
// the component's CAD identifier and the original body. Each copy moves
// back into the component occurrence it came from, which gets a part of
// its own where the copy, placed in the component's frame, stands in for
// the original body.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/QmCloneRegistry.h"
#include "core/QmDeepCloner.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

namespace {

double UnitOf(const QmProductInformation* information, bool& known) {
  known = information != nullptr;
  return known ? information->GetUnit() : 1.0;
}

// The location of the child in its parent's frame with its origin in the
// unit of the part it references.
QmTransformation3d* OriginInReferencedUnit(QmProductOccurrence& child, const QmTransformation3d& location) {
  bool ownKnown = false, referencedKnown = false;
  const double own = UnitOf(FindPrototypeProductInformation(&child), ownKnown);
  QmProductInformation* referenced = nullptr;
  QmProductOccurrence* target = child.GetPrototype();
  if (target == nullptr && child.GetChildren().GetCount() == 0) target = child.GetExternalData();
  if (target != nullptr) {
    QmExclusivePtr<QmProductInformation>* found = target->FindProductInformation();
    referenced = found != nullptr ? found->Get() : nullptr;
  } else {
    referenced = child.GetProductInformation();
  }
  const double theirs = UnitOf(referenced, referencedKnown);
  double ratio = 1.0;
  if (ownKnown && referencedKnown && own > 0.0 && theirs > 0.0) ratio = own / theirs;
  QmMatrix matrix;
  if (location.GetMatrix(matrix) != 0) return nullptr;
  for (int k = 12; k < 15; ++k) matrix[k] /= ratio;
  return CreateTransformationFromMatrix(matrix);
}

// A deep copy of the item; a class the deep copy does not handle is copied
// by its own clone operation.
QmCstPtr<QmRepresentationItem> DeepCopyOf(const QmRepresentationItem& item) {
  QmCloneRegistry registry;
  QmDeepCloner cloner(&registry);
  QmCstPtr<QmRepresentationItem> copy;
  cloner.CloneRepresentationItem(&item, copy);
  if (copy == nullptr) copy = CloneRepresentationItem(item);
  return copy;
}

}  // namespace

bool QmUgSpecifictreatement::HasCadIdentifier(QmProductOccurrence* occurrence, uint32_t identifier) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < kMaxTreeDepth; ++depth) {
    if (occurrence->GetGraphics() != nullptr && occurrence->GetGraphics()->m_uiCADIdentifier == identifier)
      return true;
    occurrence = occurrence->GetPrototype() != nullptr ? occurrence->GetPrototype() : occurrence->GetExternalData();
  }
  return false;
}

const QmProductInformationUgcorvel* QmUgSpecifictreatement::FindPromotionRecords(QmProductOccurrence* occurrence) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < kMaxTreeDepth; ++depth) {
    const QmProductInformationUgcorvel* own = AsUgRecord(occurrence->GetProductInformation());
    if (own != nullptr && !own->m_oPromotedBodies.empty()) return own;
    occurrence = occurrence->GetPrototype();
  }
  return nullptr;
}

QmCstPtr<QmTransformation3d> QmUgSpecifictreatement::ComputeChildPlacement(QmProductOccurrence* child,
                                                                            const QmCstPtr<QmTransformation3d>& placed,
                                                                            bool keepUnits) {
  QmExclusivePtr<QmTransformation3d>* found = child->FindLocation();
  QmCstPtr<QmTransformation3d> location(ScaleTransformation(found != nullptr ? found->Get() : nullptr, 1.0));
  if (location == nullptr) return placed;
  if (!keepUnits) {
    QmCstPtr<QmTransformation3d> converted(OriginInReferencedUnit(*child, *location));
    if (converted != nullptr) location = converted;
  }
  if (placed == nullptr) return location;
  return QmCstPtr<QmTransformation3d>(placed->Compose(*location));
}

void QmUgSpecifictreatement::PlaceItemInOwner(const QmTransformation3d* placement, QmRepresentationItem* item) {
  if (placement == nullptr || item == nullptr) return;
  QmMatrix matrix;
  if (placement->GetMatrix(matrix) != 0 || !matrix.Invert()) return;
  if (const QmCoordinateSystem* system = item->GetCoordinateSystem()) {
    QmMatrix global;
    if (system->GetGlobalMatrix(global) == 0) matrix *= global;
  }
  QmCstPtr<QmTransformation3d> transformation(CreateTransformationFromMatrix(matrix));
  if (transformation == nullptr || GetGlobalSession() == nullptr) return;
  // The session's shared placements hold the item's coordinate system.
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem());
  system->SetTransformation(transformation.Get());
  item->SetCoordinateSystem(system.Get());
}

namespace {

constexpr uint32_t kMaxDepth = QmSpecifictreatement::kMaxTreeDepth;

// The occurrences below the start of an owner search in the order the
// search meets them (children in order, depth first; the start first),
// each with the place of its parent and the end of its subtree, and for
// each CAD identifier the places of the occurrences carrying it in that
// order. Each search then costs a lookup and the path down to the owner.
struct OwnerIndex {
  std::vector<QmProductOccurrence*> nodes;
  std::vector<uint32_t> parents;
  std::vector<uint32_t> ends;
  std::unordered_map<uint32_t, std::vector<uint32_t>> carriers;
};

// The CAD identifiers the occurrence carries: its own graphics', then
// those along its prototype (else external-data) chain.
void AddCarriedIdentifiers(OwnerIndex& index, QmProductOccurrence* occurrence, uint32_t place) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < kMaxDepth; ++depth) {
    if (const QmGraphics* graphics = occurrence->GetGraphics()) {
      std::vector<uint32_t>& places = index.carriers[graphics->m_uiCADIdentifier];
      if (places.empty() || places.back() != place) places.push_back(place);
    }
    occurrence = occurrence->GetPrototype() != nullptr ? occurrence->GetPrototype() : occurrence->GetExternalData();
  }
}

void IndexBelow(OwnerIndex& index, QmProductOccurrence* occurrence, uint32_t parent, uint32_t depth) {
  const auto place = static_cast<uint32_t>(index.nodes.size());
  index.nodes.push_back(occurrence);
  index.parents.push_back(parent);
  index.ends.push_back(place + 1);
  AddCarriedIdentifiers(index, occurrence, place);
  if (depth < kMaxDepth) {
    const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
      if (children.GetAt(i) != nullptr) IndexBelow(index, children.GetAt(i), place, depth + 1);
  }
  index.ends[place] = static_cast<uint32_t>(index.nodes.size());
}

// The first occurrence of the start's subtree carrying the component
// identifier, with the placement accumulated down to it (left to the
// caller to apply); when it holds the body for one of its own components,
// the search from it for that one.
QmCstPtr<QmProductOccurrence> FindOwnerIn(const OwnerIndex& index, uint32_t start, uint32_t component,
                                          uint32_t original, const QmCstPtr<QmTransformation3d>& placed,
                                          bool keepUnits, uint32_t depth,
                                          QmCstPtr<QmTransformation3d>& ownerPlacement) {
  if (depth > kMaxDepth) return nullptr;
  const auto found = index.carriers.find(component);
  if (found == index.carriers.end()) return nullptr;
  const std::vector<uint32_t>& places = found->second;
  const auto first = std::lower_bound(places.begin(), places.end(), start);
  if (first == places.end() || *first >= index.ends[start]) return nullptr;
  const uint32_t owner = *first;
  std::vector<uint32_t> path;
  for (uint32_t place = owner; place != start; place = index.parents[place]) path.push_back(place);
  // Only the start's own children keep their units when asked.
  QmCstPtr<QmTransformation3d> placement = placed;
  for (auto place = path.rbegin(); place != path.rend(); ++place)
    placement = QmUgSpecifictreatement::ComputeChildPlacement(index.nodes[*place], placement,
                                                              index.parents[*place] == start && keepUnits);
  QmProductOccurrence* occurrence = index.nodes[owner];
  if (const QmProductInformationUgcorvel* records = QmUgSpecifictreatement::FindPromotionRecords(occurrence)) {
    for (const QmUgPromotedBody& record : records->m_oPromotedBodies) {
      if (record.m_uiPromotedBody != original) continue;
      QmCstPtr<QmProductOccurrence> nested =
          FindOwnerIn(index, owner, record.m_uiComponent, record.m_uiOriginalBody, placement,
                      owner == start && keepUnits, depth + 1, ownerPlacement);
      if (nested != nullptr) return nested;
      break;
    }
  }
  ownerPlacement = placement;
  return QmCstPtr<QmProductOccurrence>(occurrence);
}

// The persistent identifiers of the bodies of the occurrence's part (its
// own, else the one it finds), sets searched: the bodies a promoted body
// can stand in for there.
void CollectHeldBodies(const QmCountedPtrArray<QmRepresentationItem>& items, std::set<uint32_t>& held,
                       uint32_t depth) {
  if (depth > kMaxDepth) return;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr) continue;
    if (const auto* set = dynamic_cast<const QmSet*>(item))
      CollectHeldBodies(set->m_aItems, held, depth + 1);
    else if (item->GetGraphics() != nullptr)
      held.insert(item->GetGraphics()->m_uiCADPersistentIdentifier);
  }
}

std::set<uint32_t> HeldBodies(QmProductOccurrence& owner) {
  std::set<uint32_t> held;
  QmCstPtr<QmPartDefinition>* part = owner.FindPartDefinition();
  if (part != nullptr && *part != nullptr) CollectHeldBodies((*part)->m_aRepresentationItems, held, 0);
  return held;
}

}  // namespace

QmCstPtr<QmProductOccurrence> QmUgSpecifictreatement::FindPromotionOwner(
    QmProductOccurrence* occurrence, QmRepresentationItem* body, uint32_t component, uint32_t original,
    const QmCstPtr<QmTransformation3d>& placed, bool keepUnits, uint32_t depth) {
  if (occurrence == nullptr || body == nullptr || depth > kMaxTreeDepth) return nullptr;
  OwnerIndex index;
  IndexBelow(index, occurrence, 0, depth);
  QmCstPtr<QmTransformation3d> placement;
  QmCstPtr<QmProductOccurrence> owner = FindOwnerIn(index, 0, component, original, placed, keepUnits, depth, placement);
  if (owner != nullptr && placement != nullptr) PlaceItemInOwner(placement.Get(), body);
  return owner;
}

QmCstPtr<QmRepresentationItem> QmUgSpecifictreatement::BuildOwnerItem(QmRepresentationItem* item,
                                                                        PromotedBodies& bodies, uint32_t depth) {
  if (item == nullptr || depth > kMaxTreeDepth) return nullptr;
  if (auto* set = dynamic_cast<QmSet*>(item)) {
    // The copy carries the set's own data; its members are built again.
    QmCstPtr<QmSet> copy(set->Clone());
    if (copy == nullptr) return nullptr;
    copy->m_aItems.Clear();
    copy->m_oLookupIndex.clear();
    const QmCountedPtrArray<QmRepresentationItem> members = set->m_aItems;
    for (uint32_t i = 0; i < members.GetCount(); ++i) {
      QmCstPtr<QmRepresentationItem> member = BuildOwnerItem(members.GetAt(i), bodies, depth + 1);
      if (member != nullptr) copy->AddItem(member);
    }
    return QmCstPtr<QmRepresentationItem>(copy.Get());
  }
  const QmGraphics* graphics = item->GetGraphics();
  const auto found = graphics != nullptr ? bodies.find(graphics->m_uiCADPersistentIdentifier) : bodies.end();
  if (found == bodies.end() || found->second == nullptr) return DeepCopyOf(*item);
  // Each promoted body stands in once.
  QmCstPtr<QmRepresentationItem> promoted = found->second;
  bodies.erase(found);
  QmGraphics* own = promoted->GetOrCreateGraphics();
  if (own != graphics) {
    own->m_usLayer = graphics->m_usLayer;
    own->m_usStyle = graphics->m_usStyle;
    own->m_usBehaviour = graphics->m_usBehaviour;
  }
  promoted->SetNameW(kQmUgPromotedBodyName);
  own->m_usBehaviour = static_cast<uint16_t>((own->m_usBehaviour & ~kQmGraphicsFatherHeritageShow) | kQmGraphicsShow);
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(kQmUgOriginalBodyAttribute));
  attribute.AddInteger(static_cast<int32_t>(graphics->m_uiCADPersistentIdentifier));
  for (const uint32_t id : GetOriginalBodyIds(item)) attribute.AddInteger(static_cast<int32_t>(id));
  AddModellerAttribute(promoted.Get(), attribute);
  return promoted;
}

void QmUgSpecifictreatement::RebuildPartDefinition(QmProductOccurrence* owner, PromotedBodies& bodies) {
  QmCstPtr<QmPartDefinition>* found = owner->FindPartDefinition();
  const QmCstPtr<QmPartDefinition> source = found != nullptr ? *found : QmCstPtr<QmPartDefinition>();
  if (source == nullptr) return;
  QmCstPtr<QmPartDefinition> rebuilt(new QmPartDefinition());
  owner->SetPartDefinition(rebuilt.Get());
  const QmCountedPtrArray<QmRepresentationItem> items = source->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmCstPtr<QmRepresentationItem> item = BuildOwnerItem(items.GetAt(i), bodies, 0);
    if (item != nullptr) rebuilt->AddRepresentationItem(item.Get());
  }
}

void QmUgSpecifictreatement::MovePromotedBodies(QmProductOccurrence* occurrence, bool isPrototype) {
  if (occurrence == nullptr) return;
  const QmProductInformationUgcorvel* record = FindUgRecord(occurrence);
  if (record == nullptr) return;
  // Owners in address order, each with its bodies by original identifier
  // and the bodies its part holds.
  struct Owner {
    QmCstPtr<QmProductOccurrence> occurrence;
    PromotedBodies bodies;
    std::set<uint32_t> held;
  };
  std::map<QmProductOccurrence*, Owner> owners;
  const std::set<QmUgPromotedBody> promotions = record->m_oPromotedBodies;
  OwnerIndex index;
  for (const QmUgPromotedBody& promotion : promotions) {
    QmCstPtr<QmRepresentationItem> body = FindPartItem(occurrence, promotion.m_uiPromotedBody, false, false);
    if (body == nullptr) continue;
    if (index.nodes.empty()) IndexBelow(index, occurrence, 0, 0);
    QmCstPtr<QmTransformation3d> placement;
    QmCstPtr<QmProductOccurrence> owner = FindOwnerIn(index, 0, promotion.m_uiComponent, promotion.m_uiOriginalBody,
                                                      nullptr, isPrototype, 0, placement);
    if (owner == nullptr) continue;
    auto [it, added] = owners.try_emplace(owner.Get());
    Owner& entry = it->second;
    if (added) {
      entry.occurrence = owner;
      entry.held = HeldBodies(*owner);
    }
    // A body moves only where it stands in for a body of the owner's part
    // that no earlier record took; otherwise it stays where it is, as it
    // would be lost on the way.
    if (entry.held.count(promotion.m_uiOriginalBody) == 0 || entry.bodies.count(promotion.m_uiOriginalBody) != 0)
      continue;
    if (placement != nullptr) PlaceItemInOwner(placement.Get(), body.Get());
    entry.bodies[promotion.m_uiOriginalBody] = body;
    FindPartItem(occurrence, promotion.m_uiPromotedBody, true, false);
  }
  for (auto& owner : owners)
    if (!owner.second.bodies.empty()) RebuildPartDefinition(owner.second.occurrence.Get(), owner.second.bodies);
}

void QmUgSpecifictreatement::TreatPromotedBodies(QmProductOccurrence* occurrence) {
  TreatPromotedBodiesBelow(occurrence, 0);
}

void QmUgSpecifictreatement::TreatPromotedBodiesBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) TreatPromotedBodiesBelow(children.GetAt(i), depth + 1);
  uint32_t links = 0;
  for (QmProductOccurrence* prototype = occurrence->GetPrototype(); prototype != nullptr && links < kMaxTreeDepth;
       prototype = prototype->GetPrototype(), ++links)
    MovePromotedBodies(prototype, true);
  MovePromotedBodies(occurrence, false);
}
