#pragma once
// Base of every curve of the library (kind 14300: every curve answers the
// kind test for it).
//
// Parameters. A curve is evaluated at its parameter t, the one callers
// see (edge parameters), over its interval. A parameter map (QmgParam1d,
// kind 14410, or QmgPeriodicParam1d, 14411, for an angle) holds the
// interval and the linear map to the curve's own parameter
// s = scale * t + offset. Own parameters are those of the stored geometry:
// radians for angles, lengths along lines, knot values of B-splines,
// vertex indexes of polylines. This is the PRC Parameterization of the
// curve (interval, coefficient a = scale, coefficient b = offset).
// Reversing a curve negates the scale (IsParameterReversed); B-spline
// curves reverse their knots and control points instead.
//
// Units of new curves: each creation function takes its angles in the
// units its callers use (QmKGeomCreateCircleCurve degrees,
// QmKGeomCreateArcCurve radians); the curve itself always stores and
// reports radians (QmgConic::GetFirstAngle / GetSecondAngle convert to
// degrees).
//
// Placement. Kinds other than the B-spline curve evaluate in a local frame;
// the placement takes local points to space: origin + x sx X + y sy Y +
// z sz Z (axes and scales as stored, not normalised: a general linear
// map). 2D curves (dimension 2, UV curves) have points (x, y, 0).
//
// Derivatives. Arrays for an order m hold m + 1 vectors: the point, then
// d^k C / dt^k. Orders up to kQmgCurveMaxDerivativeOrder.
//
// Status: 0 success; 20 no solution (also a tolerance a fit cannot meet);
// 22 not available for this kind or in this version of the library
// (recognition; a conversion without a tolerance where no exact form is
// accepted);
// 200 bad argument (null output, NaN, out of range, invalid definition) or
// no memory. Failures are traced.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector3d.h"

class QmgBSplineCurve;
class QmgSerialization;
class QmgDeserialization;

inline constexpr uint32_t kQmgCurveOk = 0;
inline constexpr uint32_t kQmgCurveNoSolution = 20;
inline constexpr uint32_t kQmgCurveNotAvailable = 22;
inline constexpr uint32_t kQmgCurveBadArgument = 200;
// Highest derivative order a curve may be asked for. Most kinds give every
// order up to it; a curve on a surface gives orders up to the surface's
// highest (kQmgSurfaceMaxDerivativeOrder, 4) and an offset curve up to 8
// (less in chains of offsets): above that they answer 22.
inline constexpr uint32_t kQmgCurveMaxDerivativeOrder = 9;
// Evaluation tolerance the callers pass.
inline constexpr double kQmgCurveEvaluationTolerance = 5e-9;
// Bound of the interval of an unbounded line (what PRC stores for it).
inline constexpr double kQmgCurveUnboundedParameter = 12345.0;

class QMKGEOM_API QmgCurve : public QmgObjectWithAdditionalData {
 public:
  ~QmgCurve() override;

  // --- identity ------------------------------------------------------------
  uint32_t GetType() const override;  // the kind's type id
  // True for the kind, its base kinds and 14300.
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override;
  // True for the kinds with closed forms (line, conics).
  virtual bool IsAnalytic() const { return false; }
  bool NeedsNurbsConversion() const { return GetType() != kQmgTypeBSplineCurve; }
  // 2 (UV curves, points (x, y, 0)) or 3.
  uint32_t GetDimension() const { return m_uiDimension; }
  // Basis or generatrix of the derived kinds (offset, trimmed, on surface:
  // the UV curve); null for the others.
  virtual QmgCurve* GetUnderlyingCurve() const { return nullptr; }

  // --- copies --------------------------------------------------------------
  // A new independent copy (count 0) with its map, placement and
  // additional data; null when no memory.
  virtual QmgCurve* Clone() const = 0;
  uint32_t Clone(QmgCountedPtr<QmgCurve>* out) const;
  uint32_t Copy(QmgCountedPtr<QmgCurve>* out) const { return Clone(out); }

  // --- parameterisation ------------------------------------------------------
  QmgInterval GetInterval() const;
  uint32_t GetInterval(QmgInterval* out) const;
  // The map object (owned by the curve).
  QmgParam1d* GetParameterization() const { return m_map.Get(); }
  QmgParam1d* GetParameterizationObject() const { return m_map.Get(); }
  // The interval the whole own range maps to (an unbounded line gives
  // +-kQmgCurveUnboundedParameter mapped back).
  QmgInterval GetNaturalInterval() const;
  // Restricts (or, on a periodic curve, moves) the interval: 200 for an
  // empty or non-finite interval, one longer than the period of a
  // periodic curve, or one leaving the natural range of a bounded kind by
  // more than 1e-9 of its size. B-spline curves are cut to it.
  virtual uint32_t SetInterval(const QmgInterval& interval);
  uint32_t Trim(const QmgInterval& interval) { return SetInterval(interval); }
  // Like SetInterval, but lines, parabolas, hyperbolas and the ends of
  // polylines and composites may go beyond their natural range where the
  // formula continues.
  virtual uint32_t Extend(const QmgInterval& interval);
  // Maps the current interval linearly onto the range (the geometry is
  // kept; a reversed range is refused with 200).
  virtual uint32_t SetParameterRange(const QmgInterval& range);
  uint32_t Reparametrize(const QmgInterval& range) { return SetParameterRange(range); }
  // Reverses the direction in place; the interval is kept (the point at t
  // moves to t0 + t1 - t).
  virtual uint32_t Reverse();
  uint32_t ReverseDirection() { return Reverse(); }
  bool IsParameterReversed() const;
  // Periodic own parameter (circles, ellipses; map of kind 14411).
  bool IsPeriodic() const;
  double GetPeriod() const;  // in t; 0 when not periodic
  // Start and end coincide: exactly for a periodic curve spanning its
  // period, else within the tolerance (0: 1e-9 of the curve's size).
  bool IsClosed(double tolerance = 0.0) const;
  // The whole curve lies within the tolerance of one point (0: 1e-12).
  bool IsDegenerate(double tolerance = 0.0) const;

  // --- placement ---------------------------------------------------------------
  bool HasPlacement() const { return m_bHasPlacement; }
  // The placement (identity when none).
  const QmgAxis2Placement& GetPlacement() const { return m_placement; }
  uint32_t GetPlacement(QmgAxis2Placement* out) const;
  // 200 for a B-spline curve (its control points are in space) or a
  // placement with a null or non-finite axis or scale.
  virtual uint32_t SetPlacement(const QmgAxis2Placement& placement);
  // Applies the placement as a transformation of space, p -> origin +
  // x s0 X + y s1 Y + z s2 Z, with the scale triple (null: the placement's
  // own scale). The parameter of every point is kept. 2D curves take the
  // x and y parts.
  virtual uint32_t Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale = nullptr);

  // --- evaluation ------------------------------------------------------------------
  // Point and derivatives up to the order (order + 1 vectors). The
  // parameter is first brought into the interval when it lies outside by
  // less than the tolerance; beyond that it is clamped to the interval
  // unless skipClamping is set, in which case the formula is evaluated
  // there (200 for kinds without continuation). fromAbove: one-sided
  // derivatives at a break (knot, polyline vertex, composite joint).
  uint32_t EvaluateDerivativesAt(double t, uint32_t order, double tolerance, bool skipClamping,
                                 QmgVector3d* out, bool fromAbove = true) const;
  // The pointer form of the adapters: out receives order + 1 vectors.
  uint32_t EvaluateDerivativesAt(const double* t, const uint32_t* order, const double* tolerance,
                                 bool skipClamping, QmgVector3d* out, bool fromAbove, int reserved) const;
  uint32_t Evaluate(double t, double tolerance, uint32_t order, QmgVector3d* out, bool skipClamping = false) const {
    return EvaluateDerivativesAt(t, order, tolerance, skipClamping, out);
  }
  uint32_t EvaluatePoint(double t, QmgVector3d* point, double tolerance = kQmgCurveEvaluationTolerance) const {
    return EvaluateDerivativesAt(t, 0, tolerance, false, point);
  }
  uint32_t EvaluatePoint(const double* t, const double* tolerance, bool skipClamping, QmgVector3d* point,
                         int reserved) const;
  uint32_t StartPoint(QmgVector3d* point) const;
  uint32_t EndPoint(QmgVector3d* point) const;
  uint32_t GetEndPoints(QmgVector3d* start, QmgVector3d* end) const;
  // Unit tangents at the ends (in the direction of increasing t); 20 where
  // the first derivative vanishes.
  uint32_t GetStartDirection(QmgVector3d* direction) const;
  uint32_t GetEndDirection(QmgVector3d* direction) const;
  // Points at the parameters (each clamped into the interval).
  uint32_t Discretize(const double* parameters, uint32_t count, QmgArray<QmgVector3d>* points) const;

  // --- boxes and length --------------------------------------------------------------
  // A box holding the curve over the interval (null or empty: the curve's).
  // A true bound: closed forms for lines and conics, the control hull of
  // the exact B-spline form otherwise, sampled and widened by a sag bound
  // for procedural kinds. 200 for an unbounded interval.
  virtual uint32_t ComputeBox(const QmgInterval* interval, QmgBox* box) const;
  uint32_t ComputeBoundingBox(const QmgInterval* interval, QmgBox* box) const { return ComputeBox(interval, box); }
  uint32_t GetBox(const QmgInterval* interval, QmgBox* box) const { return ComputeBox(interval, box); }
  // Arc length over the interval (null or empty: the curve's) within the
  // tolerance (0: 1e-9 relative). 22 with the output untouched when the
  // tolerance cannot be met (below the rounding of the doubles, or out of
  // reach of the bounded refinement).
  uint32_t ComputeLength(const QmgInterval* interval, double tolerance, double* length) const;
  uint32_t GetLength(const QmgInterval* interval, double tolerance, double* length) const {
    return ComputeLength(interval, tolerance, length);
  }

  // --- projection -------------------------------------------------------------------------
  // Every local nearest point of the curve over the interval (null or
  // empty: the curve's), nearest first: the orthogonal feet and the ends of
  // the interval where the distance is locally smallest. nearestOnly keeps
  // the nearest ones (several when equally near within the tolerance, as
  // the two ends of a half circle seen from its chord's middle). bound:
  // largest distance accepted (null: none). tolerance (null: 1e-9)
  // decides equal solutions. allowOutside: lines and other continued kinds
  // may give feet beyond the interval. A point for which every point of a
  // part of the curve is nearest (the centre of a circle) gives the start
  // of that part. 0 with no record when nothing lies within the bound.
  virtual uint32_t ProjectPoint(const QmgInterval* interval, const QmgVector3d& point, bool nearestOnly,
                                const double* bound, const double* tolerance, int allowOutside,
                                QmgArray<QmgCurvePointResult>* results, int reserved = 0) const;
  uint32_t Project(const QmgInterval* interval, const QmgVector3d& point, bool nearestOnly, const double* bound,
                   const double* tolerance, int allowOutside, QmgArray<QmgCurvePointResult>* results,
                   int reserved = 0) const {
    return ProjectPoint(interval, point, nearestOnly, bound, tolerance, allowOutside, results, reserved);
  }
  uint32_t ProjectPointAll(const QmgVector3d& point, const QmgInterval* interval, const double* tolerance,
                           QmgArray<QmgCurvePointResult>* results) const {
    return ProjectPoint(interval, point, false, nullptr, tolerance, 0, results);
  }
  // Newton projection from the guess within the interval (null or empty:
  // the curve's). *converged is set when it reached an orthogonal foot or
  // an end where the distance grows inwards.
  uint32_t ProjectPointLocal(const QmgVector3d& point, double guess, const QmgInterval* interval,
                             const double* tolerance, bool* converged, double* parameter) const;
  uint32_t ProjectPointOnInterval(const QmgVector3d& point, double guess, const QmgInterval* interval,
                                  const double* tolerance, bool* converged, double* parameter) const {
    return ProjectPointLocal(point, guess, interval, tolerance, converged, parameter);
  }

  // --- break parameters and point lists -------------------------------------------------
  // Increasing parameters from start to end: the ends, the breaks of the
  // kind (knots of B-splines, vertices of polylines, joints of composites)
  // and, for curved kinds, enough between them that the tangent turns by
  // at most the angle (radians; 0 or less: breaks only).
  virtual uint32_t GetBreakParameters(double angle, QmgArray<double>* parameters) const;
  uint32_t FindBreakParameters(double angle, QmgArray<double>* parameters) const {
    return GetBreakParameters(angle, parameters);
  }
  // The breaks only (angle 0).
  uint32_t GetPointArraySize() const;
  uint32_t GetPointArray(QmgArray<double>* parameters) const { return GetBreakParameters(0.0, parameters); }
  // The points of a polyline between the interval's ends, ends included
  // (22 for other kinds).
  virtual uint32_t GetPolylinePoints(const QmgInterval* interval, QmgArray<QmgVector3d>* points) const;

  // --- conversion to B-spline ------------------------------------------------------------
  // The exact B-spline form over the interval (null or empty: the
  // curve's): rational for conics. Its parameterisation follows t where
  // the exact form allows (lines, polylines, parabolas, B-splines) and
  // differs otherwise (rational arcs). 22 for kinds without an exact form
  // (and, with settings->m_bNoRational, for a rational result), 200 for an
  // unbounded interval.
  virtual uint32_t ConvertToBSpline(const QmgInterval* interval, const QmgApproximation* settings,
                                    QmgCountedPtr<QmgBSplineCurve>* out) const;
  uint32_t ConvertToNurbs(const QmgInterval* interval, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineCurve>* out) const {
    return ConvertToBSpline(interval, settings, out);
  }
  // The conversion requests. The exact B-spline form (a B-spline input:
  // an exact copy restricted to the interval) is given at once, error 0,
  // when the settings accept it (degree at most m_uiMaxDegree, no rational
  // weights with m_bNoRational). Otherwise, with a tolerance above 0, a
  // non-rational B-spline fit of degree min(3, m_uiMaxDegree), clamped to
  // the source's end points and parameterised like the source, whose
  // measured distance to the curve (*error, the largest found by dense
  // sampling and projection) is within the tolerance (QmgCurveFit). 22
  // with tolerance 0 when no accepted exact form exists; 200 for a NaN,
  // infinite or negative tolerance, an unbounded interval or a curve that
  // lies in one point; 20 when the tolerance cannot be met within the
  // fit's bounded rounds and spans (a curve with a gap).
  uint32_t Approximate(const QmgInterval* interval, const QmgApproximation* settings, double tolerance,
                       QmgCountedPtr<QmgCurve>* out, double* error) const;
  uint32_t ApproximateByBSpline(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out,
                                double* error) const {
    return Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0, out, error);
  }
  // A non-rational B-spline: non-rational inputs convert exactly; rational
  // ones are fitted within the tolerance (as Approximate).
  uint32_t ApproximateNonRational(const QmgInterval* interval, double tolerance, QmgCountedPtr<QmgCurve>* out,
                                  double* error) const;
  // As Approximate over the curve's interval; changed is set when the
  // result differs from this curve, factor receives the parameter scale
  // factor (1 when kept).
  uint32_t Convert(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out, bool* changed,
                   double* factor) const;
  // Converts the parts of a composite (each by Approximate), others as
  // Approximate.
  virtual uint32_t ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* out) const;
  // Recognition of an analytic form within a tolerance (later version:
  // 22).
  uint32_t ConvertToAnalytic(const QmgInterval* interval, double tolerance, QmgCountedPtr<QmgCurve>* out) const;

  // --- PRC -------------------------------------------------------------------------------
  // Writes the curve in the PRC form of its kind (type code first), with
  // the base information through the writer's callback. false on a write
  // error or for a curve the format cannot hold.
  virtual bool SerializePRC(QmgSerialization& writer) const = 0;

  // --- internals for the kinds ---------------------------------------------------------
  // Evaluation in the own parameter and the local frame: point and
  // derivatives d^k/ds^k up to the order (order + 1 vectors).
  virtual uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const = 0;
  // Natural own range (unbounded kinds: infinite ends).
  virtual QmgInterval GetOwnRange() const = 0;
  // Own period (0: not periodic).
  virtual double GetOwnPeriod() const { return 0.0; }
  // May the own parameter go beyond the natural range?
  virtual bool IsOwnExtensible() const { return false; }
  // Own break parameters strictly inside the own range (knots, vertices,
  // joints), increasing.
  virtual void GetOwnBreaks(QmgArray<double>* breaks) const;
  // Pieces per own break span for sampling (projection, length, box).
  virtual uint32_t GetSamplesPerSpan() const { return 8; }
  // The kind has an exact B-spline form (ConvertToBSpline succeeds for a
  // bounded interval).
  virtual bool HasExactBSplineForm() const { return false; }
  // Validates the definition after construction or reading: 0 or 200.
  virtual uint32_t Validate() const { return 0; }

  // Own parameter of t and back.
  double ToOwn(double t) const { return m_map->Map(t); }
  double FromOwn(double s) const { return m_map->Unmap(s); }
  // Local frame to space (points and vectors).
  QmgVector3d PlacePoint(const QmgVector3d& local) const;
  QmgVector3d PlaceVector(const QmgVector3d& local) const;
  // A size of the curve (diagonal of the box of a few points) for
  // relative tolerances.
  double GetCharacteristicSize() const;

 protected:
  // New curve of the dimension: no placement, an identity map over [0, 1].
  explicit QmgCurve(uint32_t dimension);
  QmgCurve(const QmgCurve& other);
  QmgCurve& operator=(const QmgCurve&) = delete;

  // Builds the map over the own interval: linear, or periodic with the
  // own period. 200 when no memory.
  uint32_t InitMap(const QmgInterval& interval, double ownPeriod, double scale = 1.0, double offset = 0.0);
  // Turns this curve's map into a copy of the other's.
  uint32_t CopyMapFrom(const QmgCurve& other);
  // The held map set to the linear map over the interval, for m_map.
  QmgParam1d* HeldLinearMap(const QmgInterval& interval, double scale, double offset);

 public:
  // PRC helpers shared by the kinds (QmgCurvePRC.cpp).
  // ContentCurve: base information (writer callback), extend info, is-3D.
  bool WritePRCContent(QmgSerialization& writer) const;
  bool ReadPRCContent(QmgDeserialization& reader);
  // Transformation with bit (3D or 2D body by the dimension) and the
  // Parameterization.
  void WritePRCTransformationAndParameterization(QmgSerialization& writer) const;
  bool ReadPRCTransformationAndParameterization(QmgDeserialization& reader);
  // Type code, ContentCurve, transformation and Parameterization.
  bool WritePRCHeader(QmgSerialization& writer) const;

  uint32_t m_uiDimension = 3;
  bool m_bHasPlacement = false;
  QmgAxis2Placement m_placement;
  // PRC behaviour byte of the placement as read (0xFF: derive from the
  // placement when writing); edits of the placement reset it.
  uint8_t m_uiPRCBehaviour = 0xFF;
  // The linear map most curves have, held in the curve itself so that it
  // costs no allocation of its own. Owned by the curve alone: its count
  // marks it exclusive, so that m_map never deletes it. m_map points to
  // it, or to a map allocated apart (periodic maps, other kinds).
  QmgParam1d m_heldMap;
  QmgCountedPtr<QmgParam1d> m_map;
  uint32_t m_uiExtendInfo = 0;  // PRC extend info, kept for the round trip
};

// Reads one curve in PRC form (type code first): a new curve (count 0) in
// *out, null for type code 0. false on a read error, an unknown type code
// or an invalid definition (traced). The DeserializeCurve of the readers.
QMKGEOM_API bool QmKGeomDeserializePRCCurve(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);
// The same after the caller read the type code.
QMKGEOM_API bool QmKGeomDeserializePRCCurveOfType(QmgDeserialization& reader, uint32_t prcType,
                                                  QmgCountedPtr<QmgCurve>* out);
// A copy of the curve (null for a null curve or no memory).
QMKGEOM_API QmgCurve* QmKGeomCreateCurveCopy(const QmgCurve* curve);
