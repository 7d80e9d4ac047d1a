#pragma once
// QmMemoryManageableObject: the base of every kernel object that is not an
// entity (attribute entries, tables, parsed data). It adds no field and no
// slot, and answers the identity questions as the unnamed root (id 0, no
// kinds, "Unknown", depth 0xFFFFFFFF, PRC type 0).
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

class QM_KERNEL_API QmMemoryManageableObject : public QmgObjectWithAdditionalData {
  QM_WITHOUT_IDENTITY(QmMemoryManageableObject)

 public:
  QmMemoryManageableObject() = default;
  QmMemoryManageableObject(const QmMemoryManageableObject&) = default;
  QmMemoryManageableObject& operator=(const QmMemoryManageableObject&) = default;
  ~QmMemoryManageableObject() override;
};
