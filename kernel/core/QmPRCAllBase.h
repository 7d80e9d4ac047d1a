#pragma once
// QmPRCAllBase: the abstract base of everything that has a name,
// identifiers and attributes in the PRC sense. It adds no field and no
// identity; it opens the name, link, attribute and serialization slots that
// every entity keeps in this order after the identity slots.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmLinkedItem;
class QmArrayOfModellerAttributes;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCAllBase : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPRCAllBase)

 public:
  QmPRCAllBase() = default;
  QmPRCAllBase(const QmPRCAllBase&) = default;
  QmPRCAllBase& operator=(const QmPRCAllBase&) = default;
  // Leaves the linked items of all fathers and drops the father list.
  ~QmPRCAllBase() override;

  // The stored name (not a copy), or null.
  virtual const char16_t* GetName() const = 0;
  virtual void SetName(const QmString& name) = 0;
  virtual void SetNameW(const char16_t* name) = 0;
  // out first becomes the null text, then a copy of the name when there is
  // one; returns out.
  virtual QmString& GetNameString(QmString& out) const = 0;
  virtual bool HasName() const = 0;
  // The entity's linked items; the root has none (count 0, null).
  virtual QmLinkedItem** GetLinkedItems(uint32_t& count);
  // Removes the linked item at the index of GetLinkedItems, keeping the
  // order of the others: 0; all ones when the entity keeps no such item
  // (the root keeps none).
  virtual uint32_t RemoveLinkedItemAt(uint32_t index);
  // The entity's modeller-attribute array or null.
  virtual QmArrayOfModellerAttributes* GetAttributes() const;
  // The same answer, found by walking the additional-data array.
  virtual QmArrayOfModellerAttributes* FindAttributes() const;
  // PRC write of the entity: nothing at the root. Returns 0.
  virtual uint32_t SerializePRC(QmSerialization& writer);
  // PRC pre-pass.
  virtual uint32_t PrepareSerializationPRC(QmSerialization& writer);
  // PRC read of the attribute block.
  virtual uint32_t DeserializePRC(QmDeserialization& reader);
  // Native pre-pass: nothing at the root. Returns 0.
  virtual uint32_t PrepareSerialization(QmSerialization& writer);
};

// ---- father lists ------------------------------------------------------------
// The entity leaves the linked items of every father that points at it and
// drops its father list. Returns 0.
QM_KERNEL_API uint32_t RemoveCyclicReferenceFathers(QmPRCAllBase* entity);
// The same for a destructor: never throws; a null linked item of a father
// is skipped and traced.
QM_KERNEL_API void RemoveCyclicReferenceFathersOnDestruction(QmPRCAllBase* entity) noexcept;

// ---- predicates over any entity --------------------------------------------------
// True when the entity is of a kind that links and markups may reference.
QM_KERNEL_API bool IsReferencableEntity(const QmPRCAllBase* entity);
// The entity's GetAttributes is not null.
QM_KERNEL_API bool CallHasAttributes(const QmPRCAllBase* entity);
// The entity has a father list.
QM_KERNEL_API bool HasCyclicReferenceFathers(const QmPRCAllBase* entity);
// One of other's linked items targets the entity (false for a null other).
QM_KERNEL_API bool IsLinkedFrom(const QmPRCAllBase* entity, QmPRCAllBase* other);
