#pragma once
// QmGxPointerAttribute: a pointer attribute of the NURBS library whose
// pointer is a counted kernel object, held by one reference. Its clones
// share the object (never copy it); the object goes with the last
// attribute that holds it. It answers the type tests as GxPointerAttribute.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "geomlib/base/GxAttribute.h"

class QmgCountedObject;

class QM_KERNEL_API QmGxPointerAttribute : public GxPointerAttribute {
 public:
  QmGxPointerAttribute(uint32_t identifier, QmgCountedObject* object, uint32_t behaviour, uint32_t flags);
  // Identifier, behaviour, flags and object (one more reference); no owner.
  QmGxPointerAttribute(const QmGxPointerAttribute& source);
  QmGxPointerAttribute& operator=(const QmGxPointerAttribute&) = delete;
  ~QmGxPointerAttribute() override;

  // A new attribute in the context sharing the object; null when it
  // cannot be made.
  GxAttribute* Clone(GxContext* context) const override;
  // Releases the object held (deleted when that was its last reference)
  // and takes a reference on the new one (null allowed); the same object
  // again changes nothing. The pointer must be a QmgCountedObject.
  void SetPointer(void* pointer) override;
  QmgCountedObject* GetObject() const { return static_cast<QmgCountedObject*>(GetPointer()); }
};
