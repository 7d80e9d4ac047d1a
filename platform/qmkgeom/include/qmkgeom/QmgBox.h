#pragma once
// Axis-aligned 3D box: minimum x, y, z then maximum x, y, z. The empty box
// is minimum (1, 0, 0), maximum (-1, 0, 0); a box is valid when its
// minimum is not above its maximum on any axis. Stream form: the format's
// BoundingBox, six Doubles (minimum then maximum).
#include <algorithm>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgVector3d.h"

class QMKGEOM_API QmgBox {
 public:
  QmgBox() = default;
  QmgBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ)
      : m_min(minX, minY, minZ), m_max(maxX, maxY, maxZ) {}
  QmgBox(const QmgBox&) = default;
  QmgBox& operator=(const QmgBox&) = default;
  ~QmgBox() = default;

  bool IsValid() const {
    return m_min.m_dX <= m_max.m_dX && m_min.m_dY <= m_max.m_dY && m_min.m_dZ <= m_max.m_dZ;
  }
  bool IsEmpty() const { return !IsValid(); }
  void SetEmpty() { *this = QmgBox(); }
  // Grows to hold the point (an empty box becomes the point). In line:
  // the boxes of meshes grow by every point and box of them.
  void Extend(const QmgVector3d& point) {
    if (!IsValid()) {
      m_min = m_max = point;
      return;
    }
    m_min = {std::min(m_min.m_dX, point.m_dX), std::min(m_min.m_dY, point.m_dY), std::min(m_min.m_dZ, point.m_dZ)};
    m_max = {std::max(m_max.m_dX, point.m_dX), std::max(m_max.m_dY, point.m_dY), std::max(m_max.m_dZ, point.m_dZ)};
  }
  // Grows to hold the other box (an empty one changes nothing).
  void Extend(const QmgBox& other) {
    if (!other.IsValid()) return;
    Extend(other.m_min);
    Extend(other.m_max);
  }
  // Whether the line through the point along the direction meets the box
  // (closed: a line grazing a face or an edge meets it). A zero direction
  // meets the box when the point lies in it; an empty box meets nothing.
  // IntersectsLine is the same test: a caller that wants a ray discards
  // the hits behind its origin itself.
  bool MeetsLine(const QmgVector3d& point, const QmgVector3d& direction) const;
  bool IntersectsLine(const QmgVector3d& point, const QmgVector3d& direction) const {
    return MeetsLine(point, direction);
  }
  bool operator==(const QmgBox& o) const { return m_min == o.m_min && m_max == o.m_max; }
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  QmgVector3d m_min{1.0, 0.0, 0.0};
  QmgVector3d m_max{-1.0, 0.0, 0.0};
};

using QmgBoundingBox = QmgBox;
