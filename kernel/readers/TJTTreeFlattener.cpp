/*
 * Flattens the product tree under a model file's first root in place, dissolving flattenable
 * occurrences into their father or sons and removing empty ones. Flatten first checks the whole
 * tree, then FlattenOccurrence works from the leaves up, so each merge sees sons that are already
 * treated. Instances lead to their prototype, which is flattened once per run however many
 * instances share it. The root is handled last, as it has no father to merge into. The depth
 * counter, the visited prototypes and the caller's sets and maps are members shared by these
 * steps.
 */
#include "readers/TJTTreeFlattener.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/QmStringView.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmReadParameters.h"
#include "representation/QmRepresentationItem.h"

namespace {

constexpr uint32_t kCoordinateSystemType = 1000062;
constexpr uint32_t kBrepModelType = 1000065;


QmString NameOf(const QmProductOccurrence* o) {
  QmString name;
  o->GetNameString(name);
  return name;
}

bool HasViewsOrMarkups(QmProductOccurrence* o) {
  return o->GetEffectiveViews().GetCount() != 0 || o->GetEffectiveAnnotationEntities().GetCount() != 0;
}

// Counts the level on construction and gives it back on every way out of the scope, early returns
// included. The reference binds to the caller's counter, which must outlive the guard.
struct DepthGuard {
  uint32_t& depth;
  explicit DepthGuard(uint32_t& d) : depth(++d) {}
  ~DepthGuard() { --depth; }
  bool TooDeep() const { return depth > TPRCTreeFlattener::kMaxDepth; }
};

// Every occurrence the flattening may dissolve (one not kept, reached
// through sons and prototypes) must find product information to merge
// into what takes its place; a tree that lacks one is refused before
// anything moves. Each occurrence is visited once, to the flattener's depth.
bool EveryMergedOccurrenceHasProductInformation(QmProductOccurrence* root, const TJTTreeFlattener& flattener) {
  // An explicit stack replaces recursion, and the set of seen occurrences also ends the walk if
  // prototypes lead back to an occurrence already visited.
  std::unordered_set<const QmProductOccurrence*> seen;
  std::vector<std::pair<QmProductOccurrence*, uint32_t>> pending{{root, 0u}};
  while (!pending.empty()) {
    auto [o, depth] = pending.back();
    pending.pop_back();
    // The depth is tested before the insertion, so an occurrence first reached too deep is not
    // marked as seen and can still be checked along a shorter way.
    if (o == nullptr || depth > TPRCTreeFlattener::kMaxDepth || !seen.insert(o).second) continue;
    if (flattener.IsFlattenable(o) && o->FindProductInformation()->Get() == nullptr) return false;
    for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) pending.emplace_back(o->GetChildren().GetAt(i), depth + 1);
    if (o->GetPrototype() != nullptr) pending.emplace_back(o->GetPrototype(), depth + 1);
  }
  return true;
}

}  // namespace

// Cuts at the last ".part", and looks for ".asm" only when there is no ".part"; all that follows
// the cut goes too. "bolt.part;1" gives "bolt", and "a.asm.part" gives "a.asm". The result can be
// empty, which callers must expect.
QmString StripFileExtension(const QmString& name) {
  const std::u16string text(QmStringView(name));
  if (text.empty()) return QmString(u"");
  size_t cut = text.rfind(u".part");
  if (cut == std::u16string::npos) cut = text.rfind(u".asm");
  if (cut == std::u16string::npos) return name;
  return QmString(text.substr(0, cut).c_str());
}

// The mode is off when there are no read parameters. While it is on, the emptiness test, both son
// merges and the prototype folding leave named occurrences alone.
bool TJTTreeFlattener::KeepsNames() const {
  return m_pReadParameters != nullptr && m_pReadParameters->m_iLoadStatusMode == -2;
}

// A missing model, an empty root list or a null first root is no error and changes nothing. The
// pointers passed in are stored as members and not cleared on return.
TError TJTTreeFlattener::Flatten(QmModelFile* modelFile, QmOccurrenceSet* keptOccurrences,
                                 QmOccurrenceRecordMap* referenceRecords, QmOccurrenceRecordMap* linkRecords) {
  if (modelFile == nullptr || modelFile->GetRootOccurrences().GetCount() == 0) return TError(0);
  // Without this a second run would skip prototypes whose addresses were recorded by the first.
  m_oVisitedPrototypes.clear();
  m_pModelFile = modelFile;
  m_pKeptOccurrences = keptOccurrences;
  m_pReferenceRecords = referenceRecords;
  m_pLinkRecords = linkRecords;
  QmCstPtr<QmProductOccurrence> root(modelFile->GetRootOccurrences().GetAt(0));
  if (root == nullptr) return TError(0);
  if (!EveryMergedOccurrenceHasProductInformation(root.Get(), *this)) return TError(TError::kNullPointer);
  FlattenOccurrence(root.Get());
  // A flattenable first root with sons gives way to them; one without sons
  // stays, so that the model keeps a root.
  if (IsFlattenable(root.Get()) && root->GetChildren().GetCount() != 0) {
    // The sons become roots before the old root is taken out, so the model is not left without a
    // root in between.
    const QmCountedPtrArray<QmProductOccurrence> sons = root->GetChildren();
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son == nullptr) continue;
      MergeIntoSon(root.Get(), son);
      modelFile->AddRootOccurrence(son, true);
      son->m_pParent = nullptr;
    }
    root->RemoveAllChildren();
    modelFile->RemoveRootOccurrence(root);
    // The first root may now be another occurrence, so it is read again before its prototype is
    // looked at.
    root = modelFile->GetRootOccurrences().GetCount() != 0 ? modelFile->GetRootOccurrences().GetAt(0) : nullptr;
  }
  // MergeFlattenableSons folds prototypes of sons only; a root has no father to do this for it.
  if (root != nullptr && root->GetPrototype() != nullptr) FoldSimplePrototype(root.Get());
  return TError(0);
}

// False is returned for null only. An occurrence below the depth limit is left as it is and still
// answers true.
bool TJTTreeFlattener::FlattenOccurrence(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return false;
  DepthGuard guard(m_uiDepth);
  if (guard.TooDeep()) return true;
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  // An empty part definition is dropped first, because the choice of merge below asks whether
  // there is a part: with one son and an empty part, MergeSingleSon is taken.
  if (QmPartDefinition* part = occurrence->GetPartDefinition()) {
    if (part->m_aRepresentationItems.GetCount() == 0) occurrence->SetPartDefinition(nullptr);
  }
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  if (prototype == nullptr) {
    // The index moves on only when the child stays, since a removal shifts the next child into its
    // place. A child that RemoveChild does not find is stepped over, or the loop would not end.
    for (uint32_t i = 0; i < occurrence->GetChildren().GetCount();) {
      QmCstPtr<QmProductOccurrence> child(occurrence->GetChildren().GetAt(i));
      // Flattening comes before the emptiness test so that a chain of empty occurrences disappears
      // whole: once the lowest is removed, its father is empty in turn.
      FlattenOccurrence(child.Get());
      if (IsEmptyOccurrence(child.Get()) && occurrence->RemoveChild(child.Get()) != kQmIndexNotFound) continue;
      ++i;
    }
    // A lone son can hand over everything, even a prototype that cannot be folded; with several
    // sons, or a part of its own, the occurrence can take in only what MergeFlattenableSons can
    // dissolve.
    if (occurrence->GetChildren().GetCount() == 1 && occurrence->GetPartDefinition() == nullptr)
      MergeSingleSon(occurrence);
    else
      MergeFlattenableSons(occurrence);
    if (IsFlattenable(occurrence)) RenameSinglePartItem(occurrence);
  } else {
    // The prototype's location applies only to instances without one of
    // their own: an instance's own location replaces it, so nothing of it is
    // composed in here.
    if (m_oVisitedPrototypes.insert(prototype).second) FlattenOccurrence(prototype);
  }
  return true;
}

// Null counts as empty. Sons, views and markups are asked for in their effective form, and a part
// holding only views or annotations still keeps its occurrence.
bool TJTTreeFlattener::IsEmptyOccurrence(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return true;
  if (!IsFlattenable(occurrence)) return false;
  if (KeepsNames() && !NameOf(occurrence).IsEmpty()) return false;
  if (occurrence->GetEffectiveSons().GetCount() != 0 || HasViewsOrMarkups(occurrence)) return false;
  QmCstPtr<QmPartDefinition>* found = occurrence->FindPartDefinition();
  QmPartDefinition* part = found != nullptr ? found->Get() : nullptr;
  if (part == nullptr) return true;
  return part->m_aRepresentationItems.GetCount() == 0 && part->m_aViews.GetCount() == 0 &&
         part->m_aAnnotationEntities.GetCount() == 0;
}

// Puts each dissolved son's children in the son's own place, so the order of the siblings is kept.
void TJTTreeFlattener::MergeFlattenableSons(QmProductOccurrence* occurrence) {
  for (uint32_t i = 0; i < occurrence->GetChildren().GetCount(); ++i) {
    QmCstPtr<QmProductOccurrence> child(occurrence->GetChildren().GetAt(i));
    if (child == nullptr || !IsFlattenable(child.Get())) continue;
    // In the name-keeping mode a named occurrence keeps its place.
    if (KeepsNames() && !NameOf(child.Get()).IsEmpty()) continue;
    // A result of 0 means the prototype stays, and then the child must stay too. FlattenOccurrence
    // renames only occurrences without a prototype, so a folded child gets its turn here.
    if (child->GetPrototype() != nullptr) {
      if (FoldSimplePrototype(child.Get()) == 0) continue;
      RenameSinglePartItem(child.Get());
    }
    MergeIntoFather(occurrence, child.Get());
    // The list is copied because RemoveAllChildren empties the original; detaching first keeps a
    // grandchild from being listed under two fathers.
    const QmCountedPtrArray<QmProductOccurrence> grandchildren = child->GetChildren();
    child->RemoveAllChildren();
    for (uint32_t g = 0; g < grandchildren.GetCount(); ++g) {
      if (grandchildren.GetAt(g) == nullptr) continue;
      occurrence->InsertChild(i, grandchildren.GetAt(g));
      ++i;
    }
    // With the child at 0 and two grandchildren, i is 2 after the insertions, where the child now
    // stands. Removal steps back to 1, and the loop goes on at 2 with the next old sibling.
    // Without grandchildren i wraps below 0 and the loop's increment brings it back to 0.
    if (occurrence->RemoveChild(child.Get()) != kQmIndexNotFound) --i;
  }
}

// Expects an occurrence with one child and neither part nor prototype of its own, as
// FlattenOccurrence ensures.
void TJTTreeFlattener::MergeSingleSon(QmProductOccurrence* occurrence) {
  if (occurrence->GetEffectiveSons().GetCount() == 0) return;
  QmCstPtr<QmProductOccurrence> son(occurrence->GetEffectiveSons().GetAt(0));
  if (son == nullptr || !IsFlattenable(son.Get())) return;
  if (KeepsNames() && !NameOf(son.Get()).IsEmpty()) return;
  MergeIntoFather(occurrence, son.Get());
  const QmString sonName = NameOf(son.Get());
  // The father's own name wins; the son's is taken only to fill an empty one.
  if (!sonName.IsEmpty() && NameOf(occurrence).IsEmpty()) occurrence->SetName(sonName);
  if (son->GetPrototype() == nullptr) {
    const QmCountedPtrArray<QmProductOccurrence> grandchildren = son->GetChildren();
    son->RemoveAllChildren();
    for (uint32_t g = 0; g < grandchildren.GetCount(); ++g)
      if (grandchildren.GetAt(g) != nullptr) occurrence->AddChild(grandchildren.GetAt(g));
  } else {
    // The occurrence becomes an instance of the son's prototype. It had none itself, so no link is
    // overwritten.
    occurrence->SetPrototype(son->GetPrototype());
  }
  occurrence->RemoveChild(son.Get());
}

// Returns 1 when the occurrence has no prototype afterwards, including when it had none before,
// and 0 when the prototype stays. Only a prototype without children and annotation entities of its
// own is folded.
int TJTTreeFlattener::FoldSimplePrototype(QmProductOccurrence* occurrence) {
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  if (prototype == nullptr) return 1;
  if (KeepsNames() && !NameOf(occurrence).IsEmpty()) return 0;
  if (prototype->m_aAnnotationEntities.GetCount() != 0 || prototype->GetChildren().GetCount() != 0) return 0;
  // The occurrence may hold the last reference, so this one keeps the prototype alive past
  // SetPrototype. The copying must come before the link is cut, because CopyPrototypeContent is
  // given only the occurrence.
  QmCstPtr<QmProductOccurrence> keep(prototype);
  CopyPrototypeContent(occurrence);
  occurrence->SetPrototype(nullptr);
  return 1;
}

// Applies to a childless occurrence whose part has a single item. A name like "bolt.part;1" is
// enough; otherwise the occurrence must have no parent and the item no additional data.
void TJTTreeFlattener::RenameSinglePartItem(QmProductOccurrence* occurrence) {
  if (occurrence->GetChildren().GetCount() != 0) return;
  QmRepresentationItem* item = GetSinglePartItem(occurrence);
  if (item == nullptr) return;
  const QmString name = NameOf(occurrence);
  const bool partName = QmStringView(name).find(u".part;") != std::u16string::npos;
  const QmgArrayOfAdditionalData* data = item->GetAdditionalDataConst();
  const bool bare = data == nullptr || data->GetCount() == 0;
  if (partName || (occurrence->GetParent() == nullptr && bare)) {
    RenameItemFromOccurrence(item, name);
    MergeAttributes(item, occurrence, true);
  }
}

void TJTTreeFlattener::RenameItemFromOccurrence(QmRepresentationItem* item, const QmString& name) {
  if (item == nullptr || name.IsEmpty()) return;
  const QmString stem = StripFileExtension(name);
  // A name such as ".part;1" leaves nothing after stripping, and the item then keeps its old name.
  if (stem.IsEmpty()) return;
  QmString old;
  item->GetNameString(old);
  // The old name of a B-rep model is saved as an attribute before SetName replaces it. An
  // attribute already there is left, so a later renaming does not displace the name saved first.
  if (item->IsKindOf(kBrepModelType) && !old.IsEmpty() && FindModellerAttribute(item, u"XT_BODY_NAME") == nullptr) {
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(u"XT_BODY_NAME"));
    std::string utf8;
    // Each UTF-16 unit from 0x80 up becomes one '?', so the stored text is plain ASCII.
    for (char16_t c : QmStringView(old)) utf8 += static_cast<char>(c < 0x80 ? c : '?');
    attribute.AddString(utf8.c_str());
    AddModellerAttribute(item, attribute);
  }
  item->SetName(stem);
}

// Null means no item or more than one. Coordinate systems and null entries are not counted: two
// coordinate systems and one solid still give the solid.
QmRepresentationItem* TJTTreeFlattener::GetSinglePartItem(QmProductOccurrence* occurrence) {
  QmPartDefinition* part = occurrence->GetPartDefinition();
  if (part == nullptr) return nullptr;
  QmRepresentationItem* single = nullptr;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
    if (item == nullptr || item->IsKindOf(kCoordinateSystemType)) continue;
    if (single != nullptr) return nullptr;
    single = item;
  }
  return single;
}

// Carries the unit from source to target. Without force, a target that has no product information
// or already has a unit is left alone; with force its unit is replaced. A source without a unit
// changes nothing in either case.
void TJTTreeFlattener::MergeProductInformation(QmProductOccurrence* target, QmProductOccurrence* source, bool force) {
  if (target == nullptr || source == nullptr) return;
  QmProductInformation* to = target->GetProductInformation();
  const QmProductInformation* from = source->GetProductInformation();
  if (!force && (to == nullptr || to->HasValue(kQmProductKeyUnit))) return;
  if (from == nullptr || !from->HasValue(kQmProductKeyUnit)) return;
  if (to == nullptr) {
    // Reached only with force; the clone brings all of the source's information, not just the
    // unit.
    target->SetProductInformation(from->Clone());
    return;
  }
  // The generic kind needs the unit key marked as defined besides the value, while the JT kind
  // keeps the unit as its scale. Information of another type stays unchanged.
  if (auto* generic = dynamic_cast<QmProductInformationGeneric*>(to)) {
    generic->SetUnit(from->GetUnit());
    generic->SetDefined(kQmProductKeyUnit, true);
  } else if (auto* jt = dynamic_cast<QmProductInformationJTcorvel*>(to)) {
    jt->m_dScale = from->GetUnit();
  }
}
