#pragma once
// GxBSplineSurface: the tensor-product NURBS surface of the library, its
// whole definition in one C-level GwSurface block (rows of the net run with
// u, columns with v). The block is owned (allocated in the object's
// context, freed with it) or borrowed (never freed, no events). Owned data
// announces itself with event 5, which snaps knots closer than
// (|k| + 1) x 1e-12 together, and its end with event 6.
//
// Evaluation outside the natural domain wraps a closed direction and
// clamps an open one; it is never an error.
#include <cstdint>

#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/surfaces/GxSurface.h"

inline constexpr uint32_t kGxClassBSplineSurface = 15002;
// How unique the parameters of an inverted point are.
inline constexpr uint32_t kGxLocationOnAxis = 0;
inline constexpr uint32_t kGxLocationAtSeam = 1;
inline constexpr uint32_t kGxLocationAtProfileEnd = 2;
inline constexpr uint32_t kGxLocationAtSeamAndProfileEnd = 3;
inline constexpr uint32_t kGxLocationUnique = 4;
// Surface form codes: what kind of surface the net is known to hold. Other
// values are stored and handed back without a meaning of their own.
inline constexpr uint32_t kGxSurfaceFormPlane = 0;
inline constexpr uint32_t kGxSurfaceFormRevolution = 4;
inline constexpr uint32_t kGxSurfaceFormGeneral = 9;
inline constexpr uint32_t kGxSurfaceFormPowerBasis = 10;
inline constexpr uint32_t kGxSecondaryFormDefault = 1;

class GxDirectionCone;
class GxParallelepiped;
struct GxExtent3d;

class QM_GEOMLIB_API GxBSplineSurface : public GxSurface {
 public:
  GxBSplineSurface() = default;
  // An owned copy of the source in the object's context.
  explicit GxBSplineSurface(const GwSurface* source);
  // The data as given: borrowed when the flag is non-zero, owned otherwise.
  GxBSplineSurface(GwSurface* data, uint32_t borrowed);
  GxBSplineSurface(const GxBSplineSurface& source);
  GxBSplineSurface& operator=(const GxBSplineSurface&) = delete;
  ~GxBSplineSurface() override;

  uint32_t GetTypeId() const override { return kGxClassBSplineSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassBSplineSurface || GxSurface::IsKindOf(classId);
  }
  void Notify(uint32_t event, void* argument1, void* argument2) override;

  // A new owned surface from degrees (1 to 32), points row by row (u
  // outer), distinct knots with their multiplicities and optional weights.
  // Weights spanning a ratio above 1e6 (or any zero, negative or non-finite
  // weight) give kGxDegenerate; weights outside [0.001, 1000] are scaled
  // so that the product of the extremes is 1. kGxDegenerate also for an
  // empty knot range or a point count that does not fit the knots,
  // kGxBadArgument for data that makes no surface, kGxOutOfMemory. The
  // form codes are stored with the surface. With kGxSurfaceFormPowerBasis
  // the points are the coefficients a(i, j) of u^i v^j of one polynomial
  // patch (point k is a(k / (q + 1), k mod (q + 1))), the knots only bound
  // its domain and must make a single span each way (kGxDegenerate
  // otherwise); given weights are the weight polynomial's coefficients,
  // stored with their points as (w a, w) and always kept rational.
  // The output is untouched on failure.
  static GxStatus CreateWithMultiplicities(GxContext* context, uint32_t degreeU, uint32_t degreeV,
                                           const GxTA<GxVector3d>& points, const GxTA<unsigned long>& multiplicitiesU,
                                           const GxTA<unsigned long>& multiplicitiesV, const GxTA<double>& knotsU,
                                           const GxTA<double>& knotsV, const GxTA<double>* weights,
                                           GxBSplineSurface*& surface, uint32_t surfaceForm = kGxSurfaceFormGeneral,
                                           uint32_t secondaryForm = kGxSecondaryFormDefault);
  // The arguments CreateWithMultiplicities takes back: points divided by
  // their weights, the weights empty for a non-rational surface.
  GxStatus GetDefinition(uint32_t* degreeU, uint32_t* degreeV, GxTA<GxVector3d>& points,
                         GxTA<unsigned long>& multiplicitiesU, GxTA<unsigned long>& multiplicitiesV,
                         GxTA<double>& knotsU, GxTA<double>& knotsV, GxTA<double>& weights) const;

  // Editing. ReplaceDefinition rebuilds the surface from a definition as
  // CreateWithMultiplicities takes it, between events 3 and 4; on failure
  // (the factory's status, kGxOutOfMemory without a context) the surface
  // is unchanged. The edits assume the surface owns its data.
  GxStatus ReplaceDefinition(uint32_t degreeU, uint32_t degreeV, const GxTA<GxVector3d>& points,
                             const GxTA<unsigned long>& multiplicitiesU, const GxTA<unsigned long>& multiplicitiesV,
                             const GxTA<double>& knotsU, const GxTA<double>& knotsV, const GxTA<double>* weights);
  // Exchanges the roles of u and v: the net is transposed and the closure
  // knowledge follows its direction.
  virtual GxStatus SwapUV();
  // Maps the knots affinely so that the natural domain becomes the target
  // (event 3 only). A closure extent equal to the old domain follows it;
  // another one is forgotten. kGxOutOfMemory without data; kGxBadArgument
  // for a power-basis patch (new knots would not move its polynomial).
  virtual GxStatus Reparametrize(const GxExtent2d& target);
  // Cuts at t strictly inside the knot range of the direction (0 u, 1 v)
  // into two new owned surfaces; a piece failing the level-1 check is
  // rebuilt from its own definition once. kGxBadArgument for a t not
  // strictly inside, a piece still invalid or a power-basis patch (its
  // coefficients are not cut by knot insertion), kGxOutOfMemory.
  GxStatus SplitAt(GxContext* context, double t, uint32_t direction, GxBSplineSurface** lower,
                   GxBSplineSurface** upper) const;

  // Maps every control point by p' = o + sx px X + sy py Y + sz pz Z (the
  // frame's origin and axes; scales 1 when none are given), between events
  // 3 and 4. Rational points keep their weights; the coefficients of a
  // power-basis patch are mapped as the terms of its polynomial.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scales) override;
  // A new surface reflected in the frame's X-Y plane.
  GxStatus CreateMirroredCopy(GxContext* context, const GxAxis2Placement& frame, GxBSplineSurface** copy) const;
  // Restricts the surface to an extent inside its natural domain; bounds
  // within (|b| + 1) x 1e-4 of a knot are moved onto it. The shape over
  // the extent is kept. kGxBadArgument for an extent not inside, or a
  // smaller one on a power-basis patch; the natural domain itself changes
  // nothing.
  virtual GxStatus TrimToUVDomain(const GxExtent2d& extent);
  virtual GxStatus SetUVDomain(const GxExtent2d& extent) { return TrimToUVDomain(extent); }

  // Continuation past the natural domain. The pair clamped onto the extent
  // and where it lay: 0 / 1 beyond u min / u max with v inside, 2 / 3
  // beyond v min / v max with u inside, 4 beyond both (a corner), 5
  // strictly inside.
  static uint32_t ClampToExtent(const GxExtent2d& extent, double u, double v, double* clampedU, double* clampedV);
  // With extend clear, Evaluate. With it set, a pair outside the domain
  // (after wrapping closed directions) is evaluated on the linear
  // continuation across the nearest edge, S(c) + d Su (+ e Sv + d e Suv at
  // a corner), whose second partials are zero; orders above 3 there are
  // kGxBadArgument.
  GxStatus EvaluateWithExtension(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                 uint16_t totalOrder, bool extend, GxVector3d* out) const override;
  GxStatus EvaluatePointWithExtension(double u, double v, bool extend, GxVector3d* point) const {
    return EvaluateWithExtension(u, v, 0, 0, 1, 1, 1, extend, point);
  }
  // The continuation's unit normal more than 1e-12 outside the domain
  // (kGxBadArgument when a first partial vanishes there), else
  // ComputeUnitNormal.
  GxStatus ComputeUnitNormalWithExtension(double u, double v, uint32_t sideU, uint32_t sideV, bool extend,
                                          GxVector3d* normal) const override;

  // Point projection that may find a foot on the linear continuation past
  // the natural domain (types 0 and 3, the nearest points; kGxBadArgument
  // for another). With extend
  // clear, SolvePointDistance over the extent. With it set, the feet over
  // the natural domain whose normal line holds the point are kept; from
  // the others Gauss-Newton steps on the continuation find the foot beyond
  // the edge (type 0 keeps it only within the tolerance). With a distance,
  // feet at that distance are looked for. When nothing is found, the feet
  // over the domain are appended.
  virtual GxStatus ProjectPointWithExtension(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                             double tolerance, const double* distance, bool allSolutions, bool extend,
                                             GxSolutionArray& solutions) const;
  // Volumes that hold the surface (either output may be null): the box
  // and a slab along the control net's corner quadrilateral, both of the
  // control points. Where the extent reaches past the natural domain by a
  // shift (estimated from the boundary derivative) between 1e-9 and 1e-5,
  // ten points of that extended side are held as well. The cone (also
  // optional) holds every normal direction Su x Sv of the surface: for a
  // bilinear net the cone of its corner normals, otherwise the normals of
  // the net's steps along u and v. A power-basis patch has the volumes of
  // its evaluation cache (GxSurface::ComputeBoundingVolume).
  GxStatus ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                 GxDirectionCone* normalCone = nullptr) const override;
  // A bound of the first derivative across a side of the natural domain (1
  // u min, 2 u max, 3 v min, 4 v max) from the net's outermost rows:
  // the largest step inward times the degree over the outer knot span.
  // kGxBadArgument for a power-basis patch, which has no such rows.
  GxStatus EstimateBoundaryDerivative(uint32_t side, double* bound) const;

  const GwSurface* GetSurfaceData() const { return m_pSurface; }
  bool IsBorrowed() const { return m_uiBorrowed != 0; }
  int32_t GetDegree(uint32_t direction) const override;
  // Distinct knots of the direction and their multiplicities (optional).
  GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  // The exact iso-curve from the net, over the whole natural range of the
  // running direction (the extent bounds only the fixed value, which may
  // lie up to 1e-6 outside it and is then moved onto the bound; farther
  // out kGxBadArgument). The tolerance is not used, except by a
  // power-basis patch, whose curve is approximated from its points
  // (GxSurface::CreateIsoCurveApproximation).
  GxStatus CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value, double tolerance,
                                       GxBSplineCurve** curve, const GxExtent2d* extent) const override;
  uint32_t GetControlPointCount(uint32_t direction) const;
  uint32_t GetKnotCount(uint32_t direction) const;
  // Copies the knots first..last of the direction (repeated knots as
  // stored) to values; nothing when first > last. kGxBadArgument without
  // data, for a last index past the knot vector or a null output.
  GxStatus GetKnotValues(uint32_t direction, uint32_t first, uint32_t last, double* values) const;
  // The form codes: kept through copies and rebuilds of the net.
  uint32_t GetSurfaceFormCode() const { return m_uiSurfaceForm; }
  // The net holds the coefficients of a power-basis patch, not control
  // points: whatever reads the net as a hull of the surface must not use
  // it.
  bool IsPowerBasis() const { return m_uiSurfaceForm == kGxSurfaceFormPowerBasis; }
  uint32_t GetSecondaryFormCode() const { return m_uiSecondaryForm; }
  // A weight differs from 1 (or is not a number); a power-basis patch with
  // weights is rational whatever they are.
  bool IsRational() const;
  // [U[p], U[last - p]] x [V[q], V[last - q]]: the whole knot range of a
  // clamped surface; all zero without data.
  GxExtent2d GetNaturalUVDomain() const override;
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  // Exact for this family (planes, surfaces of revolution and cones among
  // it): a plain B-spline surface of the net, cut to the extent when one is
  // given (as TrimToUVDomain cuts it), with the form code of the surface;
  // the parameters play no part. A failing copy or trim answers its
  // status, a surface without a net kGxOutOfMemory.
  GxStatus ApproximateByBSpline(GxContext* context, const GxExtent2d* extent, const GxQmApproximationParams* parameters,
                                GxBSplineSurface** surface, void** auxiliary = nullptr) const override;
  // A plain B-spline surface that is a plane or a cone is copied as one;
  // any other surface as itself.
  GxStatus CreateSimplifiedCopy(GxContext* context, GxSurface** copy) const override;

  // Multiplicities at most degree + 1 at the ends and the degree inside;
  // levels 1 and 2 check the whole data as well. reason 2 when invalid.
  bool PassesValidityCheck(uint32_t level, uint32_t* reason) const override;

  // Orders up to 32 each way: partials of a non-rational surface above its
  // degree are zero, a rational one's come from the quotient rule (a
  // power-basis patch's order above 5 is kGxBadArgument). kGxDegenerate
  // for an order above 32, kGxOutOfMemory without a context. A power-basis
  // patch is evaluated at the pair as given (its polynomial continues past
  // the domain); the others wrap and clamp it.
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                    uint16_t totalOrder, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  // The spans of (u, v) for sides kGwSideRight / kGwSideLeft.
  GxStatus FindSpans(double u, double v, uint16_t sideU, uint16_t sideV, uint32_t* spanU, uint32_t* spanV) const;
  // The closure test of the base, remembered for the last extent asked
  // (the cache is bypassed when a tolerance is given).
  uint32_t IsClosedInDirection(const GxExtent2d& extent, uint32_t direction, const double* tolerance) const override;
  // Appends "Surface Type: 15002" and the data's dump to the text file.
  GxStatus DumpToFile(const char* path) const;
  // The B-spline data exists for this class: kGxSuccess with data, else
  // kGxBadArgument; kinds with a definition of their own rebuild it here.
  virtual GxStatus BuildBSplineData() { return m_pSurface != nullptr ? kGxSuccess : kGxBadArgument; }
  void GetSearchGrid(const GxExtent2d& extent, uint32_t* samplesU, uint32_t* samplesV) const override;

  // Net queries. GetLinearDirections: whether the parameter lines of each
  // direction are straight, read from the surface form code: a plane's
  // code answers both; codes 1, 4 (revolution) and 6 look at the boundary
  // iso-curves (the one at u min straight sets the v flag, else the one
  // at v min the u flag); any other code answers neither. The status of a
  // failing iso-curve.
  virtual GxStatus GetLinearDirections(uint32_t* linearU, uint32_t* linearV) const;
  // 1 when every row of the net (or else every column) is a straight
  // segment along the direction, within (|P| + 1 + |Q|) x 1e-12 of the
  // line of its first two points; a plane answers whether the direction
  // lies in it. 0 when not, kGxDegenerate for a zero direction,
  // kGxBadArgument for one that is not finite or for a power-basis patch.
  int32_t IsExtrusionAlong(const GxVector3d& direction) const;
  // The parameters of the nearest point within the extent, and how unique
  // they are: kGxLocationAtSeam / AtProfileEnd / both when the foot lies
  // on a closed u / v side, OnAxis when it lies on a collapsed edge, else
  // Unique. kGxBadArgument when there is no foot; the solver's failure.
  virtual GxStatus LocatePointParameter(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                                        double* u, double* v, uint32_t* location) const;
  // Stores the periodicity code when given (its failure returned); then
  // kGxSuccess when the extent lies in the natural domain, kGxBadArgument
  // otherwise (a net does not extend past its knots), the net unchanged.
  virtual GxStatus ExtendToUVDomain(const GxExtent2d& extent, const uint8_t* periodicity);

  // The part of the net that bears the surface over the extent (the spans
  // of its minimum corner taken from above, of its maximum corner from
  // below): the box of those control points and their slab along the
  // directions of their corner quadrilateral (both optional), the four corner
  // points (u min v min, u max v min, u min v max, u max v max) and, when
  // asked, the largest chord deviations of its lines (u then v) and their
  // turning angles in degrees. kGxBadArgument without data, for an extent
  // outside the knot range, inverted, a null corner output or a
  // power-basis patch.
  GxStatus AnalyzeControlNetPatch(const GxExtent2d& extent, GxVector3d corners[4], GxExtent3d* box,
                                  GxParallelepiped* slab, double deviations[2], double angles[2]) const;

  // Within the natural domain each row of the grid sums the net once
  // along u and then evaluates along v (a power-basis patch point by
  // point).
  GxStatus EvaluateGrid(const GxExtent2d& extent, uint32_t nu, uint32_t nv, GxVector3d* points) const override;

 protected:
  // Takes the block as owned data in place of the current one (freed when
  // owned); the closure cache starts again.
  void AdoptData(GwSurface* data);
  void SetSurfaceFormCode(uint32_t code) { m_uiSurfaceForm = code; }

 private:
  // Wraps a closed direction and clamps into the natural domain (of a
  // record already checked).
  void MapIntoDomain(double* u, double* v) const;
  void DropData();

  GwSurface* m_pSurface = nullptr;
  uint32_t m_uiBorrowed = 0;
  uint32_t m_uiSecondaryForm = kGxSecondaryFormDefault;
  uint32_t m_uiSurfaceForm = kGxSurfaceFormGeneral;
  mutable uint16_t m_uiClosureFlags = 0;
  mutable GxExtent2d m_oClosureExtent;
};
