#pragma once
// An axis-aligned 2D box: minimum (x, y) and maximum (x, y). The empty box
// has its minimum x above its maximum x: (1, 0) and (-1, 0).
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"

struct QM_KERNEL_API QmBox2d {
  QmBox2d() = default;
  QmBox2d(double minX, double minY, double maxX, double maxY) : m_min(minX, minY), m_max(maxX, maxY) {}

  bool IsEmpty() const { return m_min.m_dX > m_max.m_dX; }
  // Grows to hold the point; an empty box becomes the point.
  void Extend(const QmgVector2d& point) {
    if (IsEmpty()) {
      m_min = point;
      m_max = point;
      return;
    }
    if (point.m_dX < m_min.m_dX) m_min.m_dX = point.m_dX;
    if (point.m_dY < m_min.m_dY) m_min.m_dY = point.m_dY;
    if (point.m_dX > m_max.m_dX) m_max.m_dX = point.m_dX;
    if (point.m_dY > m_max.m_dY) m_max.m_dY = point.m_dY;
  }
  bool operator==(const QmBox2d& o) const { return m_min == o.m_min && m_max == o.m_max; }

  QmgVector2d m_min{1.0, 0.0};
  QmgVector2d m_max{-1.0, 0.0};
};
