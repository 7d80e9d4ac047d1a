/*
 * Ties a reference count to the attribute's pointer: construction, copying and destruction all go
 * through SetPointer, which takes the new reference and releases the old.
 */
#include "zrlibwrapper/QmGxPointerAttribute.h"

#include "qmkgeom/QmgCountedObject.h"

QmGxPointerAttribute::QmGxPointerAttribute(uint32_t identifier, QmgCountedObject* object, uint32_t behaviour,
                                           uint32_t flags)
    : GxPointerAttribute(identifier, nullptr, behaviour, flags) {
  // The base starts with null, so SetPointer finds nothing held and takes the first reference.
  QmGxPointerAttribute::SetPointer(object);
}

QmGxPointerAttribute::QmGxPointerAttribute(const QmGxPointerAttribute& source)
    : QmGxPointerAttribute(source.GetIdentifier(), source.GetObject(), source.GetBehaviour(), source.GetFlags()) {}

QmGxPointerAttribute::~QmGxPointerAttribute() { QmGxPointerAttribute::SetPointer(nullptr); }

GxAttribute* QmGxPointerAttribute::Clone(GxContext* context) const { return new (context) QmGxPointerAttribute(*this); }

void QmGxPointerAttribute::SetPointer(void* pointer) {
  QmgCountedObject* held = GetObject();
  auto* object = static_cast<QmgCountedObject*>(pointer);
  if (object == held) return;
  // Taken before the held object is released, so an object kept alive only by the held one
  // survives the swap.
  if (object != nullptr) object->AddReference();
  GxPointerAttribute::SetPointer(object);
  QmgCountedObject::Release(held);
}
