#pragma once
// QmSurfacePointTable: the surface points already evaluated at parameter
// pairs, kept by the pairs' exact values, so that a pass sampling many
// cells evaluates a corner or a side's middle shared by neighbouring cells,
// or by a cell and the parts it is split into, once. A pair is found only
// where both values are the same to the bit, so a point found is the one
// the surface gives there. Open addressing over a power-of-two table; no
// lookup allocates. At most a set number of points is kept (the table's
// memory bounded whatever the pass samples); past it points are evaluated
// and not kept.
#include <cstddef>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmParameterPairTable.h"

class QmgSurface;

class QM_KERNEL_API QmSurfacePointTable {
 public:
  explicit QmSurfacePointTable(size_t mostKept = size_t{1} << 16) : m_oPoints(mostKept) {}
  // The surface's point at (u, v): the one kept, else evaluated and kept.
  // false (nothing kept) when the evaluation fails.
  bool Evaluate(const QmgSurface& surface, double u, double v, QmgVector3d& point);
  // Keeps a point known at (u, v) (a grid's), unless one is kept there or
  // the table is full.
  void Keep(double u, double v, const QmgVector3d& point) { m_oPoints.Keep(u, v, point); }
  // The point kept at (u, v), or null.
  const QmgVector3d* Find(double u, double v) const { return m_oPoints.Find(u, v); }
  size_t GetCount() const { return m_oPoints.GetCount(); }
  // Room for more points without the table growing as they come.
  void Reserve(size_t more) { m_oPoints.Reserve(more); }

 private:
  QmParameterPairTable<QmgVector3d> m_oPoints;
};
