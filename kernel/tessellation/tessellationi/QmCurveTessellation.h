#pragma once
// Curve tessellation by chord height and angle: a curve (a 3D curve, or a
// co-edge's UV curve evaluated on its surface) becomes a polyline of
// QmEdgeTessPoint whose intervals are halved until three tests hold on each:
// the chord height (sag of the midpoint), the turning angle between the two
// halves, and the angle between the curve's tangent and the chord. B-spline
// corners become points of the polyline, closed curves are first cut into
// four, and a probe near the start catches waves the first pass missed; a
// B-spline curve's intervals are measured where their sag peaks too (it
// may peak far from the middle) and split again while it passes the
// chord height.
//
// Bounds: refinement passes run while the polyline has fewer than 1000
// intervals and each pass at most doubles them, so a polyline has fewer
// than 2001 points plus the curve's corner knots, whatever the tolerances
// (a zero, negative or NaN chord height or angle makes every test ask for a
// split and ends at that bound). The entries with explicit tolerances
// refuse NaN tolerances and non-finite or unbounded intervals (a bound of
// +-12345) with 200.
//
// The work arrays are kept per thread and reused by every call.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmCoEdge;
struct QmEdgeCurveBreaks;
class QmGraphicParameters;
class QmgCurve;
class QmgSurface;

inline constexpr double kQmTessEvaluationTolerance = 5e-9;
inline constexpr uint32_t kQmTessMaxIntervals = 1000;

// The derived tolerances of one tessellation: h², cos²(a), cos²(a/2) and
// the squared granularity below which distances count as zero (the cosines
// are 0 for an angle, or half angle, of a right angle or more), and the
// most intervals a polyline is refined to: kQmTessMaxIntervals, or as many
// as two whole turns take at the angle where that is more (an angle of 0.1
// degree or more: the smallest a request may ask for).
struct QmCurveTessTolerances {
  double m_dChord2 = 0.0;
  double m_dCos2 = 0.0;
  double m_dCos2Half = 0.0;
  double m_dGranularity2 = 0.0;
  uint32_t m_uiMaxIntervals = kQmTessMaxIntervals;
  static QmCurveTessTolerances From(double chordHeight, double angleDegrees);
};

// The parameter curves of an edge's co-edges on their faces, each of the
// parameter of the curve tessellated up to an affine map (its parameter is
// scale * t + shift): the faces take the edge's points once tessellated and
// mesh with the straight parameter segments between them, whose images on
// their surfaces the tessellation holds within the chord height of the
// chords.
struct QmSharedParameterCurve {
  const QmgSurface* m_pSurface = nullptr;
  const QmgCurve* m_pCurve = nullptr;
  double m_dScale = 1.0;
  double m_dShift = 0.0;
  // Whether the surface is closed in u and in v, found once for every
  // midpoint the refinement tests.
  bool m_abClosed[2] = {false, false};
};
struct QmSharedParameterCurves {
  QmSharedParameterCurve m_aCurves[2];
  uint32_t m_uiCount = 0;
  // The edge's breaks, so that the faces' loops do not cross (see
  // QmLoopCrossingBreaks.h; null: none): points the polyline takes besides
  // those of the tests, and stretches it has none in.
  const QmEdgeCurveBreaks* m_pBreaks = nullptr;
  // The largest distance found between the curve's points and the surface
  // of a face whose parameter curve does not follow the curve's parameter
  // (so is none of the above; planes and cylinders left out): a chord
  // within the chord height of the curve lies that much farther from such
  // a face, and the curve is cut at a chord height lowered by it (by at
  // most three quarters).
  double m_dOffset = 0.0;
};

// One point of the curve: with a domain the curve is a UV curve on the
// surface (the UV is wrapped into the domain when asked: by periods in a
// periodic direction, clamped otherwise); without one it is a 3D curve, and
// an intersection curve gives its UV on both surfaces (side 0: first
// surface as uv, 1 to 3: the other way round). 0, or -1 (traced).
QM_KERNEL_API uint32_t EvaluateCurvePoint(const QmgSurface* surface, const QmgCurve& curve, const QmgDomain* domain,
                                          bool wrap, bool periodicU, bool periodicV, double t, QmgVector2d& uv,
                                          QmgVector3d& point, QmgVector3d* tangent, QmgVector2d* secondUV,
                                          uint8_t side);

// The polyline of the curve from t0 to t1 into out (emptied first; a
// polyline curve appends its own points). surface and domain are given
// together or not at all. uvList (may be null) receives, from its count on
// entry, the second UV of each point of an intersection curve. 0 or the
// failing evaluation's status.
// shared (may be null): the faces that mesh with the points besides the
// surface's (see QmSharedParameterCurves). evenSteps: the share of the
// chord height (up to 1) at which equal steps may replace the halved
// polyline of a curve that bends evenly (see QmCoEdgeEvenStepShare); 0:
// the halved polyline stays.
QM_KERNEL_API uint32_t TessellateCurve(const QmgSurface* surface, const QmgDomain* domain, bool periodicU,
                                       bool periodicV, const QmgCurve& curve, double t0, double t1, bool wrap,
                                       double chordHeight, double angleDegrees, QmEdgeTessPointArray& out,
                                       QmTArray<QmgVector2d>* uvList, uint8_t side, double evenSteps = 0.0,
                                       const QmSharedParameterCurves* shared = nullptr);

// The 3D curve over the interval (null: its own) with the request's chord
// height and angle.
QM_KERNEL_API uint32_t TessellateCurveWithRequest(const QmgCurve& curve, const QmgInterval* interval,
                                                  const QmGraphicParameters& request, QmEdgeTessPointArray& out,
                                                  QmTArray<QmgVector2d>* uvList, uint8_t side,
                                                  double evenSteps = 0.0,
                                                  const QmSharedParameterCurves* shared = nullptr);
// The UV curve over its own interval on the surface (null: -1).
QM_KERNEL_API uint32_t TessellateUVCurve(const QmgSurface* surface, const QmgDomain& domain, bool periodicU,
                                         bool periodicV, const QmgCurve& uvCurve, const QmGraphicParameters& request,
                                         bool wrap, QmEdgeTessPointArray& out, double evenSteps = 0.0,
                                         const QmSharedParameterCurves* shared = nullptr);
// The 3D curve (null: -1) over the interval (null: its own) with explicit
// tolerances.
QM_KERNEL_API uint32_t TessellateCurveWithTolerances(const QmgCurve* curve, const QmgInterval* interval,
                                                     double chordHeight, double angleDegrees,
                                                     QmEdgeTessPointArray& out);
// The first and last points take the 3D points of the co-edge's edge
// vertices (start first when startFirst, else the other way round). 0.
QM_KERNEL_API uint32_t SnapCoEdgeEndPoints(const QmCoEdge& coEdge, bool startFirst, QmEdgeTessPointArray& out);

// The flatness tests on three points (granularity squared from the
// tolerances).
QM_KERNEL_API bool IsTurningWithinAngle(const QmgVector3d& p0, const QmgVector3d& p1, const QmgVector3d& p2,
                                        double cos2, double granularity2);
QM_KERNEL_API bool IsWithinChordHeight(const QmgVector3d& p0, const QmgVector3d& pm, const QmgVector3d& p1,
                                       double chord2, double granularity2);
// True when all points lie within e of each other in sequence and the ends
// too. An empty array is a fatal stop.
QM_KERNEL_API bool IsPointSequenceDegenerate(const QmEdgeTessPointArray& points, double e);

// The co-edges of coEdge's edge with a parameter curve on their loop's
// surface (coEdge itself when withOwn, its partner when withPartner, unless
// it has coEdge's own parameter curve), for a tessellation of the curve whose 3D points pointAt gives over
// [t0, t1]: a co-edge is kept when its curve, mapped affinely onto the
// interval one way or the other, gives those points at a few parameters
// (within the chord height). The edge's break parameters come with them.
QM_KERNEL_API QmSharedParameterCurves FindSharedParameterCurves(
    const QmCoEdge& coEdge, bool withOwn, bool withPartner, double t0, double t1, double chordHeight,
    const std::function<bool(double, QmgVector3d&)>& pointAt);

// What the midpoint test asks for an interval: 0 keep, 1 split for angle or
// tangent, 2 split for chord height.
struct QmMidpointTest {
  const QmgSurface* m_pSurface = nullptr;
  const QmgCurve* m_pCurve = nullptr;
  const QmgDomain* m_pDomain = nullptr;
  bool m_bWrap = false;
  bool m_bPeriodicU = false;
  bool m_bPeriodicV = false;
  uint8_t m_ucSide = 0;
  // Along a parameter line: the fixed parameter and whether it travels u.
  bool m_bParameterLine = false;
  // The faces that mesh with the points (see QmSharedParameterCurves).
  const QmSharedParameterCurves* m_pShared = nullptr;
  // Whether the surface is closed along u and v, worked out by the first
  // interval that asks (-1: not yet; it costs evaluations of the surface).
  mutable int8_t m_aiClosed[2] = {-1, -1};
};
QM_KERNEL_API int NeedsSplitAtMidpoint(const QmEdgeTessPoint& a, const QmEdgeTessPoint& b, const QmEdgeTessPoint& p,
                                       const QmgVector3d* tangent, const QmCurveTessTolerances& tolerances,
                                       const QmMidpointTest& test, const QmgVector3d* startTangent,
                                       const QmgVector3d* endTangent);

// The refinement loop shared with the parameter-line tessellation.
namespace qmtessi {
enum : uint8_t { kSplit = 0, kDone = 1, kCheck = 2 };

// The per-thread work arrays: one length and one state per interval, the
// midpoints of one pass. A nested use gets arrays of its own.
struct RefineWork {
  std::vector<double> m_aLengths;
  std::vector<uint8_t> m_aStates;
  std::vector<QmEdgeTessPoint> m_aPending;
  std::vector<QmgVector2d> m_aPendingUV;
  bool m_bBusy = false;
};
class ScopedRefineWork {
 public:
  ScopedRefineWork();
  ~ScopedRefineWork();
  ScopedRefineWork(const ScopedRefineWork&) = delete;
  ScopedRefineWork& operator=(const ScopedRefineWork&) = delete;
  RefineWork& Get() { return *m_pWork; }

 private:
  RefineWork* m_pWork;
  RefineWork m_oOwn;
};

// The point at a parameter, with its tangent (and second UV when asked).
using EvaluateAt = uint32_t (*)(void* user, double t, QmEdgeTessPoint& point, QmgVector3d& tangent,
                                QmgVector2d* secondUV);

struct Refinement {
  QmEdgeTessPointArray* m_pOut = nullptr;
  QmTArray<QmgVector2d>* m_pUVList = nullptr;
  uint32_t m_uiUVOffset = 0;
  EvaluateAt m_pEvaluate = nullptr;
  void* m_pUser = nullptr;
  QmCurveTessTolerances m_oTolerances;
  QmMidpointTest m_oTest;
  const QmgVector3d* m_pStartTangent = nullptr;
  const QmgVector3d* m_pEndTangent = nullptr;
  bool m_bEvaluationFailed = false;
  // Parameter lines: no probe once the polyline has this many points (0:
  // no limit), a midpoint that cannot be evaluated ends the call, and the
  // probe parameter is rounded to single precision.
  uint32_t m_uiProbePointLimit = 0;
  bool m_bMidpointFailureEnds = false;
  bool m_bRoundProbe = false;
  // The inner knots (sorted) of a B-spline curve of degree 2 or 3 without
  // weights whose own 3D points are tessellated (null: none): an interval
  // within one of its pieces passes the midpoint test only where the cubic
  // its ends and its middle's point and tangent give keeps to the chord
  // height all along (its sag may peak far from the middle).
  const std::vector<double>* m_pPieceKnots = nullptr;
};
// Inserts the point after the last inserted one (position index), splitting
// interval index - 1 at the point's parameter; both pieces get state 2.
QM_KERNEL_API void InsertBreakPoint(Refinement& r, RefineWork& work, uint32_t position, const QmEdgeTessPoint& point,
                                    const QmgVector2d* secondUV);
// The passes: 0, or the status of a failed probe (or of a midpoint when
// m_bMidpointFailureEnds).
QM_KERNEL_API uint32_t RunRefinement(Refinement& r, RefineWork& work);
QM_KERNEL_API void RecordTessEvent(const char* name);
// The polylines of this thread whose refinement stopped at its most
// intervals with intervals still to split (short of the request) since the
// last call; the count starts again from 0.
QM_KERNEL_API uint32_t TakeCappedCurveCount();
}  // namespace qmtessi
