#pragma once
// GxSurfaceIntersector: the intersection curves of two parametric surfaces
// over a uv domain of each, by marching. Start points (seeds) come from the
// crossings of each domain's boundary with the other surface and from the
// pairs of overlapping patches of the two surfaces' evaluation caches; each
// branch is followed in predictor-corrector steps (the local intersection
// solve of the surface class on the plane across the step), its step length
// bounded by the turning of the tangent and the chord deviation, until it
// leaves a domain, closes, meets a curve found before or a crossing of
// branches, or stops making progress. A branch becomes a cubic 3D curve and
// a cubic uv curve on each surface, one Bezier segment per step.
//
// GxAdvSurfaceIntersector is the class the library builds; this one holds
// the marching shared by both. One object serves one run.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxMemBlockMgr.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/solvers/GxIntersectionCurves.h"
#include "geomlib/solvers/GxTsectPnt.h"

class GxContext;
class GxCurve;
class GxSurface;
class GxSurfaceCache;
struct GxPointSolveResult;

// The outcome of one marching step.
struct GxMarchOutcome {
  uint32_t accepted = 0;
  double deviation = 0.0;
  double angle = 0.0;
  uint32_t clipped = 0;
  uint32_t stop = 0;
};

// Steps one call of TraceBranch may make at least; a run allows more
// where its tolerance is tight against the size of the surfaces' common
// box (GxMarchStepLimit).
inline constexpr uint32_t kGxMaxMarchSteps = 1000;
// The most steps a branch may take at any tolerance.
inline constexpr uint32_t kGxMaxStepLimit = 100000;

class QM_GEOMLIB_API GxSurfaceIntersector : public GxGlobalSolver {
 public:
  GxSurfaceIntersector(const GxSurface* surface1, const GxExtent2d& domain1, const GxSurface* surface2,
                       const GxExtent2d& domain2);
  ~GxSurfaceIntersector() override;

  // The context of the output curves; a tolerance and a largest turning
  // angle per step (radians) when given.
  GxStatus SetTolerances(GxContext* context, const double* tolerance, const double* maxAngle);
  // Whether the boundary of surface 1 (first) and of surface 2 (second) is
  // met with the other surface for start points.
  void SetBoundaryPasses(uint32_t first, uint32_t second) {
    m_aBoundaryPass[0] = first;
    m_aBoundaryPass[1] = second;
  }

  // The whole run: every intersection curve into the outputs (each may be
  // null; entry i of each describes curve i). kGxSuccess also without an
  // intersection; kGxStepLimitReached, with the curves in the outputs,
  // when a branch was cut off by the step bound (the cut branch ends where
  // it stopped); kGxOutOfMemory when a surface has no usable evaluation
  // cache; a failed step's status otherwise, with the outputs untouched.
  GxStatus IntersectSurfaces(GxContext* context, const double* tolerance, const double* maxAngle,
                             GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves1, GxTA<GxCurve*>* uvCurves2,
                             GxTA<GxTsectCurveType>* kinds, GxTA<double>* tolerances);

  // The steps of a run, reached through the virtual table so that a
  // derived intersector's replacements take effect everywhere.
  // The current branch as curves appended to the set (one entry or none);
  // the branch list is emptied in every case.
  virtual GxStatus AddBranchCurves(GxIntersectionCurves& out);
  // Branches that no boundary start point reaches (closed loops), from
  // pairs of overlapping patches; the set's curves are those found so far.
  virtual GxStatus IntersectPatchPairs(GxIntersectionCurves& out);
  // Evaluates both surfaces at the uv pair (u1, v1, u2, v2) into the
  // record: point, normals, tangent, its uv images, normal angle and kind.
  // previous and step (either may be null) let it repair poles and follow
  // a tangency from the previous point. kGxBadArgument where a surface has
  // no normal or a tangency cannot be handled.
  virtual GxStatus ComputeMarchingDirection(const double uv[4], GxTsectPnt* q, const GxTsectPnt* previous,
                                            const double* step);
  // A point where the surfaces touch: the basic intersector handles none
  // (kGxBadArgument).
  virtual GxStatus HandleSingularPoint(const double uv[4], GxTsectPnt* q);
  // One predictor-corrector step of length h from p into q. kGxSuccess
  // whenever the step was decided (see the outcome), kGxBadArgument when p
  // lies outside a domain or q has no tangent.
  virtual GxStatus MarchStep(GxTsectPnt* p, double h, GxTsectPnt* q, GxMarchOutcome* outcome);

  // Repairs q where surface k's derivative along the direction (0 u, 1 v)
  // vanishes: the tangent of p, and the degenerate coordinate from the
  // projection of the point just before the pole on the step's arc.
  GxStatus FixPolePoint(uint32_t direction, uint32_t k, const GxTsectPnt* p, GxTsectPnt* q, double h);
  // Follows the branch from the start (or continues the current branch
  // from its last point). kGxBadArgument when an accepted point lies
  // outside a domain; kGxStepLimitReached, with the branch kept up to its
  // last point, when more than GetStepLimit() steps were made.
  GxStatus TraceBranch(GxTsectPnt* start, const GxTA<GxCurve*>& curves);
  // Whether the branch ends at q (closing onto the start point, a
  // crossing, leaving a domain); q may be moved onto the start point.
  GxStatus CheckStopConditions(GxTsectPnt* q, uint32_t* stop);
  // 1 when the point lies on one of the curves, 0 when on none, a failure
  // status of a curve call otherwise (callers treat it as 1).
  GxStatus IsPointOnCurves(const GxVector3d& point, const GxTA<GxCurve*>& curves);
  // The same for the branch at q: at an end of an open curve only when q
  // goes the way the curve does.
  GxStatus HitsFoundCurve(const GxTsectPnt* q, const GxTA<GxCurve*>& curves);
  // Removes every curve of the set that lies on the other curves of the
  // set (a branch traced again from another start, in part or whole);
  // isolated points are kept. Of two copies of one branch the later stays.
  GxStatus DropCoveredCurves(GxIntersectionCurves& out);
  // Seeds on the domain boundaries and the boundary pieces lying on the
  // other surface (straight to the output).
  GxStatus FindBoundaryStartPoints(const GxExtent3d& commonBox, GxIntersectionCurves& out);
  // 0: the surfaces meet along coincident straight boundary edges (the
  // overlaps appended), 2: the general case.
  GxStatus IntersectSharedBoundaryLines(GxIntersectionCurves& out, uint32_t* result);
  // 1 when the surfaces only touch at coincident corners of their domains
  // (corners inside the boxes), their corner sectors apart.
  GxStatus IsCornerContactOnly(const GxExtent2d& box1, const GxExtent2d& box2, uint32_t* flag);

  // Small operations on the lists and records.
  GxStatus AddSeedPoint(GxTsectPnt* record);
  GxStatus AppendToBranch(GxTsectPnt* record);
  GxStatus ReverseBranch();
  GxStatus GetInitialStep(const GxTsectPnt* last, double step, double* out) const;
  // A zeroed record from the pool; null without memory.
  GxTsectPnt* NewPoint();

  const GxSurface* GetSurface(uint32_t k) const { return k == 0 ? m_pSurface1 : m_pSurface2; }
  const GxExtent2d& GetDomain(uint32_t k) const { return k == 0 ? m_oDomain1 : m_oDomain2; }
  double GetIntersectionTolerance() const { return m_dTolerance; }
  double GetMaxAngle() const { return m_dMaxAngle; }
  double GetDirectionSign() const { return m_dDirectionSign; }
  void SetDirectionSign(double sign) { m_dDirectionSign = sign; }
  uint32_t IsClosed() const { return m_uiClosed; }
  uint32_t IsSelfIntersection() const { return m_uiSelfIntersection; }
  GxContext* GetContext() const { return m_pContext; }
  GxTsectList& Branch() { return m_oBranch; }
  GxTsectList& Seeds() { return m_oSeeds; }
  void SetStartPoint(GxTsectPnt* start) { m_pStartPoint = start; }
  // Steps made by the last TraceBranch call.
  uint32_t GetLastStepCount() const { return m_uiSteps; }
  // The steps one TraceBranch call may make: kGxMaxMarchSteps until a run
  // sets the bound of its common box and tolerance.
  uint32_t GetStepLimit() const { return m_uiStepLimit; }
  // Whether a branch of the run was cut off by the step bound.
  bool ReachedStepLimit() const { return m_bStepLimitReached; }

 protected:
  // Traces the branch through the record both ways (once when it closes)
  // and appends its curves.
  GxStatus TraceBothWays(GxTsectPnt* record, GxIntersectionCurves& out);
  // A seed from the point (own on surface k, other on the other surface)
  // unless a surface is degenerate there (with the test), the evaluation
  // fails or the point lies on a curve found so far.
  GxStatus SeedAt(uint32_t k, const double own[2], const double other[2], bool degeneracyTest,
                  const GxTA<GxCurve*>& curves);
  // The seeds and overlaps of one boundary curve of surface k (fixed u or
  // v at the value, running over the range).
  GxStatus SeedsOnBoundary(uint32_t k, const GxCurve& boundary, bool fixedU, uint32_t pairIndex, double value,
                           const GxExtent1d& range, const GxExtent3d& commonBox, GxIntersectionCurves& out);
  // The piece of the boundary curve lying on the other surface as an
  // output curve, unless it does not drop onto it within the tolerance.
  GxStatus AddBoundaryOverlap(uint32_t k, const GxCurve& boundary, bool fixedU, uint32_t pairIndex, double value,
                              const GxExtent1d& piece, GxIntersectionCurves& out);
  // A point where the surfaces meet near the start pair (the local
  // intersection solve with the edge handling).
  GxStatus MeetFrom(const double uv1[2], const double uv2[2], bool* found, GxPointSolveResult* result) const;
  // The branch through a point where the surfaces meet, unless it lies on
  // a found curve or cannot be evaluated.
  GxStatus TraceFromPoint(const GxPointSolveResult& found, GxIntersectionCurves& out);
  // Whether the common box of two leaf patches (kGxDegenerate when their
  // boxes are apart) meets a found curve.
  GxStatus IsPairOnFoundCurves(const GxTreeNode* node1, const GxTreeNode* node2, const GxTA<GxCurve*>& curves,
                               bool* covered);
  // Whether the box meets a leaf box of a found curve's cache tree.
  GxStatus IsBoxOnFoundCurves(const GxExtent3d& box, const GxTA<GxCurve*>& curves, bool* covered);
  // Whether uv lies in domain k, bounds included.
  bool InDomain(uint32_t k, const double uv[2]) const;

  const GxSurface* m_pSurface1;
  const GxSurface* m_pSurface2;
  GxExtent2d m_oDomain1;
  GxExtent2d m_oDomain2;
  uint32_t m_aBoundaryPass[2] = {1, 1};
  double m_dMaxAngle;
  double m_dTolerance = 0.0;
  double m_dDirectionSign = 1.0;
  uint32_t m_uiClosed = 0;
  uint32_t m_uiSelfIntersection = 0;
  GxMemBlockMgr m_oRecordPool;
  GxTsectPnt* m_pStartPoint = nullptr;
  GxTsectList m_oBranch;
  GxTsectList m_oSeeds;
  GxContext* m_pContext = nullptr;
  uint32_t m_uiSteps = 0;
  uint32_t m_uiStepLimit = kGxMaxMarchSteps;
  bool m_bStepLimitReached = false;
};

// The steps a branch may take in a box of the diagonal at the tolerance:
// kGxMaxMarchSteps, or more where the steps the chord test allows are
// short against the box (the bound grows as the fourth root of the box
// over the tolerance); at most kGxMaxStepLimit, and kGxMaxMarchSteps for
// a diagonal or tolerance that is not a positive number.
QM_GEOMLIB_API uint32_t GxMarchStepLimit(double diagonal, double tolerance);

// The domain clamped point.
QM_GEOMLIB_API void GxClampToExtent2d(const GxExtent2d& extent, double uv[2]);
// The step h shortened so that uv + h duv stays in the extent.
QM_GEOMLIB_API double GxClipStepToExtent2d(const GxExtent2d& extent, const double uv[2], const double duv[2],
                                           double h);
// The cubic B-spline through Bezier segments: 3 (n - 1) + 1 control points
// for n increasing knots (dimension 2 uses x and y), appended to the array;
// nothing for no knots.
QM_GEOMLIB_API GxStatus GxCreatePiecewiseBezierCurve(GxContext* context, uint32_t dimension,
                                                     const GxTA<GxVector3d>& points, const GxTA<double>& knots,
                                                     GxTA<GxCurve*>& out);
// Whether s lies on the step from p to q within the tolerance: 1, 0, or a
// failure status.
QM_GEOMLIB_API GxStatus GxIsPointOnMarchingStep(const GxTsectPnt& s, const GxTsectPnt& p, const GxTsectPnt& q,
                                                double tolerance);
// Re-evaluates q at s's parameters and scales its arc length with the chord.
QM_GEOMLIB_API GxStatus GxSnapStepToPoint(const GxTsectPnt& p, GxTsectPnt* q, const GxTsectPnt& s,
                                          GxSurfaceIntersector& intersector);
// The kind (1 transversal, 2 tangential, 3 coincident) of a curve along
// which the surfaces meet, from the middles of its uv curves.
QM_GEOMLIB_API GxStatus GxClassifyIntersectionCurve(const GxSurface& s1, const GxSurface& s2, const GxCurve& c1,
                                                    const GxCurve& c2, GxTsectCurveType* kind);
