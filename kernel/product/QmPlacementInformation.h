#pragma once
// zrvq::mechanism::assembly: how the constraints of an assembly are grouped.
//
//   QmPlacementInformation  1000582  PRC 1503  the base
//   QmConstraintSet         1000583  PRC 1504  constraints and nested sets
//   QmConnection            1000584  PRC 1506  a set with one more integer
//   QmFlexibility           1000585  PRC 1505  components marked flexible
//                                              through constraint linked items
//
// A constraint set shares its constraints and sub-sets with whoever else
// holds them. A flexibility registers itself as reference father of each
// of its linked items. The product occurrence that holds them calls
// UnlinkReferences on each before it releases them, so that no referenced
// entity keeps a father record of a dying constraint or flexibility.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmConstraint.h"
#include "product/QmConstraintLinkedItem.h"

class QmDeepCloner;
class QmProductOccurrence;

namespace zrvq::mechanism::assembly {

class QM_KERNEL_API QmPlacementInformation : public QmPRCBase {
  QM_IDENTITY(zrvq_mechanism_assembly_QmPlacementInformation)

 public:
  QmPlacementInformation() = default;
  // The whole QmPRCBase part copied.
  QmPlacementInformation(const QmPlacementInformation& other) = default;
  ~QmPlacementInformation() override;

  virtual bool IsFlexibility() const { return false; }
  virtual bool IsConstraintSet() const { return false; }
  virtual bool IsConnection() const { return false; }
  // A deep copy (count 0) of a set or a flexibility; null here.
  virtual QmPlacementInformation* DeepClone(QmDeepCloner& cloner) const;
  // Drops the father records of everything referenced; nothing here.
  virtual void UnlinkReferences() {}

  // PRC stream slots: through the mechanism stream services (22 until the
  // PRC serialization of kinematics registers its bodies).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

 protected:
  QmPlacementInformation& operator=(const QmPlacementInformation& other) = default;
};

class QM_KERNEL_API QmConstraintSet : public QmPlacementInformation {
  QM_IDENTITY(zrvq_mechanism_assembly_QmConstraintSet)

 public:
  QmConstraintSet() = default;
  // The placement-information part starts empty; the same constraints and
  // sub-sets as the source (null entries included), one more reference
  // each, in arrays of exactly the source's counts.
  QmConstraintSet(const QmConstraintSet& other);
  QmConstraintSet& operator=(const QmConstraintSet&) = delete;
  // Clears the references of every linked item of every constraint for
  // that constraint (also of constraints that other sets share), then
  // releases the sub-sets and the constraints.
  ~QmConstraintSet() override;

  bool IsConstraintSet() const override { return true; }
  // A new set holding the clones of the constraints and the deep clones
  // of the sub-sets (those that are constraint sets); its placement part
  // stays empty. A null sub-set is a strong assertion failure.
  QmPlacementInformation* DeepClone(QmDeepCloner& cloner) const override;
  // UnlinkReferences of every constraint, then of every sub-set.
  void UnlinkReferences() override;

  uint32_t AddConstraint(QmConstraint* constraint) { return AddToCountedPtrArray(m_aConstraints, constraint); }
  // Appends the sub-set and answers its index; 0xFFFFFFFF (nothing
  // changed) for null, for this set itself or for a set that already holds
  // this one among its sub-sets, at any depth (a loop of sub-sets would
  // never be released and walks over it would not end).
  uint32_t AddSubSet(QmConstraintSet* subSet);
  // True when the set is this one or one of its sub-sets at any depth.
  bool Contains(const QmConstraintSet* set) const;

  QmCountedPtrArray<QmConstraint> m_aConstraints;
  QmCountedPtrArray<QmConstraintSet> m_aSubSets;

 protected:
  // Set while a walk over the sub-sets (Contains, DeepClone,
  // UnlinkReferences) passes through this set: a loop of sub-sets put
  // straight into the arrays (by a damaged file, say) is met once, so the
  // walks end. A set met again on its own path is not cloned again.
  mutable bool m_bInWalk = false;

  // The clone's content into an empty set.
  void DeepCloneInto(QmConstraintSet& clone, QmDeepCloner& cloner) const;
};

class QM_KERNEL_API QmConnection : public QmConstraintSet {
  QM_IDENTITY(zrvq_mechanism_assembly_QmConnection)

 public:
  QmConnection() = default;
  QmConnection(const QmConnection& other) = default;
  ~QmConnection() override;

  bool IsConnection() const override { return true; }
  // As for the constraint set, into a connection with this integer.
  QmPlacementInformation* DeepClone(QmDeepCloner& cloner) const override;

  int32_t m_iValue = 0;
};

class QM_KERNEL_API QmFlexibility : public QmPlacementInformation {
  QM_IDENTITY(zrvq_mechanism_assembly_QmFlexibility)

 public:
  QmFlexibility() = default;
  // One linked item on the entity (the caller's counted pointer is taken
  // over), without occurrence.
  explicit QmFlexibility(QmCstPtr<QmPRCAllBase> entity);
  // For each occurrence, an item referencing it both as entity and as
  // occurrence; one item per occurrence.
  explicit QmFlexibility(const QmArrayBase<QmCstPtr<QmProductOccurrence>>& occurrences);
  // The placement part starts empty; a new copy of each source item (a
  // null item is a strong assertion failure).
  QmFlexibility(const QmFlexibility& other);
  // Nothing for self-assignment. Otherwise the QmPRCBase part is assigned,
  // the item capacity becomes the source's count (the items beyond it
  // leave their fathers and go) and a copy of each source item is added.
  QmFlexibility& operator=(const QmFlexibility& other);
  // Removes this flexibility as reference father of every item, then
  // releases them.
  ~QmFlexibility() override;

  bool IsFlexibility() const override { return true; }
  // A new flexibility with a copy of each item, each recorded with the
  // cloner; its placement part stays empty.
  QmPlacementInformation* DeepClone(QmDeepCloner& cloner) const override;
  // Clears both references of every non-null item for this flexibility.
  void UnlinkReferences() override;

  // The rule of QmConstraint::AddLinkedItem on this flexibility's items.
  int32_t AddLinkedItem(QmConstraintLinkedItem* item);

  uint32_t GetLinkedItemCount() const { return m_aLinkedItems.GetCount(); }
  QmConstraintLinkedItem* GetLinkedItem(uint32_t index) const { return m_aLinkedItems.GetAt(index); }

  QmCountedPtrArray<QmConstraintLinkedItem> m_aLinkedItems;

 private:
  // AddLinkedItem for an item made here: one that is not stored is
  // deleted (false).
  bool AddOwnItem(QmConstraintLinkedItem* item);
  void CopyItemsOf(const QmFlexibility& other, QmDeepCloner* cloner);
};

}  // namespace zrvq::mechanism::assembly
