/*
 * Implements the link between a constraint and one entity seen in an occurrence, with a few flags
 * packed into the inherited m_uiValue word. The factory functions all end in the constructor that
 * takes over a counted entity pointer. Clone and Duplicate make items that share the entity, while
 * CloneForCopy gives the new item an entity of its own where it can.
 */
#include "product/QmConstraintLinkedItem.h"

#include <utility>

#include "product/QmMechanismStreamServices.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"

namespace zrvq::mechanism {

QM_CHECK_IDENTITY(QmConstraintLinkedItem, QmStepExtendedEntityReference);

namespace {
constexpr uint32_t kFlagsMarker = kQmReferenceConstraintFlagsSet;  // bit 12
constexpr uint32_t kFlagBits = 0x1Fu;                               // bits 0-4
}  // namespace

// The base receives a null entity and the caller's pointer is then moved into m_pTarget, so the
// caller's reference changes hands instead of a second one being taken.
QmConstraintLinkedItem::QmConstraintLinkedItem(QmCstPtr<QmPRCAllBase>&& entity, QmProductOccurrence* occurrence)
    : QmStepExtendedEntityReference(nullptr, occurrence) {
  m_pTarget = std::move(entity);
}

QmConstraintLinkedItem::~QmConstraintLinkedItem() = default;

QmConstraintLinkedItem* QmConstraintLinkedItem::Clone() const { return new QmConstraintLinkedItem(*this); }

QmConstraintLinkedItem* QmConstraintLinkedItem::Duplicate() const { return new QmConstraintLinkedItem(*this); }

QmConstraintLinkedItem* QmConstraintLinkedItem::CloneForCopy() const {
  QmPRCAllBase* entity = GetEntity();
  if (entity != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) {
    // The kind check above is what permits this static_cast. A null clone falls through to Clone,
    // which shares the entity and keeps occurrence and flags.
    QmCstPtr<QmPRCAllBase> clone(static_cast<QmRepresentationItem*>(entity)->Clone());
    if (clone) return new QmConstraintLinkedItem(std::move(clone), nullptr);
  }
  return Clone();
}

bool QmConstraintLinkedItem::SetFlags(uint32_t flags) {
  // Starting from word 0, flags 0x25 are masked to 0x05 and the word becomes 0x1005. Flags 0 still
  // set the marker, giving 0x1000 and the answer false.
  m_uiValue |= kFlagsMarker | (flags & kFlagBits);
  return (flags & kFlagBits) != 0;
}

bool QmConstraintLinkedItem::GetFlags(uint32_t& flags) const {
  // The low bits are shared with other flag groups, so without the marker they may not be read as
  // constraint flags. False alone does not tell an unset word from one set with no flags.
  if ((m_uiValue & kFlagsMarker) == 0) {
    flags = 0;
    return false;
  }
  flags = m_uiValue & kFlagBits;
  return flags != 0;
}

uint32_t QmConstraintLinkedItem::SerializePRC(QmSerialization& writer) { return MechanismSerializePRC(*this, writer); }
uint32_t QmConstraintLinkedItem::DeserializePRC(QmDeserialization& reader) {
  return MechanismDeserializePRC(*this, reader);
}

QmConstraintLinkedItem* CreateConstraintLinkedItem(QmPRCAllBase* entity, uint32_t flags,
                                                   QmProductOccurrence* occurrence) {
  QmConstraintLinkedItem* item = CreateConstraintLinkedItem(entity, occurrence);
  // Even with flags 0 this sets the marker, so the word differs from that of an item made by the
  // overload without flags.
  item->SetFlags(flags);
  return item;
}

QmConstraintLinkedItem* CreateConstraintLinkedItem(QmPRCAllBase* entity, QmProductOccurrence* occurrence) {
  return new QmConstraintLinkedItem(QmCstPtr<QmPRCAllBase>(entity), occurrence);
}

QmConstraintLinkedItem* CreateConstraintLinkedItem(QmCstPtr<QmPRCAllBase> entity) {
  return new QmConstraintLinkedItem(std::move(entity), nullptr);
}

bool IsConstraintGeometry(const QmPRCAllBase* entity) {
  if (entity == nullptr) return false;
  namespace id = qm::ident;
  // In this order; the first match answers.
  static constexpr uint32_t kKinds[] = {
      id::TypeOf<id::QmOldSolidModel>(),    id::TypeOf<id::QmOldSurfaceModel>(), id::TypeOf<id::QmBrepModel>(),
      id::TypeOf<id::QmPoint>(),            id::TypeOf<id::QmCurve>(),           id::TypeOf<id::QmOldSurface>(),
      id::TypeOf<id::QmCoordinateSystem>(), id::TypeOf<id::QmGeometricSet>(),    id::TypeOf<id::QmSet>(),
  };
  // Every match gives the same answer, so the order affects only how many checks are made.
  for (uint32_t kind : kKinds)
    if (entity->IsKindOf(kind)) return true;
  return false;
}

}  // namespace zrvq::mechanism
