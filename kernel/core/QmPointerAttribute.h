#pragma once
// QmPointerAttribute: an additional-data entry that shares a counted object
// (links, parsed data, the father list). Type id 1000042.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAdditionalData.h"

class QmgCountedObject;

// Additional-data kinds held by pointer attributes.
inline constexpr uint32_t kQmKindParsedData = 2013;
inline constexpr uint32_t kQmKindLink = 10000;
inline constexpr uint32_t kQmKindSecondLink = 10001;
inline constexpr uint32_t kQmKindFatherList = 10200;

class QM_KERNEL_API QmPointerAttribute : public QmgAdditionalData {
  QM_IDENTITY(QmPointerAttribute)

 public:
  // Kind 0, flags 1 and 0, no object.
  QmPointerAttribute() : QmgAdditionalData(0, 1, 0) {}
  // Keeps the object with one more reference.
  QmPointerAttribute(uint32_t kind, QmgCountedObject* object, uint8_t firstFlag, uint8_t secondFlag);
  // Same kind, flags and object (one more reference).
  QmPointerAttribute(const QmPointerAttribute& other);
  QmPointerAttribute& operator=(const QmPointerAttribute&) = delete;
  // Releases the object.
  ~QmPointerAttribute() override;

  // A new attribute (count 0) of the same kind and flags sharing the object.
  QmgAdditionalData* Clone() const override;
  // Native stream form; the body belongs to the serialization code (22
  // and a refused read until it registers).
  virtual uint32_t Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader) override;

  QmgCountedObject* GetObject() const { return m_pObject; }
  // Takes a reference to the new object, then releases the old one.
  void SetObject(QmgCountedObject* object);

  QmgCountedObject* m_pObject = nullptr;
};
