#pragma once
// GxSurface: the interface of the library's parametric surfaces over a
// rectangular (u, v) domain. Every concrete kind implements Evaluate,
// EvaluatePoint and GetNaturalUVDomain; the rest has a default built on
// them here: tangents and normals that stay usable at poles and collapsed
// edges, degeneracy and closure tests, and the projection of points (the
// local Newton solve and the solve over a whole domain).
//
// Derivative arrays of orders (ou, ov) hold (ou + 1) x (ov + 1) vectors with
// the v order running fastest: out[(ov + 1) * k + l] is the partial of order
// k in u and l in v. A side flag selects the one-sided limit at a break:
// non-zero from the side of increasing parameter, zero from below.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxGeometry.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxBSplineCurve;
class GxBSplineSurface;
class GxContext;
struct GxQmApproximationParams;
class GxDirectionCone;
class GxParallelepiped;
struct GxExtent3d;
class GxCurve;
class GxSolutionArray;
struct GxExtent1d;
struct GxSolution;
enum GxContinuityType : uint32_t;
enum GxTsectCurveType : uint32_t;

inline constexpr uint32_t kGxClassSurface = 15001;
// The degree a surface without one answers.
inline constexpr int32_t kGxNoSurfaceDegree = 1001;

// What a local solve found.
enum GxPointSolveKind : uint32_t {
  kGxSolvedOnSurface = 2,         // a point on one surface
  kGxSolvedOnCurveAndSurface = 3, // a curve parameter t with (u, v)
  kGxSolvedOnTwoSurfaces = 4,     // (u, v) on this surface, (u2, v2) on the other
};

// The outcome of a local solve on a surface: the foot point, its
// parameters and its distance to the target (or between the two points of
// a curve or a second surface).
struct GxPointSolveResult {
  double u = 0.0;
  double v = 0.0;
  GxVector3d point;
  // The unit normal there; zero where Su x Sv vanishes.
  GxVector3d normal;
  double distance = 0.0;
  uint32_t iterations = 0;
  uint32_t kind = kGxSolvedOnSurface;
  double t = 0.0;
  double u2 = 0.0;
  double v2 = 0.0;
  // The surface point where the solve started (the start kept in the
  // extent), where the solve reports it (GxSurface::ProjectPointLocally).
  GxVector3d start;
};

class QM_GEOMLIB_API GxSurface : public GxGeometry {
 public:
  ~GxSurface() override;
  uint32_t GetTypeId() const override { return kGxClassSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassSurface || GxGeometry::IsKindOf(classId);
  }
  // The partial derivatives to order ou in u and ov in v at (u, v), rows
  // of ov + 1 vectors, one per order in u (the point first). A side flag
  // chooses the span on the right of a knot (non-zero) or on the left.
  virtual GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                            uint16_t totalOrder, GxVector3d* out) const;
  // Forwards to Evaluate unless a kind evaluates derivatives otherwise.
  virtual GxStatus EvaluateDerivatives(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                       uint16_t totalOrder, GxVector3d* out) const;
  virtual GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const;
  // The natural domain; all four bounds 0 for a surface without one.
  virtual GxExtent2d GetNaturalUVDomain() const;
  // The domain in use: the natural one unless a kind restricts it.
  virtual GxExtent2d GetUVDomain() const { return GetNaturalUVDomain(); }
  // The degree in u (direction 0) or v; kGxNoSurfaceDegree without one.
  virtual int32_t GetDegree(uint32_t direction) const;
  // A copy made in the context, owned by the caller; kGxBadArgument for
  // a kind that cannot copy itself.
  virtual GxStatus Copy(GxContext* context, GxSurface** copy) const;
  // The surface (over the extent, when one is given) as a new B-spline
  // surface made in the context, owned by the caller; the auxiliary output,
  // when given, is set to null. The parameters are those of the kind's
  // approximation, where it has one. Here kGxBadArgument and no surface: a
  // kind without a B-spline form of its own answers so.
  virtual GxStatus ApproximateByBSpline(GxContext* context, const GxExtent2d* extent,
                                        const GxQmApproximationParams* parameters, GxBSplineSurface** surface,
                                        void** auxiliary = nullptr) const;

  // Volumes that hold the whole surface (any output may be null): here the
  // box and slab of the root of the surface's evaluation cache, each grown
  // by a twentieth of the box's half-diagonal on every side, and the cone
  // of its normals; the extent plays no part. kGxOutOfMemory when the
  // surface has no cache (no context, or a cache that cannot be built).
  virtual GxStatus ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                         GxDirectionCone* normalCone = nullptr) const;
  // The surface's evaluation cache: its trimmed-surface entry when it has
  // one, else its surface entry (built on first use); null without either.
  GxObject* GetEvalCache() const;
  // Partials and the point in the parameters the surface was defined in
  // (for a surface of revolution: degrees and the profile parameter), as
  // the STEP view of the surface evaluates it; here its own parameters.
  virtual GxStatus EvaluateDerivativesInSTEPParameters(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU,
                                                       uint32_t sideV, uint16_t totalOrder, GxVector3d* out) const {
    return Evaluate(u, v, ou, ov, sideU, sideV, totalOrder, out);
  }
  virtual GxStatus EvaluatePointInSTEPParameters(double u, double v, GxVector3d* point) const {
    return EvaluatePoint(u, v, point);
  }
  // The parameter-space images of a curve lying on the surface (or a
  // little off it) over the interval: cubic uv curves in the curve's own
  // parameter, owned by the caller, appended to the emptied array
  // (GxSurfaceUVCurves.cpp). value: 1.6180339887 on entry wraps closed
  // directions; on exit the curve's largest distance from the surface
  // along its images; maxDeviation the largest distance of C(t) from
  // S(uv(t)), measured at equal parameters. A failed march that leaves
  // part of the interval without an image answers its status
  // (kGxUVOffDomain, kGxUVOffSurface, kGxUVTraceStuck), the images made
  // kept; a later start that fails once images are made is passed over.
  virtual GxStatus CreateUVCurvesFromCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                           const GxExtent1d& interval, double tolerance, double* maxDeviation,
                                           double* value, GxTA<GxCurve*>& curves, bool extend = false,
                                           const double* cap = nullptr, bool quick = false,
                                           bool* lateStart = nullptr) const;
  // The silhouette curves of the surface over the domain, for a parallel
  // view along the vector (projection 0) or a perspective view from the
  // eye point the vector gives (any other projection): cubic 3D curves and
  // their uv curves (uv curve i goes with 3D curve i), appended to the
  // emptied arrays given and owned by the caller. The tolerance (length)
  // and the angular tolerance (radians) are optional. For a parallel view
  // with a 3D array each curve is cut where its tangent runs along the
  // view, the earlier pieces appended after all traced curves
  // (GxSurfaceTracedCurves.cpp). kGxOutOfMemory without an evaluation
  // cache, kGxDegenerate for a domain holding a break of tangent
  // continuity or a zero view direction; on a failure the arrays stay
  // empty.
  virtual GxStatus CreateSilhouetteCurves(GxContext* context, const GxExtent2d& domain, const GxVector3d& view,
                                          uint32_t projection, const double* tolerance,
                                          const double* angularTolerance, GxTA<GxCurve*>* curves3d,
                                          GxTA<GxCurve*>* uvCurves) const;
  // The uv curves onto which the curve over the interval projects along
  // the surface normals (each curve point within the tolerance of the
  // normal line through its image), in the curve's own parameter, appended
  // to the emptied array and owned by the caller; the largest distance of
  // the 3D curve from the curves on the surface, and the largest distance
  // of a curve point from its foot that the tracer met. A part of the
  // curve that lies beyond the domain has no uv curve. kGxBadArgument for
  // an empty or unbounded interval or domain or a tolerance that is not
  // positive; on a failure the array stays empty.
  GxStatus DropCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& curve, const GxExtent1d& interval,
                     double tolerance, double* maxDeviation, double* tracerDistance,
                     GxTA<GxCurve*>& uvCurves) const;
  // The surface's own construction of the dropped image of a curve piece
  // over the interval inside the extent: one uv curve (two on a seam of a
  // closed surface), a GxBSplineCurve in the curve's own parameter, owned
  // by the caller and appended to the emptied array; deviation the piece's
  // largest distance from its image, second 0. kGxBadArgument, with
  // nothing made, where the surface has no such construction (here: every
  // piece) or the piece does not allow it; the drop tracer then marches.
  virtual GxStatus DropCurvePiece(GxContext* context, const GxExtent2d& extent, const GxCurve& curve,
                                  const GxExtent1d& interval, double tolerance, double* deviation, double* second,
                                  GxTA<GxCurve*>& uvCurves) const;
  // The simplest surface of the same shape, owned by the caller: a copy
  // here.
  virtual GxStatus CreateSimplifiedCopy(GxContext* context, GxSurface** copy) const;
  // The surfaces at the signed distance along the unit normal, appended
  // to the emptied array and owned by the caller: here one exact offset
  // over a copy of this surface (the tolerance is not used).
  virtual GxStatus CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                        GxTA<GxSurface*>& surfaces) const;

  // The unit normal; where Su x Sv vanishes, the first usable normal of a
  // growing neighbourhood (toward the sides first). A normal that cannot
  // be found at all is the zero vector with kGxSuccess.
  virtual GxStatus ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* normal) const;
  // The averaged normal of the points just inside a degenerate edge
  // through (u, v); kGxBadArgument at a regular point, kGxDegenerate when
  // the sampled normals cancel out.
  virtual GxStatus ComputeNormalAtDegeneracy(double u, double v, GxVector3d* normal) const;
  // The unit normal from the point and first partials already evaluated
  // at (u, v): Su x Sv where both are usable; where one of them vanishes
  // (below (max |P| + 1) x 1e-12) the limit taken from the second
  // partials, oriented toward the nearer end of the domain; where they are
  // parallel, from the second partials as well. kGxDegenerate when both
  // vanish or no normal results.
  GxStatus ComputeDegenerateNormal(double u, double v, uint32_t sideU, uint32_t sideV, const GxVector3d& point,
                                   GxVector3d su, GxVector3d sv, GxVector3d* normal) const;
  // 1 when a first derivative vanishes at (u, v) (direction 0: Su, 1: Sv),
  // 0 when regular, or the status of a failing evaluation. The tolerance
  // (squared length of the derivative) defaults to 1e-6.
  virtual uint32_t IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance,
                                  bool quick) const;
  // 1 when the two boundaries of the extent across the direction (0: the
  // lines u = umin and u = umax) coincide with matching tangents, else 0.
  virtual uint32_t IsClosedInDirection(const GxExtent2d& extent, uint32_t direction, const double* tolerance) const;
  // 1 when the two boundaries coincide as point sets of the samples only.
  uint32_t IsPositionClosedInDirection(const GxExtent2d& extent, uint32_t direction, const double* tolerance) const;
  // The width of the natural domain in the direction (0 u, else v), and
  // whether the surface is closed in it (IsClosedInDirection over that
  // domain).
  virtual bool GetPeriod(uint32_t direction, double* period, const double* tolerance) const;
  // 1 when the surface has a seam across the direction over the (natural)
  // domain: its two boundary lines there are one line of the surface.
  uint32_t HasSeamInDirection(const GxExtent2d& domain, uint32_t direction, const double* tolerance) const;

  // Point and first partials; a vanished tangent is taken from just inside
  // the domain, or else built from the normal.
  GxStatus EvaluatePointAndTangents(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* point,
                                    GxVector3d* su, GxVector3d* sv) const;
  // The same through EvaluateWithExtension: with extend set, a pair beyond
  // the domain gives the continuation's point and tangents; the normal that
  // rebuilds a vanished tangent is taken with the parameter it runs along
  // clamped into the domain. The status of EvaluateWithExtension first.
  GxStatus EvaluatePointAndTangentsWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                 GxVector3d* point, GxVector3d* su, GxVector3d* sv,
                                                 bool extend) const;
  // Point, first and second partials with the same repairs; kGxBadArgument
  // when a tangent cannot be repaired.
  GxStatus EvaluateSecondDerivatives(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* point,
                                     GxVector3d* su, GxVector3d* sv, GxVector3d* suv, GxVector3d* suu,
                                     GxVector3d* svv) const;
  // Gaussian and mean curvature, the principal curvatures (k_max >= k_min)
  // with their unit directions, and the coefficients of the fundamental
  // forms (E, F, G) and (L, M, N), the normal being unit(Su x Sv); any
  // output may be null. kGxBadArgument where no normal exists.
  virtual GxStatus EvaluateCurvature(double u, double v, uint32_t sideU, uint32_t sideV, double* gaussian, double* mean,
                                     double* maximum, double* minimum, double first[3], double second[3],
                                     GxVector3d* maximumDirection, GxVector3d* minimumDirection) const;
  // The normal curvature along the direction projected into the tangent
  // plane (its unit form written), and the unit normal.
  virtual GxStatus EvaluateNormalCurvature(double u, double v, uint32_t sideU, uint32_t sideV,
                                           const GxVector3d& direction, GxVector3d* tangent, double* curvature,
                                           GxVector3d* normal) const;
  // The parameters of points near the surface point at (u, v), through the
  // tangent plane there.
  virtual GxStatus EstimateUVOfPoints(double u, double v, uint32_t sideU, uint32_t sideV, uint32_t count,
                                      const GxVector3d* points, double (*uv)[2]) const;
  // The parameter-space components (du, dv) of 3D vectors at (u, v), each
  // taken into the tangent plane first (a zero vector gives (0, 0)); the
  // status of the evaluation, kGxBadArgument where the tangents are
  // parallel.
  virtual GxStatus ComputeUVDirections(double u, double v, uint32_t sideU, uint32_t sideV, uint32_t count,
                                       const GxVector3d* vectors, double (*uv)[2]) const;
  // The same at a pair that may lie on the continuation past the domain.
  virtual GxStatus ComputeUVDirectionsWithExtension(double u, double v, uint32_t sideU, uint32_t sideV,
                                                    uint32_t count, const GxVector3d* vectors, double (*uv)[2],
                                                    bool extend) const;
  // Evaluation on the continuation past the natural domain (extend set) or
  // on the surface (extend clear); kGxBadArgument for a kind that has no
  // continuation.
  virtual GxStatus EvaluateWithExtension(double, double, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t, bool,
                                         GxVector3d*) const {
    return kGxBadArgument;
  }
  virtual GxStatus ComputeUnitNormalWithExtension(double, double, uint32_t, uint32_t, bool, GxVector3d*) const {
    return kGxBadArgument;
  }
  // Reverses the parameter direction (0 u, 1 v) in place; kGxBadArgument
  // for a kind that cannot.
  virtual GxStatus ReverseDirection(uint32_t) { return kGxBadArgument; }

  // The nearest point to the target within the extent by a damped Newton
  // solve from (u0, v0); found is false when the solve does not settle
  // within its bounded number of steps.
  virtual GxStatus ProjectPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0,
                                       bool* found, GxPointSolveResult* result) const;
  // The local projection in a mode. Mode 0: steps onto the tangent planes
  // (each the first-order foot of the point, kept in the extent) until the
  // surface point moves by less than (max |P| + 1) x 1e-12, at most 100;
  // four steps landing beyond the extent end it unfound. Any other mode:
  // Newton's method on the offset's perpendicularity to both tangents in
  // the box of the extent (at most 100 steps, accepted at a residual of
  // 1e-4); a solve held by the box's edge counts as found except in mode
  // kGxRejectBoundaryStop (5). found false, the record untouched, where no
  // foot is found; kGxBadArgument for a NaN input or an unusable extent.
  GxStatus ProjectPointLocally(const GxExtent2d& extent, uint32_t mode, const GxVector3d& point, double u0, double v0,
                               bool* found, GxPointSolveResult* result) const;
  // The same solve climbing the distance: a farthest point of the extent
  // near the start (a local maximum, or one held by the extent's edge).
  // The foot of the perpendicular near (u0, v0) by Newton steps on the
  // distance function, then first-order steps in the tangent plane; found
  // is 1 when the offset to the point is normal within the tolerance, 0
  // when the steps give up (status kGxSuccess, the outputs then not to be
  // used). extend lets the steps leave the natural domain (cut at its
  // bounds), wrap carries them across a closed direction; firstOrderOnly
  // drops the second partials; acceptBoundaryMinimum takes a point held on
  // a bound whose offset is normal to that bound's tangent. kGxBadArgument
  // for a NaN input, a normal that turns over, no usable step, or an
  // expired time budget; kGxDegenerate where no normal exists.
  static GxStatus ProjectPointNewton(const GxSurface& surface, const GxVector3d& point, double u0, double v0,
                                     double tolerance, uint32_t* found, double* u, double* v, GxVector3d* foot,
                                     bool extend, bool wrap, bool firstOrderOnly, bool acceptBoundaryMinimum);
  // For a curve that has shrunk to a point (length over the interval at
  // most 5e-9) lying on a collapsed edge of the surface (found from the
  // start pair by ProjectPointFast): mapped 1, the point's distance, and
  // the edge as a new degree-1 uv curve across the extent over the
  // interval, owned by the caller. kGxSuccess with mapped 0 and no curve
  // where the curve or the edge does not collapse or no foot is found.
  GxStatus MapPointCurveToDegenerateEdge(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                         double u0, double v0, double tolerance, uint32_t* mapped, double* distance,
                                         GxBSplineCurve** uvCurve) const;
  // The local projection in closed form on a plane (found for a mode other
  // than 0 or a foot within the tolerance) and by ProjectPointNewton on a
  // B-spline surface (tolerance at least 1e-11, halved; mode 3 accepts
  // minima on the domain's bounds); the extent is not used. The record is
  // written only where a foot is stored (always on a plane); kGxBadArgument
  // for any other kind of surface.
  GxStatus ProjectPointFast(const GxExtent2d& extent, uint32_t mode, const GxVector3d& point, double u0, double v0,
                            double tolerance, bool extend, bool* found, GxPointSolveResult* result, bool wrap) const;
  GxStatus FindFarthestPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0,
                                    bool* found, GxPointSolveResult* result) const;
  // Distance problems between the target and the extent. Solutions are
  // points with value = distance, t1 = u, t2 = v, one per surface point.
  // Type 0, and type 3 with allSolutions false, ask the kind's closed form
  // first (SolvePointDistanceAnalytically; not over a face's trimmed
  // cache), and search the cache where it has none.
  // - Type 3: the points nearest to the target; with allSolutions false
  //   the global nearest point alone, otherwise every local minimum of the
  //   distance, the nearest first. A distance bound, when given, drops
  //   points farther away. A surface without an evaluation cache is
  //   searched from a sample grid.
  // - Type 0: the places of the target on the surface, every parameter
  //   pair whose point lies within the tolerance of it (a point on a seam
  //   or at a pole has several), in the order of the parameters; none for
  //   a target off the surface. allSolutions false keeps the first; the
  //   distance bound is not used.
  // - Type 4: the farthest points; with allSolutions every local maximum,
  //   the farthest first. A distance, when given, drops points nearer.
  // - Type 6: points at the distance (required) within the tolerance:
  //   where the curve of such points crosses the sides of the cache's
  //   patches, and one point of a curve closed inside a patch; in the
  //   order of the patches. allSolutions false keeps the first.
  // - Type 9: every local minimum and maximum of the distance (kind2 0 and
  //   1), the nearest first, whatever allSolutions says; no bound.
  // - Type 5: every foot of the target (its segment normal to the
  //   surface, or held by the extent's border), as type 9: the descents
  //   and climbs find the minima and maxima, not the saddles.
  // Without an evaluation cache every type is searched from a sample grid
  // (type 6 then finds the crossings of the grid's lines). kGxBadArgument for an empty or unbounded extent, a non-finite
  // target, a negative distance, type 6 without a finite one, or another
  // problem type.
  virtual GxStatus SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                      double tolerance, const double* distanceBound, bool allSolutions,
                                      GxSolutionArray& solutions) const;
  // The closed form of point problems a kind has (records as
  // SolvePointDistance's, in the kind's parameters, not yet sorted or
  // merged); the direction, when given, picks between the places of a
  // point on a seam. kGxBadArgument where the kind has none for the
  // request (here always): the caller solves it the general way.
  virtual GxStatus SolvePointDistanceAnalytically(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                  const GxVector3d* direction, double tolerance,
                                                  const double* distanceBound, bool allSolutions,
                                                  GxSolutionArray& solutions) const;
  // Distance problems between the curve over the interval and the surface
  // over the extent, solved on the evaluation caches of both: type 3 the
  // nearest points (with a distance, none farther than it), 4 the
  // farthest (farthest first; with a distance, none nearer), 5 every pair
  // whose joining segment is normal to both (where the curve meets the
  // surface, the meeting). Type 6: the points of the curve at the
  // distance (required) from the surface, measured to the surface's
  // nearest point, within the tolerance: where the curve crosses or
  // touches the distance, in the order of the curve; it runs on the
  // surface's point solves and needs no cache. Type 9: every local minimum
  // and maximum of the distance over the interval and the extent (kind2 0
  // and 1), also where a border holds it, whatever allSolutions says; no
  // bound. Type 0: the points where the curve meets the surface within
  // the tolerance, in the order of the curve, the distance not used.
  // Records: value = distance, t1 = t, t2 = u, extra[0] = v,
  // nearest first; allSolutions false keeps the first. kGxOutOfMemory when either has no evaluation cache,
  // kGxBadArgument for another type, a non-finite tolerance or distance,
  // a negative distance, type 6 without one, or an empty or unbounded
  // extent or interval. Types 10 to 14 are measured with directions in
  // typeData, and answer one record, the best pair found (none when no
  // pair qualifies):
  // - 10, 11, 12 take A then B (six doubles): over the pairs whose joining
  //   vector S - C lies in the plane spanned by A and B, its component
  //   across A within that plane, smallest signed (10, positive on B's
  //   side), smallest (11) or largest (12) unsigned;
  // - 13 and 14 take D (three doubles): the smallest (13) or largest (14)
  //   distance seen along D, between the projections of the points onto a
  //   plane normal to D. Where the projections cross, the smallest is zero
  //   over a set and the record is one point of it.
  // kGxBadArgument when typeData is missing or not finite, kGxDegenerate
  // for a null direction or parallel A and B. Type 9 solves every pair of
  // a curve piece and a patch: kGxNotAvailable, with no records, when the
  // pairs outnumber 64 times the pieces and patches (never while either
  // has 64 or fewer).
  GxStatus SolveCurveDistance(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                              uint32_t type, double tolerance, const double* distance, bool allSolutions,
                              GxSolutionArray& solutions, const double* typeData = nullptr) const;
  // The same between this surface over the extent and the other over its
  // extent, types 3, 4, 5 and 9: records (u, v) here in t1, t2, (u2, v2)
  // there in extra[0], extra[1]. Type 6: the points of this surface at the
  // distance from the other, where the curves of such points cross or
  // touch the sides of this surface's cache patches, in the order of the
  // patches (the other needs no cache). Types 10 to 14 take their
  // directions in typeData as for a curve and answer one record (none when
  // no pair qualifies): 10, 11 and 12 the component across A of the
  // joining vector from this surface to the other, over the pairs whose
  // joining vector lies in the plane of A and B; 13 and 14 the pair of
  // smallest (13) or largest (14) distance seen along D. kGxBadArgument
  // when typeData is missing or not finite, kGxDegenerate for a null
  // direction or parallel A and B.
  // Type 9 solves every pair of patches: kGxNotAvailable, with no records,
  // when the pairs outnumber 64 times the patches of both (never while
  // either has 64 or fewer).
  GxStatus SolveSurfaceDistance(const GxExtent2d& extent, const GxSurface& other, const GxExtent2d& otherExtent,
                                uint32_t type, double tolerance, const double* distance, bool allSolutions,
                                GxSolutionArray& solutions, const double* typeData = nullptr) const;
  // The points where the curve over the interval meets the surface over
  // the extent within the tolerance (default 1e-9), in the order of the
  // curve: crossings and tangential contacts as points (value = distance,
  // t1 = curve parameter, t2 = u, extra[0] = v), a part of the curve lying
  // in the surface as a range from end a to end b. Solved by the
  // intersection solvers where the surface and the curve have evaluation
  // caches (a line needs none), by sampling the curve otherwise; a failed
  // solve leaves the array empty. kGxBadArgument for an empty or unbounded
  // extent or interval.
  virtual GxStatus IntersectCurve(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                  double tolerance, GxSolutionArray& solutions) const;
  // The points at nu x nv parameters spread evenly over the extent (the
  // last of each direction exactly its upper bound), row by row in u:
  // points[i * nv + j]. nu and nv at least 2.
  virtual GxStatus EvaluateGrid(const GxExtent2d& extent, uint32_t nu, uint32_t nv, GxVector3d* points) const;
  // The line P + t D over the interval (by default [-12345, 12345]) met
  // with the surface over the extent, as IntersectCurve answers it with t
  // the line parameter; with firstHit only the point of the smallest t
  // (a range, when the line lies in the surface there, stays).
  // kGxDegenerate for a null direction.
  virtual GxStatus IntersectLine(const GxVector3d& point, const GxVector3d& direction, const GxExtent1d* interval,
                                 bool firstHit, const GxExtent2d& extent, double tolerance,
                                 GxSolutionArray& solutions) const;
  // Local solves against a curve, a line or a second surface, refined by
  // Newton's method from a start inside the extents (the curve's and the
  // line's parameters inside their interval). Each answers kGxSuccess with
  // found false where the solve does not settle on a solution, and a
  // failed evaluation's status otherwise.
  //
  // The point where the curve meets the surface, within the tolerance
  // (result: t, u, v, the distance, the surface point). Near a tangential
  // contact the closest approach is taken when it is nearer; where the
  // curve runs within a few degrees of the tangent plane, the touch itself
  // (the tangent in the tangent plane) when it lies on the surface as
  // closely.
  GxStatus IntersectCurveLocally(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                 double tolerance, double u0, double v0, double t0, bool* found,
                                 GxPointSolveResult* result) const;
  // The curve and surface points whose joining segment is normal to both
  // (result: t, u, v, their distance); a solve held by the domain's edge
  // counts, except in kGxRejectBoundaryStop mode. In kGxDirectionalTouch
  // mode (direction required) the points where the curve moved along the
  // direction touches the surface, the distance negative when the surface
  // point lies behind the curve point along the direction.
  GxStatus SolveCurveDistanceLocally(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                     uint32_t mode, const GxVector3d* direction, double u0, double v0, double t0,
                                     bool* found, GxPointSolveResult* result) const;
  // The point where the line P + t D (t in the interval) meets the
  // surface, by steps onto the tangent planes until the line passes within
  // stopDistance of the surface point (found then), and the curve solve
  // within the tolerance where these do not settle. Result:
  // u, v, t, the distance, the surface point and its unit normal.
  // kGxBadArgument for a null direction.
  GxStatus IntersectLineLocally(const GxExtent2d& extent, const GxVector3d& point, const GxVector3d& direction,
                                const GxExtent1d& interval, double tolerance, double stopDistance, double u0,
                                double v0, bool* found, GxPointSolveResult* result) const;
  // The points of this surface and the other whose joining segment is
  // normal to both (result: u, v here, u2, v2 there, their distance); the
  // modes as for SolveCurveDistanceLocally, the other surface moved along
  // the direction in kGxDirectionalTouch mode.
  GxStatus SolveSurfaceDistanceLocally(const GxExtent2d& extent, const GxSurface& other, const GxExtent2d& otherExtent,
                                       uint32_t mode, const GxVector3d* direction, double u0, double v0, double u20,
                                       double v20, bool* found, GxPointSolveResult* result) const;
  // A point where this surface meets the other, within the tolerance: with
  // no section normal the nearest point of the intersection curve, with
  // one the point on the plane through the starts' midpoint across it (a
  // marching step). With the boundary flag, a start on the edge of either
  // extent tries the edge's iso-curve against the other surface first, and
  // a solve stopped at an edge finishes on that edge's iso-curve; a
  // reference (u, v) on this surface, the previous point of a march, keeps
  // the Newton point when the edge point lies a hundred times nearer the
  // reference. Near tangency the closest points are refined. Result: u, v,
  // u2, v2, the distance, this surface's point.
  GxStatus IntersectSurfaceLocally(const GxExtent2d& extent, const GxSurface& other, const GxExtent2d& otherExtent,
                                   double tolerance, double u0, double v0, double u20, double v20,
                                   const GxVector3d* sectionNormal, const double* referenceUV, bool boundary,
                                   bool* found, GxPointSolveResult* result) const;
  // The curves along which this surface over the extent meets the other
  // over its extent: per curve its 3D curve, its uv curves here and on the
  // other surface (null where a closed form gives none), its kind and its
  // fitting tolerance, each output optional and emptied first. Planes,
  // cones and surfaces of revolution over their whole domains are met in
  // closed form where one applies; every other pair is traced
  // (GxAdvSurfaceIntersector). flags: whether the boundary of this surface
  // (first) and of the other (second) is searched for start points; a null
  // tolerance or angle (radians) keeps the intersector's default. The
  // curves are made in the context. kGxBadArgument for a null context, an
  // empty or unbounded extent or a tolerance that is not positive,
  // kGxOutOfMemory for a surface without an evaluation cache; a failure
  // leaves the outputs empty, except kGxStepLimitReached, which hands over
  // the curves traced before a branch reached the march's step bound.
  virtual GxStatus IntersectSurface(GxContext* context, const GxExtent2d& extent, const GxSurface& other,
                                    const GxExtent2d& otherExtent, const uint32_t flags[2], const double* tolerance,
                                    const double* angleTolerance, GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves,
                                    GxTA<GxCurve*>* otherUVCurves, GxTA<GxTsectCurveType>* kinds,
                                    GxTA<double>* tolerances) const;
  // Samples per direction a domain-wide search starts from.
  virtual void GetSearchGrid(const GxExtent2d& extent, uint32_t* samplesU, uint32_t* samplesV) const;

  // The parameter-space image of a curve that runs along an iso-line
  // from (u0, v0): a degree-1 uv curve over the curve's interval when the
  // curve's tangent at its start (or, where the surface is degenerate
  // there, at its middle) lies within a degree of Su or Sv, either way,
  // and the curve stays within the tolerance of the predicted line at
  // each of its knots in the interval. found says whether a line was made.
  // On entry value 1.6180339887 leaves the parameters of closed
  // directions unclamped; on exit value is the line's largest deviation
  // (0 without a line). No line is not an error.
  GxStatus RecognizeIsoLineImage(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                 const GxExtent1d& interval, double u0, double v0, double tolerance, bool* found,
                                 double* value, GxBSplineCurve** line) const;
  // The fit of one candidate: the line from (u0, v0) along the unit step,
  // the curve's parameter advancing ratio times faster than the surface
  // parameter; found and the deviation as above.
  GxStatus FitIsoLineImage(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                           const GxExtent1d& interval, bool periodic, double u0, double v0, const double step[2],
                           double ratio, double squaredTolerance, bool* found, double* deviation,
                           GxBSplineCurve** line) const;
  // The area of the surface over the extent within the tolerance
  // (absolute): |Su x Sv| integrated over the knot cells of the extent,
  // each split in four until its Gauss rule agrees with that of its
  // quarters. kGxBadArgument for an empty or unbounded extent or a
  // tolerance that is not positive, kGxNotAvailable when the bounded
  // number of refinements does not reach the tolerance.
  virtual GxStatus ComputeArea(const GxExtent2d& extent, double tolerance, double* area) const;
  // Distinct knot values of the direction and their multiplicities
  // (optional); kGxBadArgument for a kind without knots.
  virtual GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const;
  // The iso-curve at the fixed value (direction 0 fixes u and the curve
  // runs along v, 1 fixes v) as a new B-spline curve owned by the caller.
  // Here an approximation within the tolerance (0: 1e-4 of the curve's
  // length) with the running direction's knots as breaks, over the
  // extent's running range when one is given; kGxBadArgument and no curve
  // where the iso-line collapses to a point.
  virtual GxStatus CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value,
                                               double tolerance, GxBSplineCurve** curve,
                                               const GxExtent2d* extent) const;
  // The model-space curve that the uv curve (points (u, v, 0)) traces on
  // the surface over the interval, as one new B-spline curve within the
  // tolerance, and the largest deviation of its pieces. A straight segment
  // along an iso-line gives the iso-curve over the segment's range (its
  // direction and the interval as parameters, deviation 0). Otherwise the
  // uv curve is cut where it crosses the surface's knot lines below C1
  // (unless noSplit; for a surface evaluated by the kernel, at the uv
  // curve's own breaks below C1), each piece of at least 1e-6 is
  // approximated on the surface's smooth part around it and the pieces are
  // merged; a curve whose pieces are all shorter is its middle point.
  // kGxBadArgument for an empty interval, a tolerance that is not positive
  // or a piece whose smooth domain is a point.
  virtual GxStatus CreateCurveFromUVCurve(GxContext* context, const GxExtent2d& domain, const GxCurve& uvCurve,
                                          const GxExtent1d& interval, double tolerance, double* deviation,
                                          GxBSplineCurve** curve, bool noSplit) const;
  // The piece of the iso-line through (a, b) (direction 0: u fixed) from
  // the point to the extent's upper or lower bound of the running
  // parameter, as a new curve: a straight line in the parameter plane
  // (parameterLine, from the point as given), or the iso-curve within the
  // tolerance from the point clamped into the extent, running from the
  // point to the boundary. kGxDegenerate for a point on that bound.
  virtual GxStatus CreateIsoCurveToBoundary(GxContext* context, const GxExtent2d& extent, double a, double b,
                                            bool parameterLine, bool towardUpper, uint32_t direction,
                                            double tolerance, GxCurve** curve) const;
  // The continuity of the surface across each distinct knot of the
  // direction (the ends 1), merged over up to five iso-curves running
  // along it, and the smallest value; kGxBadArgument without knots.
  virtual GxStatus ComputeContinuity(uint32_t direction, uint32_t* minimum, GxTA<GxContinuityType>& codes) const;
  // The interior knots of each direction whose continuity is at most (or,
  // when exact, equal to) the given one.
  virtual GxStatus FindDiscontinuities(uint32_t continuity, bool exact, GxTA<double>& knotsU,
                                       GxTA<double>& knotsV) const;
  // The rectangle around (u, v) bounded by the nearest knot lines whose
  // continuity is below the given one: the natural domain cut at those
  // lines. A point on such a line belongs to the span it moves into along
  // (du, dv) (components below 1e-9 count as 0, which is taken as moving
  // backward). The natural domain when the continuity cannot be found.
  virtual GxExtent2d GetSmoothSubdomainAt(uint32_t continuity, double u, double v, double du, double dv) const;
  // Each parameter moved onto its nearest distinct knot closer than the
  // tolerance.
  GxStatus SnapToKnots(double u, double v, double tolerance, double* snappedU, double* snappedV) const;
  // Whether the curve over the interval lies within the tolerance of the
  // surface over the extent, tested at 2 (degree + 5) + 1 points spreading
  // out from the middle. When it does, the overlap (optional) is a range
  // from t0 to t1: value = distance, t1 = curve parameter, t2 = u,
  // extra[0] = v at each end. Only failing evaluations or solves answer a
  // status other than kGxSuccess.
  virtual GxStatus IsCurveOnSurface(const GxExtent2d& extent, const GxCurve& curve, const GxExtent1d& interval,
                                    double tolerance, bool* onSurface, GxSolution* overlap) const;

 protected:
  // The curve parameters CreateCurveFromUVCurve cuts the uv curve at,
  // inserted into the sorted splits (values within 1e-6 count once).
  GxStatus CollectUVCurveSplits(const GxCurve& uvCurve, const GxExtent1d& interval, GxTA<double>& splits) const;
  GxSurface() = default;
  GxSurface(const GxSurface& source) : GxGeometry(source) {}
};

// Free helpers of the tangent plane.
// The part of w perpendicular to the unit normal n.
QM_GEOMLIB_API GxVector3d GxProjectVectorOntoTangentPlane(const GxVector3d& w, GxVector3d* out, const GxVector3d& n);
// The parameter-space components (du, dv) of tangent vectors; zero for a
// zero vector, kGxBadArgument for parallel tangents.
QM_GEOMLIB_API GxStatus GxDecomposeInTangentBasis(GxVector3d su, GxVector3d sv, uint32_t count,
                                                   const GxVector3d* vectors, double (*uv)[2]);
// The curvature core of EvaluateCurvature on a derivative array of orders
// (2, 2).
QM_GEOMLIB_API GxStatus GxComputeCurvatureFromDerivatives(const GxVector3d d[9], double* gaussian, double* mean,
                                                          double* maximum, double* minimum, double first[3],
                                                          double second[3], GxVector3d* maximumDirection,
                                                          GxVector3d* minimumDirection);
// The second derivative of t -> S(u(t), v(t)).
QM_GEOMLIB_API GxVector3d GxComposeSecondDerivative(GxVector3d* out, const double d1[2], const double d2[2],
                                                    const GxVector3d& su, const GxVector3d& sv, const GxVector3d& suv,
                                                    const GxVector3d& suu, const GxVector3d& svv);
