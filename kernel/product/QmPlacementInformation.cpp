/*
 * Manages constraint sets, which nest through their sub-sets, and flexibilities, which hold linked
 * items directly. Both are cloned through BuildClone, which fills a new object and unlinks it
 * again if filling throws. Walks over nested sets raise the flag m_bInWalk on each set they are
 * in, so that a cycle ends instead of recursing without end. Linked items refer back to their
 * owner, so the destructors cut those ties before the arrays are emptied.
 */
#include "product/QmPlacementInformation.h"

#include <utility>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmChainRelease.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"
#include "product/QmMechanismStreamServices.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace zrvq::mechanism::assembly {

QM_CHECK_IDENTITY(QmPlacementInformation, QmPRCBase);
QM_CHECK_IDENTITY(QmConstraintSet, QmPlacementInformation);
QM_CHECK_IDENTITY(QmConnection, QmConstraintSet);
QM_CHECK_IDENTITY(QmFlexibility, QmPlacementInformation);

namespace {
constexpr const char16_t* kSourceFile = u"product/flexibility";

// Clears every linked item of the constraint for it as owner.
void ClearItemsOf(QmConstraint& constraint) {
  // Holds the constraint for the length of the loop, in case clearing an item drops the last other
  // reference to it.
  QmKeepAlive keep(&constraint);
  for (uint32_t i = 0; i < constraint.m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = constraint.m_aLinkedItems.GetAt(i))
      item->SetReferencedItems(nullptr, nullptr, &constraint);
}
// Fills a new clone; when filling stops on a broken invariant, what was
// cloned so far is unlinked and released before the stop goes on.
template <class T, class Fill>
T* BuildClone(Fill fill) {
  // The counted pointer owns the clone while it is filled. T needs a default constructor and
  // UnlinkReferences.
  QmCstPtr<T> held(new T);
  try {
    fill(*held);
  } catch (...) {
    // Unlinking comes before the release: references made so far could otherwise still tie the
    // half-filled clone to other objects. Rethrowing then destroys held, which lets the clone go.
    held->UnlinkReferences();
    throw;
  }
  return QmHandOut(held);
}

// Moves the set's sub-sets (the non-null ones) to the end of the list and
// empties its array.
void TakeSubSets(QmConstraintSet& set, std::vector<QmCstPtr<QmConstraintSet>>& list) {
  // The list takes its own references before the array is cleared, so no sub-set is destroyed
  // inside this function.
  for (uint32_t i = 0; i < set.m_aSubSets.GetCount(); ++i)
    if (QmConstraintSet* subSet = set.m_aSubSets.GetAt(i)) list.emplace_back(subSet);
  set.m_aSubSets.Clear();
}

// Marks a set as being walked for the time of a scope.
class WalkGuard {
 public:
  // The destructor sets the flag to false whatever it was before, so guards must not nest on one
  // set: callers test the flag first and return when it is already up.
  explicit WalkGuard(bool& flag) : m_rFlag(flag) { m_rFlag = true; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;
  ~WalkGuard() { m_rFlag = false; }

 private:
  bool& m_rFlag;
};

}  // namespace

// ---- QmPlacementInformation --------------------------------------------------------

QmPlacementInformation::~QmPlacementInformation() = default;

// Null means that the kind has no deep copy; DeepCloneInto then leaves the entry out.
QmPlacementInformation* QmPlacementInformation::DeepClone(QmDeepCloner&) const { return nullptr; }

uint32_t QmPlacementInformation::SerializePRC(QmSerialization& writer) { return MechanismSerializePRC(*this, writer); }
uint32_t QmPlacementInformation::PrepareSerializationPRC(QmSerialization& writer) {
  return MechanismPrepareSerializationPRC(*this, writer);
}
uint32_t QmPlacementInformation::DeserializePRC(QmDeserialization& reader) {
  return MechanismDeserializePRC(*this, reader);
}

// ---- QmConstraintSet ---------------------------------------------------------------

QmConstraintSet::QmConstraintSet(const QmConstraintSet& other) : QmPlacementInformation() {
  // This copy is shallow: the new set refers to the same constraints and sub-sets as the source.
  // DeepClone is the way to get separate ones.
  SetCountedPtrArrayCapacity(m_aConstraints, other.m_aConstraints.GetCount());
  for (uint32_t i = 0; i < other.m_aConstraints.GetCount(); ++i)
    AddToCountedPtrArray(m_aConstraints, other.m_aConstraints.GetAt(i));
  SetCountedPtrArrayCapacity(m_aSubSets, other.m_aSubSets.GetCount());
  for (uint32_t i = 0; i < other.m_aSubSets.GetCount(); ++i)
    AddToCountedPtrArray(m_aSubSets, other.m_aSubSets.GetAt(i));
}

QmConstraintSet::~QmConstraintSet() {
  // The items are cleared while the constraints are still held by this set, since clearing passes
  // the constraint as the owner.
  for (uint32_t i = 0; i < m_aConstraints.GetCount(); ++i)
    if (QmConstraint* constraint = m_aConstraints.GetAt(i)) ClearItemsOf(*constraint);
  // A long chain of sets is released one level at a time instead of by
  // destructors nested as deep as the chain.
  std::vector<QmCstPtr<QmConstraintSet>> pending;
  TakeSubSets(*this, pending);
  QmChainRelease<QmConstraintSet>::Release(pending);
  m_aConstraints.Clear();
}

void QmConstraintSet::DeepCloneInto(QmConstraintSet& clone, QmDeepCloner& cloner) const {
  for (uint32_t i = 0; i < m_aConstraints.GetCount(); ++i) {
    const QmConstraint* constraint = m_aConstraints.GetAt(i);
    if (constraint == nullptr) continue;
    // A constraint that yields no clone is left out, so the clone may hold fewer constraints than
    // the source and positions may shift.
    if (QmConstraint* copy = constraint->Clone(cloner)) AddToCountedPtrArray(clone.m_aConstraints, copy);
  }
  for (uint32_t i = 0; i < m_aSubSets.GetCount(); ++i) {
    const QmConstraintSet* subSet = m_aSubSets.GetAt(i);
    if (subSet == nullptr) ThrowStrongAssertFailed();
    // Held from here, so that a result that is dropped is released.
    QmCstPtr<QmPlacementInformation> copy(subSet->DeepClone(cloner));
    // The cast also covers a null result, which a sub-set returns when it is already being walked;
    // a link that closes a cycle is thus dropped from the clone. The flag stops re-entry only: a
    // sub-set reached by two separate paths is cloned once for each path.
    if (auto* set = dynamic_cast<QmConstraintSet*>(copy.Get())) AddToCountedPtrArray(clone.m_aSubSets, set);
  }
}

QmPlacementInformation* QmConstraintSet::DeepClone(QmDeepCloner& cloner) const {
  if (m_bInWalk) return nullptr;
  WalkGuard guard(m_bInWalk);
  return BuildClone<QmConstraintSet>([&](QmConstraintSet& clone) { DeepCloneInto(clone, cloner); });
}

// Searches depth first and counts the set as containing itself. A set met again during its own
// walk answers false, which is enough because its search is still running further up.
bool QmConstraintSet::Contains(const QmConstraintSet* set) const {
  if (set == this) return true;
  if (m_bInWalk) return false;
  WalkGuard guard(m_bInWalk);
  for (uint32_t i = 0; i < m_aSubSets.GetCount(); ++i)
    if (const QmConstraintSet* subSet = m_aSubSets.GetAt(i); subSet != nullptr && subSet->Contains(set)) return true;
  return false;
}

uint32_t QmConstraintSet::AddSubSet(QmConstraintSet* subSet) {
  // Asking the new sub-set whether it contains this one refuses cycles before they form. If A
  // holds B, adding A to B is refused because A contains B, and adding A to A is refused because a
  // set contains itself.
  if (subSet == nullptr || subSet->Contains(this)) {
    QmKGeomTraceError(kQmIndexNotFound, u"product/constraintset", __LINE__, 0);
    return kQmIndexNotFound;
  }
  return AddToCountedPtrArray(m_aSubSets, subSet);
}

void QmConstraintSet::UnlinkReferences() {
  // A set reached again through its own sub-sets returns at once, as its references are already
  // being unlinked by the outer call.
  if (m_bInWalk) return;
  WalkGuard guard(m_bInWalk);
  QmKeepAlive keep(this);
  for (uint32_t i = 0; i < m_aConstraints.GetCount(); ++i)
    if (QmConstraint* constraint = m_aConstraints.GetAt(i)) constraint->UnlinkReferences();
  for (uint32_t i = 0; i < m_aSubSets.GetCount(); ++i)
    if (QmConstraintSet* subSet = m_aSubSets.GetAt(i)) subSet->UnlinkReferences();
}

// ---- QmConnection ------------------------------------------------------------------

QmConnection::~QmConnection() = default;

// Overridden so that the clone is a QmConnection again; the inherited version would build a plain
// QmConstraintSet and lose m_iValue.
QmPlacementInformation* QmConnection::DeepClone(QmDeepCloner& cloner) const {
  if (m_bInWalk) return nullptr;
  WalkGuard guard(m_bInWalk);
  return BuildClone<QmConnection>([&](QmConnection& clone) {
    clone.m_iValue = m_iValue;
    DeepCloneInto(clone, cloner);
  });
}

// ---- QmFlexibility -----------------------------------------------------------------

QmFlexibility::QmFlexibility(QmCstPtr<QmPRCAllBase> entity) {
  AddOwnItem(CreateConstraintLinkedItem(std::move(entity)));
}

QmFlexibility::QmFlexibility(const QmArrayBase<QmCstPtr<QmProductOccurrence>>& occurrences) {
  for (uint32_t i = 0; i < occurrences.m_uiCount; ++i) {
    QmProductOccurrence* occurrence = occurrences.m_pData[i].Get();
    AddOwnItem(new QmConstraintLinkedItem(QmCstPtr<QmPRCAllBase>(occurrence), occurrence));
  }
}

QmFlexibility::QmFlexibility(const QmFlexibility& other) : QmPlacementInformation() {
  SetCountedPtrArrayCapacity(m_aLinkedItems, other.m_aLinkedItems.GetCount());
  // Without a cloner the item copies are not recorded in any registry.
  CopyItemsOf(other, nullptr);
}

QmFlexibility& QmFlexibility::operator=(const QmFlexibility& other) {
  if (this == &other) return *this;
  QmKeepAlive keep(this);
  QmPRCBase::operator=(other);
  // The items that the new capacity drops leave their fathers first, or
  // their entities would keep this flexibility as father for good.
  const uint32_t n = other.m_aLinkedItems.GetCount();
  for (uint32_t i = n; i < m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i)) item->RemoveReferenceFather(this, true);
  SetCountedPtrArrayCapacity(m_aLinkedItems, n);
  CopyItemsOf(other, nullptr);
  return *this;
}

QmFlexibility::~QmFlexibility() {
  // Father records still held at this point (an object that did not live
  // by its count, on the stack for instance) go without their release
  // reaching this object again.
  m_uiCount = kQmgExclusiveCount;
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i)) item->RemoveReferenceFather(this, true);
  m_aLinkedItems.Clear();
}

int32_t QmFlexibility::AddLinkedItem(QmConstraintLinkedItem* item) {
  return AddConstraintLinkedItemTo(m_aLinkedItems, item, this, kSourceFile);
}

// Takes over a newly made item with count 0. If the list accepted it, the count has risen; a count
// still at 0 means nobody holds it, so it is deleted here and the caller must not use the pointer
// after false. The item must not be null.
bool QmFlexibility::AddOwnItem(QmConstraintLinkedItem* item) {
  AddLinkedItem(item);
  if (item->GetReferenceCount() != 0) return true;
  delete item;
  return false;
}

void QmFlexibility::CopyItemsOf(const QmFlexibility& other, QmDeepCloner* cloner) {
  for (uint32_t i = 0; i < other.m_aLinkedItems.GetCount(); ++i) {
    const QmConstraintLinkedItem* source = other.m_aLinkedItems.GetAt(i);
    if (source == nullptr) ThrowStrongAssertFailed();
    auto* copy = new QmConstraintLinkedItem(*source);
    // Only an accepted copy is recorded, because a refused one has already been deleted by
    // AddOwnItem.
    if (AddOwnItem(copy) && cloner != nullptr) QmDeepCloner::AddClone(cloner->GetRegistry(), this, copy);
  }
}

// Needs no walk flag, unlike the sets, because it copies a flat list of linked items and does not
// descend into other placement objects.
QmPlacementInformation* QmFlexibility::DeepClone(QmDeepCloner& cloner) const {
  return BuildClone<QmFlexibility>([&](QmFlexibility& clone) {
    SetCountedPtrArrayCapacity(clone.m_aLinkedItems, m_aLinkedItems.GetCount());
    clone.CopyItemsOf(*this, &cloner);
  });
}

void QmFlexibility::UnlinkReferences() {
  // Clearing the items' references can release holders of this object, so it is kept alive until
  // the loop has finished. The items themselves stay in the array.
  QmKeepAlive keep(this);
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i)) item->SetReferencedItems(nullptr, nullptr, this);
}

}  // namespace zrvq::mechanism::assembly
