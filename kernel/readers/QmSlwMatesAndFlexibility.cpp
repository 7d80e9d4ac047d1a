// Slw treatment: the assembly mates and flexible sub-assemblies that an
// assembly's record lists (entries of kind 3), each naming occurrences of
// the assembly by paths of instance names.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/QmStringView.h"
#include "base/QmTArray.h"
#include "base/TString.h"
#include "core/QmCountedPtrLists.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"
#include "product/QmPlacementInformation.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "transformation/QmTransformation3d.h"

namespace {

using zrvq::mechanism::QmConstraint;
using zrvq::mechanism::QmConstraintLinkedItem;
using zrvq::mechanism::assembly::QmConstraintSet;
using zrvq::mechanism::assembly::QmFlexibility;
using zrvq::mechanism::assembly::QmPlacementInformation;

constexpr std::u16string_view kNoInstance = u"-1";
constexpr std::u16string_view kMatesName = u"Mates";
constexpr std::u16string_view kCancelFlexible = u"CancelFlexible";
// The kind the linked items of a mate are made with.
constexpr uint32_t kMateLinkedItemKind = 3;

bool IsMarker(const QmString& text) {
  return QmStringView(text) == QmStringView(QmProductInformationEntry::GetNewArgMarker());
}

// The decimal number of the text; -1 when it holds none.
int32_t NumberOf(const QmString& text) { return TString(QmStringTextOrEmpty(text)).ToInt(); }

std::vector<QmString> Slice(const std::vector<QmString>& texts, size_t from, size_t to) {
  if (from >= to || from >= texts.size()) return {};
  return std::vector<QmString>(texts.begin() + static_cast<std::ptrdiff_t>(from),
                               texts.begin() + static_cast<std::ptrdiff_t>(std::min(to, texts.size())));
}

// The first marker at or after the index; the text count when none.
size_t MarkerFrom(const std::vector<QmString>& texts, size_t from) {
  for (size_t i = from; i < texts.size(); ++i)
    if (IsMarker(texts[i])) return i;
  return texts.size();
}

// The set itself when it has the identifier, else the first set with it
// among its nested sets, depth first; null when none.
QmConstraintSet* FindSet(QmConstraintSet* set, uint32_t identifier, uint32_t depth) {
  if (set == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth) return nullptr;
  if (set->m_uiCADPersistentIdentifier == identifier) return set;
  for (uint32_t i = 0; i < set->m_aSubSets.GetCount(); ++i)
    if (QmConstraintSet* found = FindSet(set->m_aSubSets.GetAt(i), identifier, depth + 1)) return found;
  return nullptr;
}

// The first constraint set named "Mates" the occurrence holds.
QmConstraintSet* MatesOf(const QmProductOccurrence& occurrence) {
  const QmCountedPtrArray<QmPlacementInformation>& placements = occurrence.GetAssemblyPlacements();
  for (uint32_t i = 0; i < placements.GetCount(); ++i) {
    QmPlacementInformation* placement = placements.GetAt(i);
    if (placement == nullptr || !placement->IsConstraintSet()) continue;
    const char16_t* name = placement->GetName();
    if (name != nullptr && std::u16string_view(name) == kMatesName) return static_cast<QmConstraintSet*>(placement);
  }
  return nullptr;
}

bool IsFlexible(const QmProductOccurrence* occurrence) {
  return (occurrence->m_sLoadState.m_uiFlags & QmSlwSpecifictreatment::kFlexibleFlag) != 0;
}

// Links the occurrences the two paths name to the constraint the first two
// numbers identify in the "Mates" set.
void ApplyMate(QmProductOccurrence& assembly, const QmProductInformationEntry& entry) {
  const std::vector<QmString>& texts = entry.m_aTexts;
  if (texts.size() < 4) return;
  const size_t marker = MarkerFrom(texts, 3);
  if (marker == texts.size()) return;
  QmProductOccurrence* first = QmSlwSpecifictreatment::FollowInstancePath(&assembly, Slice(texts, 3, marker));
  QmProductOccurrence* second =
      QmSlwSpecifictreatment::FollowInstancePath(&assembly, Slice(texts, marker + 1, texts.size()));
  if (first == nullptr || second == nullptr) return;
  // Fresh items (count 0): a constraint takes only those; what it does not
  // take is deleted here.
  QmTArray<QmConstraintLinkedItem*> items;
  items.Append(zrvq::mechanism::CreateConstraintLinkedItem(first, kMateLinkedItemKind, first));
  items.Append(zrvq::mechanism::CreateConstraintLinkedItem(second, kMateLinkedItemKind, second));
  QmConstraint* constraint = nullptr;
  if (items[0] != nullptr && items[1] != nullptr) {
    const uint32_t identifier = static_cast<uint32_t>(NumberOf(texts[1]));
    QmConstraintSet* set = FindSet(MatesOf(assembly), static_cast<uint32_t>(NumberOf(texts[0])), 0);
    for (uint32_t i = 0; set != nullptr && i < set->m_aConstraints.GetCount() && constraint == nullptr; ++i) {
      QmConstraint* candidate = set->m_aConstraints.GetAt(i);
      if (candidate != nullptr && candidate->m_uiCADPersistentIdentifier == identifier) constraint = candidate;
    }
  }
  if (constraint != nullptr) {
    constraint->AddLinkedItems(items);
    return;
  }
  for (uint32_t i = 0; i < items.GetCount(); ++i) delete items[i];
}

// The child of each step along the path from the assembly, as far as the
// path leads; a step that finds nothing ends the list with null. An empty
// path gives the assembly.
std::vector<QmProductOccurrence*> CollectAlongPath(QmProductOccurrence& assembly, const std::vector<QmString>& path) {
  if (path.empty()) return {&assembly};
  std::vector<QmProductOccurrence*> along;
  QmProductOccurrence* current = &assembly;
  for (const QmString& name : path) {
    current = QmSlwSpecifictreatment::FollowInstancePath(current, {name});
    along.push_back(current);
    if (current == nullptr) break;
  }
  return along;
}

// Marks the sub-assemblies along the path flexible (each under a flexible
// one) and gives the last occurrence the entry's location.
void SetFlexible(QmProductOccurrence& assembly, const QmProductInformationEntry& entry) {
  const std::vector<QmString>& texts = entry.m_aTexts;
  std::vector<QmString> path;
  const size_t marker = MarkerFrom(texts, 0);
  if (texts.size() >= 4 && marker < texts.size()) path = Slice(texts, marker + 1, texts.size());
  const std::vector<QmProductOccurrence*> along = CollectAlongPath(assembly, path);
  for (size_t i = 0; i < along.size(); ++i) {
    QmProductOccurrence* occurrence = along[i];
    if (occurrence == nullptr) return;
    QmProductOccurrence* parent = occurrence->GetParent();
    const bool passes = parent == &assembly ? IsFlexible(occurrence) : parent != nullptr && IsFlexible(parent);
    if (!passes) return;
    if (occurrence->GetChildren().GetCount() == 0 || IsFlexible(occurrence) || i + 1 == along.size()) continue;
    occurrence->m_sLoadState.m_uiFlags |= QmSlwSpecifictreatment::kFlexibleFlag;
    QmCountedPtrArray<QmProductOccurrence> marked;
    AddToCountedPtrArray(marked, occurrence);
    QmCstPtr<QmFlexibility> flexibility(new QmFlexibility(marked));
    assembly.AddAssemblyPlacement(flexibility.Get());
  }
  if (!along.empty() && along.back() != nullptr && entry.m_pLocation != nullptr)
    along.back()->SetLocation(entry.m_pLocation.Get());
}

// The sons of the occurrence the path names take again the placements of
// the sons of the flexible sub-assembly it instantiates.
void CancelFlexible(QmProductOccurrence& assembly, const QmProductInformationEntry& entry) {
  QmProductOccurrence* instance =
      QmSlwSpecifictreatment::FollowInstancePath(&assembly, Slice(entry.m_aTexts, 1, entry.m_aTexts.size()));
  if (instance == nullptr) return;
  QmProductOccurrence* flexible = instance->GetPrototype();
  for (uint32_t depth = 0; flexible != nullptr && !IsFlexible(flexible); ++depth)
    flexible = depth < QmSpecifictreatement::kMaxTreeDepth ? flexible->GetPrototype() : nullptr;
  if (flexible == nullptr) return;
  QmCountedPtrArray<QmProductOccurrence> mine;
  QmCountedPtrArray<QmProductOccurrence> theirs;
  instance->CollectSons(mine);
  flexible->CollectSons(theirs);
  if (mine.GetCount() == 0 || mine.GetCount() != theirs.GetCount()) return;
  for (uint32_t i = 0; i < mine.GetCount(); ++i) {
    QmProductOccurrence* son = mine.GetAt(i);
    QmProductOccurrence* source = theirs.GetAt(i);
    if (son == nullptr || source == nullptr || source->GetPrototype() == nullptr) return;
    QmExclusivePtr<QmTransformation3d>* applies = source->GetPrototype()->FindLocation();
    QmCstPtr<QmTransformation3d> clone;
    if (applies != nullptr && applies->Get() != nullptr) clone = applies->Get()->Clone();
    son->SetLocation(clone.Get());
  }
}

}  // namespace

void QmSlwSpecifictreatment::ApplyMatesAndFlexibility(QmProductOccurrence* occurrence) {
  ApplyMatesAndFlexibilityBelow(occurrence, 0);
}

void QmSlwSpecifictreatment::ApplyMatesAndFlexibilityBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child != nullptr && child->GetChildren().GetCount() != 0) ApplyMatesAndFlexibilityBelow(child, depth + 1);
  }
  QmProductOccurrence* assembly = ReferencedOccurrenceOf(occurrence);
  if (assembly == nullptr) return;
  const auto* information = dynamic_cast<const QmProductInformationSlwcorvel*>(assembly->GetProductInformation());
  if (information == nullptr || QmStringView(information->m_oInstanceName) == kNoInstance) return;
  // The entries as they stand: the steps below change no record.
  const std::vector<QmProductInformationEntry*> entries = information->m_aEntries;
  for (const QmProductInformationEntry* entry : entries) {
    if (entry == nullptr || entry->m_uiKind != QmProductInformationEntry::kMatesAndFlexible) continue;
    size_t markers = 0;
    for (const QmString& text : entry->m_aTexts) markers += IsMarker(text) ? 1 : 0;
    if (markers == 2)
      ApplyMate(*assembly, *entry);
    else if (!entry->m_aTexts.empty() && QmStringView(entry->m_aTexts[0]) == kCancelFlexible)
      CancelFlexible(*assembly, *entry);
    else
      SetFlexible(*assembly, *entry);
  }
}

zrvq::mechanism::assembly::QmConstraintSet* CreateMatesConstraintSet(QmCstPtr<QmProductOccurrence> occurrence) {
  if (occurrence == nullptr) return nullptr;
  QmCstPtr<QmConstraintSet> set(new QmConstraintSet);
  set->SetName(QmString(kMatesName.data()));
  occurrence->AddAssemblyPlacement(set.Get());
  return set.Get();
}
