#pragma once
// Tests of the intersection steps at tangential contacts: whether a near
// miss of a curve piece and a surface patch is a true closest approach or
// an end of the piece worth keeping, where the second crossing near a
// tangential contact lies, and where an iso-curve of one surface meets
// another surface (and whether it touches it).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxCurve;
class GxSurface;

// An end or edge state of a piece that is examined (codes above it are not).
inline constexpr uint32_t kGxExaminedSide = 2;

// (d . w) / |d|^2, or 0 when |d| < 1e-12: the step along d that w asks.
QM_GEOMLIB_API double GxProjectionCoefficient(const GxVector3d& d, const GxVector3d& w);

// u and v within the tolerance of the extent.
QM_GEOMLIB_API bool GxExtentContainsPoint(const GxExtent2d& extent, double u, double v, double tolerance);

// A candidate meeting of a curve piece and a surface patch: curve
// parameter, surface parameters and the distance of their points.
struct GxContactCandidate {
  double t = 0.0;
  double u = 0.0;
  double v = 0.0;
  double distance = 0.0;
};

// Whether the candidate survives: it touches (within 1e-12, or a relative
// 1e-11 of the curve point), it is a true closest approach (the joining
// vector within 5 degrees of the normal and of perpendicular to the
// curve), or it lies on an examined end of the piece or edge of the patch
// where the distance grows into the piece. States: uEdges and vEdges the
// (minimum, maximum) edges of the patch, curveEnds the piece's (start,
// end).
QM_GEOMLIB_API GxStatus GxKeepIntersectionCandidate(const GxSurface& surface, const GxExtent2d& patch,
                                                    const GxCurve& curve, const GxExtent1d& piece,
                                                    const uint32_t uEdges[2], const uint32_t vEdges[2],
                                                    const uint32_t curveEnds[2], const GxContactCandidate& candidate,
                                                    bool* keep);

// The twin crossing near a tangential contact (the curve within 20 degrees
// of the tangent plane): where the curve's osculating circle meets the
// circle of the surface's normal section in the plane of the tangent and
// the normal, the crossing farther from the contact, taken back to
// parameters by first-order steps and clamped into the piece and the
// patch. found false otherwise.
QM_GEOMLIB_API GxStatus GxEstimateSecondCrossing(const GxSurface& surface, const GxExtent2d& patch,
                                                 const GxCurve& curve, const GxExtent1d& piece,
                                                 const GxContactCandidate& candidate, bool* found, double* t,
                                                 double* u, double* v);

// Where an iso-curve meets a surface.
struct GxIsoContact {
  bool found = false;
  // The iso-curve's parameter and the surface's (u, v).
  double t = 0.0;
  double u = 0.0;
  double v = 0.0;
  double distance = 0.0;
  // The iso-curve meets the surface within 0.01 radians of its tangent plane.
  bool tangential = false;
};

// The iso-curve of isoSurface (direction 0: u fixed at the value, 1: v
// fixed) met with the surface over its extent by the local curve solve,
// from the surface's (u0, v0) and the iso-curve's t0. A closed iso-curve
// is not examined (found false).
QM_GEOMLIB_API GxStatus GxIntersectIsoCurveWithSurface(const GxSurface& surface, const GxExtent2d& extent,
                                                       const GxSurface& isoSurface, uint32_t direction, double value,
                                                       double tolerance, double u0, double v0, double t0,
                                                       GxIsoContact* contact);
