#pragma once
// GxPlanarFaceBoundary: the boundary of a face of a plane bounded by line
// segments and whole circles lying in the plane, in the plane's own frame,
// so that whether two points of the face's parameter plane lie on the same
// side of the boundary is settled in closed form: the straight segment
// between them (straight in the plane, the plane's parameters being affine)
// crosses the boundary an even number of times. A whole circle parts its
// inside from its outside; a line segment is crossed where the points'
// segment and it cross.
//
// The answer is given only where it is sure: both points farther than a
// reach (ten times the largest tolerance of the face, its edges and
// vertices, and a part of the boundary's size) from every edge, and every
// end of a line segment as far from the points' segment. Elsewhere, and
// for a face with another kind of edge or a loop of a vertex alone, it is
// left to the general classification.
#include <cstdint>
#include <vector>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"

class GxFace;

class QM_GEOMLIB_API GxPlanarFaceBoundary {
 public:
  // false when the face is not one this settles (the boundary is then
  // empty and every question is left open).
  bool Build(GxFace& face);

  // 0 when the points of the face's parameter plane lie on the same side
  // of the boundary, 1 when on different sides, -1 when not settled.
  int CrossingParity(double u0, double v0, double u1, double v1) const;
  // For a bounded face (its loops, run the way the face uses them, enclose
  // a positive area in the parameter plane: outer loops counter-clockwise,
  // holes clockwise), whose points beyond the boundary's extent are off
  // it: 1 when the point lies in the face, 0 when off it, -1 when not
  // settled or the face is not bounded.
  int SideOf(double u, double v) const;

 private:
  struct Point {
    double x, y;
  };
  struct Segment {
    Point a, b;
  };
  struct Circle {
    Point centre;
    double radius;
  };
  // The point of the parameter plane in the plane's frame; false when it
  // cannot be evaluated.
  bool ToFrame(double u, double v, Point& out) const;
  Point Project(const GxVector3d& p) const;
  int ParityBetween(const Point& p, const Point& q) const;

  const GxFace* m_pFace = nullptr;
  GxVector3d m_oOrigin, m_oX, m_oY, m_oNormal;
  double m_dReach = 0.0;
  double m_dExtent = 0.0;      // of the boundary about the frame's origin
  double m_dSignedArea = 0.0;  // the loops' in the frame, as the face runs them
  std::vector<Segment> m_aSegments;
  std::vector<Circle> m_aCircles;
};
