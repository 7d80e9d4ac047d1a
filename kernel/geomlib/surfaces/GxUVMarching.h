#pragma once
// The steps with which a model-space curve lying on a surface is followed
// in the surface's parameter space (GxSurface::CreateUVCurvesFromCurve):
// the test whether a curve point lies over a uv point, the marching step
// to the uv point of the next curve point, the acceptance test of a cubic
// Hermite segment in uv, uv clamping and containment that know periodic
// directions, the pinning of tangents along domain edges and the Bezier
// chain from which the uv B-spline curves are made.
//
// Reason codes of a point that is not found: kGxUVOffDomain and
// kGxUVOffSurface (GxStatus.h).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxContext;
class GxCurve;
class GxSurface;

// A uv point and its velocity with respect to the curve parameter.
struct GxUVRecord {
  double u = 0.0;
  double v = 0.0;
  double du = 0.0;
  double dv = 0.0;
};

// How parameters are treated: extend lets evaluation follow a B-spline
// surface's continuation past its domain (otherwise points are clamped);
// with periodic set, a closed direction wraps by its period.
struct GxUVMarchMode {
  bool extend = false;
  bool periodic = false;
  bool closedU = false;
  bool closedV = false;
};

// Clamps the point into the domain; with the periodic flag a closed
// direction is instead brought within half a period of the reference (left
// as it is without one).
QM_GEOMLIB_API void GxClampUVPoint(const GxExtent2d& domain, const GxUVMarchMode& mode, double uv[2],
                                   const double* reference);
// The point lies in the domain within the tolerance (with the periodic
// flag, closed directions are not tested).
QM_GEOMLIB_API bool GxUVPointInDomain(const GxExtent2d& domain, const double uv[2], const GxUVMarchMode& mode,
                                      double tolerance);
// The point lies within the tolerance of a side of the domain (closed
// directions of the periodic mode excepted).
QM_GEOMLIB_API bool GxUVPointOnBoundary(const GxExtent2d& domain, const double uv[2], const GxUVMarchMode& mode,
                                        double tolerance);

// Point, partials and unit normal of a surface with the mode's extension
// (the B-spline continuation), parameters clamped into the domain when not
// extending.
QM_GEOMLIB_API GxStatus GxEvaluateUVPoint(const GxSurface& surface, double u, double v, bool extend,
                                          GxVector3d* point, GxVector3d* su, GxVector3d* sv);
QM_GEOMLIB_API GxStatus GxUVUnitNormal(const GxSurface& surface, double u, double v, bool extend, GxVector3d* normal);
// The uv velocity (du, dv) whose image Su du + Sv dv is nearest to the
// model-space vector. kGxDegenerate where Su and Sv are parallel.
QM_GEOMLIB_API GxStatus GxUVDirection(const GxSurface& surface, double u, double v, bool extend,
                                      const GxVector3d& vector, double* du, double* dv);

// Whether the point q lies within the tolerance of the line through the
// surface point p along the normal n (not zero): true with the squared
// distance |q - p|^2 (0 otherwise).
QM_GEOMLIB_API bool GxIsOnNormalLine(const GxVector3d& p, const GxVector3d& n, const GxVector3d& q, double tolerance,
                                     double* squaredDistance);
// Whether the point q lies on the surface's normal line at uv within the
// tolerance: found with the squared distance |q - S(uv)|^2, or not found
// with the reason code.
QM_GEOMLIB_API GxStatus GxTestCurvePointOverUV(const GxSurface& surface, const GxExtent2d& domain, double u, double v,
                                               const GxVector3d& q, double tolerance, const GxUVMarchMode& mode,
                                               bool* found, GxStatus* reason, double* squaredDistance);

// The marching step from (tA, A) to tB: the uv record b of the curve point
// at tB, predicted from A, projected locally (globally when that fails),
// tested over the surface and with its velocity. The marching surface
// (an offset of the surface) takes the point's signed distance. normal is
// the surface's unit normal at the last accepted point, updated. A point
// that cannot be followed answers its reason code.
QM_GEOMLIB_API GxStatus GxMarchCurvePoint(GxSurface& marching, const GxSurface& surface, const GxExtent2d& domain,
                                          const GxCurve& curve, double tolerance, double tA, const GxUVRecord& a,
                                          double tB, GxUVRecord* b, double* squaredDistance, GxVector3d* normal,
                                          const double* cap, const GxUVMarchMode& mode);

// Whether the cubic Hermite segment from a to b stands for the curve over
// [tA, tB]: its quarter points lie over the curve's points (a segment
// shorter than a thousandth of the curve's interval is accepted as it is).
QM_GEOMLIB_API GxStatus GxTestHermiteSegment(const GxSurface& surface, const GxExtent2d& domain, const GxCurve& curve,
                                             double tA, const GxUVRecord& a, double tB, const GxUVRecord& b,
                                             double tolerance, const GxUVMarchMode& mode, bool* accepted);

// Zeroes the velocity across a domain edge that both records lie on.
QM_GEOMLIB_API void GxPinBoundaryTangents(const GxExtent2d& domain, GxUVRecord* a, GxUVRecord* b);

// The cubic Bezier pieces of a uv curve being built, between curve
// parameters (knots) that increase, sharing their end points.
class QM_GEOMLIB_API GxUVBezierChain {
 public:
  explicit GxUVBezierChain(uint32_t maximumPoints) : m_uiMaximumPoints(maximumPoints) {}
  // Appends the Hermite cubic of a and b over [tA, tB]; a segment that does
  // not continue the chain flushes it first. kGxBadArgument once the
  // chain holds more than its largest point count (at least 2001).
  GxStatus AppendHermite(GxContext* context, const GxExtent2d& domain, const GxUVRecord& a, const GxUVRecord& b,
                         double tA, double tB, const GxUVMarchMode& mode, GxTA<GxCurve*>& curves);
  // The chain as one cubic B-spline curve of dimension 2 (knots of
  // multiplicity 4 at the ends, 3 inside) appended to the curves; the
  // chain emptied. Nothing for an empty chain.
  GxStatus Flush(GxContext* context, GxTA<GxCurve*>& curves);
  void Clear();
  bool IsEmpty() const { return m_aKnots.GetCount() == 0; }
  double GetLastKnot() const { return m_aKnots[m_aKnots.GetCount() - 1]; }
  const GxTA<double>& GetKnots() const { return m_aKnots; }
  const GxTA<GxVector3d>& GetPoints() const { return m_aPoints; }

 private:
  GxTA<double> m_aKnots;
  GxTA<GxVector3d> m_aPoints;
  uint32_t m_uiMaximumPoints;
};
