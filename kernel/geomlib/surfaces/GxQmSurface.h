#pragma once
// GxQmSurface: a library surface whose shape lives in kernel geometry. It
// has no control net of its own: each request at library parameters (u, v)
// is mapped to the kernel's parameters (s, t) through the surface's
// parameter map (GxQmParam2d: one map per direction, possibly swapped,
// reversed or periodic), asked of one of the kernel-side operations, and
// the answer is placed in library space through the surface's scaled
// placement (none: the identity).
//
// GxQmSurface leaves the kernel-side operations open (kGxNotAvailable, or
// the neutral answer noted at each); a subclass implements them over one
// kernel surface (GxQmgSurface over a surface of the sibling library).
// Kernel parameters are in the kernel's order, kernel points and vectors in
// the kernel surface's own space (before the placement).
//
// A distance tolerance passed from library space to the kernel side is
// multiplied by sqrt(3) / |s|, |s| the length of the placement's scale
// triple (1 for unit scales), and one coming back by |s| / sqrt(3).
//
// Operations that change the parameterisation or the placement send
// kGxEventAboutToChange before and kGxEventChanged after the change, so
// that the surface's cache entries are dropped; a failure after the first
// event sends no second one.
#include <cstdint>

#include "geomlib/adapters/GxQmParam2d.h"
#include "geomlib/base/GxExport.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxScaledPlacement.h"
#include "geomlib/surfaces/GxSurface.h"

class GxBSplineSurface;
class GxPlane;
class GxDirectionCone;
class GxParallelepiped;
struct GxExtent3d;

inline constexpr uint32_t kGxClassKernelSurface = 15031;

// A request for a kernel approximation of an adapter surface, passed to
// the kernel side field by field: the meaning of the flags and values
// other than the tolerance belongs to the kernel.
struct GxQmApproximationParams {
  uint8_t m_aucFlags[2] = {0, 0};
  uint32_t m_uiValue = 0;
  double m_dValue = 0.0;
  double m_dTolerance = 0.0;
  double m_dSecondValue = 0.0;
  const void* m_apWords[3] = {nullptr, nullptr, nullptr};
  uint8_t m_aucOptions[4] = {0, 0, 0, 0};
  uint32_t m_uiOptions = 0;
};

// The problem type of SolvePointDistance that asks for the feet of a point
// lying on or next to the surface: an adapter of a kernel surface answers
// them as the places of the point within the tolerance (type 0, the
// kernel's projection), the library's own kinds as every local minimum of
// the distance, nearest first (type 3).
QM_GEOMLIB_API uint32_t GxFeetProblemType(const GxSurface& surface);

class QM_GEOMLIB_API GxQmSurface : public GxSurface {
 public:
  ~GxQmSurface() override;
  GxQmSurface& operator=(const GxQmSurface&) = delete;

  uint32_t GetTypeId() const override { return kGxClassKernelSurface; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassKernelSurface || GxSurface::IsKindOf(classId);
  }
  bool IsAnalytic() const override { return true; }
  bool IsAdapter() const { return true; }

  // --- placement and parameter map -------------------------------------
  // The placement, or the shared identity record when there is none.
  const GxScaledPlacement& GetTransformation() const;
  bool HasTransformation() const { return m_pTransformation != nullptr; }
  // An identity record (origin 0, x and y axes those of the world, unit
  // scales; compared exactly) leaves the surface without placement.
  // kGxOutOfMemory, the old placement kept, when the copy cannot be made.
  GxStatus SetTransformation(const GxScaledPlacement& transformation);
  const GxQmParam2d& GetParamMap() const { return m_oMap; }
  // Gives the surface its u and v maps and the domain they span (copies).
  GxStatus SetParamMaps(const GxQmParam1d& u, const GxQmParam1d& v) { return m_oMap.SetMaps(u, v); }
  // The map's SetDomain between the change events.
  GxStatus ReplaceUVDomain(const GxExtent2d& extent);
  // Origin 0, x and y axes those of the world and unit scales, compared
  // exactly (the z axis follows from x and y).
  static bool IsIdentityPlacement(const GxScaledPlacement& placement);
  // The smallest box holding all the kernel boxes (empty for none).
  static GxQmKernelBox KernelHull(const GxTA<GxQmKernelBox>& boxes);
  // A point solution: kind 1, two parameters, the distance, then (u, v)
  // in t1 and t2.
  static GxSolution PointSolution(double distance, const GxVector2d& uv);
  // The kernel boxes of the natural domain (split at periodic seams).
  GxStatus GetKernelBoxes(GxTA<GxQmKernelBox>& boxes) const;

  // --- parameterisation changes (events around the map's operation) ----
  // Direction 0 or 1 of the kernel; kGxBadArgument for another.
  GxStatus ReverseDirection(uint32_t direction) override;
  GxStatus Reparametrize(const GxExtent2d& extent);
  GxStatus SwapUV();
  // Narrows the domain (the map's RestrictDomain).
  GxStatus TrimToUVDomain(const GxExtent2d& extent);
  GxStatus Trim(const GxExtent2d& extent) { return TrimToUVDomain(extent); }
  // Narrows the domain, then tells the kernel side its new extent, one
  // kernel box per periodic piece.
  GxStatus TrimWithKernelBoxes(const GxExtent2d& extent);

  // --- evaluation --------------------------------------------------------
  // The kernel point at the mapped parameters, placed; any kernel failure
  // answers kGxBadArgument.
  GxStatus EvaluatePointWithTolerance(double u, double v, double tolerance, bool flag, GxVector3d* point) const;
  // Partials to orders (nu, nv) in library indexing (rows of nv + 1): the
  // kernel's partials in kernel order, scaled by the maps (chain rule),
  // placed (scales and rotation; the point translated too) and transposed
  // back when the map is swapped. Any kernel failure answers
  // kGxBadArgument.
  GxStatus EvaluateWithTolerance(double u, double v, uint32_t nu, uint32_t nv, uint32_t sideU, uint32_t sideV,
                                 uint16_t option, double tolerance, bool flag, GxVector3d* out) const;
  // The kernel's unit normal, turned over when the maps turn the
  // orientation (a swap or one reversed direction, not both) and rotated
  // by the placement.
  GxStatus ComputeUnitNormalWithTolerance(double u, double v, uint32_t sideU, uint32_t sideV, double tolerance,
                                          bool flag, GxVector3d* normal) const;
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                    uint16_t totalOrder, GxVector3d* out) const override;
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override;
  GxStatus ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV, GxVector3d* normal) const override;
  // The parameter map's domain, in library order.
  GxExtent2d GetNaturalUVDomain() const override;
  int32_t GetDegree(uint32_t) const override { return 1; }
  // Direction 0: the domain's u bounds, 1: its v bounds, else nothing.
  GxStatus GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const override;
  // Abstract here: kGxNotAvailable.
  GxStatus Copy(GxContext* context, GxSurface** copy) const override;
  // Composes the placement with the frame and scales.
  GxStatus Transform(const GxAxis2Placement& frame, const double* scale) override;
  // 1 when a first partial vanishes at (u, v) (direction in library
  // order), from the kernel side with the tolerance (default 1e-12) in
  // kernel units; the library's test where the kernel has none, 0 on any
  // other failure.
  uint32_t IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance,
                          bool quick) const override;

  // --- point projection (GxQmSurfaceProjection.cpp) ----------------------
  // The distance problems of types 0 (feet within the tolerance), 3 (the
  // nearest, and those within the tolerance of it) and 5 (every foot)
  // solved by the kernel side over the hull of the extent's kernel boxes:
  // records (kind 1, two parameters, the distance, then u and v in t1 and
  // t2), nearest first for type 3, in (u, v) order otherwise. Mode 0 keeps
  // the nearest candidate, 1 all of them; bound is passed to the kernel
  // side. A foot whose parameters leave the extent is moved to the
  // extent's nearest edge or corner unless allowOutside. kGxBadArgument
  // for another type, a mode above 1 or an extent that makes no kernel
  // box.
  GxStatus SolvePointDistanceEx(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                                const double* bound, uint32_t mode, bool allowOutside,
                                GxSolutionArray& solutions) const;
  // Types 0, 3 and 5 as above (allSolutions: mode 1); the other types,
  // and a kernel side without projection, the library's way.
  GxStatus SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                              const double* distanceBound, bool allSolutions,
                              GxSolutionArray& solutions) const override;
  // The foot near the start (at most one, *count 0 or 1): the kernel
  // side's local projection in each kernel box of the extent, the nearest
  // kept; brought into the natural domain (nearest bound or corner by
  // evaluated distance) unless allowOutside; none for type 0 when it is
  // farther than the tolerance. noHint maps the kernel answer back
  // without the start as hint.
  virtual GxStatus ProjectPointWithTolerance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                             const GxVector2d& start, double tolerance, bool allowOutside,
                                             uint32_t* count, GxSolution* record, bool noHint) const;
  GxStatus ProjectPoint(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, const GxVector2d& start,
                        uint32_t* count, GxSolution* record) const;
  // The nearest foot from the start through ProjectPoint (type 3); the
  // library's own descent from the start where that finds none.
  GxStatus ProjectPointLocally(const GxExtent2d& extent, const GxVector3d& point, double u0, double v0, bool* found,
                               GxPointSolveResult* result) const override;
  using GxSurface::ProjectPointLocally;
  // For a foot (u, v) outside the extent: the point of the extent's
  // boundary nearest the point, by evaluated distance along its four sides
  // (an extent unbounded across a side falls back to the nearer edge or
  // corner point in parameters); the distance 1e20 and (u, v) unchanged
  // inside.
  GxStatus ClampToExtentNearest(const GxExtent2d& extent, double tolerance, const GxVector3d& point,
                                const GxVector2d& uv, GxVector2d* clamped, double* distance) const;

  // --- whole ranges (GxQmSurfaceRanges.cpp) -------------------------------
  // The volume over the extent, joined from the kernel side's volumes of
  // its kernel boxes (the first box's directions kept): without a
  // placement the box is widened by the volume's corners (the caller
  // passes an empty or a previous box), with one it is set to the box of
  // the placed corners. The normal cone, when asked, the library's way.
  GxStatus ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                 GxDirectionCone* normalCone = nullptr) const override;
  // The hull of the natural domain's kernel boxes; empty when the domain
  // makes none.
  GxQmKernelBox GetKernelUVBox() const;
  // The iso-curve at the library value (direction 0: u fixed, the curve
  // runs along v) as a B-spline curve in the running library parameter
  // over the extent's running range (the natural domain's without an
  // extent), placed: the kernel side's iso-curve made to run with the
  // library parameter and converted within the tolerance, joined across a
  // periodic seam. Where the kernel side fails, the iso-line evaluated
  // through it (GxQmAnalyticIsoCurve) is approximated instead; where it
  // has no iso-curves at all, the library's approximation answers.
  // kGxDegenerate for an inverted running range.
  GxStatus CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value, double tolerance,
                                       GxBSplineCurve** curve, const GxExtent2d* extent) const override;
  // Grows the natural domain to hold the extent (the kernel surface
  // extended first); a periodic direction is held to one period.
  // kGxBadArgument for an extent wider than a period, kGxDegenerate when
  // the shortened domain is inverted; the kernel side's status when it
  // cannot extend. The periodicity code, when given, is set first.
  GxStatus ExtendUVDomain(const GxExtent2d& extent, const uint8_t* periodicity);
  // The kernel side's offset surface, appended (owned by the caller);
  // neither the distance nor the surface is placed. The library's offset
  // where the kernel side has none.
  GxStatus CreateOffsetSurfaces(GxContext* context, double distance, double tolerance,
                                GxTA<GxSurface*>& surfaces) const override;
  // A copy whose placement has unit scales and whose kernel geometry is
  // scaled by the placement's uniform scale instead; the factors by which
  // the domain grows along directions with straight iso-curves (folded
  // set when one is not 1). No copy without a placement or with unit
  // scales; kGxBadArgument for scales that are not uniform.
  GxStatus CreateUnscaledCopy(GxSurface** copy, bool* folded, double* uFactor, double* vFactor) const;

  // --- B-spline conversion (GxQmSurfaceConversion.cpp) ---------------------
  // A new B-spline surface of the part over the extent (null: the natural
  // domain) in library parameters and space, owned by the caller: the
  // kernel side's conversion of the one kernel box the extent makes (a
  // piece of no width at a seam dropped), within the tolerance in library
  // units, then reversed, swapped, reparametrised and placed as the map
  // and the placement say; the error reached in library units. The kernel
  // side's kGxNotAvailable; kGxBadArgument when the extent makes more than
  // one kernel box; kGxOutOfMemory when the kernel side fails. Nothing is
  // left with the caller on failure.
  GxStatus ConvertToBSpline(GxContext* context, const GxExtent2d* extent, const GxQmApproximationParams& options,
                            GxBSplineSurface** surface, double* error) const;
  // ConvertToBSpline with the parameters (the error reached not kept);
  // kGxBadArgument without parameters.
  GxStatus ApproximateByBSpline(GxContext* context, const GxExtent2d* extent, const GxQmApproximationParams* parameters,
                                GxBSplineSurface** surface, void** auxiliary = nullptr) const override;
  // Of two boxes one of no width, or of four boxes (two pairs along the
  // first kernel direction) a pair holding one, is removed, and its
  // direction from the split directions (DomainToKernel's); other lists
  // are left.
  static void DropDegenerateBoxes(GxTA<GxQmKernelBox>& boxes, GxTA<uint32_t>& splitDirections);

  // --- plane intersection (GxQmSurfacePlaneIntersection.cpp) ----------------
  // With a plane: the kernel side's intersection in kernel space, box by
  // box of the extent, its curves and the curves traced from its seed
  // points, placed in library space. Any other partner, or a plane the
  // kernel side does not handle, goes the library's way.
  GxStatus IntersectSurface(GxContext* context, const GxExtent2d& extent, const GxSurface& other,
                            const GxExtent2d& otherExtent, const uint32_t flags[2], const double* tolerance,
                            const double* angleTolerance, GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves,
                            GxTA<GxCurve*>* otherUVCurves, GxTA<GxTsectCurveType>* kinds,
                            GxTA<double>* tolerances) const override;
  // The plane case of IntersectSurface: *notHandled set when the kernel
  // side does not handle the plane (nothing then made); the curves on
  // either surface get a null entry per curve; tolerances in library
  // units. A failure leaves the outputs empty.
  GxStatus IntersectWithPlane(GxContext* context, const GxExtent2d& extent, const GxSurface& plane,
                              const GxExtent2d& planeExtent, const double* tolerance, uint32_t option,
                              uint32_t* notHandled, GxTA<GxCurve*>& curves, GxTA<GxCurve*>* uvCurves,
                              GxTA<GxCurve*>* planeUVCurves, GxTA<GxTsectCurveType>* kinds,
                              GxTA<double>* tolerances) const;
  // A copy of the plane in kernel space (the placement undone), owned by
  // the caller; null when the copy is no plane. kGxDegenerate for a scale
  // below 1e-12.
  GxStatus PlaneToKernelSpace(const GxSurface& other, GxPlane** plane) const;
  // The intersection curves of the two surfaces traced from the seed
  // points (each projected onto both surfaces, every pair of feet within
  // the tolerance a start), appended to the lists: a start with its flag
  // set, or on a domain bound, is traced one way only, and two one-way
  // branches whose ends meet are joined into one curve.
  static GxStatus TraceIntersectionFromSeeds(GxContext* context, const GxSurface& first, const GxSurface& second,
                                             const GxTA<GxVector3d>& seeds, const GxTA<uint8_t>& seedFlags,
                                             const double* tolerance, GxTA<GxCurve*>& curves,
                                             GxTA<GxTsectCurveType>* kinds, GxTA<double>* tolerances);

  // --- queries -------------------------------------------------------------
  // Whether the library direction (0 u, else v) is periodic: its period,
  // else the interval length with false.
  bool GetPeriodInDirection(uint32_t direction, double* length) const;
  // Whether the u and the v iso-curves are straight lines (library order).
  GxStatus HasStraightIsoCurves(bool* straightU, bool* straightV) const;

  // --- kernel side ------------------------------------------------------------
  // Whether the local point solve runs on the library side instead.
  virtual bool UseLibraryLocalSolver(const GxExtent2d& extent, uint32_t type, const GxVector3d& point) const;
  virtual GxStatus EvaluateKernelPoint(const GxVector2d& st, double tolerance, bool flag, GxVector3d* point) const;
  // Entry (i, j), order i in s and j in t, at out[i (nt + 1) + j]; out
  // holds (ns + 1)(nt + 1) vectors, zeroed by the caller.
  virtual GxStatus EvaluateKernelDerivatives(const GxVector2d& st, uint32_t ns, uint32_t nt, uint32_t sideS,
                                             uint32_t sideT, uint16_t option, double tolerance, bool flag,
                                             GxVector3d* out) const;
  // Here: the normalised cross product of the first partials.
  virtual GxStatus ComputeKernelNormal(const GxVector2d& st, uint32_t sideS, uint32_t sideT, double tolerance,
                                       bool flag, GxVector3d* normal) const;
  // Every candidate foot point's (s, t) in the box.
  virtual GxStatus ProjectPointToKernelCandidates(const GxQmKernelBox& box, uint32_t type, const GxVector3d& point,
                                                  double tolerance1, double tolerance2, bool flag, uint32_t mode,
                                                  GxTA<GxVector2d>& candidates, const double* bound) const;
  // At most one foot near the start in the box (*found 1), in kernel
  // parameters. Here: the candidates of ProjectPointToKernelCandidates
  // on the near side of each closed direction, the nearest to the start
  // in parameters (around the period where that is nearer); an answer
  // more than half a period away is replaced by the library's Newton
  // solve from the start unless noWrap.
  virtual GxStatus ProjectPointKernel(const GxVector3d& point, const GxVector2d& start, const GxQmKernelBox& box,
                                      double tolerance1, double tolerance2, bool flag, uint32_t* found,
                                      GxVector2d* st, bool noWrap) const;
  // A new library curve of the iso-line (direction 0: s fixed at the
  // value, running along t), in the running kernel parameter.
  virtual GxStatus CreateKernelIsoCurve(GxContext* context, uint32_t direction, double value, double tolerance,
                                        GxCurve** curve) const;
  virtual GxStatus CreateKernelOffsetSurface(GxContext* context, double distance, GxSurface** surface) const;
  // A new B-spline surface of the kernel surface over the box, in kernel
  // parameters and space, with the error reached.
  virtual GxStatus ConvertKernelToBSpline(GxContext* context, const GxQmKernelBox& box,
                                          const GxQmApproximationParams& options, GxBSplineSurface** surface,
                                          double* error) const;
  // The kernel surface over the box met with the plane (in kernel space):
  // kernel curves, and seed points (one flag each: traced one way) where
  // the library is to trace; *notHandled set when it does not handle
  // the plane. Here: not handled, kGxNotAvailable.
  virtual GxStatus IntersectKernelWithPlane(const GxQmKernelBox& box, const GxPlane& plane, const double* tolerance,
                                            uint32_t option, uint32_t* notHandled, GxTA<GxCurve*>& curves,
                                            GxTA<GxVector3d>& seeds, GxTA<uint8_t>& seedFlags,
                                            GxTA<GxTsectCurveType>* kinds, GxTA<double>* tolerances) const;
  // Whether a first partial vanishes at (s, t) and in which kernel
  // direction.
  virtual GxStatus IsKernelDegenerateAt(const GxVector2d& st, double tolerance, uint32_t* direction,
                                        bool* degenerate) const;
  // Fills the slab volume so that it holds the surface over the box.
  virtual GxStatus ComputeKernelBoundingVolume(const GxQmKernelBox& box, GxParallelepiped* volume) const;
  // Here: both false, kGxSuccess.
  virtual GxStatus HasStraightKernelIsoCurves(bool* straightS, bool* straightT) const;
  // Uniform scale of the kernel geometry about the kernel origin; here
  // kGxSuccess, nothing done.
  virtual GxStatus ScaleKernelGeometry(double factor);
  // The kernel surface told its new extent; here kGxSuccess, nothing done.
  virtual GxStatus TrimKernelToBoxes(const GxTA<GxQmKernelBox>& boxes);
  virtual GxStatus ExtendKernelDomain(const GxQmKernelBox& box);
  // Kernel parameter tolerances for mapping a result back; null here.
  virtual const GxVector2d* GetKernelUVTolerance(double tolerance, GxVector2d* work, const GxVector2d& hint) const;

 protected:
  GxQmSurface() = default;
  // Copies the map and the placement; the copy has no link. A copy that
  // could not take them is incomplete (IsComplete answers false).
  GxQmSurface(const GxQmSurface& source);
  bool IsComplete() const { return m_oMap.HasMaps() && !m_bCopyFailed; }
  // sqrt(3) / |s|: library tolerances to kernel ones.
  double ModelToKernelFactor() const;
  // The kernel point placed in library space.
  GxVector3d PlacePoint(const GxVector3d& kernel) const;

 private:
  GxScaledPlacement* m_pTransformation = nullptr;
  GxQmParam2d m_oMap;
  bool m_bCopyFailed = false;
};
