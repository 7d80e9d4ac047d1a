#pragma once
// GxBSplineCurve: the general NURBS curve of the library, its whole
// definition in one C-level GwCurve block. It is the base of the line, the
// ellipse and the circle, which keep an analytic definition of their own
// and build the B-spline data only when an operation needs it
// (EnsureBuilt calls BuildBSplineData when the data is absent).
//
// The data is owned (allocated in the object's context, freed with it) or
// borrowed (never freed here). Owned data carries the inverse knot
// differences of its spans, filled whenever the block is set or changed,
// so that evaluation divides nothing; borrowed data, which its owner may
// change, is evaluated from the knots alone. Events: 5 once owned data is in place, 3
// before and 4 after a change, 6 before owned data is freed.
#include <cstdint>
#include <cstdio>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/nurbs/GwRecords.h"

class GxContext;

inline constexpr uint32_t kGxClassBSplineCurve = 14033;

// The continuity at a knot, from a position gap (1) up to equal first and
// second derivatives (7).
enum GxContinuityType : uint32_t {
  kGxContinuityGap = 1,
  kGxContinuityG0 = 2,
  kGxContinuityG1 = 3,
  kGxContinuityG2 = 4,
  kGxContinuityC1 = 5,
  kGxContinuityC1G2 = 6,
  kGxContinuityC2 = 7,
};

// Curve form codes of the definition.
enum GxCurveForm : uint32_t {
  kGxCurveFormLine = 0,
  kGxCurveFormCircularArc = 1,
  kGxCurveFormEllipticArc = 2,
  kGxCurveFormGeneral = 5,
};

// Options of CreateSubCurve.
inline constexpr uint32_t kGxSubCurvePiecewiseBezier = 1;  // a non-rational piecewise Bezier part required

class QM_GEOMLIB_API GxBSplineCurve : public GxCurve {
 public:
  // No data yet (the subclasses build theirs later).
  explicit GxBSplineCurve(uint32_t dimension);
  // An owned copy of the source in the object's context.
  GxBSplineCurve(uint32_t dimension, const GwCurve* source);
  // The data as given: borrowed when the flag is non-zero, owned otherwise.
  GxBSplineCurve(GwCurve* data, uint32_t dimension, int32_t borrowed);
  // The source's data (built first when needed) copied; no link.
  GxBSplineCurve(const GxBSplineCurve& source);
  GxBSplineCurve& operator=(const GxBSplineCurve&) = delete;
  ~GxBSplineCurve() override;

  uint32_t GetTypeId() const override { return kGxClassBSplineCurve; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassBSplineCurve || GxCurve::IsKindOf(classId);
  }
  GxStatus EnsureBuilt() override;
  GxStatus BuildBSplineData() override;

  // The data, built first when needed; null when it cannot be built.
  const GwCurve* GetCurveData() const;
  // Replaces the data by an owned copy of the source (events 3 and 4).
  virtual GxStatus SetDefinition(uint32_t dimension, const GwCurve* source);
  GxStatus Copy(GxContext* context, GxCurve** copy) const override;
  // Dimension, degree, de-homogenised control points, form, multiplicities
  // and distinct knots, knot type and weights (empty when not rational):
  // the arguments CreateWithMultiplicities takes back.
  GxStatus GetDefinition(uint32_t* dimension, uint32_t* degree, GxTA<GxVector3d>& points, uint32_t* form,
                         GxTA<unsigned long>& multiplicities, GxTA<double>& knots, uint32_t* knotType,
                         GxTA<double>& weights) const;
  // Both arrays sized to the control-point count; the weights emptied for a
  // curve without a rational point.
  GxStatus GetControlPointsAndWeights(GxTA<GxVector3d>& points, GxTA<double>& weights) const;
  // Appends "Curve Type: 14033" and the data's dump to the text file.
  GxStatus DumpToFile(const char* path) const;
  uint32_t GetCurveForm() const { return m_uiCurveForm; }
  uint32_t GetKnotType() const { return m_uiKnotType; }

  // Factories; the new curve belongs to the caller. kGxDegenerate for
  // arguments out of range, kGxBadArgument for data that makes no curve,
  // kGxOutOfMemory when the object cannot be made; the output is untouched
  // on failure.
  static GxStatus CreateWithMultiplicities(GxContext* context, uint32_t dimension, uint32_t degree,
                                           const GxTA<GxVector3d>& points, uint32_t form,
                                           const GxTA<unsigned long>& multiplicities, const GxTA<double>& knots,
                                           uint32_t knotType, const GxTA<double>* weights,
                                           const double* interval, GxBSplineCurve*& curve);
  static GxStatus CreateLine(GxContext* context, uint32_t dimension, const GxVector3d& start, const GxVector3d& end,
                             GxBSplineCurve*& curve);
  static GxStatus CreatePointCurve(GxContext* context, uint32_t dimension, const GxVector3d& point,
                                   GxBSplineCurve*& curve);
  // Rational quadratic arcs of a frame (origin, first axis, second axis)
  // from the start to the end angle (degrees, within [0, 360]).
  static GxStatus CreateCircularArc(GxContext* context, uint32_t dimension, const double frame[9], double radius,
                                    double startAngle, double endAngle, uint32_t kind, GxBSplineCurve*& curve);
  static GxStatus CreateEllipticArc(GxContext* context, uint32_t dimension, const double frame[9], double majorRadius,
                                    double minorRadius, double startAngle, double endAngle, uint32_t kind,
                                    GxBSplineCurve*& curve);

  // Evaluation and data queries.
  GxStatus Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override;
  GxStatus EvaluateExtended(double t, uint32_t derivatives, bool side, double tolerance, bool allowOutside,
                            GxVector3d* out, bool polynomialExtension) const override;
  GxStatus EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                 bool polynomialExtension) const override;
  int32_t GetDegree() const override;
  virtual int32_t GetControlPointCount() const;
  int32_t GetKnotCount() const override;
  GxStatus GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override;
  void GetEndPoints(GxVector3d* start, GxVector3d* end, double* startWeight, double* endWeight) const override;
  bool IsRational() const override;
  GxStatus FindDegenerateSpans(GxTA<double>& pairs) const override;
  int32_t HasZeroDerivativeAtKnots() const override;
  // The control points that influence the interval, de-homogenised.
  GxStatus GetControlPointsOverInterval(const GxExtent1d& interval, GxTA<GxVector3d>& points) const;
  // Every span is a Bezier piece of its own.
  bool IsPiecewiseBezier() const;
  bool IsDegenerate() const override;
  bool IsSmoothlyClosed(const GxExtent1d& interval) const override;
  bool PassesValidityCheck(uint32_t level, uint32_t* reason) const override;
  // The control points lie within the tolerance of one plane (a curve of
  // dimension 2 always does).
  bool IsPlanar(double tolerance) const override;
  // The continuity code of every distinct knot (the ends are 1) and the
  // smallest interior one (7 without interior knots).
  virtual GxStatus ComputeKnotContinuity(uint32_t* overall, GxTA<GxContinuityType>& codes) const;
  // Stores a positive answer of IsSmoothlyClosed for the interval.
  virtual GxStatus MarkSmoothlyClosed(const GxExtent1d& interval);
  // Makes nothing: a null curve and kGxBadArgument.
  virtual GxStatus ReservedCreate(GxCurve** created) const {
    if (created != nullptr) *created = nullptr;
    return kGxBadArgument;
  }
  // Whether three points and every control point lie within the tolerance
  // of the plane (unit normal; kGxBadArgument otherwise), and how far.
  GxStatus IsInPlane(const GxVector3d& planePoint, const GxVector3d& planeNormal, double tolerance, bool* inPlane,
                     double* maximumDistance) const;
  // 1 when the curve lies on one circle within the tolerance at n samples
  // (its frame at the centre, the first axis toward the start; radius; the
  // angles in degrees from 0), else 0.
  int32_t IsCircularArc(uint32_t samples, double tolerance, GxAxis2Placement* frame, double* radius,
                        double* startAngle, double* endAngle) const;
  // A line for a straight degree-1 curve, a circle for a circular rational
  // quadratic, else null.
  GxStatus CreateAnalyticCurve(GxContext* context, const GxExtent1d& interval, uint32_t flag,
                               GxCurve** curve) const override;

  // The box (and slab volume) of the control points of the spans over the
  // interval: the convex hull holds the curve.
  GxStatus ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box, GxParallelepiped* volume) const override;
  // The spans over the range, each boxed by its control points (not
  // available with a weight that is not positive).
  GxStatus GetPieceBounds(const GxExtent1d& range, GxTA<double>& breaks, GxTA<GxExtent3d>& boxes) const override;
  GxStatus SolvePointDistanceExtended(const GxExtent1d& interval, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* value, const void* vectorData,
                                      uint32_t maxSolutions, GxSolutionArray& solutions, bool extend) const override;
  GxStatus ConvertTo2d() override;
  GxStatus ConvertTo3d() override;
  // A B-spline keeps none: a null object and kGxBadArgument.
  GxStatus GetAuxiliaryObject(const void* a, const void* b, const void* c, const void* d,
                              void** object) const override;
  // Restricts the curve to the part over the interval; the whole curve
  // asked for changes nothing, an end within (|t| + 1) x 1e-10 of a knot is
  // cut there. A smoothly closed curve asked for a part that leaves its
  // natural interval takes that part across its seam, parametrised as
  // asked. kGxBadArgument for ends outside an open curve beyond
  // (|t| + 1) x 1e-10, for more than a period of a closed one or a closed
  // form asked across its seam; kGxDegenerate for a part shorter than
  // 1e-12.
  GxStatus Trim(const GxExtent1d& interval) override;
  // kGxBadArgument for an interval outside the natural one (beyond
  // (|a| + 1 + |b|) x 1e-12); otherwise Trim.
  GxStatus SetInterval(const GxExtent1d& interval) override;
  // The control points through the frame, after a scale per axis (or
  // none).
  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  GxStatus ProjectOntoPlane(GxContext* context, uint32_t kind, const GxVector3d& planePoint,
                            const GxVector3d& planeNormal, const GxVector3d& directionOrEye,
                            GxCurve** curve) const override;
  GxStatus CreateTransformedCopy(GxContext* context, const GxAxis2Placement& frame, GxCurve** curve) const override;
  // The curve offset by the distance in the plane of the normal (to the
  // right of the tangent seen from the normal for a positive distance): a
  // circular arc in that plane offset exactly (a point curve at its centre
  // when the radius left is below the tolerance), any other curve through
  // an approximation of its offset within the tolerance. kGxDegenerate for
  // a normal too short or a curve not tangent-continuous; kGxBadArgument
  // for a distance or a tolerance that is no number.
  GxStatus CreateOffsetCurve(GxContext* context, double tolerance, const GxVector3d& planeNormal, double distance,
                             GxBSplineCurve** curve) const;
  // A plain B-spline curve of the part, cut as Trim cuts it; with the
  // option kGxSubCurvePiecewiseBezier a part that is rational or not
  // piecewise Bezier is refused (kGxBadArgument).
  GxStatus CreateSubCurve(GxContext* context, const GxExtent1d* interval, uint32_t options,
                          GxCurve** curve) const override;
  // The knots mapped affinely onto the interval (events 3 and 4); the
  // current interval changes nothing and sends no event.
  GxStatus Reparametrize(const GxExtent1d& interval) override;
  // The direction reversed over the same knot range; the interval given
  // comes back as the reversed curve's parameters of the same part.
  GxStatus Reverse(const GxExtent1d& interval, GxExtent1d* reversed) override;
  // Moves the first (at start) or the last control point: with a weight
  // the point is homogeneous and the weight is stored with it (a curve
  // without weights refuses one), without a weight a rational curve keeps
  // the point's weight. A planar curve keeps its points planar. Events 3
  // and 4; kGxBadArgument for coordinates or a weight that are not finite
  // (or a zero weight), and for a line or an ellipse, whose closed form
  // would no longer match.
  GxStatus SetEndControlPoint(const GxVector3d& point, bool atStart, const double* weight);
  // Takes the periodicity code (kGxDegenerate when another is set); a
  // curve that is not periodic, or an interval that leaves the natural one,
  // gives kGxBadArgument: the curve is never extended.
  GxStatus ExtendToInterval(const GxExtent1d& interval, const uint8_t* periodicity) override;
  // Removes every interior knot whose removal keeps the curve within the
  // tolerance (events 3 and 4 when any goes). kGxBadArgument for a
  // tolerance that is not finite or negative, a curve whose knots cannot be
  // removed (unclamped, invalid), or a line or an ellipse that would lose
  // knots.
  GxStatus RemoveKnots(double tolerance);
  // Raises the degree to the target, keeping the shape (events 3 and 4);
  // kGxBadArgument for a lower target or when the curve cannot be raised
  // (beyond the degree limit, unclamped), nothing changed for the same.
  GxStatus ElevateDegree(uint32_t degree);
  // One B-spline of a chain of curves, in order, each reversed first where
  // its flag is 0 (flags may be null): the degree is the largest (lower
  // ones are raised in place), rational when any is, planar curves make
  // the 3D ones planar in place. Every joint is a knot of full
  // multiplicity with the earlier curve's end point; each piece keeps the
  // length of its parameter range. kGxDegenerate for a gap above
  // (m + 1) 1e-3 (m the largest coordinate of the joint), weights that
  // differ at a joint, or mixed dimensions; kGxBadArgument for an empty
  // chain or flags of another length.
  static GxStatus MergeCurves(GxContext* context, const GxTA<GxBSplineCurve*>& curves, const GxTA<int>* forward,
                              GxBSplineCurve*& merged);
  // This curve becomes its join with the other at the chosen ends (0 the
  // start, 1 the end), which must meet within 1e-3 of their lengths: two
  // straight curves give one straight curve (a line only grows its
  // interval), others are merged. kGxBadArgument for ends apart, straight
  // curves that are not collinear, a failed merge, or an analytic curve
  // (other than a line joined with a straight one) that would have to
  // change its kind.
  GxStatus JoinWith(uint32_t end, GxBSplineCurve& other, uint32_t otherEnd);

 protected:
  struct WithoutData {};
  // The curve part of the source (its attributes told of the copy), with
  // no data: for kinds that make their data themselves when asked.
  GxBSplineCurve(const GxBSplineCurve& source, WithoutData);
  // Frees owned data (event 6 first) and clears the pointer.
  void DropData();
  // Takes the block as owned data (event 5).
  void AdoptData(GwCurve* data);
  void SetCurveForm(uint32_t form) { m_uiCurveForm = form; }
  bool HasData() const { return m_pCurve != nullptr; }

 private:
  GxStatus CheckedData(const GwCurve** data) const;
  // Every change of the block, or of what it holds, ends here: the span
  // table is filled again from the knots (emptied for borrowed data, no
  // data, or a table that cannot be allocated).
  void DataChanged();
  // The point (order 0) and derivatives at u, from the span table when
  // there is one.
  int EvaluateRows(const GwCurve* data, double u, uint16_t side, uint32_t order, double (*rows)[3]) const;
  // Trim of a smoothly closed curve to [t0, t1] leaving its natural
  // interval: the ends wrapped by the period, the part across the seam
  // made of the tail and the head joined there.
  GxStatus TrimAcrossSeam(double t0, double t1);

  GwCurve* m_pCurve = nullptr;
  GxTA<double> m_aSpanInverse;
  double m_dSpanScale = 0.0;
  int32_t m_iBorrowed = 0;
  uint32_t m_uiKnotType = 1;
  uint32_t m_uiCurveForm = kGxCurveFormGeneral;
  mutable uint32_t m_uiClosureFlags = 0;
  mutable GxExtent1d m_oClosureInterval;
};
