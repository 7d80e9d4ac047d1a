#pragma once
// QmFeatureReferenceGeometry: the geometry a feature refers to: the object
// itself (counted reference) beside the reference on the topology item it
// was found on. It answers GetType and IsKindOf for the object it holds
// (asserting when it holds none); its class name, depth and PRC type are
// those of a class without identity.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "representation/QmReferenceOnTopoItem.h"

class QM_KERNEL_API QmFeatureReferenceGeometry : public QmMemoryManageableObject {
  QM_IDENTITY_OF_HELD(m_pObject.Get())

 public:
  // No object, a default topology reference.
  QmFeatureReferenceGeometry() = default;
  QmFeatureReferenceGeometry(const QmFeatureReferenceGeometry&) = delete;
  QmFeatureReferenceGeometry& operator=(const QmFeatureReferenceGeometry&) = delete;
  // Destroys the topology reference, then releases the object.
  ~QmFeatureReferenceGeometry() override;

  // The indices of the topology reference (null when it has none).
  const QmTArray<uint32_t>* GetTopologyIndices(uint32_t& count) const;
  // A new reference geometry over a clone of the entity (a representation
  // item) with a default topology reference; the same entity otherwise.
  QmFeatureReferenceGeometry* DeepClone() const;

  QmCstPtr<QmgCountedObjectWithType> m_pObject;
  QmReferenceOnTopoItem m_oReference;
};

// A new reference geometry (count 0) for a geometric entity
// (IsReferenceGeometryEntity); null for none or another kind.
QM_KERNEL_API QmFeatureReferenceGeometry* NewReferenceGeometry(QmPRCAllBase* entity);
