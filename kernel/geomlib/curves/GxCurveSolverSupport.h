#pragma once
// Helpers of the curve solvers around their Newton iterations: whether an
// intersection found is acceptable, a better start for a near-tangent
// intersection from osculating circles, plane crossings of a control
// polygon, a start for a tangent perpendicular to a direction, and the
// direction test of a point found at a curve end, and the smallest angle of
// the lines touching two curves. Each answers kGxSuccess
// with its flag, or the failing status of an evaluation.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwRecords.h"

class GxCurve;
class GxGlobalSolver;

// The curvature vector (C' x C'') x C' / |C'|^4 at t; kGxDegenerate where the
// tangent vanishes.
QM_GEOMLIB_API GxStatus GxEvaluateCurvatureVector(const GxCurve& curve, double t, GxVector3d* point,
                                                  GxVector3d* tangent, GxVector3d* curvature);
// Whether the intersection (t1, t2) at recorded distance d (the solution's
// value and parameters) stands: a distance below 1e-12 or below the
// round-off of the point; otherwise a gap perpendicular to both tangents
// within a degree, a point at an end of either interval whose end flag
// (start, end) is below 3, or a distance below the round-off of the
// intervals' end points on their curves. A point at the excluded end of the
// first interval (1 start, 2 end) is refused.
QM_GEOMLIB_API GxStatus GxIsAcceptableCurveIntersection(const GxCurve& curve1, const GxExtent1d& interval1,
                                                        const GxCurve& curve2, const GxExtent1d& interval2,
                                                        const uint32_t endFlags1[2], const uint32_t endFlags2[2],
                                                        uint32_t excludedEnd, const GxSolution& solution,
                                                        uint32_t* accepted);
// For two curves meeting within 20 degrees of tangency at (t1, t2): the
// meeting of the straight one's tangent line with the other's osculating
// circle, or of the two osculating circles, turned into parameter steps
// along both tangents and clamped into the intervals. Nothing is found for
// two straight curves or when both steps leave their intervals.
QM_GEOMLIB_API GxStatus GxEstimateTangentIntersection(const GxCurve& curve1, const GxExtent1d& interval1,
                                                      const GxCurve& curve2, const GxExtent1d& interval2, double t1,
                                                      double t2, uint32_t* found, double* out1, double* out2);
// Start parameters where the control polygon of the C-level curve crosses
// the plane n . X + d = 0, spread evenly over the knot range by leg; a
// vertex on the plane ends one leg and starts the next (reported by both).
QM_GEOMLIB_API GxStatus GxPlaneCrossingsOfControlPolygon(const GwCurve* curve, double d, const GxVector3d& n,
                                                         GxTA<double>& parameters);
// From a crossing at t of the plane n . X + d = 0 that the tangent meets
// within 20 degrees of the plane (the library's near-tangent angle, as for
// two curves): the parameter of the osculating circle's second meeting
// with the plane, its arc turned into a step along the tangent. Nothing is
// found for a straight curve, a tangent touch (no second meeting apart
// from t) or a step that leaves the interval.
QM_GEOMLIB_API GxStatus GxCurvePlaneNextSeed(const GxCurve& curve, const GxExtent1d& interval, double d,
                                             const GxVector3d& n, double t, uint32_t* found, double* out);
// From t where the tangent is within 10 degrees of perpendicular to v: the
// parameter where the osculating circle's tangent is perpendicular to v
// (the step along the tangent to the middle of the osculating circle's
// chord parallel to that tangent); nothing found when it leaves the
// interval.
QM_GEOMLIB_API GxStatus GxEstimatePerpendicularTangent(const GxCurve& curve, const GxExtent1d& interval,
                                                       const GxVector3d& v, double t, uint32_t* found, double* out);
// A point found at t within the tolerance of an end of the interval counts
// only when the direction points into the curve there (t then snaps to
// that end); without a direction it counts.
QM_GEOMLIB_API GxStatus GxCheckEndDirection(const GxCurve& curve, const GxExtent1d& interval,
                                            const GxVector3d* direction, double* t, double tolerance,
                                            uint32_t* accepted);
// The smallest angle about the axis A, from the reference R0 (the data: A
// then R0), of the lines from curve 1 to curve 2 that touch both in the
// view along A: the lines from each corner or end of either curve touching
// the other one, and the lines touching both. Candidates carry their
// parameters on both curves and the angle of the direction from curve 1 to
// curve 2; the solver (whose operands are the curves' cache trees) keeps
// the smallest, or every one within the tolerance of it when maxSolutions
// is not 0. kGxOutOfMemory when a curve has no evaluation cache.
QM_GEOMLIB_API GxStatus GxSolveCurveCurveType17(GxGlobalSolver& solver, GxCurve& curve1, const GxExtent1d& interval1,
                                                GxCurve& curve2, const GxExtent1d& interval2, double tolerance,
                                                const double* data, uint32_t maxSolutions,
                                                GxSolutionArray& solutions);
// The distance from the point to the line through the curve's point at t
// along A (the part of the offset across A; A unit). Kinds 11 to 14: that
// distance; others: signed by the offset (negated when flip) against the
// reference. A failed evaluation gives its status as a number.
QM_GEOMLIB_API double GxSignedDistanceToSightLine(const GxCurve& curve, double t, const GxVector3d& point,
                                                  const GxVector3d& A, bool flip, const GxVector3d& reference,
                                                  uint32_t kind);
// The signed angle about A from P - O to Q - O; 1e20 when either is null or
// Q lies behind the side direction D.
QM_GEOMLIB_API double GxAngleSeenFromOrigin(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& O,
                                            const GxVector3d& A, const GxVector3d& D);
// t, or the last of the curve's distinct knots lying nearer than the
// tolerance to it; the status of reading the knots.
QM_GEOMLIB_API GxStatus GxSnapToKnot(const GxCurve& curve, double t, double tolerance, double* out);
// The intersections of the curves over the pieces of their evaluation
// caches (the intersection operation's general method): solved stays
// false when a curve has no cache.
QM_GEOMLIB_API GxStatus GxIntersectCurvesOnCaches(const GxCurve& curve1, const GxExtent1d& interval1,
                                                  const GxCurve& curve2, const GxExtent1d& interval2,
                                                  double tolerance, GxSolutionArray& solutions, bool* solved);

// The global solvers whose pruning bound a problem type sets.
enum class GxBoundSolver : uint32_t { kCurveCurve = 0, kPointCurve = 1 };
// The bound the caller's value gives a solver for the problem type, on the
// scale the solver compares (squared distances, or a signed square where
// the value may be negative): kGxNoBound where the type takes none or no
// value is given; 0 for the farthest types without a value.
QM_GEOMLIB_API double GxSolverBoundForType(GxBoundSolver solver, uint32_t type, const double* value);
