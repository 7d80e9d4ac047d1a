#pragma once
// QmWireframeTessData: the polylines of a wireframe tessellation as index
// lists into the point pool (type id 1000088).
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmTessData.h"

class QM_KERNEL_API QmWireframeTessData : public QmTessData {
  QM_IDENTITY(QmWireframeTessData)

 public:
  QmWireframeTessData() = default;
  // Shares the point pool; the wire indexes copied.
  QmWireframeTessData(const QmWireframeTessData& other);
  QmWireframeTessData& operator=(const QmWireframeTessData&) = delete;
  ~QmWireframeTessData() override;

  // A copy made by the copy constructor above (count 0); null when the
  // pool has no memory.
  QmTessData* Clone() const override;

  QmTArray<unsigned int> m_aWireIndexes;
};
