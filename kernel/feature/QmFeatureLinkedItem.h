#pragma once
// QmFeatureLinkedItem: the linked item through which a feature names the
// entity it was built on (type id 1000436, PRC type 0). Its flag word
// carries the four control bits 1, 2, 4, 8 and the bit 0x800 that says
// they were set.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"

class QM_KERNEL_API QmFeatureLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(QmFeatureLinkedItem)

 public:
  QmFeatureLinkedItem() = default;
  // Refers to the entity and occurrence (both counted, either may be
  // null), flags 0.
  QmFeatureLinkedItem(QmPRCAllBase* entity, QmProductOccurrence* occurrence);
  QmFeatureLinkedItem(const QmFeatureLinkedItem&) = default;
  ~QmFeatureLinkedItem() override;

  // A new item: the same entity and occurrence, flags copied.
  QmFeatureLinkedItem* Clone() const { return new QmFeatureLinkedItem(*this); }
  QmFeatureLinkedItem* Copy() const { return Clone(); }
  // A new item over a clone of a representation item, feature or markup
  // (no occurrence, flags 0); for any other entity a Clone.
  QmFeatureLinkedItem* DeepClone() const;

  // Sets 0x800 and ORs in each of the four control bits the word has
  // (never clearing one); whether any of them is in the word.
  bool SetControlFlags(uint32_t flags);
  // 0 and false until the control bits were set; otherwise the item's
  // control bits and whether any is on.
  bool GetControlFlags(uint32_t& flags) const;
  void AddReferencedEdge(uint32_t index);
  void AddReferencedFace(uint32_t index);
};

inline constexpr uint32_t kQmFeatureControlBits = 0xFu;
inline constexpr uint32_t kQmFeatureControlBitsSet = 0x800u;

// A new default item.
QM_KERNEL_API QmFeatureLinkedItem* NewFeatureLinkedItem();
// Null without entity; else an item for it whose control flags are set
// from the word (when given).
QM_KERNEL_API QmFeatureLinkedItem* NewFeatureLinkedItemWithFlags(QmPRCAllBase* entity, const uint32_t* flags,
                                                                  QmProductOccurrence* occurrence);
QM_KERNEL_API QmFeatureLinkedItem* NewFeatureLinkedItemForEntity(QmPRCAllBase* entity,
                                                                  QmProductOccurrence* occurrence);
// When the item's entity is a topology reference: its referenced kind
// becomes typeId and index joins its indices once (first-addition order).
QM_KERNEL_API void AddTopologyIndex(QmFeatureLinkedItem& item, uint32_t index, uint32_t typeId);
// The entities a feature-based entity may list and a feature may link:
// legacy solid and surface models, B-rep and poly B-rep models, points,
// curves, legacy surfaces, coordinate systems, geometric sets, sets,
// markups, features, drawing blocks.
QM_KERNEL_API bool IsLinkableEntity(const QmPRCAllBase* entity);
// The geometric entities of a reference geometry; solid is set for the
// solid and surface models and B-rep models, cleared for the others (and
// left alone without entity).
QM_KERNEL_API bool IsReferenceGeometryEntity(const QmPRCAllBase* entity, bool& solid);
