// The Slw treatment's bodies of instances: a sub-assembly's record lists,
// per instance, the sub-assembly's bodies the instance holds of its own and
// the bodies of its part it lacks.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "representation/QmRepresentationItem.h"

namespace {

// A sub-assembly whose record carries this instance name is left as it is by
// ApplyInstanceBodiesBelow.
constexpr std::u16string_view kNoInstance = u"-1";

// Null stands both for a missing occurrence and for product information of another class, so
// callers need only one test.
const QmProductInformationSlwcorvel* SlwRecordOf(const QmProductOccurrence* occurrence) {
  return occurrence != nullptr ? dynamic_cast<const QmProductInformationSlwcorvel*>(occurrence->GetProductInformation())
                               : nullptr;
}

bool SameText(const QmString& a, const QmString& b) { return QmStringView(a) == QmStringView(b); }

// Two empty texts are equal and an empty one differs from any other; CompareNoCase is reached only
// when both hold text.
bool SameTextNoCase(const QmString& a, const QmString& b) {
  if (QmStringView(a).empty() || QmStringView(b).empty()) return QmStringView(a).empty() == QmStringView(b).empty();
  return a.CompareNoCase(b.GetText()) == 0;
}

// A record that gives no file key, no configuration index (-1) and no configuration name puts no
// condition on the instance, so TargetOf accepts whatever its path reaches.
bool IsUnconditional(const QmSlwTokenRecord& record) {
  return QmStringView(record.m_oName).empty() && record.m_iSecond == -1 &&
         QmStringView(record.GetConfigurationName()).empty();
}

// The instance the record names: its path of instance names walked down
// the own children from the sub-assembly; the instance must match the
// record's file key and configuration unless the record is unconditional.
QmProductOccurrence* TargetOf(QmProductOccurrence* reference, const QmSlwTokenRecord& record) {
  QmProductOccurrence* at = reference;
  // An empty path leaves the walk at the sub-assembly itself, which is then the candidate tested
  // below.
  for (const QmString& name : record.GetPathTexts()) {
    QmProductOccurrence* next = nullptr;
    // An empty name matches nothing, so the walk fails instead of stopping at a child whose own
    // instance name is empty.
    if (!QmStringView(name).empty()) {
      const QmCountedPtrArray<QmProductOccurrence>& children = at->GetChildren();
      for (uint32_t i = 0; i < children.GetCount() && next == nullptr; ++i) {
        const QmProductInformationSlwcorvel* slw = SlwRecordOf(children.GetAt(i));
        if (slw != nullptr && SameText(slw->m_oInstanceName, name)) next = children.GetAt(i);
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  const QmProductInformationSlwcorvel* slw = SlwRecordOf(at);
  if (slw == nullptr) return nullptr;
  // The configuration's name counts only when the instance has no index. An instance with index 2
  // matches a record with 2 but not one with 3, even under equal names; an instance with -1
  // matches a record with 3 if the names agree.
  const int32_t configuration = slw->m_oAdditional.m_iConfigurationIndex;
  const bool matches = SameTextNoCase(slw->m_oFileKey, record.m_oName) &&
                       (configuration == record.m_iSecond ||
                        (configuration == -1 && SameText(slw->m_oAdditional.m_oConfiguration, record.GetConfigurationName())));
  return matches || IsUnconditional(record) ? at : nullptr;
}

// The identifier is written only when the result is true, and an item with graphics gives true
// whatever the identifier's value, zero included.
bool HasPersistentId(const QmRepresentationItem* item, uint32_t& id) {
  if (item == nullptr || item->GetGraphics() == nullptr) return false;
  id = item->GetGraphics()->m_uiCADPersistentIdentifier;
  return true;
}

// The items of the part at the record's indexes, each once, in index order.
std::vector<QmRepresentationItem*> ListedItems(const QmPartDefinition* part, const QmSlwTokenRecord& record) {
  std::vector<QmRepresentationItem*> items;
  if (part == nullptr) return items;
  const uint32_t count = part->m_aRepresentationItems.GetCount();
  for (int32_t index : record.GetRepresentationItems()) {
    // Indexes come from the file's record and may not fit this part; those outside it are passed
    // over. The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<uint32_t>(index) >= count) continue;
    QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(static_cast<uint32_t>(index));
    if (item != nullptr && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  return items;
}

bool HasItems(const QmPartDefinition* part) { return part != nullptr && part->m_aRepresentationItems.GetCount() != 0; }

// The instance gets a part of its own holding clones of the bodies of the
// first part up its prototype chain, less the bodies the record declares
// absent.
void MakeBodiesOwn(QmProductOccurrence* instance, const QmSlwTokenRecord& record) {
  QmProductOccurrence* source = nullptr;
  std::unordered_set<const QmProductOccurrence*> seen;
  // The walk starts at the instance itself, so a part of its own that has bodies comes before any
  // prototype's. The set ends the walk if the prototypes form a ring.
  for (QmProductOccurrence* x = instance; x != nullptr && seen.insert(x).second; x = x->GetPrototype()) {
    if (HasItems(x->GetPartDefinition())) {
      source = x;
      break;
    }
  }
  if (source == nullptr) return;
  // Held while the instance's part may replace the source's.
  const QmCstPtr<QmPartDefinition> from(source->GetPartDefinition());
  if (instance->GetPartDefinition() == nullptr) {
    QmCstPtr<QmPartDefinition> fresh(new QmPartDefinition);
    instance->SetPartDefinition(fresh.Get());
  }
  QmPartDefinition* own = instance->GetPartDefinition();
  // The graphics are copied, so a later change to the instance's part does not show in the part
  // the bodies came from.
  if (from->GetGraphics() != nullptr) own->SetGraphics(new QmGraphics(*from->GetGraphics()));
  QmGraphics* graphics = instance->GetOrCreateGraphics();
  // Default graphics are told by their display fields: the block also
  // keeps the occurrence's name.
  const bool defaults = graphics->m_usLayer == kQmNoLayer && graphics->m_usStyle == kQmNoStyle &&
                        graphics->m_usBehaviour == kQmGraphicsShow;
  // One field off its default is enough to keep the instance's own display. The layer is tested
  // but not taken over.
  if (defaults && source->GetGraphics() != nullptr) {
    graphics->m_usStyle = source->GetGraphics()->m_usStyle;
    graphics->m_usBehaviour = source->GetGraphics()->m_usBehaviour;
  }
  std::set<uint32_t> absent;
  // Only the first number of each triple is used, as the persistent identifier of a body to leave
  // out.
  for (const auto& triple : record.GetNullBodies()) absent.insert(static_cast<uint32_t>(triple[0]));
  // The pointers are gathered before any clone is added: the instance's part can be the very part
  // read here, and a loop over its live count would then go on to clone the clones.
  std::vector<QmRepresentationItem*> items;
  for (uint32_t i = 0; i < from->m_aRepresentationItems.GetCount(); ++i) items.push_back(from->m_aRepresentationItems.GetAt(i));
  for (QmRepresentationItem* item : items) {
    uint32_t id = 0;
    // A body without graphics has no identifier to be declared absent by, so it is kept. With 12
    // absent, bodies 11, 12 and one without graphics give two clones.
    if (item == nullptr || (HasPersistentId(item, id) && absent.count(id) != 0)) continue;
    QmCstPtr<QmRepresentationItem> copy(item->Clone());
    if (copy != nullptr) own->AddRepresentationItem(copy.Get());
  }
}

// The instance's bodies that the sub-assembly lists under the same
// persistent identifier are replaced by the sub-assembly's.
void TakeListedBodies(QmProductOccurrence* instance, const QmPartDefinition* assembly, const QmSlwTokenRecord& record) {
  QmPartDefinition* own = instance->GetPartDefinition();
  if (own == nullptr) return;
  const std::vector<QmRepresentationItem*> listed = ListedItems(assembly, record);
  // All replacements are worked out before the part changes; otherwise the loop would run over
  // shifting indexes and meet the bodies just added, which carry the same identifiers. With own
  // bodies 5 and 7 and listed bodies 7 and 9, only 7 is replaced; 5 stays and 9 is not added here.
  std::map<QmRepresentationItem*, std::vector<QmRepresentationItem*>> replaced;
  for (uint32_t i = 0; i < own->m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* mine = own->m_aRepresentationItems.GetAt(i);
    uint32_t id = 0;
    if (!HasPersistentId(mine, id)) continue;
    std::vector<QmRepresentationItem*> theirs;
    for (QmRepresentationItem* item : listed) {
      uint32_t other = 0;
      if (HasPersistentId(item, other) && other == id) theirs.push_back(item);
    }
    if (!theirs.empty()) replaced.emplace(mine, theirs);
  }
  for (const auto& [mine, theirs] : replaced) {
    // The index is looked up afresh for each body, since earlier replacements have moved the
    // others.
    for (uint32_t i = 0; i < own->m_aRepresentationItems.GetCount(); ++i) {
      if (own->m_aRepresentationItems.GetAt(i) != mine) continue;
      own->RemoveRepresentationItem(i);
      for (QmRepresentationItem* item : theirs) own->AddRepresentationItem(item);
      break;
    }
  }
}

}  // namespace

void QmSlwSpecifictreatment::ApplyInstanceBodies(QmProductOccurrence* occurrence) { ApplyInstanceBodiesBelow(occurrence, 0); }

// Works from the bottom up: children that have children come first, so nested sub-assemblies are
// settled before the one above them clones or hands out bodies.
void QmSlwSpecifictreatment::ApplyInstanceBodiesBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child != nullptr && child->GetChildren().GetCount() != 0) ApplyInstanceBodiesBelow(child, depth + 1);
  }
  QmProductOccurrence* reference = ReferencedOccurrenceOf(occurrence);
  if (reference == nullptr) return;
  // Each sub-assembly is treated once, however many occurrences refer to it: a second round would
  // clone again and remove bodies at indexes that no longer mean the same. The counted pointer
  // keeps the occurrence alive, so its address cannot come to stand for another one.
  if (!m_aProcessedReferences.emplace(reference, QmCstPtr<QmProductOccurrence>(reference)).second) return;
  const QmProductInformationSlwcorvel* slw = SlwRecordOf(reference);
  if (slw == nullptr || QmStringView(slw->m_oInstanceName) == kNoInstance) return;

  std::unordered_set<const QmProductOccurrence*> seen;
  for (const QmSlwTokenRecord& record : slw->m_aTokenRecords) {
    QmProductOccurrence* instance = TargetOf(reference, record);
    if (instance == nullptr) continue;
    QmPartDefinition* assembly = reference->GetPartDefinition();
    // Only the first record for an instance builds its own bodies; later ones just add the bodies
    // they list, as building again would double the clones.
    if (seen.insert(instance).second) {
      MakeBodiesOwn(instance, record);
      if (HasItems(assembly)) TakeListedBodies(instance, assembly, record);
    } else if (instance->GetPartDefinition() != nullptr && HasItems(assembly)) {
      for (QmRepresentationItem* item : ListedItems(assembly, record))
        instance->GetPartDefinition()->AddRepresentationItem(item);
    }
  }
  // The listed bodies leave the sub-assembly's part.
  QmPartDefinition* assembly = reference->GetPartDefinition();
  if (assembly == nullptr) return;
  // Removal waits until all records are done, because their indexes refer to the part as it stood
  // at the start.
  std::set<int32_t> moved;
  for (const QmSlwTokenRecord& record : slw->m_aTokenRecords) {
    const std::set<int32_t> indexes = record.GetRepresentationItems();
    moved.insert(indexes.begin(), indexes.end());
  }
  // Going from the highest index down keeps the remaining ones valid. For 1 and 4, removing 1
  // first would move the body at 4 to 3.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    if (*it >= 0) assembly->RemoveRepresentationItem(static_cast<uint32_t>(*it));
}
