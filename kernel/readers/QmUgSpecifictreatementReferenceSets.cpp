// The Ug treatment's per-occurrence step: the reference set an occurrence
// shows of its part ("Empty" nothing, "Entire Part" everything, any other
// name the components and bodies its lists keep), its location brought to
// the unit of the part it references, the style overrides of the records'
// entries on bodies and faces, and the part's product tessellation.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "base/QmStringView.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "readers/QmFaceOverrideTargets.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

namespace {

// Both names are compared exactly, letter case included. An empty set name filters nothing, just
// as "Entire Part" does.
constexpr char16_t kEmptySet[] = u"Empty";
constexpr char16_t kEntirePart[] = u"Entire Part";

// Clears the show bit and sets the father-heritage bit in one assignment; the other behaviour bits
// keep their values. The cast brings the int result of the bit operations back to the field's 16
// bits.
void HideIn(QmGraphics& graphics) {
  graphics.m_usBehaviour = static_cast<uint16_t>((graphics.m_usBehaviour & ~kQmGraphicsShow) |
                                                 kQmGraphicsFatherHeritageShow);
}

// The numbers of a list, sorted once for the lookups of many items.
class ListedIds {
 public:
  explicit ListedIds(const std::vector<int32_t>& list) : m_aIds(list) { std::sort(m_aIds.begin(), m_aIds.end()); }
  // The identifier is compared as a signed number, as the lists hold it: 4294967295 is found where
  // the list holds -1.
  bool Has(uint32_t value) const {
    return std::binary_search(m_aIds.begin(), m_aIds.end(), static_cast<int32_t>(value));
  }

 private:
  std::vector<int32_t> m_aIds;
};

// A body answers to its own identifier or, when promoted, to one of its original ones. An item
// without graphics has no identifier to compare and counts as not listed, so HideItemsOutside
// hides it.
bool IsBodyListed(const QmRepresentationItem* item, const ListedIds& list) {
  if (item == nullptr || item->GetGraphics() == nullptr) return false;
  if (list.Has(item->GetGraphics()->m_uiCADPersistentIdentifier)) return true;
  for (const uint32_t id : QmUgSpecifictreatement::GetOriginalBodyIds(item))
    if (list.Has(id)) return true;
  return false;
}

// Listed means that the Ug record found for the occurrence, or for a link of its prototype chain,
// has a value in the list. A value of 0 is passed over even if the list holds a 0. The depth limit
// also ends the walk on a chain that closes on itself.
bool IsComponentListed(QmProductOccurrence* occurrence, const ListedIds& list) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth) {
    const QmProductInformationUgcorvel* ug = QmUgSpecifictreatement::FindUgRecord(occurrence);
    if (ug != nullptr && ug->m_uiValue != 0 && list.Has(ug->m_uiValue)) return true;
    occurrence = occurrence->GetPrototype();
  }
  return false;
}

// The hiding goes onto the occurrence, as one entity reference per unlisted item, and not onto the
// items, which other occurrences of the part may show. With an empty list all non-null items are
// hidden.
void HideItemsOutside(QmProductOccurrence* occurrence, const QmCountedPtrArray<QmRepresentationItem>& items,
                      const ListedIds& list) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmRepresentationItem* item = items.GetAt(i);
    if (item == nullptr || IsBodyListed(item, list)) continue;
    QmGraphics* graphics = QmSpecifictreatement::NewGraphicsFor(nullptr, item);
    HideIn(*graphics);
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference());
    reference->SetEntity(item);
    reference->SetGraphics(graphics);
    occurrence->AddEntityReference(reference);
  }
}

}  // namespace

// Multiplies the linear coefficients along with the translation: with factor 25.4 a translation of
// 2 becomes 50.8 and a diagonal 1 becomes 25.4. Null comes back for a missing location or an
// unreadable matrix, which the caller takes as "leave the location alone".
QmTransformation3d* ScaleTransformation(const QmTransformation3d* location, double factor) {
  if (location == nullptr) return nullptr;
  QmMatrix matrix;
  if (location->GetMatrix(matrix) != 0) return nullptr;
  // Every coefficient but the homogeneous one; a location that is not a
  // plain placement keeps its kind.
  for (int k = 0; k < 15; ++k) matrix[k] *= factor;
  return CreateTransformationFromMatrix(matrix);
}

// Only an item bearing the promoted-body name is looked at; other items give an empty list, even
// if they have an attribute of the same title.
std::vector<uint32_t> QmUgSpecifictreatement::GetOriginalBodyIds(const QmRepresentationItem* item) {
  std::vector<uint32_t> ids;
  if (item == nullptr || item->GetName() == nullptr || std::u16string_view(item->GetName()) != kQmUgPromotedBodyName)
    return ids;
  const QmArrayOfModellerAttributes* attributes = item->FindAttributes();
  if (attributes == nullptr) return ids;
  for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
    const QmModellerAttribute& attribute = attributes->GetAt(a);
    QmString title;
    if (attribute.IsTitleKey() || QmStringView(attribute.GetTitleString(title)) != kQmUgOriginalBodyAttribute) continue;
    // Values of another type are skipped one by one, so an attribute with the values 7, a text and
    // 9 gives 7 and 9.
    for (uint32_t v = 0; v < attribute.GetValueCount(); ++v)
      if (attribute.GetValue(v).GetValueType() == kQmAttributeInteger)
        ids.push_back(static_cast<uint32_t>(attribute.GetValue(v).GetInteger()));
    // The first attribute with the title decides; a later one of the same title is not read.
    break;
  }
  return ids;
}

// Applies the rule of IsBodyListed to a single identifier. The two must agree, since a body found
// here or through BodyIndex is then tested against the set's list.
bool QmUgSpecifictreatement::MatchesBodyId(const QmRepresentationItem* item, uint32_t id) {
  if (item == nullptr || item->GetGraphics() == nullptr) return false;
  if (item->GetGraphics()->m_uiCADPersistentIdentifier == id) return true;
  const std::vector<uint32_t> original = GetOriginalBodyIds(item);
  return std::find(original.begin(), original.end(), id) != original.end();
}

// Sorts a copy of the list on each call. A loop over many items should build one ListedIds and
// call IsBodyListed, as HideItemsOutside does.
bool QmUgSpecifictreatement::IsBodyInList(const QmRepresentationItem* item, const std::vector<int32_t>& list) {
  return IsBodyListed(item, ListedIds(list));
}

// Searches depth first: an item is compared before its contents, so a set that answers to the
// identifier is returned whole. Null means not found or nested deeper than kMaxTreeDepth.
QmCstPtr<QmRepresentationItem> QmUgSpecifictreatement::FindSetItem(QmSet& set, uint32_t id, bool remove,
                                                                     uint32_t depth) {
  if (depth > kMaxTreeDepth) return nullptr;
  for (uint32_t i = 0; i < set.m_aItems.GetCount(); ++i) {
    QmCstPtr<QmRepresentationItem> item(set.m_aItems.GetAt(i));
    if (item == nullptr) continue;
    if (MatchesBodyId(item.Get(), id)) {
      if (remove) {
        // The lookup index is keyed by the item's address, so its entry goes together with the
        // array entry. The counted pointer keeps the item alive for the caller once the set has
        // let go of it.
        set.m_oLookupIndex.erase(item.Get());
        RemoveCountedPtrArrayAt(set.m_aItems, i);
      }
      return item;
    }
    if (auto* nested = dynamic_cast<QmSet*>(item.Get())) {
      QmCstPtr<QmRepresentationItem> found = FindSetItem(*nested, id, remove, depth + 1);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

// Looks through the part of the occurrence, then, if asked, through the parts along its prototype
// chain; the first match ends the search. With remove set, the item is taken out of the part or
// set that holds it, which may be a prototype's and so shared with other occurrences.
QmCstPtr<QmRepresentationItem> QmUgSpecifictreatement::FindPartItem(QmProductOccurrence* occurrence, uint32_t id,
                                                                      bool remove, bool searchPrototypes) {
  for (uint32_t depth = 0; occurrence != nullptr && depth < kMaxTreeDepth; ++depth) {
    if (QmPartDefinition* part = occurrence->GetPartDefinition()) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        QmCstPtr<QmRepresentationItem> item(part->m_aRepresentationItems.GetAt(i));
        if (item == nullptr) continue;
        if (MatchesBodyId(item.Get(), id)) {
          if (remove) part->RemoveRepresentationItem(i);
          return item;
        }
        auto* set = dynamic_cast<QmSet*>(item.Get());
        if (set == nullptr) continue;
        QmCstPtr<QmRepresentationItem> found = FindSetItem(*set, id, remove, 0);
        if (found == nullptr) continue;
        // A top-level set emptied by the removal leaves the part too. A nested set that has become
        // empty stays in its parent, because only the outermost one is tested here.
        if (remove && set->m_aItems.GetCount() == 0) part->RemoveRepresentationItem(i);
        return found;
      }
    }
    if (!searchPrototypes) break;
    occurrence = occurrence->GetPrototype();
  }
  return nullptr;
}

bool QmUgSpecifictreatement::IsComponentInList(QmProductOccurrence* occurrence, const std::vector<int32_t>& list) {
  return IsComponentListed(occurrence, ListedIds(list));
}

void QmUgSpecifictreatement::HideItemsOutsideReferenceSet(QmProductOccurrence* occurrence,
                                                          const QmCountedPtrArray<QmRepresentationItem>& items,
                                                          const std::vector<int32_t>& list) {
  if (occurrence != nullptr) HideItemsOutside(occurrence, items, ListedIds(list));
}

namespace {

// The items of the occurrence's own part, then of the own parts along its
// prototype chain, by each body identifier they answer to, the first kept:
// the lookups of FindPartItem searching prototypes, without removal.
class BodyIndex {
 public:
  // The index holds plain pointers: it must not outlive the items, and items removed from a part
  // after it is built are still found.
  explicit BodyIndex(QmProductOccurrence* occurrence) {
    for (uint32_t depth = 0; occurrence != nullptr && depth < QmSpecifictreatement::kMaxTreeDepth; ++depth) {
      if (const QmPartDefinition* part = occurrence->GetPartDefinition()) Add(part->m_aRepresentationItems, 0);
      occurrence = occurrence->GetPrototype();
    }
  }
  QmCstPtr<QmRepresentationItem> Find(uint32_t id) const {
    const auto found = m_oById.find(id);
    return found != m_oById.end() ? QmCstPtr<QmRepresentationItem>(found->second) : nullptr;
  }

 private:
  void Add(const QmCountedPtrArray<QmRepresentationItem>& items, uint32_t depth) {
    if (depth > QmSpecifictreatement::kMaxTreeDepth) return;
    for (uint32_t i = 0; i < items.GetCount(); ++i) {
      QmRepresentationItem* item = items.GetAt(i);
      if (item == nullptr) continue;
      if (const QmGraphics* graphics = item->GetGraphics()) {
        // emplace leaves an identifier already present untouched. If two bodies answer to 12, the
        // one met first stays, and the occurrence's own part is walked before those of its
        // prototypes.
        m_oById.emplace(graphics->m_uiCADPersistentIdentifier, item);
        for (const uint32_t id : QmUgSpecifictreatement::GetOriginalBodyIds(item)) m_oById.emplace(id, item);
      }
      if (const auto* set = dynamic_cast<const QmSet*>(item)) Add(set->m_aItems, depth + 1);
    }
  }
  std::unordered_map<uint32_t, QmRepresentationItem*> m_oById;
};

// ApplyStyleOverrideEntry through the bodies and faces of the occurrence
// gathered once for all its entries (the faces on the first face key).
void ApplyEntry(const QmProductInformationEntry& entry, QmProductOccurrence* occurrence, const QmString& name,
                const ListedIds& list, const BodyIndex& bodies,
                std::unique_ptr<QmFaceOverrideTargets>& faces) {
  // The first text leads with the body identifier and the second with the face key, so an entry
  // with fewer texts is skipped.
  if (occurrence == nullptr || entry.m_aTexts.size() < 2) return;
  const auto id = static_cast<uint32_t>(QmSpecifictreatement::LeadingNumberOf(entry.m_aTexts[0]));
  QmCstPtr<QmRepresentationItem> item = bodies.Find(id);
  if (item == nullptr) return;
  const std::u16string_view set = QmStringView(name);
  // Under a named set, only bodies in its list take overrides, so no override reference is added
  // for a body the set hides.
  if (!set.empty() && set != kEntirePart && !IsBodyListed(item.Get(), list)) return;
  const auto key = static_cast<uint32_t>(QmSpecifictreatement::LeadingNumberOf(entry.m_aTexts[1]));
  // Key 0 addresses the whole body: one reference for the item itself, added only if
  // ApplyStyleOverride made one.
  if (key == 0) {
    QmCstPtr<QmStepEntityReference> reference;
    QmSpecifictreatement::ApplyStyleOverride(reference, &entry, item.Get(), nullptr, false, false);
    if (reference != nullptr) occurrence->AddEntityReference(reference);
    return;
  }
  // Gathering the faces is put off until an entry needs them. The caller owns the pointer and
  // passes it again for the next entry of the same occurrence.
  if (faces == nullptr) faces = std::make_unique<QmFaceOverrideTargets>(occurrence);
  QmCountedPtrArray<QmStepEntityReference> found;
  faces->Collect(found, &entry, key);
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    QmCstPtr<QmStepEntityReference> reference(found.GetAt(i));
    if (reference == nullptr) continue;
    if (QmGraphics* graphics = reference->GetGraphics())
      graphics->m_usBehaviour = static_cast<uint16_t>(graphics->m_usBehaviour | kQmGraphicsSonHeritageColour |
                                                      kQmGraphicsSonHeritageTransparency);
    occurrence->AddEntityReference(reference);
  }
}

}  // namespace

// Handles a single entry and builds the body index for it alone. TreatOccurrenceAfter shares one
// index among all entries of a holder instead.
void QmUgSpecifictreatement::ApplyStyleOverrideEntry(const QmProductInformationEntry& entry,
                                                     QmProductOccurrence* occurrence, const QmString& name,
                                                     const std::vector<int32_t>& list) {
  if (occurrence == nullptr || entry.m_aTexts.size() < 2) return;
  std::unique_ptr<QmFaceOverrideTargets> faces;
  ApplyEntry(entry, occurrence, name, ListedIds(list), BodyIndex(occurrence), faces);
}

// The order is the "Empty" case, the location, the components, the bodies, the style overrides and
// last the tessellation. The early returns skip all that follows them. Nothing marks the location
// as converted, so a second call would apply the unit ratio again.
void QmUgSpecifictreatement::TreatOccurrenceAfter(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return;
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  const QmProductInformation* information = FindPrototypeProductInformation(occurrence);
  if (information == nullptr) return;
  // An occurrence with neither prototype nor external data is its own reference; otherwise
  // FindTreatmentReference chooses. Without a Ug record there, the occurrence is left as it is.
  QmProductOccurrence* referenced =
      occurrence->GetPrototype() == nullptr && occurrence->GetExternalData() == nullptr
          ? occurrence
          : FindTreatmentReference(occurrence);
  const QmProductInformationUgcorvel* target = FindUgRecord(referenced);
  if (target == nullptr) return;
  const QmProductInformationUgcorvel* own = AsUgRecord(information);
  // The set name is the fourth text of the occurrence's record. A record of another format gives
  // an empty name, hence no filtering.
  const QmString name = own != nullptr ? own->m_oTexts[3] : QmString();
  const std::u16string_view set = QmStringView(name);

  if (set == kEmptySet) {
    // Without a part, the occurrence gets a new one that holds no items. With one, the part stays
    // in place and is hidden through its graphics.
    QmPartDefinition* part = occurrence->GetPartDefinition();
    if (part == nullptr) {
      occurrence->SetPartDefinition(new QmPartDefinition());
      return;
    }
    QmGraphics* graphics = part->GetOrCreateGraphics();
    HideIn(*graphics);
    graphics->m_usBehaviour = static_cast<uint16_t>(graphics->m_usBehaviour | kQmGraphicsSonHeritageShow);
    return;
  }

  // The location in the unit of the referenced part: the units along the
  // prototype chain, which must have records all the way.
  const double targetUnit = target->GetUnit();
  // Starts from the occurrence's own unit, which stays if its prototype is the end of the chain.
  double unit = information->GetUnit();
  QmTransformation3d* location = occurrence->GetLocation();
  uint32_t depth = 0;
  for (QmProductOccurrence* prototype = occurrence->GetPrototype(); prototype != nullptr && depth < kMaxTreeDepth;
       prototype = prototype->GetPrototype(), ++depth) {
    const QmProductInformation* link = FindPrototypeProductInformation(prototype);
    // A link without a record ends the treatment here, before any filtering or style override.
    if (link == nullptr) return;
    // The last link that still has a prototype decides. In a chain A to B to C the unit becomes
    // B's, and C's is not taken.
    if (prototype->GetPrototype() != nullptr) unit = link->GetUnit();
    // The nearest location wins: a prototype's is used only while none has been found closer to
    // the occurrence.
    if (location == nullptr) location = prototype->GetLocation();
  }
  // A unit that is not a positive number converts nothing.
  double ratio = targetUnit / unit;
  // Catches a unit of 0 on either side: 1 / 0 is infinite, 0 / 0 is not a number and 0 / 1 gives
  // 0, and all three become 1.
  if (!std::isfinite(ratio) || ratio <= 0.0) ratio = 1.0;
  // The result is a new transformation set on the occurrence. One found on a prototype is left
  // unscaled there, and with a ratio of 1 the occurrence still receives its own copy.
  if (QmTransformation3d* scaled = ScaleTransformation(location, ratio)) occurrence->SetLocation(scaled);

  std::vector<int32_t> bodies;
  if (!set.empty() && set != kEntirePart) {
    std::vector<int32_t> components;
    // A set with no component list, or an empty one, leaves the children as they are. The body
    // list differs: if it is empty, all bodies get hidden.
    if (target->FindInFirstLists(name, components) && !components.empty()) {
      const ListedIds listed(components);
      const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
      // Unlisted children are flagged and stay in the tree, so the child indices do not shift.
      for (uint32_t i = 0; i < children.GetCount(); ++i)
        if (children.GetAt(i) != nullptr && !IsComponentListed(children.GetAt(i), listed))
          children.GetAt(i)->SetFlagBit6(true);
    }
    QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
    if (part != nullptr && *part != nullptr) {
      target->FindInSecondLists(name, bodies);
      const QmCountedPtrArray<QmRepresentationItem> items = (*part)->m_aRepresentationItems;
      HideItemsOutside(occurrence, items, ListedIds(bodies));
    }
  }

  const ListedIds listedBodies(bodies);
  depth = 0;
  // Each holder receives the entries of its own record, while the set name and body list remain
  // those of the occurrence treated. The index and faces are rebuilt per holder because both
  // depend on its parts.
  for (QmProductOccurrence* holder = occurrence; holder != nullptr && depth < kMaxTreeDepth;
       holder = holder->GetPrototype(), ++depth) {
    QmProductInformation* record = FindPrototypeProductInformation(holder);
    if (record == nullptr) break;
    const std::vector<QmProductInformationEntry*> entries = record->m_aEntries;
    if (entries.empty()) continue;
    const BodyIndex index(holder);
    std::unique_ptr<QmFaceOverrideTargets> faces;
    for (const QmProductInformationEntry* entry : entries)
      if (entry != nullptr) ApplyEntry(*entry, holder, name, listedBodies, index, faces);
  }

  // Comes after the overrides and needs the read parameters; without them no product tessellation
  // is created.
  QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
  if (m_pReadParameters != nullptr && part != nullptr && *part != nullptr)
    (*part)->CreateProductTessellation(*m_pReadParameters);
}
