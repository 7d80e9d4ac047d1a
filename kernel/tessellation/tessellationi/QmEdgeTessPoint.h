#pragma once
// QmEdgeTessPoint: one point of a tessellated curve, edge or parameter line:
// its curve parameter, its 3D point, its index in a point pool (the index of
// its first coordinate, -1 while it is in none) and its UV point (12345,
// 12345 when it has none). QmEdgeTessPointArray: a plain growable array of
// them (storage from the sibling library's allocator), moved as bytes.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

inline constexpr double kQmNoUV = 12345.0;
inline constexpr uint32_t kQmNoPoolIndex = 0xFFFFFFFFu;

struct QmEdgeTessPoint {
  double m_dParameter = 0.0;
  QmgVector3d m_oPoint;
  uint32_t m_uiPoolIndex = kQmNoPoolIndex;
  QmgVector2d m_oUV{kQmNoUV, kQmNoUV};
};

struct QM_KERNEL_API QmEdgeTessPointArray {
  QmEdgeTessPoint* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;

  // Inline: the curve refinement reads records in its innermost loops.
  QmEdgeTessPoint& operator[](uint32_t index) {
    if (index >= m_uiCount) ThrowStrongAssertFailed();
    return m_pData[index];
  }
  const QmEdgeTessPoint& operator[](uint32_t index) const {
    if (index >= m_uiCount) ThrowStrongAssertFailed();
    return m_pData[index];
  }
};

// Puts the record at the position: inside the array the later records move
// up by one (a full array grows to 5, by 5 below 50 records, then by a
// tenth); at or beyond the end the array grows to exactly position + 1 and
// the count becomes position + 1 (records skipped over are zero-filled).
// A block size that does not fit in 32 bits is a fatal stop.
QM_KERNEL_API void InsertEdgeTessPoint(QmEdgeTessPointArray& array, uint32_t position, const QmEdgeTessPoint& point);
// Appends with the growth rule of the kernel's arrays (5, +5 below 50, +10 %).
QM_KERNEL_API void AppendEdgeTessPoint(QmEdgeTessPointArray& array, const QmEdgeTessPoint& point);
// Raises the capacity to at least n (contents kept).
QM_KERNEL_API void ReserveEdgeTessPoints(QmEdgeTessPointArray& array, uint32_t n);
// Frees the block and leaves the array empty.
QM_KERNEL_API void FreeEdgeTessPoints(QmEdgeTessPointArray& array);
