#pragma once
// Counted root with the identity slots. The virtual table opens with these
// operations in this order, which every derived class keeps: the deleting
// destructor, GetType, IsKindOf, GetClassName, GetKindOfDepth,
// SerializeSchema, GetPRCType. The root answers as an object without an
// identity: 0, false, "Unknown", 0xFFFFFFFF, (no schema), 0.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedObject.h"

class QmgSchema;

inline constexpr uint32_t kQmgNoKindDepth = 0xFFFFFFFFu;

class QMKGEOM_API QmgCountedObjectWithType : public QmgCountedObject {
 public:
  QmgCountedObjectWithType() = default;
  QmgCountedObjectWithType(const QmgCountedObjectWithType&) = default;
  QmgCountedObjectWithType& operator=(const QmgCountedObjectWithType&) = default;
  ~QmgCountedObjectWithType() override;

  virtual uint32_t GetType() const;
  virtual bool IsKindOf(uint32_t type) const;
  virtual const char* GetClassName() const;
  virtual uint32_t GetKindOfDepth(uint32_t type) const;
  // Adds this class's schema description to the table being built. The
  // root has no stored content beyond the format's own: nothing to add.
  virtual void SerializeSchema(QmgSchema* schema);
  virtual uint32_t GetPRCType() const;
};
