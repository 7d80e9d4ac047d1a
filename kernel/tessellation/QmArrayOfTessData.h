#pragma once
// QmArrayOfTessData: the tessellations of the faces of one body (counted
// references), the point pool they share and their bounding sphere.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"

class QmTessData;
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmArrayOfTessData : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmArrayOfTessData)

 public:
  // Empty, no point pool, an empty sphere.
  QmArrayOfTessData() = default;
  QmArrayOfTessData(const QmArrayOfTessData&) = delete;
  QmArrayOfTessData& operator=(const QmArrayOfTessData&) = delete;
  // Releases the point pool, then every tessellation.
  ~QmArrayOfTessData() override;

  uint32_t GetCount() const { return m_aTessData.m_uiCount; }
  QmTessData* GetAt(uint32_t index) const;
  // Appends a tessellation (one more reference); returns its index.
  uint32_t Add(QmTessData* tessData);
  QmPoolOfPoints* GetPoolOfPoints() const { return m_pPoolOfPoints.Get(); }
  void SetPoolOfPoints(QmPoolOfPoints* pool);

  QmArrayBase<QmCstPtr<QmTessData>> m_aTessData;
  QmCstPtr<QmPoolOfPoints> m_pPoolOfPoints;
  QmBoundingSphere m_oBoundingSphere;
};
