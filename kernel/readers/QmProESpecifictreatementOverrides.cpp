// ProE treatment: the display overrides the records' entries give the
// components and their items, and the views that list markups and
// components.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/QmStringView.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmProESpecifictreatement.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmMapCadPrcEntities.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmTransformation3d.h"
#include "view/QmView.h"

namespace {

// The format index a record must report for TreatOccurrenceBelow to go on; with another one the
// occurrence is left as it is, together with everything below it.
constexpr int32_t kProEFormat = 16;

// A record of another format fails the cast and so matches no identifier, not even -1.
bool HasComponentId(QmProductOccurrence* occurrence, int32_t id) {
  const auto* record = dynamic_cast<const QmProductInformationProecorvel*>(FindPrototypeProductInformation(occurrence));
  return record != nullptr && record->m_iComponentId == id;
}

// Whether the occurrence or one of its prototypes carries the identifier.
bool ChainHasComponentId(QmProductOccurrence* occurrence, int32_t id) {
  // The depth limit also ends the walk when a prototype chain leads back to itself.
  for (uint32_t depth = 0; occurrence != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth) {
    if (HasComponentId(occurrence, id)) return true;
    occurrence = occurrence->GetPrototype();
  }
  return false;
}

// Sons of a prototype count as well, so a component that only refers to an assembly is not taken
// for a leaf.
bool HasSons(QmProductOccurrence* occurrence) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth) {
    if (occurrence->GetChildren().GetCount() != 0) return true;
    occurrence = occurrence->GetPrototype();
  }
  return false;
}

// The entries of the first record along the prototype chain that has any.
const std::vector<QmProductInformationEntry*>* EntriesOf(QmProductOccurrence* occurrence) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth) {
    QmProductInformation* information = FindPrototypeProductInformation(occurrence);
    // A prototype without a record ends the search, while a record with an empty list only sends
    // it one prototype further. The pointer returned below leads into the record itself and holds
    // only as long as that list is not changed.
    if (information == nullptr) return nullptr;
    if (!information->m_aEntries.empty()) return &information->m_aEntries;
    occurrence = occurrence->GetPrototype();
  }
  return nullptr;
}

// Names are compared as they are, without the change to upper case used for file names. Of several
// views with the same name the first in the list is taken.
QmView* FindViewNamed(QmProductOccurrence* occurrence, const QmString& name) {
  for (uint32_t i = 0; i < occurrence->m_aViews.GetCount(); ++i) {
    QmView* view = occurrence->m_aViews.GetAt(i);
    if (view == nullptr) continue;
    QmString own;
    view->GetNameString(own);
    if (QmStringView(own) == QmStringView(name)) return view;
  }
  return nullptr;
}

// The bits are added to those already set. A reference without graphics stays unchanged.
void AddBehaviour(QmStepEntityReference& reference, uint16_t bits) {
  if (QmGraphics* graphics = reference.GetGraphics())
    graphics->m_usBehaviour = static_cast<uint16_t>(graphics->m_usBehaviour | bits);
}

// The entities of the component carrying the CAD identifier take the
// entry's overrides through references added to the component: the faces
// of its bodies so identified, else the items of its part whose graphics
// carry it as persistent identifier.
void OverrideTargetEntities(QmProductOccurrence& target, const QmProductInformationEntry& entry,
                            uint32_t identifier) {
  QmMapCadPrcEntities map;
  map.Initialize(&target, true, false, false, false);
  QmCountedPtrArray<QmStep> found;
  // A hit in the map settles the matter: the items of the part are then not searched, even if no
  // reference came out of the entities found.
  if (map.FindByCadIdentifier(identifier, found)) {
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      QmStep* entity = found.GetAt(i);
      // These graphics belong to this loop. They serve only as the starting style for the override
      // and are deleted before the reference is tested, so that each way out of the pass has
      // released them.
      QmGraphics* graphics = QmSpecifictreatement::NewCurrentGraphicsOf(entity);
      if (graphics == nullptr) continue;
      QmCstPtr<QmStepEntityReference> reference;
      QmSpecifictreatement::ApplyStyleOverride(reference, &entry, entity, graphics, false, false);
      delete graphics;
      if (reference == nullptr) continue;
      AddBehaviour(*reference, kQmGraphicsSonHeritageColour | kQmGraphicsSonHeritageTransparency);
      target.AddEntityReference(reference);
    }
    return;
  }
  QmCstPtr<QmPartDefinition>* part = target.FindPartDefinition();
  if (part == nullptr || *part == nullptr) return;
  const QmCountedPtrArray<QmRepresentationItem> items = (*part)->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    // The search does not stop at the first match; each item that carries the identifier gets its
    // own reference.
    if (item == nullptr || item->GetGraphics() == nullptr ||
        item->GetGraphics()->m_uiCADPersistentIdentifier != identifier)
      continue;
    QmCstPtr<QmStepEntityReference> reference;
    QmSpecifictreatement::ApplyStyleOverride(reference, &entry, item, item->GetGraphics(), false, false);
    if (reference == nullptr) continue;
    AddBehaviour(*reference, kQmGraphicsSonHeritageColour | kQmGraphicsSonHeritageTransparency);
    target.AddEntityReference(reference);
  }
}

}  // namespace

QmProductOccurrence* QmProESpecifictreatement::FindOccurrenceByIdPath(QmProductOccurrence* occurrence,
                                                                      const std::vector<int32_t>& ids) {
  // With the path {5, 9}, the son with 5 is sought first and then 9 among the sons of that son. If
  // 9 is not there, the son with 5 stays the result. If 5 itself is not there, no parent is left
  // for the second step and the result is null.
  if (occurrence == nullptr || ids.empty()) return nullptr;
  QmProductOccurrence* parent = occurrence;
  QmProductOccurrence* found = nullptr;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (ids[k] == -1) break;
    if (k > 0) parent = found;
    if (parent == nullptr) break;
    const QmCountedPtrArray<QmProductOccurrence>& sons = parent->GetChildren();
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr) continue;
      if (HasComponentId(son, ids[k])) {
        found = son;
        break;
      }
      // There is no break here, because a later son may carry the identifier in its own record and
      // should win. Among sons that match only through their prototypes, the last one is therefore
      // kept.
      if (ChainHasComponentId(son->GetPrototype(), ids[k])) found = son;
    }
  }
  return found;
}

QmProductOccurrence* QmProESpecifictreatement::FindOccurrenceById(QmProductOccurrence* occurrence, int32_t id,
                                                                  bool searchSons, bool searchPrototype,
                                                                  uint32_t depth) {
  if (occurrence == nullptr || depth >= kMaxTreeDepth) return nullptr;
  if (HasComponentId(occurrence, id)) return occurrence;
  if (searchPrototype) {
    // searchSons is passed on, so the sons of a prototype are searched before the occurrence's own
    // sons. Steps to a prototype and steps to a son count against the same depth limit, which ends
    // the recursion on looped data.
    if (QmProductOccurrence* found = FindOccurrenceById(occurrence->GetPrototype(), id, searchSons, true, depth + 1))
      return found;
  }
  if (searchSons) {
    const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence->GetChildren();
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (QmProductOccurrence* found = FindOccurrenceById(sons.GetAt(i), id, true, searchPrototype, depth + 1))
        return found;
  }
  return nullptr;
}

int32_t QmProESpecifictreatement::TreatOccurrence(QmProductOccurrence* root) { return TreatOccurrenceBelow(root, 0); }

int32_t QmProESpecifictreatement::TreatOccurrenceBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth >= kMaxTreeDepth) return -1;
  QmProductInformation* information = FindPrototypeProductInformation(occurrence);
  if (information == nullptr || information->GetFormatIndex() != kProEFormat) return -1;
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence->GetChildren();
  // The result of a son is not looked at: a son that cannot be treated does not keep its brothers
  // or its father from being treated. As the father comes last, an entry higher in the tree
  // replaces the graphics that a lower one has set on the same component.
  for (uint32_t i = 0; i < sons.GetCount(); ++i) TreatOccurrenceBelow(sons.GetAt(i), depth + 1);
  return ApplyDisplayOverrides(occurrence);
}

int32_t QmProESpecifictreatement::ApplyDisplayOverrides(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr || FindPrototypeProductInformation(occurrence) == nullptr) return -1;
  const std::vector<QmProductInformationEntry*>* entries = EntriesOf(occurrence);
  if (entries == nullptr) return 0;
  for (const QmProductInformationEntry* entry : *entries) {
    if (entry == nullptr || entry->m_uiKind != QmProductInformationEntry::kDisplayOverride || entry->m_aTexts.empty())
      continue;
    // The last text is split off from the path. "12", "40", "7" means identifier 7 inside
    // component 40 below component 12, and "12", "40", "-1" means component 40 itself. A single
    // "40" leaves an empty path, which finds no target, so 40 is then sought among the direct
    // sons.
    const int32_t last = LeadingNumberOf(entry->m_aTexts.back());
    std::vector<int32_t> path;
    for (size_t k = 0; k + 1 < entry->m_aTexts.size(); ++k) path.push_back(LeadingNumberOf(entry->m_aTexts[k]));
    QmProductOccurrence* target = FindOccurrenceByIdPath(occurrence, path);
    if (target == nullptr) {
      QmProductOccurrence* son = last == -1 ? nullptr : FindOccurrenceByIdPath(occurrence, {last});
      // Neither reading of the entry leads to a component, so it is skipped and the next entry is
      // tried.
      if (son == nullptr) continue;
      QmCstPtr<QmStepEntityReference> reference;
      ApplyStyleOverride(reference, entry, son, nullptr, false, true);
      if (reference == nullptr) continue;
      AddBehaviour(*reference, kQmGraphicsFatherHeritageColour | kQmGraphicsFatherHeritageTransparency);
      // The reference is kept by the father and not by the son, so the override holds for the son
      // only as it is seen from this occurrence.
      occurrence->AddEntityReference(reference);
    } else if (last == -1) {
      // The component itself takes the overridden graphics and placement.
      QmCstPtr<QmStepEntityReference> reference;
      ApplyStyleOverride(reference, entry, target, nullptr, false, true);
      if (reference == nullptr || reference->GetGraphics() == nullptr) continue;
      AddBehaviour(*reference, kQmGraphicsSonHeritageColour | kQmGraphicsSonHeritageTransparency);
      // The reference is local to this pass and is not added to anything, so the component is
      // given a copy of the graphics that can outlive it.
      target->SetGraphics(new QmGraphics(*reference->GetGraphics()));
      if (QmCoordinateSystem* system = reference->GetCoordinateSystem()) {
        // The location is replaced only when the override has a placement with a transformation;
        // otherwise the component stays where it is.
        QmCstPtr<QmTransformation3d> global(system->GetGlobalTransformation());
        if (global != nullptr) target->SetLocation(global.Get());
      }
    } else {
      // The value -1 was dealt with in the branch above, so it cannot reach the unsigned
      // conversion and turn into a large identifier.
      OverrideTargetEntities(*target, *entry, static_cast<uint32_t>(last));
    }
  }
  return 0;
}

void QmProESpecifictreatement::LinkViews(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth >= kMaxTreeDepth) return;
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence->GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) LinkViews(sons.GetAt(i), depth + 1);
  // This test must stay behind the loop over the sons, since an occurrence without views may have
  // sons that do have some. Unlike the display overrides, the entries are read from this one
  // record, without going on to the prototypes when its list is empty.
  if (occurrence->m_aViews.GetCount() == 0) return;
  QmProductInformation* information = FindPrototypeProductInformation(occurrence);
  if (information == nullptr) return;
  const std::vector<QmProductInformationEntry*> entries = information->m_aEntries;
  for (const QmProductInformationEntry* entry : entries) {
    if (entry == nullptr) continue;
    if (entry->m_uiKind == QmProductInformationEntry::kMarkupInView) LinkViewToMarkups(occurrence, *entry);
    if (entry->m_uiKind == QmProductInformationEntry::kEntityInView) LinkViewToOccurrence(occurrence, *entry);
  }
}

void QmProESpecifictreatement::LinkViewToMarkups(QmProductOccurrence* occurrence,
                                                 const QmProductInformationEntry& entry) {
  // The four texts are read by position below, so a shorter entry is ignored as a whole.
  if (entry.m_aTexts.size() < 4) return;
  QmView* view = FindViewNamed(occurrence, entry.m_aTexts[0]);
  if (view == nullptr) return;
  // The search begins with the occurrence itself, so an entry can also name the one that owns the
  // view. It then goes down through the sons, without the prototypes.
  QmProductOccurrence* target = FindOccurrenceById(occurrence, LeadingNumberOf(entry.m_aTexts[1]), true, false);
  if (target == nullptr) return;
  const uint32_t identifier = static_cast<uint32_t>(LeadingNumberOf(entry.m_aTexts[2]));
  const uint32_t type = static_cast<uint32_t>(LeadingNumberOf(entry.m_aTexts[3]));
  QmCountedPtrArray<QmMarkup> markups;
  target->CollectMarkups(markups, nullptr);
  std::vector<QmMarkup*> chosen;
  for (uint32_t i = 0; i < markups.GetCount(); ++i) {
    QmMarkup* markup = markups.GetAt(i);
    if (markup == nullptr || markup->GetGraphics() == nullptr) continue;
    const bool named = markup->GetGraphics()->m_uiCADIdentifier == identifier;
    // The identifier alone does not decide: a markup that carries it but is not of the entry's
    // type is left out.
    if (!named || !markup->IsKindOf(type)) continue;
    // A markup that was collected twice would otherwise give the view two linked items.
    if (std::find(chosen.begin(), chosen.end(), markup) == chosen.end()) chosen.push_back(markup);
  }
  for (QmMarkup* markup : chosen) {
    QmCstPtr<QmMarkupLinkedItem> item;
    SetLinkedItemStyle(item, &entry, target, markup, nullptr, false, true);
    if (item != nullptr) view->AddLinkedItem(item.Get());
  }
}

void QmProESpecifictreatement::LinkViewToOccurrence(QmProductOccurrence* occurrence,
                                                    const QmProductInformationEntry& entry) {
  if (entry.m_aTexts.size() < 2) return;
  QmView* view = FindViewNamed(occurrence, entry.m_aTexts[0]);
  if (view == nullptr) return;
  QmProductOccurrence* target = FindOccurrenceById(occurrence, LeadingNumberOf(entry.m_aTexts[1]), true, false);
  // Only a leaf is linked. An assembly is passed over even when it gets its sons from a prototype.
  if (target == nullptr || HasSons(target)) return;
  QmCstPtr<QmMarkupLinkedItem> item;
  // The component is given twice, once as the occurrence the link goes through and once as the
  // thing linked, where LinkViewToMarkups gives the markup.
  SetLinkedItemStyle(item, &entry, target, target, nullptr, false, true);
  if (item != nullptr) view->AddLinkedItem(item.Get());
}
