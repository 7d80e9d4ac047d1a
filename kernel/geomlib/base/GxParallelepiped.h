#pragma once
// The slab bounding volume: three unit directions, not coplanar, and for
// each the interval of p·direction over the points it holds. Corners 0 to 3
// lie on interval 2's minimum and run (m0, m1), (M0, m1), (M0, M1), (m0, M1)
// in intervals 0 and 1; corners 4 to 7 repeat them on its maximum. Face 2i
// is p·d_i = m_i with outward normal -d_i, face 2i+1 is p·d_i = M_i with
// normal d_i.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class QM_GEOMLIB_API GxParallelepiped {
 public:
  // The world axes and empty intervals.
  GxParallelepiped() = default;

  // kGxDegenerate for directions that are not unit within 1e-12 or nearly
  // coplanar; the orthogonal flag follows the directions.
  GxStatus SetDirections(const GxVector3d& d0, const GxVector3d& d1, const GxVector3d& d2);
  void GetDirections(GxVector3d* d0, GxVector3d* d1, GxVector3d* d2) const;
  void SetIntervals(const GxExtent1d& e0, const GxExtent1d& e1, const GxExtent1d& e2);
  void GetIntervals(GxExtent1d* e0, GxExtent1d* e1, GxExtent1d* e2) const;
  bool IsOrthogonal() const { return m_iOrthogonal != 0; }
  // Widens the intervals to hold the point.
  void AddPoint(const GxVector3d& point);

  // kGxDegenerate when a corner cannot be found (skew directions whose
  // planes do not meet).
  GxStatus GetCorners(GxVector3d corners[8]) const;
  void GetFacePlanes(GxVector3d references[6], GxVector3d normals[6]) const;
  // 0 inside; else the distance to the nearest face, edge or corner of the
  // faces the point lies outside of (0 for an empty or inverted volume).
  double DistanceToPoint(const GxVector3d& point) const;
  // 1 when a face of either volume has every corner of the other strictly
  // outside it, after both are flattened along the direction when one is
  // given; 0 does not prove an overlap.
  int IsSeparated(const GxParallelepiped& other, const GxVector3d* direction) const;
  // The slab volume of the projection onto the plane through the world
  // origin perpendicular to the direction.
  GxStatus FlattenAlongDirection(const GxVector3d& direction, GxParallelepiped* out) const;

 private:
  int m_iOrthogonal = 1;
  GxVector3d m_aDirections[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  GxExtent1d m_aIntervals[3];
};
