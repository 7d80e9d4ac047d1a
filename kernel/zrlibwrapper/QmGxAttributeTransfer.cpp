/*
 * Carries graphics, modeller attributes and typed records between kernel entities and library
 * entities, as library attributes found by their identifier. Counted kernel objects travel inside
 * a pointer attribute, while typed records are unpacked into the arrays of a generic attribute and
 * packed again on the way back. The lookups test the class of what they find before casting, since
 * an identifier alone does not prove the type. The return values are fixed numbers and do not tell
 * whether anything was transferred.
 */
#include "zrlibwrapper/QmGxAttributeTransfer.h"

#include "core/QmArrayOfModellerAttributes.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxAObject.h"
#include "geomlib/base/GxAttribute.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgTypeIds.h"
#include "zrlibwrapper/QmGxPointerAttribute.h"
#include "zrlibwrapper/QmGxSourceForGx.h"

namespace {

// Null for no object, for one that is not additional data and for data of another type; the type
// test is what makes the static cast valid.
const QmArrayOfModellerAttributes* stModellerAttributes(const QmgCountedObject* object) {
  const auto* data = dynamic_cast<const QmgAdditionalData*>(object);
  if (data == nullptr || !data->IsKindOf(::qm::ident::TypeOf<QmArrayOfModellerAttributes::QmIdentityTag>()))
    return nullptr;
  return static_cast<const QmArrayOfModellerAttributes*>(data);
}

// The entity's attribute under the identifier when it is a pointer
// attribute holding a counted kernel object.
const QmGxPointerAttribute* stPointerAttribute(const GxAObject* entity, uint32_t identifier) {
  if (entity == nullptr) return nullptr;
  const GxAttribute* attribute = entity->FindAttribute(identifier);
  if (attribute == nullptr || !attribute->IsKindOf(kGxClassPointerAttribute)) return nullptr;
  // The library's class number covers pointer attributes in general, so the dynamic cast still has
  // to single out the kernel's own class.
  return dynamic_cast<const QmGxPointerAttribute*>(attribute);
}

}  // namespace

uint32_t AttachGraphicsSource(GxAObject* entity, const QmGraphics& graphics) {
  auto* source = new QmGxSourceForGx(graphics);
  if (source == nullptr) return 0;
  source->AddReference();  // held for the call
  SetSourceAttribute(entity, source);
  // Gives back only the reference taken above; an attribute made in between keeps the source alive
  // by its own.
  QmgCountedObject::Release(source);
  return 0;
}

uint32_t SetSourceAttribute(GxAObject* entity, QmgCountedObject* object) {
  if (entity == nullptr) return 1000;
  // The old link comes off before the new one is added, so that a later lookup by identifier
  // cannot meet the replaced object. The entity's list is left first and the ownership given up
  // second, because the attribute may go with its last owner and must not be touched afterwards.
  if (GxAttribute* previous = entity->FindAttribute(kQmGxSourceAttribute); previous != nullptr) {
    entity->RemoveAttribute(previous);
    // Other carriers may share it: it goes with its last owner.
    previous->RemoveOwner(entity);
  }
  auto* attribute = new (GxBridgeContext()) QmGxPointerAttribute(kQmGxSourceAttribute, object, kGxAttributeClone, 0);
  if (attribute != nullptr) entity->AddAttribute(attribute);
  return 1000;
}

QmgCountedObject* GetGraphicsSource(const GxAObject* entity) {
  const QmGxPointerAttribute* attribute = stPointerAttribute(entity, kQmGxSourceAttribute);
  return attribute != nullptr ? attribute->GetObject() : nullptr;
}

uint32_t CopyModellerAttributesToGx(const QmgObjectWithAdditionalData* kernel, GxAObject* entity) {
  if (kernel == nullptr || entity == nullptr) return 0;
  // The counted pointer keeps the data alive until the copy below is made.
  const QmgCountedPtr<QmgAdditionalData> data = kernel->FindAdditionalData(kQmKindModellerAttributes);
  const QmArrayOfModellerAttributes* attributes = stModellerAttributes(data.Get());
  if (attributes == nullptr) return 0;
  // The library entity gets an array object of its own, not a share in the kernel entity's.
  auto* copy = new QmArrayOfModellerAttributes(*attributes);
  if (copy == nullptr) return 0;
  copy->AddReference();  // held for the call
  auto* attribute = new (GxBridgeContext()) QmGxPointerAttribute(kQmGxModellerAttributes, copy, kGxAttributeClone, 0);
  if (attribute != nullptr) entity->AddAttribute(attribute);
  QmgCountedObject::Release(copy);
  return 0;
}

uint32_t CopyModellerAttributesToKernel(const GxAObject* entity, QmgObjectWithAdditionalData* kernel) {
  if (kernel == nullptr) return 0;
  const QmGxPointerAttribute* attribute = stPointerAttribute(entity, kQmGxModellerAttributes);
  const QmArrayOfModellerAttributes* attributes =
      attribute != nullptr ? stModellerAttributes(attribute->GetObject()) : nullptr;
  if (attributes == nullptr) return 0;
  // The counted pointer holds the new copy across the call, so it is released here if the kernel
  // entity does not keep it.
  const QmgCountedPtr<QmgAdditionalData> copy(new QmArrayOfModellerAttributes(*attributes));
  if (copy) kernel->AddAdditionalData(copy.Get());
  return 0;
}

uint32_t CopyGenericAttributeToGx(const QmgObjectWithAdditionalData* kernel, GxAObject* entity, uint32_t kind) {
  if (kernel == nullptr || entity == nullptr) return 0;
  const QmgCountedPtr<QmgAdditionalData> data = kernel->FindAdditionalData(kind);
  // Data stored under the kind may be of another class; only a full record has the three arrays
  // read below.
  if (!data || !data->IsKindOf(kQmgTypeAdditionalDataRecordFull)) return 0;
  const auto* record = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data.Get());
  if (record == nullptr) return 0;
  GxTA<int32_t> ints;
  GxTA<double> doubles;
  GxTA<char> chars;
  // The two sides use different array classes, so values go over one by one in their order; an
  // empty array simply stays empty.
  for (uint32_t i = 0; i < record->m_aiIntegers.Count(); ++i) ints.Add(record->m_aiIntegers[i]);
  for (uint32_t i = 0; i < record->m_adDoubles.Count(); ++i) doubles.Add(record->m_adDoubles[i]);
  for (uint32_t i = 0; i < record->m_acCharacters.Count(); ++i) chars.Add(record->m_acCharacters[i]);
  // Only a clone flag of exactly 1 gives a cloned attribute: 0 or 2 both give one that stays
  // behind.
  const uint32_t behaviour = record->m_ucCloneFlag == 1 ? kGxAttributeClone : kGxAttributeStay;
  auto* attribute =
      new (GxBridgeContext()) GxGenericAttribute(kind, behaviour, record->m_ucWrittenFlag, &ints, &doubles, &chars);
  if (attribute != nullptr) entity->AddAttribute(attribute);
  return 0;
}

// Reverse of CopyGenericAttributeToGx, with the identifier serving as the record's kind. A missing
// attribute or one of another class leaves the kernel entity untouched.
uint32_t CopyGenericAttributeToKernel(const GxAObject* entity, QmgObjectWithAdditionalData* kernel,
                                      uint32_t identifier) {
  if (entity == nullptr || kernel == nullptr) return 0;
  const GxAttribute* found = entity->FindAttribute(identifier);
  if (found == nullptr || !found->IsKindOf(kGxClassGenericAttribute)) return 0;
  const auto& attribute = static_cast<const GxGenericAttribute&>(*found);
  // Both flags are reduced to 0 or 1, so the round trip is not exact for other values: a flag word
  // of 3 comes back as 0.
  const QmgCountedPtr<QmgAdditionalDataBaseTypes> record = new QmgAdditionalDataBaseTypes(identifier, attribute.GetBehaviour() == kGxAttributeClone ? 1 : 0,
                                                attribute.GetFlags() == 1 ? 1 : 0);
  if (!record) return 0;
  const GxTA<int32_t>& ints = attribute.GetIntArray();
  const GxTA<double>& doubles = attribute.GetDoubleArray();
  const GxTA<char>& chars = attribute.GetCharArray();
  for (uint32_t i = 0; i < ints.GetCount(); ++i) record->m_aiIntegers.Append(ints[i]);
  for (uint32_t i = 0; i < doubles.GetCount(); ++i) record->m_adDoubles.Append(doubles[i]);
  for (uint32_t i = 0; i < chars.GetCount(); ++i) record->m_acCharacters.Append(chars[i]);
  // Added once the arrays are full, so the kernel entity is never given a half-filled record.
  kernel->AddAdditionalData(record.Get());
  return 0;
}
