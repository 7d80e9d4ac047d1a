/*
 * Adapts product trees that carry Ug records: it matches occurrences, resolves file paths along
 * prototype chains, pairs children with those of the prototype and runs the per-root clean-up.
 * Most decisions compare texts or numbers of the Ug record, taken either from the occurrence
 * itself or from the first record that applies along its chain. Path resolution and expansion both
 * recurse with a depth limit, and expansion also remembers visited prototypes in a member set.
 * UpdateTree needs a bound model file and publishes the current root's record in a member while
 * the root is recoloured.
 */
#include "readers/QmUgSpecifictreatement.h"

#include <climits>
#include <new>
#include <set>
#include <string_view>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmStringView.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "model/QmModelFile.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "qmos/File.h"

namespace {

constexpr int32_t kUgFormat = 5;

// Looks only at the occurrence's own information, whereas FindUgRecord also accepts a record found
// through the prototypes.
const QmProductInformationUgcorvel* OwnUg(const QmProductOccurrence* occurrence) {
  return occurrence != nullptr ? QmUgSpecifictreatement::AsUgRecord(occurrence->GetProductInformation()) : nullptr;
}

// An empty path is refused before the file system is asked, and a directory does not count as a
// file.
bool IsExistingFile(const QmString& path) {
  qmos::FileInfo info;
  const std::u16string_view text = QmStringView(path);
  return !text.empty() && qmos::StatPath(text, info) == qmos::Status::Ok && !info.isDirectory;
}

// Two missing records are not the same component, so occurrences without a Ug record never pair
// up.
bool IsSameComponent(const QmProductInformationUgcorvel* a, const QmProductInformationUgcorvel* b) {
  return a != nullptr && b != nullptr && QmStringView(a->m_oTexts[2]) == QmStringView(b->m_oTexts[2]) &&
         a->m_uiValue == b->m_uiValue;
}

}  // namespace

// Both tests must hold: the format index has to be the Ug one and the object has to be of the
// record class.
const QmProductInformationUgcorvel* QmUgSpecifictreatement::AsUgRecord(const QmProductInformation* information) {
  if (information == nullptr || information->GetFormatIndex() != kUgFormat) return nullptr;
  return dynamic_cast<const QmProductInformationUgcorvel*>(information);
}

const QmProductInformationUgcorvel* QmUgSpecifictreatement::FindUgRecord(QmProductOccurrence* occurrence) {
  return occurrence != nullptr ? AsUgRecord(FindPrototypeProductInformation(occurrence)) : nullptr;
}

QmCstPtr<QmProductOccurrence> QmUgSpecifictreatement::MatchOccurrence(QmProductOccurrence* occurrence,
                                                                      QmProductOccurrence* candidate) {
  const QmProductInformationUgcorvel* mine = OwnUg(occurrence);
  const QmProductInformationUgcorvel* theirs = OwnUg(candidate);
  if (mine == nullptr || theirs == nullptr) return nullptr;
  if (QmStringView(mine->m_oReferenceSet) != QmStringView(theirs->m_oReferenceSet)) return nullptr;
  if (QmStringView(mine->m_oTexts[1]) != QmStringView(theirs->m_oTexts[1])) return nullptr;
  return QmCstPtr<QmProductOccurrence>(candidate);
}

int32_t QmUgSpecifictreatement::ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) {
  return ResolveBelow(occurrence, search, 0);
}

// For a chain A, B, C the call for A first recurses into B. There C is searched and its path
// handed to B; back in A, B is searched and its path handed to A. A file found at the far end can
// so travel to the start.
int32_t QmUgSpecifictreatement::ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search,
                                             uint32_t depth) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  // Holds a reference so the occurrence outlives the searches below.
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  if (prototype == nullptr) return 0;
  // The chain is resolved from its far end; a chain that loops or nests
  // deeper than the tree limit stops there.
  if (depth < kMaxTreeDepth) ResolveBelow(prototype, search, depth + 1);
  // The qualified call runs the base class search; an unqualified one would come back to this
  // override. Only this search can return -1, since the result of the recursion above is ignored.
  if (QmSpecifictreatement::ResolveFilePath(prototype, search) != 0) return -1;
  const QmProductInformation* theirs = FindPrototypeProductInformation(prototype);
  // A path that names no existing file is not passed on, so the occurrence keeps the path it had.
  if (theirs == nullptr || !IsExistingFile(theirs->GetFilePath())) return 0;
  if (QmProductInformation* mine = FindPrototypeProductInformation(occurrence)) mine->SetFilePath(theirs->GetFilePath());
  return 0;
}

void QmUgSpecifictreatement::ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) {
  ExpandBelow(occurrence, prototype, m_uiExpandDepth);
}

// Handles the prototype before the occurrence and the occurrence before its children. Passing the
// depth limit sets m_bTooDeep and abandons that branch, while the rest of the tree is still
// expanded.
void QmUgSpecifictreatement::ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype,
                                         uint32_t depth) {
  if (occurrence == nullptr) return;
  if (depth > kMaxTreeDepth) {
    m_bTooDeep = true;
    return;
  }
  QmCstPtr<QmProductOccurrence> keep(occurrence), keepPrototype(prototype);
  if (prototype != nullptr) {
    // A prototype shared by several instances is expanded for the first one.
    if (prototype->GetParent() == nullptr && prototype != occurrence && m_oVisited.insert(prototype).second)
      ExpandBelow(prototype, prototype->GetPrototype(), depth + 1);
    // Runs after the prototype's own expansion, so the children offered for pairing have had their
    // own prototypes set where a match exists.
    AlignChildrenWithPrototype(occurrence, prototype);
  }
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  // The prototype is read from the child only now, because the alignment above may just have set
  // it.
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (children.GetAt(i) != nullptr) ExpandBelow(children.GetAt(i), children.GetAt(i)->GetPrototype(), depth + 1);
}

void QmUgSpecifictreatement::AlignChildrenWithPrototype(QmProductOccurrence* occurrence,
                                                        QmProductOccurrence* prototype) {
  if (occurrence == nullptr || prototype == nullptr || occurrence == prototype) return;
  QmCstPtr<QmProductOccurrence> keep(occurrence), keepPrototype(prototype);
  const QmCountedPtrArray<QmProductOccurrence> sources = prototype->GetChildren();
  std::vector<const QmProductInformationUgcorvel*> sourceRecords(sources.GetCount());
  // Records are looked up once per source child rather than once per pair. An entry may be null,
  // which IsSameComponent rejects.
  for (uint32_t j = 0; j < sources.GetCount(); ++j) sourceRecords[j] = FindUgRecord(sources.GetAt(j));
  // Each child without a prototype is paired with the first of the
  // prototype's children that is the same component. The prototype may be
  // shared by other instances: it keeps all its children, and a child
  // without its like stays as it is (what this instance lists is its own).
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    // An existing pairing is never replaced, so running the alignment again changes nothing for
    // children already paired.
    if (child == nullptr || child->GetPrototype() != nullptr) continue;
    const QmProductInformationUgcorvel* record = FindUgRecord(child);
    for (uint32_t j = 0; j < sources.GetCount(); ++j) {
      // A matched source child stays available: two children with the same text and number both
      // get the same prototype.
      if (sources.GetAt(j) != nullptr && IsSameComponent(record, sourceRecords[j])) {
        child->SetPrototype(sources.GetAt(j));
        break;
      }
    }
  }
}

// The steps for a root run in a fixed order: colours, promoted bodies, after-treatment, then the
// removals. Null roots are skipped.
int32_t QmUgSpecifictreatement::UpdateTree() {
  if (m_pModelFile == nullptr) return -1;
  for (uint32_t r = 0; r < m_pModelFile->GetRootOccurrences().GetCount(); ++r) {
    // Keeps the root alive through all the steps, which may change the tree.
    QmCstPtr<QmProductOccurrence> root(m_pModelFile->GetRootOccurrences().GetAt(r));
    if (root == nullptr) continue;
    // Null when the root's information is not a Ug record; the following steps still run.
    m_pRootInformation = dynamic_cast<QmProductInformationUgcorvel*>(FindPrototypeProductInformation(root.Get()));
    ApplyRootColors(root.Get());
    // Cleared at once, so the pointer does not outlast this root's recolouring or reach the next
    // root.
    m_pRootInformation = nullptr;
    TreatPromotedBodies(root.Get());
    RunTreatOccurrenceAfter(root.Get());
    if (m_pReadParameters != nullptr) RemoveLightweightRepresentations(root.Get());
    RemoveHiddenUnlessKept(root.Get());
  }
  return 0;
}

namespace {

constexpr char16_t kLightweightAttribute[] = u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth";

// A whole decimal number, optionally signed; -1 for anything else (the
// empty piece included).
int32_t PieceValue(std::string_view piece) {
  std::size_t i = 0;
  // The sign is consumed by i++ whether it is plus or minus, but only a minus makes the result
  // negative: "-12" gives -12, "+7" gives 7. A sign alone leaves no digits and gives -1 below.
  const bool negative = !piece.empty() && (piece[0] == '-' || piece[0] == '+') && piece[i++] == '-';
  if (i == piece.size()) return -1;
  int64_t value = 0;
  for (; i < piece.size(); ++i) {
    if (piece[i] < '0' || piece[i] > '9') return -1;
    value = value * 10 + (piece[i] - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the piece is.
    // "2147483648" gives -1.
    if (value > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// The identifiers listed by the item's lightweight attributes: each entry
// with that exact title and a single text value, split at every ";".
void CollectLightweightIds(const QmRepresentationItem& item, std::set<int32_t>& ids) {
  const QmArrayOfModellerAttributes* attributes = item.FindAttributes();
  if (attributes == nullptr) return;
  for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
    const QmModellerAttribute& attribute = attributes->GetAt(a);
    QmString title;
    // Titles stored as keys are skipped, since only a text title can equal the attribute name.
    if (attribute.IsTitleKey() || QmStringView(attribute.GetTitleString(title)) != kLightweightAttribute) continue;
    if (attribute.GetValueCount() != 1 || attribute.GetValue(0).GetString() == nullptr) continue;
    const std::string_view text(attribute.GetValue(0).GetString());
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find(';', start);
      // "12;34" adds 12 and 34. A closing ";" leaves an empty last piece, which PieceValue turns
      // into -1.
      ids.insert(PieceValue(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
}

}  // namespace

// Works in two passes: the B-rep models supply the identifiers, then the poly-B-reps that carry
// one of them are removed. Two passes are needed because a copy may stand before the B-rep that
// lists it.
void QmUgSpecifictreatement::RemoveLightweightRepresentations(QmProductOccurrence* root) {
  if (root == nullptr) return;
  const auto* ug = dynamic_cast<const QmProductInformationUgcorvel*>(FindPrototypeProductInformation(root));
  if (ug == nullptr || !QmStringView(ug->m_oTexts[3]).empty()) return;
  QmPartDefinition* part = root->GetPartDefinition();
  if (part == nullptr) return;
  std::set<int32_t> ids;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
    const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
    if (dynamic_cast<const QmBrepModel*>(item) != nullptr) CollectLightweightIds(*item, ids);
  }
  if (ids.empty()) return;
  // The index advances only when the item stays; after a removal the next item has moved into the
  // same position and would otherwise be skipped.
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount();) {
    const auto* poly = dynamic_cast<const QmPolyBrepModel*>(part->m_aRepresentationItems.GetAt(i));
    const QmGraphics* graphics = poly != nullptr ? poly->GetGraphics() : nullptr;
    // Zero stands for "no identifier" here, so an item without graphics is kept even if 0 is among
    // the listed numbers.
    const uint32_t id = graphics != nullptr ? graphics->m_uiCADPersistentIdentifier : 0u;
    if (poly != nullptr && poly->IsSolid() && id != 0 && ids.count(static_cast<int32_t>(id)) != 0)
      part->RemoveRepresentationItem(i);
    else
      ++i;
  }
}

int32_t QmUgSpecifictreatement::PostTreatOccurrences() { return MarkComponentViewsRemoved(); }

QmSpecifictreatement* CreateQmUgSpecifictreatement() { return new (std::nothrow) QmUgSpecifictreatement; }
