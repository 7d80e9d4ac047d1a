#pragma once
// zrvq::mechanism::QmConstraint and its kinds: the assembly constraints
// (mates) that bind components of an assembly through constraint linked
// items.
//
//   QmConstraint           1000580  PRC 1501  fixed, fixed origin, fixed
//                                             together, perpendicular
//   QmContactConstraint    1000586  PRC 1507  two values
//   QmDistanceConstraint   1000587  PRC 1508  a value and three doubles
//   QmAngleConstraint      1000588  PRC 1509  a value and three doubles
//   QmParallelConstraint   1000589  PRC 1510  a value
//
// A constraint holds its linked items by counted reference and registers
// itself as reference father of each (with the item's occurrence), so the
// referenced entities know it. The referenced entities hold the constraint
// back through their fathers list: the holders of a constraint break that
// cycle with UnlinkReferences (constraint sets do it when destroyed). The
// values of the kinds are stored and copied without interpretation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmConstraintLinkedItem.h"

class QmDeepCloner;

namespace zrvq::mechanism {

// Keeps a counted object alive for a scope in which it may lose the
// references that others (fathers lists) hold on it. An object with count
// 0 is held by nobody and is left alone; one that was held and lost every
// other reference meanwhile is deleted at the end of the scope.
class QM_KERNEL_API QmKeepAlive {
 public:
  explicit QmKeepAlive(QmgCountedObject* object);
  QmKeepAlive(const QmKeepAlive&) = delete;
  QmKeepAlive& operator=(const QmKeepAlive&) = delete;
  ~QmKeepAlive();

 private:
  QmgCountedObject* m_pObject;
  bool m_bHeld;
};

// The rule by which constraints and flexibilities take a linked item into
// their array: only fresh items (count 0) with an entity (-1 otherwise,
// traced under the source file); for an entity already referenced by a held
// item that item's index, the new item not being stored (a null slot met
// on the way is a strong assertion failure); otherwise the owner becomes
// reference father of the item (with its occurrence) and the item is
// appended: its index.
QM_KERNEL_API int32_t AddConstraintLinkedItemTo(QmCountedPtrArray<QmConstraintLinkedItem>& items,
                                                QmConstraintLinkedItem* item, QmPRCAllBase* owner,
                                                const char16_t* sourceFile);

// Constraint type codes.
enum : uint32_t {
  kQmConstraintFixed = 1,
  kQmConstraintFixedOrigin = 2,
  kQmConstraintFixedTogether = 3,
  kQmConstraintContact = 4,
  kQmConstraintDistance = 5,
  kQmConstraintAngle = 6,
  kQmConstraintParallel = 7,
  kQmConstraintPerpendicular = 8,
};

class QM_KERNEL_API QmConstraint : public QmPRCBase {
  QM_IDENTITY(zrvq_mechanism_QmConstraint)

 public:
  // The type, second word 0, no linked items.
  explicit QmConstraint(uint32_t type);
  // The QmPRCBase part starts empty (no name, identifiers or attributes of
  // the source); type and second word copied; for every non-null source
  // item a new item copied from it at the same index (null slots stay
  // null), each registered with this constraint as reference father.
  QmConstraint(const QmConstraint& other);
  QmConstraint& operator=(const QmConstraint&) = delete;
  // Removes this constraint as reference father of every item, then
  // releases them.
  ~QmConstraint() override;

  uint32_t GetConstraintType() const { return m_uiConstraintType; }
  uint32_t GetSecondWord() const { return m_uiSecondWord; }
  void SetSecondWord(uint32_t value) { m_uiSecondWord = value; }
  uint32_t GetLinkedItemCount() const { return m_aLinkedItems.GetCount(); }
  // The item at the index (null for a null slot); an index at or past the
  // count ends in the strong assertion.
  QmConstraintLinkedItem* GetLinkedItem(uint32_t index) const { return m_aLinkedItems.GetAt(index); }

  // Only fresh items (count 0) with an entity are taken: -1 otherwise
  // (the caller keeps the item). An item whose entity is already
  // referenced by a held item is not stored: that item's index is
  // answered. Otherwise this constraint becomes reference father of the
  // item, the item is appended and its index answered.
  int32_t AddLinkedItem(QmConstraintLinkedItem* item);
  // Adds each non-null item, then frees the array's storage. An item that
  // nothing took (refused or not stored, still count 0) is deleted, so that
  // the call consumes what it is given.
  void AddLinkedItems(QmTArray<QmConstraintLinkedItem*>& items);
  // Clears both references of every non-null item for this constraint,
  // which also drops its reference-father records.
  void UnlinkReferences();
  // Removes this constraint as reference father of every item; a null item
  // is a strong assertion failure.
  void RemoveReferenceFathers();

  // A new constraint of the same class (count 0) made by its copy; each
  // copied item is recorded with the cloner for link resolution.
  virtual QmConstraint* Clone(QmDeepCloner& cloner) const;

  // PRC stream slots: through the mechanism stream services (22 until the
  // PRC serialization of kinematics registers its bodies).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

  uint32_t m_uiConstraintType = 0;
  uint32_t m_uiSecondWord = 0;
  QmCountedPtrArray<QmConstraintLinkedItem> m_aLinkedItems;

 protected:
  // The copy of the constraint part followed by the cloner records.
  QmConstraint* FinishClone(QmConstraint* clone, QmDeepCloner& cloner) const;
};

class QM_KERNEL_API QmContactConstraint : public QmConstraint {
  QM_IDENTITY(zrvq_mechanism_QmContactConstraint)

 public:
  // Type 4, both values 0.
  QmContactConstraint();
  QmContactConstraint(uint32_t first, uint32_t second);
  QmContactConstraint(const QmContactConstraint& other) = default;
  ~QmContactConstraint() override;

  QmConstraint* Clone(QmDeepCloner& cloner) const override;

  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
};

// The common layout of distance and angle constraints: a 32-bit value and
// three doubles.
class QM_KERNEL_API QmValuedConstraintData {
 public:
  uint32_t m_uiValue = 0;
  // The default constructors of the constraints set them to 0.
  double m_dValues[3] = {0.0, 0.0, 0.0};
};

class QM_KERNEL_API QmDistanceConstraint : public QmConstraint, public QmValuedConstraintData {
  QM_IDENTITY(zrvq_mechanism_QmDistanceConstraint)

 public:
  // Type 5, the value 0.
  QmDistanceConstraint();
  QmDistanceConstraint(double d1, double d2, double d3, uint32_t value);
  // All three doubles equal to d.
  QmDistanceConstraint(double d, uint32_t value);
  QmDistanceConstraint(const QmDistanceConstraint& other) = default;
  ~QmDistanceConstraint() override;

  QmConstraint* Clone(QmDeepCloner& cloner) const override;
};

class QM_KERNEL_API QmAngleConstraint : public QmConstraint, public QmValuedConstraintData {
  QM_IDENTITY(zrvq_mechanism_QmAngleConstraint)

 public:
  // Type 6, the value 0.
  QmAngleConstraint();
  QmAngleConstraint(double d1, double d2, double d3, uint32_t value);
  QmAngleConstraint(double d, uint32_t value);
  QmAngleConstraint(const QmAngleConstraint& other) = default;
  ~QmAngleConstraint() override;

  QmConstraint* Clone(QmDeepCloner& cloner) const override;
};

class QM_KERNEL_API QmParallelConstraint : public QmConstraint {
  QM_IDENTITY(zrvq_mechanism_QmParallelConstraint)

 public:
  // Type 7, value 0.
  QmParallelConstraint();
  explicit QmParallelConstraint(uint32_t value);
  ~QmParallelConstraint() override;

  // The constraint part copied as by the QmConstraint copy, and the value.
  QmConstraint* Clone(QmDeepCloner& cloner) const override;

  uint32_t m_uiValue = 0;

 private:
  QmParallelConstraint(const QmParallelConstraint& other) = default;
};

// "ASM_CONSTRAINT_FIXED" ... "ASM_CONSTRAINT_PERPENDICULAR" for the codes 1
// to 8, "ASM_CONSTRAINT_UNKNOWN" for any other.
QM_KERNEL_API const char16_t* GetConstraintTypeName(uint32_t code);
// "UNDEFINED" (0), "SAME" (1), "OPPOSITE" (2); "UNDEFINED" for any other.
QM_KERNEL_API const char16_t* GetConstraintOrientationName(uint32_t code);

}  // namespace zrvq::mechanism
