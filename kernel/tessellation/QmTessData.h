#pragma once
// QmTessData: the root of the computed tessellation of one face or one
// poly B-rep (type id 1000081). It holds the point pool its indexes refer
// to by a counted reference; copies share the pool.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmTessData : public QmMemoryManageableObject {
  QM_IDENTITY(QmTessData)

 public:
  // No point pool.
  QmTessData();
  // Shares the source's point pool.
  QmTessData(const QmTessData& other);
  QmTessData& operator=(const QmTessData&) = delete;
  ~QmTessData() override;

  // A new object of this class (count 0) built by the copy constructor of
  // the nearest class that has a copy of its own, sharing the point pool;
  // null when the pool has no memory.
  virtual QmTessData* Clone() const;

  QmPoolOfPoints* GetPoolOfPoints() const { return m_pPoolOfPoints.Get(); }
  // The point accessors below read the point pool; without one they end
  // in ThrowStrongAssertFailed.
  // The pool's number of points.
  uint32_t GetNumberOfPoints() const;
  // false, the outputs unchanged, for an index at or past the number of
  // points; otherwise the point's three coordinates and true.
  bool GetPoint(uint32_t index, float& x, float& y, float& z) const;
  // The pool's coordinates (x, y, z per point); null when it has none.
  float* GetPoints() const;
  void SetPoolOfPoints(QmPoolOfPoints* pool);
  // The box of the pool's points (each mapped by the matrix when one is
  // given) and the pool's result; -1, the box untouched, without a pool.
  virtual uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix);

  QmCstPtr<QmPoolOfPoints> m_pPoolOfPoints;
};
