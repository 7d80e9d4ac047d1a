/*
 * Makes, copies and fills the items by which a feature points at another entity, and tells which
 * entities qualify. The entity and occurrence are stored as given, while the control flags live in
 * the inherited flag word, written by SetControlFlags and read back by GetControlFlags. The edge
 * and face adders both go through AddTopologyIndex, which writes into the referenced entity and
 * not into the item, so items that share the entity share the change.
 */
#include "feature/QmFeatureLinkedItem.h"

#include "feature/QmFeature.h"
#include "markup/QmMarkup.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmRepresentationItem.h"

QM_CHECK_IDENTITY(QmFeatureLinkedItem, QmStepExtendedEntityReference);

namespace ident = qm::ident;

QmFeatureLinkedItem::QmFeatureLinkedItem(QmPRCAllBase* entity, QmProductOccurrence* occurrence)
    : QmStepExtendedEntityReference(entity, occurrence) {}

QmFeatureLinkedItem::~QmFeatureLinkedItem() = default;

// An item without entity takes the Clone branch and so keeps its occurrence; an item whose entity
// is cloned here loses it.
QmFeatureLinkedItem* QmFeatureLinkedItem::DeepClone() const {
  QmPRCAllBase* entity = GetEntity();
  QmPRCAllBase* copy = nullptr;
  if (entity != nullptr && entity->IsKindOf(ident::TypeOf<ident::QmRepresentationItem>()))
    copy = CloneRepresentationItem(*static_cast<QmRepresentationItem*>(entity));
  else if (entity != nullptr && entity->IsKindOf(ident::TypeOf<ident::QmFeature>()))
    copy = static_cast<QmFeature*>(entity)->Clone();
  else if (entity != nullptr && entity->IsKindOf(ident::TypeOf<ident::QmMarkup>()))
    copy = static_cast<QmMarkup*>(entity)->Clone();
  else
    return Clone();
  return new QmFeatureLinkedItem(copy, nullptr);
}

// On an empty flag word, 0x15 gives 0x805 and true; a later 0x2 gives 0x807. The answer looks at
// the argument alone, so 0x10 sets just 0x800 and answers false.
bool QmFeatureLinkedItem::SetControlFlags(uint32_t flags) {
  SetFlags(GetFlags() | kQmFeatureControlBitsSet | (flags & kQmFeatureControlBits));
  return (flags & kQmFeatureControlBits) != 0;
}

bool QmFeatureLinkedItem::GetControlFlags(uint32_t& flags) const {
  flags = 0;
  // False has two causes: the bits were never set, or they were set with none on. GetFlags tells
  // them apart by 0x800.
  if ((GetFlags() & kQmFeatureControlBitsSet) == 0) return false;
  flags = GetFlags() & kQmFeatureControlBits;
  return flags != 0;
}

void QmFeatureLinkedItem::AddReferencedEdge(uint32_t index) { AddTopologyIndex(*this, index, 1000006); }
void QmFeatureLinkedItem::AddReferencedFace(uint32_t index) { AddTopologyIndex(*this, index, 1000009); }

QmFeatureLinkedItem* NewFeatureLinkedItem() { return new QmFeatureLinkedItem; }

QmFeatureLinkedItem* NewFeatureLinkedItemWithFlags(QmPRCAllBase* entity, const uint32_t* flags,
                                                   QmProductOccurrence* occurrence) {
  if (entity == nullptr) return nullptr;
  auto* item = new QmFeatureLinkedItem(entity, occurrence);
  // Without a flags pointer 0x800 stays off; a pointer to 0 turns it on.
  if (flags != nullptr) item->SetControlFlags(*flags);
  return item;
}

QmFeatureLinkedItem* NewFeatureLinkedItemForEntity(QmPRCAllBase* entity, QmProductOccurrence* occurrence) {
  return new QmFeatureLinkedItem(entity, occurrence);
}

void AddTopologyIndex(QmFeatureLinkedItem& item, uint32_t index, uint32_t typeId) {
  QmPRCAllBase* entity = item.GetEntity();
  if (entity == nullptr || !entity->IsKindOf(ident::TypeOf<ident::QmReferenceOnTopoItem>())) return;
  auto& reference = static_cast<QmReferenceOnTopoItem&>(*entity);
  // The kind is one value for the whole reference and is replaced even when the index is already
  // listed: edge 4 followed by face 4 leaves the single index 4 with the face kind.
  reference.m_uiKind = typeId;
  for (uint32_t i = 0; i < reference.m_aIndexes.GetCount(); ++i)
    if (reference.m_aIndexes[i] == index) return;
  reference.m_aIndexes.Append(index);
}

bool IsLinkableEntity(const QmPRCAllBase* entity) {
  if (entity == nullptr) return false;
  // Holds the nine ids of IsReferenceGeometryEntity and four more, so whatever that function
  // accepts is accepted here too.
  for (uint32_t id : {1000025u, 1000027u, 1000065u, 1000051u, 1000052u, 1000053u, 1000062u, 1000054u, 1000067u,
                      1000601u, 1000251u, 1000066u, 1000163u})
    if (entity->IsKindOf(id)) return true;
  return false;
}

bool IsReferenceGeometryEntity(const QmPRCAllBase* entity, bool& solid) {
  if (entity == nullptr) return false;
  solid = false;
  for (uint32_t id : {1000025u, 1000027u, 1000065u})
    if (entity->IsKindOf(id)) {
      solid = true;
      return true;
    }
  for (uint32_t id : {1000051u, 1000052u, 1000053u, 1000062u, 1000054u, 1000067u})
    if (entity->IsKindOf(id)) return true;
  return false;
}
