#pragma once
// Small edits of stripes and edge point arrays shared by the loop code of
// closed surfaces: a stripe entry is a pool index with its UV point.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/QmStripe.h"

class QmPoolOfPoints;

QM_KERNEL_API uint32_t StripeEntryCount(const QmStripe& stripe);
QM_KERNEL_API uint32_t StripeIndexAt(const QmStripe& stripe, uint32_t position);
QM_KERNEL_API QmgVector2d StripeUVAt(const QmStripe& stripe, uint32_t position);
QM_KERNEL_API void SetStripeUVAt(QmStripe& stripe, uint32_t position, const QmgVector2d& uv);
QM_KERNEL_API void SetStripeIndexAt(QmStripe& stripe, uint32_t position, uint32_t index);
QM_KERNEL_API void AppendStripeEntry(QmStripe& stripe, uint32_t index, const QmgVector2d& uv);
// Inserts before the position (the count appends).
QM_KERNEL_API void InsertStripeEntry(QmStripe& stripe, uint32_t position, uint32_t index, const QmgVector2d& uv);
// Room for at least the count of entries, keeping the present ones.
QM_KERNEL_API void ReserveStripeEntries(QmStripe& stripe, uint32_t count);
// A UV-only point of a boundary array.
QM_KERNEL_API void AppendBoundaryUV(QmTArray<double>& boundary, const QmgVector2d& uv);
QM_KERNEL_API uint32_t BoundaryCount(const QmTArray<double>& boundary);
QM_KERNEL_API QmgVector2d BoundaryUVAt(const QmTArray<double>& boundary, uint32_t position);

// Removes the point / reverses the order of the points.
QM_KERNEL_API void RemoveEdgePoint(QmEdgeTessPointArray& points, uint32_t position);
QM_KERNEL_API void ReverseEdgePoints(QmEdgeTessPointArray& points);

// The pool point of a float index, widened to doubles. False when the
// index does not hold a whole point of the pool.
QM_KERNEL_API bool ReadPoolPoint(QmPoolOfPoints& pool, uint32_t floatIndex, QmgVector3d& out);
// Adds the point to the pool (and to the current face box), returns its
// float index.
QM_KERNEL_API uint32_t AddPointToPool(QmPoolOfPoints& pool, const QmgVector3d& point);
