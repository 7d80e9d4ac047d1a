#pragma once
// QmSchemaInMemory: a PRC schema kept in memory, so that data written
// under it can be read back later (the out-of-core store keeps one per
// swapped topology context): the type codes and a copy of each one's
// description, in the same order, and the version their content needs.
// A later write that copies the swapped content declares them in its own
// schema.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"

class QM_KERNEL_API QmSchemaInMemory : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSchemaInMemory)

 public:
  QmSchemaInMemory() = default;
  QmSchemaInMemory(const QmSchemaInMemory&) = delete;
  QmSchemaInMemory& operator=(const QmSchemaInMemory&) = delete;
  ~QmSchemaInMemory() override;

  // Drops what is kept, then keeps a copy of every description of the
  // schema and its required version.
  void Capture(const QmgSchema& schema);
  // Adds a copy of every kept description under its type code and raises
  // the schema's required version to the kept one when that is higher. 0,
  // or -1 (nothing added) when the codes and descriptions do not pair up.
  int32_t RestoreInto(QmgSchema& schema) const;

  std::vector<uint32_t> m_aTypeCodes;
  std::vector<QmgSchemaDescription> m_aDescriptions;
  uint32_t m_uiRequiredVersion = 0;
};
