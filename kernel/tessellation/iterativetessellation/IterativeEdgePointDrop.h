#pragma once
// The parameter position on a face of an edge point's 3D position, found by
// dropping the point onto the face's surface. An edge curve need not lie
// exactly on the surfaces of its faces: a drop may land farther from the
// point than the face accepts. That is not a failure: the face's accepted
// distance (its edge tolerance) grows to the distance found, so that later
// drops and the refinement of the face measure against it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

struct IterativeFaceFrame;

struct IterativeDrop {
  double u = 0.0, v = 0.0;
  double distance = 0.0;  // from the point to the surface point at (u, v)
  bool overrun = false;   // farther than the face's edge tolerance, which was raised to it
};

// Drops p onto the frame's surface. With a hint (u, v), a projection
// started there is kept when it lands within dropTolerance; otherwise, and
// without a hint, every projection candidate is looked at (the projection
// tolerance growing from 5e-9 to 5e-6 until one is found), and the choice
// is:
// - without a hint: the first candidate closer than dropTolerance that
//   lies in the surface's domain, else the one closer than dropTolerance
//   nearest to that domain, else the first candidate;
// - with a hint: among the candidates closer than the larger of a
//   threshold and the face's edge tolerance, the one nearest to the hint
//   (across a period taken the short way; distances weighted by the
//   surface's speeds where those are comparable). The threshold is
//   dropTolerance when some candidate lies within the larger of
//   dropTolerance and the edge tolerance, else twice the first candidate's
//   distance, and at least 1.1 times the started projection's distance when
//   a candidate lies as far as that one (within the edge tolerance).
// Every position found is first folded into the closure period
// (FoldIntoClosedPeriod) and put onto a collapsed side it crossed
// (ClampToDegenerateSides); a started projection so moved is kept only
// when the surface there is still within 5e-9 of p, a moved candidate takes
// its distance from the surface point there.
// A chosen distance above edgeTolerance raises edgeTolerance to it and
// sets out.overrun. False (traced) when no projection finds the point.
QM_KERNEL_API bool DropIterativePointOnFace(const IterativeFaceFrame& frame, const QmgVector3d& p, const double* hintUV,
                                            double dropTolerance, double& edgeTolerance, IterativeDrop& out);

// Moves uv[d] by one closure period, in each direction d whose two ends
// meet (frame.closed) but that the frame does not treat as periodic, when
// it lies more than half a period from the middle of the domain: a point
// found past the end where the surface closes is the same point near the
// other end.
QM_KERNEL_API void FoldIntoClosedPeriod(const IterativeFaceFrame& frame, double uv[2]);

// Puts uv onto a collapsed side of the domain that it has crossed (u below
// umin when the side u = umin collapses, u above umax for the side
// u = umax, the same for v). Directions the frame treats as periodic are
// left alone. True when uv changed.
QM_KERNEL_API bool ClampToDegenerateSides(const IterativeFaceFrame& frame, double uv[2]);
