#pragma once
// Spheres, cylinders, cones and tori given as B-spline surfaces: the surface is sampled
// on a grid over the face's parameter box, the sphere, cylinder or cone fitted
// to the samples by least squares, and accepted only when a finer grid of
// the surface stays within a quarter of the coder's tolerance of it (so the
// face can travel as an analytic record without leaving the tolerance).
#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSurface;

struct QmVJRecognisedSurface {
  // 0 nothing, 2 cylinder, 3 sphere, 4 torus, 5 cone.
  int kind = 0;
  // Sphere: centre and radius; cylinder: a point of the axis, the unit
  // axis direction and the radius; cone: the centre and radius of its
  // larger boundary circle, the axis and the apex; torus: the centre, the
  // unit axis, the major radius and the minor radius.
  QmgVector3d center;
  QmgVector3d apex;
  QmgVector3d axis;
  double radius = 0.0;
  double minorRadius = 0.0;
};

QM_KERNEL_API bool RecogniseVJBSplineQuadric(const QmgSurface& surface, const QmgDomain& box, double tolerance,
                                             QmVJRecognisedSurface* out);
