#pragma once
// Base of every surface of the library (kind 15031: every surface answers
// the kind test for it).
//
// Parameters. A surface is evaluated at its parameters (u, v), the ones
// callers see (face UV coordinates). Each direction has a parameter map
// (QmgParam1d, kind 14410, or QmgPeriodicParam1d, 14411, for an angle)
// holding the direction's interval of the domain and the linear map to the
// surface's own parameter: own = scale * t + offset. Own parameters are
// those of the stored geometry (radians for angles, lengths along straight
// directions, knot values of B-splines). When the swap flag is set the map
// of u gives the own second parameter and the map of v the own first one
// (the u and v exchange reverses the orientation: this is the reversed
// orientation mark, HasReversedOrientation).
//
// Units of new surfaces: the creation functions give angular directions in
// degrees (scale pi/180): SetDomain takes the domain in the current units,
// SetParameterRange then maps the current domain linearly onto a range.
//
// Placement. Kinds other than the B-spline surface evaluate in a local
// frame; the placement (x, y, z axes, origin, scale per axis) takes local
// points to space: origin + sx x X + sy y Y + sz z Z.
//
// Derivatives. Arrays of partial derivatives for an order m hold
// (m + 1)^2 vectors, entry i (m + 1) + j being d^(i+j) S / du^i dv^j (entry
// 0 the point). Orders up to kQmgSurfaceMaxDerivativeOrder.
//
// Status: 0 success; 20 no solution (no projection found, normal not
// defined, a tolerance a fit cannot meet); 22 not available for this kind
// or in this version of the library (recognition; a conversion without a
// tolerance where no exact form is accepted); 200 bad argument
// (null output, NaN, out of range) or no memory. Failures are traced.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmgCurve;
class QmgBSplineSurface;
class QmgSerialization;
class QmgDeserialization;
struct QmgProjectionSamples;

inline constexpr uint32_t kQmgSurfaceOk = 0;
inline constexpr uint32_t kQmgSurfaceNoSolution = 20;
inline constexpr uint32_t kQmgSurfaceNotAvailable = 22;
inline constexpr uint32_t kQmgSurfaceBadArgument = 200;
inline constexpr uint32_t kQmgSurfaceMaxDerivativeOrder = 4;
inline constexpr uint32_t kQmgSurfaceMaxDerivativeCount = 25;  // (4 + 1)^2
// Bound written for an unbounded direction (lines, planes, cylinders).
inline constexpr double kQmgUnboundedParameter = 12345.0;

// One projection of a point on a surface: distance, the residual of the
// orthogonality condition, (u, v), and the surface point.
struct QmgSurfacePointResult {
  double m_dDistance = 0.0;
  double m_dResidual = 0.0;
  double m_dU = 0.0;
  double m_dV = 0.0;
  QmgVector3d m_point;
};

// Degenerate sides of a domain (a side whose points collapse to one point,
// such as the pole rows of a sphere), in the order u min, u max, v min,
// v max, with the point each collapses to.
struct QmgDegenerateSides {
  bool m_bSide[4] = {false, false, false, false};
  QmgVector3d m_point[4];
};

class QMKGEOM_API QmgSurface : public QmgObjectWithAdditionalData {
 public:
  ~QmgSurface() override;

  // --- identity --------------------------------------------------------
  uint32_t GetType() const override;  // the kind's type id
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override;
  // True for the kinds with exact closed forms (plane, cylinder, cone,
  // sphere, torus).
  virtual bool IsAnalytic() const { return false; }
  bool NeedsNurbsConversion() const { return GetType() != kQmgTypeBSplineSurface && GetType() != kQmgTypePlane; }

  // --- copies ----------------------------------------------------------
  // A new independent copy (count 0) with its maps, placement and
  // additional data; null when no memory.
  virtual QmgSurface* Clone() const = 0;
  uint32_t Clone(QmgCountedPtr<QmgSurface>* out) const;
  uint32_t Copy(QmgCountedPtr<QmgSurface>* out) const { return Clone(out); }

  // --- domain and parameter maps ----------------------------------------
  QmgDomain GetDomain() const;
  uint32_t GetDomain(QmgDomain* out) const;
  // The natural domain in the current units (without the restriction of
  // SetDomain): the whole own range through the maps.
  QmgDomain GetNaturalDomain() const;
  // Restricts (or, in a periodic direction, moves) the domain, given in the
  // current units. 200 for an empty or non-finite domain, a periodic
  // direction longer than its period, or a bounded direction leaving the
  // natural range.
  uint32_t SetDomain(const QmgDomain& domain);
  uint32_t SetUVDomain(const QmgDomain& domain) { return SetDomain(domain); }
  uint32_t SetParameterizationDomain(const QmgDomain& domain) { return SetDomain(domain); }
  uint32_t Trim(const QmgDomain& domain) { return SetDomain(domain); }
  // Like SetDomain, but bounded directions may go beyond the natural range
  // where the kind's formula continues (planes, cylinders, cones,
  // extrusions, ruled surfaces; not spheres, tori or B-splines).
  uint32_t Extend(const QmgDomain& domain);
  // Maps the current domain linearly onto the range (the geometry is
  // kept): 200 for an empty or non-finite range.
  uint32_t SetParameterRange(const QmgDomain& range);
  uint32_t Reparametrize(const QmgDomain& range) { return SetParameterRange(range); }
  uint32_t ReparametrizeToDomain(const QmgDomain& range) { return SetParameterRange(range); }
  // Sets both maps' scale and offset (own = scale * t + offset); the
  // domain follows so that the own range is kept. 200 for a zero scale.
  uint32_t SetParameterMaps(double uScale, double uOffset, double vScale, double vOffset);
  bool HasParameterMaps() const;  // a map other than identity
  void GetParameterScales(double* uScale, double* vScale) const;
  void GetParameterOffsets(double* uOffset, double* vOffset) const;

  // --- re-parametrization by factors (QmgSurfaceSpeedFactors.cpp) -------------
  // Scales the parameters so that one parameter unit covers about the given
  // 3D length in each direction: the factor k of a direction is the mean
  // speed (|dS/du| or |dS/dv|) over a 5 x 5 grid of the domain divided by
  // the length, and each parameter t becomes k t (the map's scale is
  // divided by k and the domain multiplied by k; the points stay where they
  // are). factors receives (ku, kv). A direction keeps its parameter (factor
  // exactly 1) when its factor is within 1e-9 of 1, when its domain reaches
  // the unbounded marker, or when the surface does not move along it. 200
  // for a null output, a length that is not a positive finite number or a
  // failing evaluation (the surface unchanged).
  uint32_t Reparametrize(double length, double* factors);

  // The map objects of u and v, owned by the surface (the caller may edit
  // scale and offset; the surface reads them at each use).
  QmgParam1d* GetUParameterization() const { return m_map[0].Get(); }
  QmgParam1d* GetVParameterization() const { return m_map[1].Get(); }
  QmgParam1d* GetUParameterizationObject() const { return m_map[0].Get(); }
  QmgParam1d* GetParameterization(int direction) const { return m_map[direction == 0 ? 0 : 1].Get(); }
  QmgParam1d* GetFirstSectionCurve() const { return m_map[0].Get(); }
  QmgParam1d* GetSecondSectionCurve() const { return m_map[1].Get(); }
  QmgParam1d* GetFirstDefiningCurve() const { return m_map[0].Get(); }
  QmgParam1d* GetSecondDefiningCurve() const { return m_map[1].Get(); }

  // --- orientation and u/v exchange ----------------------------------------
  bool HasReversedOrientation() const { return m_bSwapped; }
  // The u/v exchange flag (set by SwapParameters).
  bool IsUVSwapped() const { return m_bSwapped; }
  // Direction 0 (u) or 1 (v): the parameter runs against the surface's own
  // parameter of that direction (its map has a negative scale). false
  // for another direction.
  bool IsParameterReversed(int direction) const {
    if (direction != 0 && direction != 1) return false;
    const QmgParam1d* m = m_map[direction].Get();
    return m != nullptr && m->GetOwnScale() < 0.0;
  }
  // Exchanges u and v (maps and domain follow): the normal flips.
  void SwapParameters();
  void SwapUV() { SwapParameters(); }
  // Reverses the orientation (the normal) by exchanging u and v.
  uint32_t Reverse() {
    SwapParameters();
    return 0;
  }
  uint32_t ReverseDirection() { return Reverse(); }
  // True when the normal at (u, v) points away from the direction.
  bool NeedsReversalTowards(const QmgVector2d& uv, const QmgVector3d& direction) const;
  // Reverses when the normal at (u, v) points away from the direction.
  uint32_t ReverseTowards(const QmgVector2d& uv, const QmgVector3d& direction);

  // --- placement ---------------------------------------------------------
  bool HasPlacement() const { return GetType() != kQmgTypeBSplineSurface; }
  const QmgAxis2Placement& GetPlacement() const { return m_placement; }
  uint32_t GetPlacement(QmgAxis2Placement* out) const;
  // 200 for a placement with a null or non-finite axis or scale, or for a
  // B-spline surface (whose control points are in space).
  uint32_t SetPlacement(const QmgAxis2Placement& placement);
  // Applies the placement (as a transformation of space) to the surface,
  // with an extra scale triple (null: none). B-spline control points are
  // transformed; other kinds compose their placement.
  uint32_t Transform(const QmgAxis2Placement& placement, const QmgVector3d* scale = nullptr);

  // --- evaluation ----------------------------------------------------------
  // Point and partials up to the order (see the header note). The
  // tolerance is accepted for the callers' sake; the evaluation is exact.
  // flag: reserved (0). uSide / vSide: limits from above (true) or below
  // at a knot where the derivatives jump. Points outside the domain are
  // evaluated by the formula where it continues (200 for B-splines when
  // (u, v) lies outside the knot range by more than 1e-9 of its size).
  uint32_t EvaluateDerivativesAt(const QmgVector2d& uv, uint32_t order, const double* tolerance, int flag,
                                 QmgVector3d* out, bool uSide = true, bool vSide = true) const;
  uint32_t EvaluateDerivatives(const QmgVector2d& uv, uint32_t order, const double* tolerance,
                               QmgVector3d* out) const {
    return EvaluateDerivativesAt(uv, order, tolerance, 0, out);
  }
  uint32_t Evaluate(const QmgVector2d& uv, QmgVector3d* point) const;
  uint32_t EvaluatePoint(const QmgVector2d& uv, QmgVector3d* point) const { return Evaluate(uv, point); }
  uint32_t EvaluateAt(const QmgVector2d& uv, QmgVector3d* point) const { return Evaluate(uv, point); }
  uint32_t Evaluate(const QmgVector2d& uv, const double* tolerance, QmgVector3d* point) const {
    (void)tolerance;
    return Evaluate(uv, point);
  }
  // Unit normal Su x Sv / |Su x Sv|. Where that cross product vanishes (a
  // pole, an apex, a degenerate side) the normal is the limit from inside
  // the domain and *degenerate is set; 20 when no limit exists either.
  uint32_t ComputeNormalAt(const QmgVector2d& uv, const double* tolerance, QmgVector3d* normal,
                           bool* degenerate) const;
  // ComputeNormalAt's answer from the point's order-1 partials as
  // EvaluateDerivativesAt gives them, for a caller that holds them already.
  uint32_t ComputeNormalWithPartials(const QmgVector2d& uv, const QmgVector3d partials[4], QmgVector3d* normal) const;
  uint32_t EvaluateNormalAt(const QmgVector2d& uv, const double* tolerance, int flag, QmgVector3d* normal) const {
    (void)flag;
    return ComputeNormalAt(uv, tolerance, normal, nullptr);
  }
  uint32_t EvaluateNormal(const QmgVector2d& uv, const double* tolerance, QmgVector3d* normal) const {
    return ComputeNormalAt(uv, tolerance, normal, nullptr);
  }
  uint32_t EvaluateNormal(const QmgVector2d& uv, QmgVector3d* normal) const {
    return ComputeNormalAt(uv, nullptr, normal, nullptr);
  }

  // --- boxes -----------------------------------------------------------------
  // A box holding the surface over the domain (null or empty: the whole
  // domain). For B-spline and analytic kinds a true bound (control net of
  // the exact form); for procedural kinds a sampled box widened by a sag
  // estimate. 200 for an unbounded domain direction.
  virtual uint32_t ComputeBox(const QmgDomain* domain, QmgBox* box) const;
  // The box of the exact B-spline form over the domain (null or empty:
  // the whole domain): a true bound, for the kinds that have that form.
  uint32_t ComputeBoxOfExactForm(const QmgDomain* domain, QmgBox* box) const;
  uint32_t ComputeBoundingBox(const QmgDomain* domain, QmgBox* box) const { return ComputeBox(domain, box); }
  uint32_t GetBox(const QmgDomain* domain, QmgBox* box) const { return ComputeBox(domain, box); }

  // --- closure, periodicity, singularities ---------------------------------
  // Periodic direction (map of kind 14411).
  bool IsPeriodicInDirection(bool uDirection) const;
  bool IsPeriodic() const { return IsPeriodicInDirection(true) || IsPeriodicInDirection(false); }
  bool IsPeriodic(bool uDirection) const { return IsPeriodicInDirection(uDirection); }
  double GetPeriod(bool uDirection) const;
  // Closed in the direction over the current domain: the two opposite
  // sides coincide. option 0: exactly (a periodic direction spanning its
  // period); otherwise within the tolerance, tested on sample points.
  bool IsClosedInDirection(bool uDirection, int option = 0) const;
  // IsClosedInDirection for a caller that keeps the surface's size: *size,
  // when positive, is taken as GetCharacteristicSize()'s answer; otherwise
  // the size is sampled if the test needs it and stored there.
  bool IsClosedInDirectionOfSize(bool uDirection, double* size) const;
  // Within the tolerance: the two opposite sides' points at kClosureSamples
  // + 1 places along them lie no farther apart (a direction closed by its
  // map is closed; an empty or unbounded domain is not).
  bool IsClosedWithin(bool uDirection, double tolerance) const;
  // IsClosedWithin's steps, for a caller that keeps the sides' gaps for
  // several tolerances: its answer before any sample (1 closed, 0 not,
  // -1 the sides to be compared), and the gap at sample k (0 to
  // kClosureSamples; false where a side's point cannot be evaluated).
  static constexpr int kClosureSamples = 8;
  int ClosureBeforeSamples(bool uDirection) const;
  bool ClosureSampleGap(bool uDirection, int k, double* gap) const;
  bool IsClosed() const { return IsClosedInDirection(true) || IsClosedInDirection(false); }
  bool TestWithTolerance(bool uDirection, double tolerance) const { return IsClosedWithin(uDirection, tolerance); }
  // A direction whose domain reaches the unbounded marker.
  bool IsUnbounded() const;
  // (u, v) is a singular point: Su or Sv vanishes there (within the
  // tolerance, relative to the surface's size; null: 1e-9). collapsing
  // receives 0 when the u iso line through the point collapses (Su = 0),
  // 1 when the v iso line does.
  uint32_t IsDegenerateAt(const QmgVector2d& uv, const double* tolerance, int* collapsing, bool* degenerate) const;
  bool IsSingularAt(const QmgVector2d& uv, double tolerance) const;
  // The same answer from the point's first partials as
  // EvaluateDerivativesAt gives them at order 1 (partials[1] d/dv,
  // partials[2] d/du), for a caller that holds them already.
  bool IsSingularWithPartials(const QmgVector3d partials[4], double tolerance) const;
  bool IsSingularPoint(const QmgVector2d& uv, double tolerance) const { return IsSingularAt(uv, tolerance); }
  uint32_t GetSingularity(const QmgVector2d& uv, double tolerance, bool* singular, int* collapsing) const;
  // The sides of the current domain that collapse to a point (tolerance:
  // 3D size of the side; null: 1e-9 relative).
  uint32_t GetDegenerateSides(const double* tolerance, QmgDegenerateSides* sides) const;

  // --- projection -------------------------------------------------------------
  // Every local nearest point of the surface over the domain, nearest
  // first; nearestOnly keeps the nearest (all of equal distance within the
  // tolerance when several, as at the axis of a cylinder). bound: largest
  // distance accepted (null: none). tolerance (null: 1e-9) decides equal
  // solutions. allowOutside: 0 keeps (u, v) inside the domain, else the
  // formula's continuation may be used. results receives the records
  // (QmgArray storage, the caller frees it with Clear or QmKGeomFree).
  // 0 with no record when nothing lies within the bound.
  virtual uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                const double* tolerance, int allowOutside, QmgArray<QmgSurfacePointResult>* results,
                                int reserved = 0) const;
  uint32_t Project(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                   int allowOutside, QmgArray<QmgSurfacePointResult>* results, int reserved = 0) const {
    return ProjectPoint(point, nearestOnly, bound, tolerance, allowOutside, results, reserved);
  }
  uint32_t ProjectPointAll(const QmgVector3d& point, const double* tolerance,
                           QmgArray<QmgSurfacePointResult>* results) const {
    return ProjectPoint(point, false, nullptr, tolerance, 0, results);
  }
  // ProjectPoint with the first search's samples kept in *kept across
  // calls (QmgSurfaceProjector): taken when kept holds none for this
  // surface's domain and placement, else reused; the same answers.
  virtual uint32_t ProjectPointKept(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                    const double* tolerance, int allowOutside, QmgProjectionSamples* kept,
                                    QmgArray<QmgSurfacePointResult>* results) const;
  uint32_t ProjectPointGlobal(const QmgVector3d& point, const double* tolerance, QmgSurfacePointResult* result) const;
  // Newton projection from a start (u, v) inside the domain (null or
  // empty: the surface's). *found is 1 when it converged to a point within
  // the domain. problemType 0: nearest point; flags reserved.
  virtual uint32_t ProjectPointLocal(const QmgDomain* domain, const QmgVector3d& point, const QmgVector2d& start,
                                     const double* tolerance, int problemType, int flagA, uint8_t* found,
                                     QmgSurfacePointResult* result, int flagB = 0) const;
  // The same with the surface's characteristic size given (the value
  // GetCharacteristicSize returns, which costs evaluations of the surface):
  // a caller projecting many points onto one surface works it out once.
  // The size only scales the test of convergence; the answers are those of
  // ProjectPointLocal for that size. settled (0: none): a Newton step that
  // would move the point by no more than this distance ends the search
  // where it stands, for a caller that needs the foot no nearer than that
  // (a few evaluations fewer than the search to the parameters' resolution).
  uint32_t ProjectPointLocalOfSize(double size, const QmgDomain* domain, const QmgVector3d& point,
                                   const QmgVector2d& start, const double* tolerance, uint8_t* found,
                                   QmgSurfacePointResult* result, double settled = 0.0) const;
  // Parameters of a point of the surface (nearest projection): 20 when the
  // point is farther than the tolerance (null: 1e-6).
  uint32_t InvertPoint(const QmgVector3d& point, const double* tolerance, QmgVector2d* uv) const;
  uint32_t GetUVOfPoint(const QmgVector3d& point, const double* tolerance, QmgVector2d* uv) const {
    return InvertPoint(point, tolerance, uv);
  }

  // --- iso curves and limits -----------------------------------------------------
  // The iso curve at the value: firstFixed false, the curve on which the
  // second parameter has the value (running in u); true, the curve on
  // which the first parameter has it (running in v). It runs over the
  // domain's range of the running parameter, with that parameter as its
  // own: C(w) = S(w, value) or S(value, w). Exact: lines and circles for
  // planes, cylinders, cones, spheres and tori with a similarity placement,
  // a B-spline curve for a B-spline surface; otherwise a curve on a copy of
  // the surface. A periodic direction takes the value modulo its period.
  // The tolerance is accepted for the callers' sake. 200 for a null
  // output, a non-finite value or one outside a bounded direction's range
  // (beyond 1e-9 of its size).
  uint32_t GetIsoCurve(double value, double tolerance, bool firstFixed, QmgCountedPtr<QmgCurve>* out) const;
  uint32_t CreateIsoCurve(double value, double tolerance, bool firstFixed, QmgCountedPtr<QmgCurve>* out) const {
    return GetIsoCurve(value, tolerance, firstFixed, out);
  }
  // The parameter at which the surface ends in a point (a cone's apex):
  // *firstDirection true when the value is one of u. 20 for kinds without
  // such a limit.
  uint32_t GetLimitParameter(bool* firstDirection, double* value) const;

  // The parameter box, within the current domain, of the part of the
  // surface that lies in the 3D box widened by the tolerance: the union of
  // the cells of a subdivision of the domain (down to 1/32 of each
  // direction's range) whose patch boxes (ComputeBox) meet the box, so a
  // bound of that part. An unbounded direction of a plane, cylinder or cone
  // is first limited to the range its parameter (a local coordinate) takes
  // over the box's corners. 20 when no cell meets the box; 200 for a null
  // output, an empty or non-finite box, or an unbounded domain of another
  // kind.
  uint32_t ComputeUVBoxOfBox(const QmgBox& box, double tolerance, QmgDomain* uvBox) const;

  // --- images of parameter-space curves (QmgSurfaceCurveImage.cpp) ------------
  // The 3D image S(c(t)) of the 2D curve over the interval (null or empty:
  // the curve's), parameterised by t over that interval: an exact line or
  // circle where c is an iso line of a kind that has those, a line for a
  // straight c on a plane, else a curve on a copy of this surface.
  // *tolerance is left as given (the constructions are exact). 200 for a
  // null or 3D curve, a null output or an empty interval.
  uint32_t ComputeCurveOnSurface(const QmgCurve* uvCurve, const QmgInterval* interval, double* tolerance,
                                 QmgCountedPtr<QmgCurve>* out) const;
  // The directions in which the parameter moves linearly along a fixed 3D
  // direction (both for planes, the axis direction of cylinders and cones,
  // the sweep direction of extrusions; none for the other kinds), so that
  // parameters of the corners of a 3D box bound that direction. 0.
  uint32_t GetLinearDirections(bool* uLinear, bool* vLinear) const;

  // --- conversion --------------------------------------------------------------
  // The exact B-spline form over the domain (null or empty: the current
  // one), rational where needed, parameterised over the same domain
  // where the exact form allows (for tori, spheres and circles of
  // revolution the rational parameter differs from the angle). 22 for
  // kinds without an exact form, 200 for an unbounded domain; with
  // m_bNoRational set, 22 for a rational result.
  virtual uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                  QmgCountedPtr<QmgBSplineSurface>* out) const;
  // The conversion requests. The exact form is given at once (error 0)
  // when the settings accept it (degrees at most m_uiMaxDegree, no
  // rational weights with m_bNoRational). Otherwise, with
  // settings->m_dTolerance above 0, a non-rational B-spline surface of
  // degree min(3, m_uiMaxDegree) in both directions, parameterised like
  // this surface over the domain, whose measured distance to it (*error,
  // the largest found by dense sampling and projection) is within the
  // tolerance (QmgSurfaceFit). 22 with tolerance 0 when no accepted exact
  // form exists; 200 for a NaN, infinite or negative tolerance, an
  // unbounded domain or a surface that lies in one point; 20 when the
  // tolerance cannot be met within the fit's bounded rounds and spans.
  uint32_t Approximate(const QmgDomain* domain, const QmgApproximation* settings,
                       QmgCountedPtr<QmgSurface>* out, double* error) const;
  uint32_t BuildApproximation(const QmgDomain* domain, const QmgApproximation* settings,
                              QmgCountedPtr<QmgSurface>* out, double* error) const {
    return Approximate(domain, settings, out, error);
  }
  uint32_t ConvertOnDomain(const QmgDomain* domain, const QmgApproximation* settings,
                           QmgCountedPtr<QmgSurface>* out, double* error) const {
    return Approximate(domain, settings, out, error);
  }
  // A copy of this surface whose sub-geometries are converted: the curve
  // of an extrusion, the generatrix of a revolution, the two curves of a
  // ruled surface, the basis of an offset or of a transformed surface. A
  // curve whose kind is in m_pCurveKindsBySubGeometry is converted by its
  // own ConvertSubGeometries, any other by Approximate with
  // m_dTolerance; a basis surface whose kind is in
  // m_pSurfaceKindsBySubGeometry by this operation, any other by
  // Approximate. Kinds without sub-geometries give a plain copy. The first
  // failing part's status; 200 for a null output or no memory.
  uint32_t ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* out) const;
  // As Approximate; changed is set when the result differs from this
  // surface, (ku, kv) receive the parameter scale factors (1 when kept).
  uint32_t Convert(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* out, bool* changed, double* ku,
                   double* kv) const;

  // --- PRC ---------------------------------------------------------------------
  // Writes the surface in the PRC form of its kind (type code first), with
  // the base information through the writer's callback. false on a write
  // error or for a surface the format cannot hold.
  virtual bool SerializePRC(QmgSerialization& writer) const = 0;

  // --- internals for the kinds -----------------------------------------------
  // Evaluation in own parameters and the local frame: point and partials up
  // to the order, (order + 1)^2 vectors, index i (order + 1) + j.
  virtual uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                               bool tSide) const = 0;
  // Natural own range of each own direction (0 first, 1 second).
  virtual QmgInterval GetOwnRange(int ownDirection) const = 0;
  // Own period of the own direction (0: not periodic).
  virtual double GetOwnPeriod(int ownDirection) const;
  // May the own direction be extended beyond its natural range?
  virtual bool IsOwnDirectionExtensible(int ownDirection) const;

  // Own parameters of (u, v), and back.
  void ToOwn(double u, double v, double* s, double* t) const;
  void FromOwn(double s, double t, double* u, double* v) const;
  // Closed-form candidates of the projection in own parameters (critical
  // points of the distance in the local frame), for kinds that have them
  // and a placement that keeps distances proportional; false otherwise.
  virtual bool GetAnalyticProjections(const QmgVector3d& localPoint, QmgArray<QmgVector2d>* own) const;
  // The placement is a similarity (orthonormal right- or left-handed
  // axes, one scale): local distances are proportional to distances.
  bool IsSimilarityPlacement() const;
  // Grid of the global projection's first search (per direction).
  virtual void GetSampleCounts(int* nu, int* nv) const;
  // The points at the nu x nv pairs of the parameter lists:
  // points[i nv + j] = S(u[i], v[j]). The values of Evaluate at them, to
  // the bit; 0, or the status of the first evaluation that fails (in that
  // order of the points).
  virtual uint32_t EvaluateGrid(const double* u, uint32_t nu, const double* v, uint32_t nv, QmgVector3d* points) const;
  // The first partials at the nu x nv pairs of the parameter lists:
  // su[i nv + j] = dS/du and sv[i nv + j] = dS/dv at (u[i], v[j]), the
  // values of EvaluateDerivativesAt at order 1 at them, to the bit; 0, or
  // the status of the first evaluation that fails (in that order of the
  // points).
  virtual uint32_t EvaluateGridPartials(const double* u, uint32_t nu, const double* v, uint32_t nv, QmgVector3d* su,
                                        QmgVector3d* sv) const;
  // The table of EvaluateDerivativesAt at order 1 (four entries: the
  // point, dS/dv, dS/du, d2S/dudv) at the nu x nv pairs of the parameter
  // lists: table[(i nv + j) 4 + k], the values of that evaluation to the
  // bit; 0, or the status of the first evaluation that fails (in that
  // order of the points).
  virtual uint32_t EvaluateGridFirstOrder(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                          QmgVector3d* table) const;
  // The table of EvaluateDerivativesAt at order 2 (nine entries) at the
  // nu x nv pairs of the parameter lists: table[(i nv + j) 9 + k], each
  // line taken from the side that follows it, the last of each list from
  // the side before it (uSide = i + 1 < nu, vSide = j + 1 < nv), the
  // values of that evaluation to the bit; 0, or the status of the first
  // evaluation that fails (in that order of the points).
  virtual uint32_t EvaluateGridSecondPartials(const double* u, uint32_t nu, const double* v, uint32_t nv,
                                              QmgVector3d* table) const;
  // Applies a transformation of space to a surface without placement
  // (B-spline control points); 22 in the base.
  virtual uint32_t TransformControlPoints(const QmgAxis2Placement& transformation);
  // Global projection steps: candidates over the domain (grid and Newton),
  // then seam twins, sorting, bound and nearest filters.
  uint32_t CollectProjections(const QmgVector3d& point, const QmgDomain& domain, bool allowOutside,
                              QmgArray<QmgSurfacePointResult>* raw) const;
  // The same from the samples in *kept (null: samples of this call
  // alone), taken first where kept holds none for this domain.
  uint32_t CollectProjections(const QmgVector3d& point, const QmgDomain& domain, bool allowOutside,
                              QmgProjectionSamples* kept, QmgArray<QmgSurfacePointResult>* raw) const;
  // The first search's samples over the domain.
  uint32_t SampleForProjection(const QmgDomain& domain, QmgProjectionSamples* samples) const;
  uint32_t FinishProjections(const QmgDomain& domain, bool nearestOnly, const double* bound, const double* tolerance,
                             const QmgArray<QmgSurfacePointResult>& raw,
                             QmgArray<QmgSurfacePointResult>* results) const;
  // The same with the scratch arrays of *kept (null: arrays of this call).
  uint32_t FinishProjections(const QmgDomain& domain, bool nearestOnly, const double* bound, const double* tolerance,
                             const QmgArray<QmgSurfacePointResult>& raw, QmgProjectionSamples* kept,
                             QmgArray<QmgSurfacePointResult>* results) const;
  // Local frame to space (points and vectors).
  QmgVector3d PlacePoint(const QmgVector3d& local) const;
  QmgVector3d PlaceVector(const QmgVector3d& local) const;
  // Space to local frame (through the inverse of the placement).
  QmgVector3d UnplacePoint(const QmgVector3d& global) const;
  // A size of the surface (diagonal of the box of a few points) for
  // relative tolerances.
  double GetCharacteristicSize() const;

 protected:
  // New surface: identity placement, maps built by InitMaps.
  QmgSurface();
  QmgSurface(const QmgSurface& other);
  QmgSurface& operator=(const QmgSurface&) = delete;

  // Builds the two maps from the kind's own ranges and periods: the own
  // direction in angle units gets scale = angleScale (pi/180 for degrees,
  // 1 for radians). 200 when no memory.
  uint32_t InitMaps(double angleScale0, double angleScale1);
  // Builds the maps in own units (scale 1, offset 0) over the given own
  // ranges.
  uint32_t InitMapsOver(const QmgInterval& range0, const QmgInterval& range1);
  // A held map set to the linear map over the interval, for m_map[k]: the
  // one the other direction's map is not (exchanged parameters exchange
  // the maps).
  QmgParam1d* HeldLinearMap(int k, const QmgInterval& interval, double scale, double offset);
  // Writes the parts common to every kind except the NURBS and the plane:
  // type code, base information, extend info, transformation with bit,
  // UV parameterisation.
  bool WritePRCHeader(QmgSerialization& writer, uint32_t prcType, bool withTransformation = true,
                      bool withParameterization = true) const;

 public:
  // Reads what WritePRCHeader writes after the type code (base
  // information, extend info, transformation, parameterisation).
  bool ReadPRCHeader(QmgDeserialization& reader, bool withTransformation = true, bool withParameterization = true);
  // Reads the fields of the kind after the header; false on a read error
  // or an invalid definition.
  virtual bool ReadPRCFields(QmgDeserialization& reader) = 0;

 public:
  // Helpers shared by the PRC writers and readers of the kinds.
  // Cartesian body (behaviour Char, then its fields); behaviour 0xFF: the
  // one the placement needs.
  static void WritePRCTransformation(QmgSerialization& writer, const QmgAxis2Placement& placement,
                                     uint8_t behaviour = 0xFF);
  static bool ReadPRCTransformation(QmgDeserialization& reader, QmgAxis2Placement* placement,
                                    uint8_t* behaviour);
  // The behaviour byte that writes the placement exactly.
  static uint8_t GetPRCBehaviour(const QmgAxis2Placement& placement);
  // Whether the behaviour byte can carry the placement.
  static bool CanCarry(uint8_t behaviour, const QmgAxis2Placement& placement);
  void WritePRCParameterization(QmgSerialization& writer, bool withSwap) const;
  bool ReadPRCParameterization(QmgDeserialization& reader, bool withSwap);
  void WritePRCBaseInformation(QmgSerialization& writer) const;
  bool ReadPRCBaseInformation(QmgDeserialization& reader);

  QmgAxis2Placement m_placement;
  // The linear maps most surfaces have, held in the surface itself so that
  // they cost no allocation of their own. Owned by the surface alone:
  // their counts mark them exclusive, so that m_map never deletes them.
  // Each m_map points to one of them, or to a map allocated apart
  // (periodic maps, maps over a reference).
  QmgParam1d m_heldMaps[2];
  QmgCountedPtr<QmgParam1d> m_map[2];
  bool m_bSwapped = false;
  uint32_t m_uiExtendInfo = 0;  // PRC extend info, kept for the round trip
  // PRC transformation as read: 0xFF derive from the placement when
  // writing; 0xFE no transformation; else the behaviour byte. Edits of the
  // placement reset it.
  uint8_t m_uiPRCBehaviour = 0xFF;
};

// Reads one surface in PRC form (type code first): a new surface (count
// 0) in *out, null for type code 0. false on a read error, an unknown or
// unsupported type code or an invalid definition (traced). The
// DeserializeSurface of the readers.
QMKGEOM_API bool QmKGeomDeserializePRCSurface(QmgDeserialization& reader, QmgCountedPtr<QmgSurface>* out);
// The same after the caller read the type code.
QMKGEOM_API bool QmKGeomDeserializePRCSurfaceOfType(QmgDeserialization& reader, uint32_t prcType,
                                                    QmgCountedPtr<QmgSurface>* out);
