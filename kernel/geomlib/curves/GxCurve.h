#pragma once
// GxCurve: the interface of every curve of the NURBS library. A curve kind
// needs only Evaluate, EvaluatePoint and GetNaturalInterval to get the
// generic algorithms (length, bounding volume, tessellation, closure tests,
// point and curve solving); it overrides what it can do better. Operations
// answer a status and hand their results through out-parameters.
//
// Evaluation: (parameter, derivative count n, side, out n + 1 vectors, the
// point first). The side chooses the one-sided value where the curve is
// not smooth: true the piece that begins at the parameter, false the piece
// that ends there.
//
// Problem types of the solving operations: 0 the points within the
// tolerance, 3 the closest points, 4 the farthest, 5 every foot of a
// perpendicular, 6 the points at a given distance (the value), 15 the
// intersections. A maximum solution count of 0 keeps only the best
// solution, any other value every solution found.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxGeometry.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxContext;
class GxBSplineCurve;

inline constexpr uint32_t kGxClassCurve = 14001;
// The most segments a tessellation is asked for.
inline constexpr uint32_t kGxMaxCurveSegments = 1000000;

enum GxProblemType : uint32_t {
  kGxProblemNearest0 = 0,
  kGxProblemNearest = 3,
  kGxProblemFarthest = 4,
  // Every foot of a perpendicular (every stationary distance).
  kGxProblemAllFeet = 5,
  kGxProblemAtDistance = 6,
  // Point/curve: the closest approach of a curve to a line (the point and
  // a direction); either number.
  kGxProblemNearestToLine = 8,
  kGxProblemNearestToLine2 = 9,
  // Curve/curve: the meeting of two curves seen along a direction (vector
  // data: the direction); the value is the signed gap along it.
  kGxProblemApparentMeeting = 9,
  kGxProblemIntersect = 15,
  // The smallest angle about an axis, from a reference direction, of the
  // lines from one curve to the other that touch both in the view along
  // the axis (vector data: the axis, then the reference).
  kGxProblemTouchingLineAngle = 17,
  // The lines touching both curves in the view along a direction (vector
  // data: the direction): both tangents, seen along it, lie on the chord.
  kGxProblemCommonTangent = 18,
};

class QM_GEOMLIB_API GxCurve : public GxGeometry {
 public:
  ~GxCurve() override;

  uint32_t GetTypeId() const override { return kGxClassCurve; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassCurve || GxGeometry::IsKindOf(classId); }
  // Passes the event on to the attributes.
  void Notify(uint32_t event, void* argument1, void* argument2) override;

  virtual GxStatus SetInterval(const GxExtent1d& interval);
  // A cubic B-spline within the tolerance of the curve: Hermite segments
  // between samples, split until three test points of each lie within the
  // tolerance, joined with positional continuity (interior knots of
  // multiplicity 3). The break parameters (at least two, increasing) become
  // knots; the deviation reached is the largest found at the test points.
  virtual GxStatus ApproximateByBSpline(GxContext* context, const void* reserved, const GxTA<double>& breaks,
                                        double tolerance, double* deviation, GxBSplineCurve** curve) const;
  // A polynomial B-spline of the curve: a copy of one that is already
  // polynomial, otherwise the approximation over the curve's knots.
  virtual GxStatus CreateNonRationalBSpline(GxContext* context, double tolerance, GxBSplineCurve** curve) const;
  // A new curve projected onto the plane along the direction (kind 0) or
  // from the eye point (kind 1); unsupported here.
  virtual GxStatus ProjectOntoPlane(GxContext* context, uint32_t kind, const GxVector3d& planePoint,
                                    const GxVector3d& planeNormal, const GxVector3d& directionOrEye,
                                    GxCurve** curve) const;
  // A new curve mirrored in the frame's xy plane; unsupported here.
  virtual GxStatus CreateTransformedCopy(GxContext* context, const GxAxis2Placement& frame, GxCurve** curve) const;
  // A new curve of the part over the interval (null: the whole curve);
  // unsupported here.
  virtual GxStatus CreateSubCurve(GxContext* context, const GxExtent1d* interval, uint32_t options,
                                  GxCurve** curve) const;
  // The length of the polyline of n chords over the interval.
  virtual double ApproximateLength(const GxExtent1d& interval, uint32_t chords) const;
  // A box and a slab volume along the chord (either may be null) that hold
  // the curve over the interval: its tessellation within a hundredth of
  // its length, padded by four hundredths.
  virtual GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const;
  virtual GxStatus MapParameter(double t, double* out) const;
  virtual GxStatus UnmapParameter(double t, double* out) const;
  virtual GxStatus ConvertTo2d();
  virtual GxStatus Copy(GxContext* context, GxCurve** copy) const;
  // The simpler analytic form of the curve, null when it has none.
  virtual GxStatus CreateAnalyticCurve(GxContext* context, const GxExtent1d& interval, uint32_t flag,
                                       GxCurve** curve) const;
  virtual GxStatus IsPointOnCurve(const GxExtent1d& interval, const GxVector3d& point, double tolerance,
                                  const double* start, uint32_t* found, double* t, double* distance) const;
  // Whether the point lies within the tolerance of the curve; with a
  // direction, a point at an end of the interval counts only when the
  // direction points into the curve there (and its parameter snaps to the
  // end).
  virtual GxStatus IsPointOnCurveInDirection(const GxExtent1d& interval, const GxVector3d& point,
                                             const GxVector3d* direction, double tolerance, const double* start,
                                             uint32_t* found, double* t, double* distance) const;
  // The closed-form answer of a kind: kGxSuccess only when it solved the
  // problem completely.
  virtual GxStatus SolvePointDistanceSpecialCase(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                                 const void* reserved, double tolerance, const double* value,
                                                 uint32_t maxSolutions, GxSolutionArray& solutions) const;
  virtual GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const;
  virtual GxStatus EvaluatePoint(double t, GxVector3d* point) const;
  virtual GxStatus EvaluateExact(double t, uint32_t derivatives, bool side, GxVector3d* out) const;
  virtual int32_t GetDegree() const { return 3; }
  uint32_t GetDimension() const { return m_uiDimension; }
  virtual GxStatus GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const;
  virtual GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const;
  virtual GxExtent1d* GetInterval(GxExtent1d* interval) const { return GetNaturalInterval(interval); }
  virtual int32_t GetKnotCount() const { return 2; }
  // Crossing points (kind 1) and overlaps (kind 2) of the two curves.
  virtual GxStatus IntersectCurve(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                  double tolerance, GxSolutionArray& solutions) const;
  // Where the curve crosses itself, each crossing once (t1 < t2); the
  // start and end of a closed curve meeting is no crossing.
  virtual GxStatus SelfIntersect(const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions) const;
  virtual GxStatus SolveCurveCurve(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                   uint32_t type, double tolerance, const double* value, const void* vectorData,
                                   uint32_t maxSolutions, GxSolutionArray& solutions) const;
  virtual GxStatus SolvePointDistance(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, const void* vectorData,
                                      uint32_t maxSolutions, GxSolutionArray& solutions) const;
  virtual GxStatus SolvePointDistanceAlternate(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                               double tolerance, const double* value, const void* vectorData,
                                               uint32_t maxSolutions, GxSolutionArray& solutions) const;
  // Pairs of parameters of spans whose first derivative vanishes at both
  // ends.
  virtual GxStatus FindDegenerateSpans(GxTA<double>& pairs) const;
  virtual int32_t HasZeroDerivativeAtKnots() const { return 0; }
  // The closed-form intersection of a kind; a general-needed flag of 1
  // asks the caller to run the general method.
  virtual GxStatus IntersectCurveSpecialCase(const GxExtent1d& interval, const GxCurve& other,
                                             const GxExtent1d& otherInterval, double tolerance,
                                             uint32_t* generalNeeded, GxSolutionArray& solutions) const;
  virtual GxStatus IntersectCurveSpecialCaseSwapped(const GxExtent1d& interval, const GxCurve& other,
                                                    const GxExtent1d& otherInterval, double tolerance,
                                                    uint32_t* generalNeeded, GxSolutionArray& solutions) const;
  // The overlaps of the two curves whose ends are ends of either curve,
  // from the ends lying on the other curve; generalNeeded tells whether a
  // general intersection must still look for the rest.
  GxStatus FindEndOverlaps(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                           double tolerance, uint32_t* generalNeeded, GxSolutionArray& solutions) const;
  // The ends of the interval lie within the tolerance of each other.
  virtual bool IsClosed(const GxExtent1d& interval, double tolerance) const;
  // The curve stays within 1e-12 of one point.
  virtual bool IsDegenerate() const;
  // 1 when the curve stays within the tolerance of the line of its start
  // point and start tangent at the n samples of its natural interval (the
  // last at its end), with the start point and the chord to the end out;
  // 0 when a sample lies farther or the start tangent is shorter than
  // 1e-12; the status of a failing evaluation otherwise.
  int32_t IsStraight(uint32_t samples, double tolerance, GxVector3d* start, GxVector3d* chord) const;
  // Closed with the same tangent direction at both ends.
  virtual bool IsSmoothlyClosed(const GxExtent1d& interval) const;
  virtual bool IsPlanar(double) const { return false; }
  virtual bool IsRational() const { return false; }
  // The arc length over the interval (empty: the natural one) within the
  // absolute tolerance (none or not positive: 1e-9), from the evaluation
  // cache's pieces for a B-spline or adapter curve (clamped to its domain)
  // and between the knots for other kinds. kGxBadArgument for a null
  // output, bounds that are not finite or an infinite tolerance; the
  // cache's status when it cannot be built; kGxNotAvailable when a piece
  // does not reach its share of the tolerance; an evaluation's status. The
  // output is written only on success.
  virtual GxStatus ComputeLength(const GxExtent1d& interval, double tolerance, double* length) const;
  // From the start parameter within the interval: a local extremum of the
  // distance to the point (the kind goes to GxFindPCExtremaEFO), a point
  // at the distance *value (kind 6), or for kinds 8 and 9 the closest
  // approach to the line through the point along the direction, kept when
  // within *tolerance of it and valued by the line's parameter. Kinds 6, 8
  // and 9 without the data they read: kGxOutOfMemory.
  virtual GxStatus SolvePointCurveLocally(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                          const double* tolerance, const double* value, const GxVector3d* direction,
                                          double start, uint32_t* found, GxSolution* solution) const;
  virtual GxStatus BuildBSplineData();
  virtual GxStatus Reverse(const GxExtent1d& interval, GxExtent1d* reversed);
  virtual GxStatus Reparametrize(const GxExtent1d& interval);
  // How two touching pieces share space, from their ends lying within the
  // tolerance of the other piece (a volume given, null or not, spares the
  // projections of ends the tolerance away from it): nothing (count 0), a
  // point (1), two separate points (2 point records), one common stretch
  // (1 range) or two stretches split where the pieces cross inside (2
  // ranges).
  virtual GxStatus ComputeOverlapWith(const GxExtent1d& interval, const GxCurve& other,
                                      const GxExtent1d& otherInterval, double tolerance,
                                      const GxParallelepiped* volume, const GxParallelepiped* otherVolume,
                                      uint32_t* count, GxSolution overlaps[2]) const;
  virtual GxStatus ComputeParameterOfPoint(const GxVector3d& point, double* t) const;
  // A polyline within the chord tolerance and the angle tolerance (degrees)
  // between consecutive chords, at least minSegments segments.
  virtual GxStatus Tessellate(const GxExtent1d& interval, double chordTolerance, double angleTolerance,
                              uint32_t minSegments, GxTA<double>* parameters, GxTA<GxVector3d>& points) const;
  virtual GxStatus Trim(const GxExtent1d& interval);
  // Extends the curve to the interval, after taking the periodicity code
  // when one is given; not available here.
  virtual GxStatus ExtendToInterval(const GxExtent1d&, const uint8_t*) { return kGxNotAvailable; }
  // Evaluation that may leave the natural interval (allowOutside): a
  // closed curve wraps, an open one is extended at its nearer end.
  virtual GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                                    GxVector3d* out, bool polynomialExtension) const;
  virtual GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                         bool polynomialExtension) const;
  // SolvePointDistance that may also find points on the extensions.
  virtual GxStatus SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                              double tolerance, const double* value, const void* vectorData,
                                              uint32_t maxSolutions, GxSolutionArray& solutions,
                                              bool extend) const;
  // The nearest points within the maximum distance, each refined by a
  // local projection (those that do not project again are dropped).
  virtual GxStatus SolvePointDistanceWithin(const GxExtent1d& interval, const GxVector3d& point, double tolerance,
                                            double maximumDistance, uint32_t maxSolutions, bool allowOutside,
                                            GxSolutionArray& solutions) const;
  // From a start pair: the meeting nearest to it by Newton steps on the
  // gap along two axes (the axis most across both tangents left out first,
  // the others in turn), found when the curves come within the tolerance
  // there; then tightened along this curve's tangent and by the closest
  // approach.
  virtual GxStatus IntersectCurveLocally(const GxExtent1d& interval, const GxCurve& other,
                                         const GxExtent1d& otherInterval, double tolerance, double start,
                                         double otherStart, uint32_t* found, double* t, double* otherT,
                                         double* distance) const;
  // From a start pair: the curve/curve distance problem of the kind
  // (common normals, or the variant of GxFindCCNormalENFO for the kind and
  // its vector data) by Newton steps within the intervals, found when they
  // converge; the value is the distance, for kinds 10 to 14 the signed
  // distance to the sight line, for 19 the angle seen from the axis. Kind
  // 9: the meeting of the curves seen along the direction, valued by the
  // signed gap along it.
  virtual GxStatus SolveCurveCurveLocally(const GxExtent1d& interval, const GxCurve& other,
                                          const GxExtent1d& otherInterval, uint32_t kind, double tolerance,
                                          const double* value, const void* vectorData, double start,
                                          double otherStart, uint32_t* found, GxSolution* solution) const;
  // From a start parameter: the foot of the perpendicular from the point
  // by ProjectPointNewton within the interval (the curve followed beyond
  // it when allowOutside, the seam of a smoothly closed curve crossed when
  // wrap) to the tolerance (5e-9 when none is given); the solution holds
  // the parameter and the distance. Nothing found is no failure (found 0);
  // the iteration's failures are returned. The type is not read.
  virtual GxStatus RefinePointProjection(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                         const double* tolerance, double start, uint32_t* found, bool allowOutside,
                                         GxSolution* solution, bool wrap) const;
  // The Newton projection of the point onto the curve from t0: found
  // (cleared first) when the offset from the curve to the point is normal
  // to the tangent within the tolerance, the parameter in *t. The
  // interval is the natural one, or the given one when it is not
  // inverted; the iterate is held on it unless extend (evaluations then
  // follow the curve beyond its ends), and wraps across the seam of a
  // smoothly closed curve when wrap. At most 50 evaluations. 1000 with
  // found 1 on success; kGxBadArgument for bad input, a vanishing
  // derivative or second-order term, a stalled step, an expired time
  // budget or the evaluations spent (*t then holds the last iterate); an
  // evaluation's own failure as it came.
  static GxStatus ProjectPointNewton(const GxCurve& curve, const GxVector3d& point, double t0, double tolerance,
                                     uint32_t* found, double* t, bool extend, bool wrap,
                                     const GxExtent1d* interval);
  // A radius-like value from the first two derivatives: |C'|² / |C''|,
  // at most 10000 (also where C'' vanishes).
  virtual GxStatus EstimateRadiusOfCurvature(const double* t, const double* tolerance, bool allowOutside,
                                             double* value) const;
  virtual GxStatus EstimateRadiusOfCurvatureAt(double t, bool allowOutside, double* value) const;
  // The largest distance from the other curve over [c, d] (c > d: it runs
  // the other way) to this curve over the interval, on samples (count 0:
  // 22 plus the curves' distinct knots); with a tolerance it stops once the
  // deviation is known to exceed it.
  virtual GxStatus ComputeMaximumDeviation(const GxExtent1d& interval, const GxCurve& other, double c, double d,
                                           uint32_t samples, const double* tolerance, double* deviation) const;
  // Each output may be null.
  virtual void GetEndPoints(GxVector3d* start, GxVector3d* end, double* startParameter, double* endParameter) const;
  virtual GxStatus ConvertTo3d();
  // An object a curve kind may keep beside its definition for the four
  // inputs; none by default (a null object, kGxSuccess).
  virtual GxStatus GetAuxiliaryObject(const void* a, const void* b, const void* c, const void* d,
                                      void** object) const;
  virtual GxStatus IsPointOutsideDomain(const GxVector3d& point, uint32_t* outside) const;
  virtual GxStatus GetScaleAndOffset(double input, double* scale, double* offset) const;
  // Every solution of a property problem over the interval (the property
  // kinds of GxCurvePropertyEFO): a search over the pieces of the curve's
  // evaluation cache, or for kind 15 the ranges where the curve lies above
  // the plane n.x + d = 0 by more than the tolerance (the value is d, the
  // data n), from the crossings of kind 16. kGxOutOfMemory without a cache.
  virtual GxStatus SolveCurvePropertyExtrema(const GxExtent1d& interval, int32_t kind, const double* value,
                                             const double* data, double tolerance, GxSolutionArray& solutions);
  // From the start parameter: one solution of the property by Newton steps
  // (found set when it converged; kinds 11 to 14 accept the last iterate).
  // Kinds 17 to 19 answer the angle of the radial direction (from the frame
  // origin, axis, reference in the data), 20 and 21 the distance from the
  // axis. kGxBadArgument, record untouched, when the solve fails.
  virtual GxStatus SolveCurvePropertyLocally(const GxExtent1d& interval, int32_t kind, double start,
                                             const double* value, const double* data, uint32_t* found,
                                             GxSolution* solution) const;

  // From the start parameter, walking up (direction 1) or down, the
  // parameter whose point lies at the straight distance from the start
  // point within the relative tolerance (at most 30 steps); kGxBadArgument
  // when the walk leaves the interval a fourth time (flag set), stalls or
  // does not converge.
  GxStatus FindParameterAtDistance(const GxExtent1d& interval, double start, uint32_t direction, double distance,
                                   double tolerance, uint32_t* leftInterval, double* t) const;
  // Pieces of the curve over the range with a box holding each (the
  // breaks: one more than the boxes, increasing); the nearest-point solve
  // skips the pieces whose box lies farther than the best point found.
  // kGxNotAvailable for a kind that cannot bound its pieces.
  virtual GxStatus GetPieceBounds(const GxExtent1d& range, GxTA<double>& breaks, GxTA<GxExtent3d>& boxes) const;
  // The curve's interval clipped to its natural interval (the working
  // interval of a solve that was given the empty interval).
  GxExtent1d ResolveInterval(const GxExtent1d& interval) const;

 protected:
  explicit GxCurve(uint32_t dimension) : m_uiDimension(dimension) {}
  // EvaluateExtended at a parameter outside the natural interval: a
  // smoothly closed curve wraps by its period; an open one runs on along
  // the tangent line at the nearer end, or along the Taylor polynomial of
  // its degree there.
  GxStatus EvaluateBeyondInterval(double t, uint32_t derivatives, bool side, GxVector3d* out,
                                  bool polynomialExtension) const;
  GxCurve(const GxCurve& source) : GxGeometry(source), m_uiDimension(source.m_uiDimension) {}
  void SetDimension(uint32_t dimension) { m_uiDimension = dimension; }

 private:
  uint32_t m_uiDimension;
};
