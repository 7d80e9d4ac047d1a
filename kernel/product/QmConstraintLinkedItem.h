#pragma once
// zrvq::mechanism::QmConstraintLinkedItem: the link from an assembly
// constraint (or a flexibility) to one constrained element: an entity seen
// in the context of a product occurrence (type id 1000581, PRC type 1502).
//
// It adds no field to the extended entity reference. In the flags word it
// keeps its own flag group: the marker bit 12 (0x1000, the flags were set)
// and the five flag bits 0-4, the same low bits that the behaviour and kind
// groups use under their own markers.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"

class QmPRCAllBase;
class QmProductOccurrence;

namespace zrvq::mechanism {

class QM_KERNEL_API QmConstraintLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(zrvq_mechanism_QmConstraintLinkedItem)

 public:
  // No entity, no occurrence, flags word 0.
  QmConstraintLinkedItem() = default;
  // The same entity and occurrence (counted) and the same flags word.
  QmConstraintLinkedItem(const QmConstraintLinkedItem& other) = default;
  // Takes over the caller's counted entity pointer (left null) and takes a
  // reference on the occurrence.
  QmConstraintLinkedItem(QmCstPtr<QmPRCAllBase>&& entity, QmProductOccurrence* occurrence);
  ~QmConstraintLinkedItem() override;

  // A new item (count 0) made by the copy constructor.
  virtual QmConstraintLinkedItem* Clone() const;
  // The same as Clone.
  virtual QmConstraintLinkedItem* Duplicate() const;
  // For an entity that is a representation item: a new item referencing
  // the item's own clone, no occurrence, flags word 0. Otherwise (or when
  // the item cannot be cloned) as Clone.
  virtual QmConstraintLinkedItem* CloneForCopy() const;

  // The whole flags word, as the entity reference keeps it.
  using QmStepEntityReference::GetFlags;
  // Sets the marker bit 0x1000 and each of the bits 1, 2, 4, 8, 16 that
  // flags holds (bits already set stay set). Answers whether flags holds
  // any of those five bits.
  bool SetFlags(uint32_t flags);
  // Without the marker: flags 0 and false. Otherwise flags receives the
  // five flag bits of the word and the answer is whether any is set.
  bool GetFlags(uint32_t& flags) const;

  // PRC stream slots: through the mechanism stream services (22 until the
  // PRC serialization of kinematics registers its bodies).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
};

// New items (count 0). The first two take a reference on the entity and
// the occurrence (the first then applies SetFlags); the third takes over
// the caller's counted entity pointer and sets no occurrence.
QM_KERNEL_API QmConstraintLinkedItem* CreateConstraintLinkedItem(QmPRCAllBase* entity, uint32_t flags,
                                                                 QmProductOccurrence* occurrence);
QM_KERNEL_API QmConstraintLinkedItem* CreateConstraintLinkedItem(QmPRCAllBase* entity,
                                                                 QmProductOccurrence* occurrence);
QM_KERNEL_API QmConstraintLinkedItem* CreateConstraintLinkedItem(QmCstPtr<QmPRCAllBase> entity);

// True when the entity is a legacy solid or surface model, a B-rep model, a
// point, a curve, a legacy surface, a coordinate system, a geometric set or
// a set; false for none.
QM_KERNEL_API bool IsConstraintGeometry(const QmPRCAllBase* entity);

}  // namespace zrvq::mechanism
