/*
 * Implements how constraints own their linked items: each item is held by a counted pointer and
 * carries a father record naming the constraint, so adding, copying and destroying must treat both
 * sides together. Additions go through AddConstraintLinkedItemTo, which keeps one item per entity.
 * The walks that drop father records run under a QmKeepAlive, because those records may be all
 * that holds the constraint. Cloning runs the copy constructor of the concrete class and then
 * FinishClone, which reports the new items to the cloner.
 */
#include "product/QmConstraint.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmDeepCloner.h"
#include "product/QmMechanismStreamServices.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace zrvq::mechanism {

QM_CHECK_IDENTITY(QmConstraint, QmPRCBase);
QM_CHECK_IDENTITY(QmContactConstraint, QmConstraint);
QM_CHECK_IDENTITY(QmDistanceConstraint, QmConstraint);
QM_CHECK_IDENTITY(QmAngleConstraint, QmConstraint);
QM_CHECK_IDENTITY(QmParallelConstraint, QmConstraint);

namespace {
constexpr uint32_t kRefused = 0xFFFFFFFFu;
}  // namespace

// Whether to hold is decided once, here. Taking and releasing a reference on an object with count
// 0 would bring it back to 0 and delete it under its user. With count 2 the guard makes it 3; if
// both other holders let go meanwhile, the destructor's release takes it from 1 to 0 and the
// object goes.
QmKeepAlive::QmKeepAlive(QmgCountedObject* object)
    : m_pObject(object), m_bHeld(object != nullptr && object->GetReferenceCount() != 0) {
  if (m_bHeld) m_pObject->AddReference();
}

QmKeepAlive::~QmKeepAlive() {
  if (m_bHeld) QmgCountedObject::Release(m_pObject);
}

// ---- QmConstraint ------------------------------------------------------------------

QmConstraint::QmConstraint(uint32_t type) : m_uiConstraintType(type) {}

QmConstraint::QmConstraint(const QmConstraint& other)
    : QmPRCBase(), m_uiConstraintType(other.m_uiConstraintType), m_uiSecondWord(other.m_uiSecondWord) {
  const uint32_t n = other.m_aLinkedItems.GetCount();
  // The array gets its full length before any item is copied, so each copy lands at its source's
  // index. FinishClone and the null slots depend on that match.
  InitCountedPtrArray(m_aLinkedItems, n);
  for (uint32_t i = 0; i < n; ++i) {
    const QmConstraintLinkedItem* source = other.m_aLinkedItems.GetAt(i);
    if (source == nullptr) continue;
    m_aLinkedItems[i] = new QmConstraintLinkedItem(*source);
    m_aLinkedItems[i]->AddReferenceFather(this, true);
  }
}

QmConstraint::~QmConstraint() {
  // Father records still held at this point (an object that did not live
  // by its count, on the stack for instance) go without their release
  // reaching this object again.
  m_uiCount = kQmgExclusiveCount;
  // A slot may be null (copies keep the null slots of their source); a
  // destructor cannot stop on it, so such slots are passed over.
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i)) item->RemoveReferenceFather(this, true);
  // Clearing comes last because it may release the last reference on an item, and the loop above
  // still needs the items to remove their father records.
  m_aLinkedItems.Clear();
}

int32_t AddConstraintLinkedItemTo(QmCountedPtrArray<QmConstraintLinkedItem>& items, QmConstraintLinkedItem* item,
                                  QmPRCAllBase* owner, const char16_t* sourceFile) {
  // The item is refused before anything is changed, so after -1 it is still the caller's to delete
  // or reuse.
  if (item == nullptr || item->GetReferenceCount() != 0) {
    QmKGeomTraceError(kRefused, sourceFile, __LINE__, 0);
    return -1;
  }
  QmPRCAllBase* entity = item->GetEntity();
  if (entity == nullptr) {
    QmKGeomTraceError(kRefused, sourceFile, __LINE__, 0);
    return -1;
  }
  // Entities are compared by address. With items for A and B held, a new item for B answers 1 and
  // the array stays at two, while one for C is appended and answers 2. The search stops at the
  // first match, so a null slot behind the match goes unnoticed.
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    const QmConstraintLinkedItem* held = items.GetAt(i);
    if (held == nullptr) ThrowStrongAssertFailed();
    if (held->GetEntity() == entity) return static_cast<int32_t>(i);
  }
  item->AddReferenceFather(owner, true);
  return static_cast<int32_t>(AddToCountedPtrArray(items, item));
}

int32_t QmConstraint::AddLinkedItem(QmConstraintLinkedItem* item) {
  return AddConstraintLinkedItemTo(m_aLinkedItems, item, this, u"product/constraint");
}

void QmConstraint::AddLinkedItems(QmTArray<QmConstraintLinkedItem*>& items) {
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmConstraintLinkedItem* item = items[i];
    if (item == nullptr) continue;
    // Freshness has to be read before the call, because storing the item raises its count. An item
    // that arrives with count 2 is refused but belongs to its holders, so it must not be deleted
    // below.
    const bool fresh = item->GetReferenceCount() == 0;
    AddLinkedItem(item);
    // A fresh item that was not stored belongs to nobody now.
    if (fresh && item->GetReferenceCount() == 0) delete item;
  }
  items.SetCapacity(0);
}

void QmConstraint::UnlinkReferences() {
  // Unlinking may drop the last father record that keeps this constraint
  // alive; it stays until the walk is over.
  QmKeepAlive self(this);
  // Only what the items refer to is cleared; the loop removes no item from the array, so their
  // number and indexes stay the same.
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i)
    if (QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i)) item->SetReferencedItems(nullptr, nullptr, this);
}

void QmConstraint::RemoveReferenceFathers() {
  // Each removed record may have been the last reference on this constraint, and the loop still
  // reads its members.
  QmKeepAlive self(this);
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount(); ++i) {
    QmConstraintLinkedItem* item = m_aLinkedItems.GetAt(i);
    // UnlinkReferences passes over null slots, but this walk stops at the first one. The items
    // before it have lost their father record by then.
    if (item == nullptr) ThrowStrongAssertFailed();
    item->RemoveReferenceFather(this, true);
  }
}

QmConstraint* QmConstraint::FinishClone(QmConstraint* clone, QmDeepCloner& cloner) const {
  // The clone's own items are the pending links: resolving them later
  // retargets the copy, never the source.
  for (uint32_t i = 0; i < m_aLinkedItems.GetCount() && i < clone->m_aLinkedItems.GetCount(); ++i)
    if (m_aLinkedItems.GetAt(i) != nullptr)
      QmDeepCloner::AddClone(cloner.GetRegistry(), clone, clone->m_aLinkedItems.GetAt(i));
  return clone;
}

// Each kind overrides this with its own copy constructor. A kind without an override would be
// cloned as a plain QmConstraint and lose its own values.
QmConstraint* QmConstraint::Clone(QmDeepCloner& cloner) const {
  return FinishClone(new QmConstraint(*this), cloner);
}

uint32_t QmConstraint::SerializePRC(QmSerialization& writer) { return MechanismSerializePRC(*this, writer); }
uint32_t QmConstraint::PrepareSerializationPRC(QmSerialization& writer) {
  return MechanismPrepareSerializationPRC(*this, writer);
}
uint32_t QmConstraint::DeserializePRC(QmDeserialization& reader) { return MechanismDeserializePRC(*this, reader); }

// ---- the kinds ---------------------------------------------------------------------

QmContactConstraint::QmContactConstraint() : QmConstraint(kQmConstraintContact) {}
QmContactConstraint::QmContactConstraint(uint32_t first, uint32_t second)
    : QmConstraint(kQmConstraintContact), m_uiFirst(first), m_uiSecond(second) {}
QmContactConstraint::~QmContactConstraint() = default;
QmConstraint* QmContactConstraint::Clone(QmDeepCloner& cloner) const {
  return FinishClone(new QmContactConstraint(*this), cloner);
}

QmDistanceConstraint::QmDistanceConstraint() : QmConstraint(kQmConstraintDistance) {}
// The braces follow the member order of QmValuedConstraintData, value first, although the
// parameter list has it last. They work because that class is an aggregate; giving it a
// constructor would change what they mean.
QmDistanceConstraint::QmDistanceConstraint(double d1, double d2, double d3, uint32_t value)
    : QmConstraint(kQmConstraintDistance), QmValuedConstraintData{value, {d1, d2, d3}} {}
// For d = 2.5 and value 1 the doubles become 2.5, 2.5, 2.5 and m_uiValue 1.
QmDistanceConstraint::QmDistanceConstraint(double d, uint32_t value)
    : QmConstraint(kQmConstraintDistance), QmValuedConstraintData{value, {d, d, d}} {}
QmDistanceConstraint::~QmDistanceConstraint() = default;
QmConstraint* QmDistanceConstraint::Clone(QmDeepCloner& cloner) const {
  return FinishClone(new QmDistanceConstraint(*this), cloner);
}

QmAngleConstraint::QmAngleConstraint() : QmConstraint(kQmConstraintAngle) {}
QmAngleConstraint::QmAngleConstraint(double d1, double d2, double d3, uint32_t value)
    : QmConstraint(kQmConstraintAngle), QmValuedConstraintData{value, {d1, d2, d3}} {}
QmAngleConstraint::QmAngleConstraint(double d, uint32_t value)
    : QmConstraint(kQmConstraintAngle), QmValuedConstraintData{value, {d, d, d}} {}
QmAngleConstraint::~QmAngleConstraint() = default;
QmConstraint* QmAngleConstraint::Clone(QmDeepCloner& cloner) const {
  return FinishClone(new QmAngleConstraint(*this), cloner);
}

QmParallelConstraint::QmParallelConstraint() : QmConstraint(kQmConstraintParallel) {}
QmParallelConstraint::QmParallelConstraint(uint32_t value) : QmConstraint(kQmConstraintParallel), m_uiValue(value) {}
QmParallelConstraint::~QmParallelConstraint() = default;
// The copy constructor is private in this kind, so outside code copies it through Clone.
QmConstraint* QmParallelConstraint::Clone(QmDeepCloner& cloner) const {
  return FinishClone(new QmParallelConstraint(*this), cloner);
}

// ---- names -------------------------------------------------------------------------

const char16_t* GetConstraintTypeName(uint32_t code) {
  // The names stand in the order of the type codes, so a new code needs its name at the matching
  // place and a higher bound in the test below.
  static const char16_t* const kNames[] = {
      u"ASM_CONSTRAINT_FIXED",    u"ASM_CONSTRAINT_FIXED_ORIGIN", u"ASM_CONSTRAINT_FIXED_TOGETHER",
      u"ASM_CONSTRAINT_CONTACT",  u"ASM_CONSTRAINT_DISTANCE",     u"ASM_CONSTRAINT_ANGLE",
      u"ASM_CONSTRAINT_PARALLEL", u"ASM_CONSTRAINT_PERPENDICULAR",
  };
  // Code 4 reads kNames[3], the contact name. The lower bound matters because 0 - 1 would wrap to
  // a huge unsigned index.
  if (code >= 1 && code <= 8) return kNames[code - 1];
  return u"ASM_CONSTRAINT_UNKNOWN";
}

const char16_t* GetConstraintOrientationName(uint32_t code) {
  if (code == 1) return u"SAME";
  if (code == 2) return u"OPPOSITE";
  return u"UNDEFINED";
}

}  // namespace zrvq::mechanism
