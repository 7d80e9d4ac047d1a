#pragma once
// Points, lines, planes and angles on GxVector3d: distances and closest
// points, line/plane and line/line meetings, angles about an axis, and the
// second derivative of a unit vector. A line is a point and a direction of
// any length, a plane a point and a normal. Out-parameters are written only
// on kGxSuccess unless stated.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

// |O + t D - P| with t of GxProjectPointOnLine (its status).
QM_GEOMLIB_API GxStatus GxDistancePointToLine(const GxVector3d& O, const GxVector3d& D, const GxVector3d& P,
                                              double* distance);
// The point of segment A-B nearest to P: t clamped to [0, 1].
QM_GEOMLIB_API GxStatus GxClosestPointOnSegment(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P,
                                                double* distance, double* t);
// P moved along N onto the plane; kGxDegenerate for a null normal.
QM_GEOMLIB_API GxStatus GxProjectPointOnPlane(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& N,
                                              GxVector3d* out);
// v without its part along the unit normal.
QM_GEOMLIB_API GxStatus GxProjectVectorOnPlane(const GxVector3d& v, const GxVector3d& N, GxVector3d* out);
// kGxBadArgument for a normal that is not unit within 1e-12.
QM_GEOMLIB_API GxStatus GxDistancePointToPlane(const GxVector3d& Q, const GxVector3d& N, const GxVector3d& P,
                                               double* distance);
// 0 when P projects inside segment A-B; otherwise t is clamped to the
// nearer end and the answer is how far, in degrees, the direction from that
// end to P is from perpendicular to the segment. A degenerate segment
// answers 1007 (more than any angle).
QM_GEOMLIB_API double GxPointSegmentEndAngle(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P, double* t);
// Whether GxPointSegmentEndAngle(A, B, P, t) x factor - offset > limit, with
// the same answer and t; the arc cosine is taken only where bounds of the
// angle cannot tell.
QM_GEOMLIB_API bool GxPointSegmentEndAngleExceeds(const GxVector3d& A, const GxVector3d& B, const GxVector3d& P,
                                                  double factor, double offset, double limit, double* t);
// |angle(a, b) - pi/2| > tolerance1 + tolerance2 + 1e-6; false when the
// angle cannot be measured.
QM_GEOMLIB_API bool GxIsNotPerpendicular(const GxVector3d& a, double tolerance1, const GxVector3d& b,
                                         double tolerance2);
// P + t D on the plane; kGxDegenerate for a null direction or normal,
// kGxBadArgument for a line parallel to the plane.
QM_GEOMLIB_API GxStatus GxIntersectLinePlane(const GxVector3d& P, const GxVector3d& D, const GxVector3d& Q,
                                             const GxVector3d& N, double* t);
// The parameters of the mutually closest points P1 + s D1 and P2 + t D2;
// kGxBadArgument for a null direction or parallel lines.
QM_GEOMLIB_API GxStatus GxClosestPointsLineLine(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2,
                                                const GxVector3d& D2, double* s, double* t);
// The pairs of points of lines P1 + s D1 and P2 + t D2 at distance r whose
// chord makes equal angles with both lines, about the lines' closest
// approach: (s, t) moving the same way along both (the isosceles chords)
// then opposite ways; kGxBadArgument for parallel lines or lines farther
// apart than r. Lines at right angles to each other give two pairs, else
// four.
QM_GEOMLIB_API GxStatus GxLinePairsAtDistance(const GxVector3d& P1, const GxVector3d& D1, const GxVector3d& P2,
                                              const GxVector3d& D2, double r, uint32_t* count, double s[4],
                                              double t[4]);
// acos clamped: 0 from 1 up, pi from -1 down.
QM_GEOMLIB_API double GxSafeAcos(double x);
// The signed angle in [-pi, pi] from U to V about A (right-hand rule), from
// their parts perpendicular to A; 0 when either part is null.
QM_GEOMLIB_API GxStatus GxAngleAroundAxis(const GxVector3d& A, const GxVector3d& U, const GxVector3d& V,
                                          double* angle);
// 1 when V3 lies further than V0 swept about U x W starting at U.
QM_GEOMLIB_API int GxIsAngleBeyond(const GxVector3d& V0, const GxVector3d& U, const GxVector3d& W,
                                   const GxVector3d& V3);
// The second derivative of t / |t| from t, t' and t''; zero for t = 0.
QM_GEOMLIB_API GxVector3d GxUnitVectorSecondDerivative(const GxVector3d& t, const GxVector3d& t1,
                                                       const GxVector3d& t2);
QM_GEOMLIB_API GxVector3d GxPointPlusTwoVectors(const GxVector3d& P, double a, const GxVector3d& U, double b,
                                                const GxVector3d& V);
