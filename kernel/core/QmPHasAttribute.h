#pragma once
// QmPHasAttribute: an additional-data entry that owns a private object
// (construction links, for example). While held, the object's reference
// count is 0xFFFFFFFF so that no counted reference can delete it; the
// attribute deletes it. Type id 1001003.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAdditionalData.h"

class QmgCountedObjectWithType;

class QM_KERNEL_API QmPHasAttribute : public QmgAdditionalData {
  QM_IDENTITY(QmPHasAttribute)

 public:
  // Kind 0, flags 1 and 0, no object.
  QmPHasAttribute() : QmgAdditionalData(0, 1, 0) {}
  // An unshared object (count 0) is adopted; a shared one is replaced by a
  // copy (TakeOwnedCopy; none when it cannot be copied). Null: none.
  QmPHasAttribute(uint32_t kind, QmgCountedObjectWithType* object, uint8_t firstFlag, uint8_t secondFlag);
  // Kind and flags copied; the object copied with TakeOwnedCopy (none when
  // its class cannot be copied).
  QmPHasAttribute(const QmPHasAttribute& other);
  QmPHasAttribute& operator=(const QmPHasAttribute&) = delete;
  // Deletes the held object.
  ~QmPHasAttribute() override;

  // A new attribute (count 0) owning a copy of the object.
  QmgAdditionalData* Clone() const override;
  // Native stream form; the body belongs to the serialization code (22
  // and a refused read until it registers).
  virtual uint32_t Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader) override;
  // Nothing for the object already held; otherwise the new one is kept
  // with the constructor's rule (taken or copied first, so an object that
  // only the old one holds survives), then the old one is deleted.
  virtual void SetObject(QmgCountedObjectWithType* object);

  QmgCountedObjectWithType* GetObject() const { return m_pObject; }

  QmgCountedObjectWithType* m_pObject = nullptr;

 private:
  void Adopt(QmgCountedObjectWithType* object);
  // The object to keep for the given one (itself or a copy), marked owned.
  static QmgCountedObjectWithType* KeptFor(QmgCountedObjectWithType* object);
  void DeleteHeld();
};

// A new copy (count 0) of an object a QmPHasAttribute can own: a
// representation item (kind 1000050) through its clone, an animation
// library (kind 1001801) through its copy; null for any other class, a
// null object, or a class whose copy is not registered.
QM_KERNEL_API QmgCountedObjectWithType* TakeOwnedCopy(const QmgCountedObjectWithType* object);

// The copy operations of the owning subsystems (the representation items'
// Clone, the animation library's copy) register here for TakeOwnedCopy.
using QmOwnedCopyFunction = QmgCountedObjectWithType* (*)(const QmgCountedObjectWithType& object);
struct QmOwnedCopyServices {
  QmOwnedCopyFunction representationItemClone = nullptr;
  QmOwnedCopyFunction animationLibraryCopy = nullptr;
};
QM_KERNEL_API QmOwnedCopyServices& OwnedCopyServices();
