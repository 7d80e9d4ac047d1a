#pragma once
// A placement with its derived data: the frame and whether it is the
// identity. Stream form: that of its placement.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgAxis2Placement.h"

class QMKGEOM_API QmgTransformation {
 public:
  QmgTransformation() = default;

  // The frame at origin with its x axis along the first direction, its y
  // axis in the plane of both directions towards the second, and
  // z = x cross y (right-handed, unit axes, scale 1). 0 on success; 20
  // when the first direction is null or both are parallel (the frame is
  // left unchanged). The flag is reserved (0).
  uint32_t Init(const QmgVector3d& origin, const QmgVector3d& firstDirection,
                const QmgVector3d& secondDirection, int32_t flag = 0);
  uint32_t Init(const double origin[3], const double firstDirection[3], const double secondDirection[3],
                int32_t flag = 0);
  // The frame at origin whose z axis is the direction (a plane's normal,
  // a path's tangent); the library chooses the x axis perpendicular to it
  // by the arbitrary-axis rule: world z cross the direction, or world y
  // cross it when the direction lies within 1/64 of the world z axis.
  // y = z cross x. 0 on success; 20 for a null or non-finite direction
  // (the frame is left unchanged).
  uint32_t InitFromDirection(const QmgVector3d& origin, const QmgVector3d& direction);
  // A point between world space and the frame of a placement (axes times
  // scale, then the origin). toFrame 1: out receives the coordinates of
  // the world point in the frame (a plane's 2D coordinates in x and y);
  // toFrame 0: out receives the world point of frame coordinates. out may
  // be the point. 0 on success; 200 for a null out or non-finite values;
  // 20 when the frame's axes are degenerate (out unchanged).
  static uint32_t TransformPoint(const QmgAxis2Placement& placement, const QmgVector3d& point, QmgVector3d* out,
                                 int toFrame);
  const QmgAxis2Placement& GetPlacement() const { return m_placement; }
  bool IsIdentity() const { return m_bIdentity; }
  void Serialize(QmgSerialization& writer) const { m_placement.Serialize(writer); }
  bool Deserialize(QmgDeserialization& reader);

  QmgAxis2Placement m_placement;
  bool m_bIdentity = true;
};
