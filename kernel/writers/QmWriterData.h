#pragma once
// QmWriterData: what a writer is given: the entity to write (counted) and
// two values of the write.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedObject.h"

class QM_KERNEL_API QmWriterData {
 public:
  QmWriterData() = default;
  // Copies share the entity (its count raised).
  QmWriterData(const QmWriterData&) = default;
  QmWriterData& operator=(const QmWriterData&) = default;
  // Releases the entity.
  virtual ~QmWriterData();

  // The modeller type code (EModellerType) of the format written; 0 here.
  virtual int32_t GetFormatIndex() const { return 0; }

  QmCstPtr<QmgCountedObject> m_pEntity;
  uint32_t m_uiFormat = 0;
  uint32_t m_uiFlags = 0;
  uint64_t m_ullValue = 0;
};
