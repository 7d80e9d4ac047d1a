/*
 * Wraps an entity for a feature by counted reference and copies such wrappers, cloning the entity
 * only when it is a representation item.
 */
#include "feature/QmFeatureReferenceGeometry.h"

#include "feature/QmFeatureLinkedItem.h"
#include "representation/QmCsgPrimitive.h"
#include "representation/QmRepresentationItem.h"

QmFeatureReferenceGeometry::~QmFeatureReferenceGeometry() = default;

// count is written even when null is returned; the pointer leads into this object.
const QmTArray<uint32_t>* QmFeatureReferenceGeometry::GetTopologyIndices(uint32_t& count) const {
  count = m_oReference.m_aIndexes.GetCount();
  return count != 0 ? &m_oReference.m_aIndexes : nullptr;
}

// m_oReference is not carried over, so the copy has no topology indices.
QmFeatureReferenceGeometry* QmFeatureReferenceGeometry::DeepClone() const {
  auto* copy = new QmFeatureReferenceGeometry;
  QmgCountedObjectWithType* object = m_pObject.Get();
  if (object != nullptr && object->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>()))
    copy->m_pObject = CloneRepresentationItem(*static_cast<QmRepresentationItem*>(object));
  else
    copy->m_pObject = object;
  return copy;
}

QmFeatureReferenceGeometry* NewReferenceGeometry(QmPRCAllBase* entity) {
  // Filled by the check, but both outcomes are wrapped alike.
  bool solid = false;
  if (!IsReferenceGeometryEntity(entity, solid)) return nullptr;
  auto* geometry = new QmFeatureReferenceGeometry;
  geometry->m_pObject = entity;
  return geometry;
}
