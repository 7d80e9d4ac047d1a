#pragma once
// GxSurfaceTracer: traces curves defined implicitly on a surface (the uv
// points where a condition holds) by marching through the parameter plane.
// The tracer owns the run: start points on the domain's boundary lines,
// a predictor-corrector march from each (GxSurfaceTracerMarch.cpp), closed
// loops touching no boundary from the patches of the surface's evaluation
// cache, and each traced branch written as a cubic B-spline in 3D and its
// twin in uv with one value per pair (GxSurfaceTracerCurves.cpp). A
// derived tracer supplies the condition: the evaluation of a trace point,
// the corrector, the solve along a boundary line, the point test and the
// box test of the interior search.
//
// A tracer is built for one run: construct, Trace once, destroy. Its trace
// points live in a block store of the run; the curves it makes belong to
// the run's arrays until Trace hands them over. Every march and the run
// itself are bounded in the number of steps and branches.
#include <cmath>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/cache/GxMemBlockMgr.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/solvers/GxGlobalSolver.h"
#include "geomlib/solvers/GxTracePnt.h"

class GxContext;
class GxCurve;
class GxSurface;
class GxSurfaceCache;

// The step a march asks for in its final iteration: a derived step rule
// may read it as "the rest of the way" (the base rule ends the march).
inline constexpr double kGxTraceFinalStep = -5.129789;
// Bounds of a run: ordinary iterations of one march, branches started
// from start points (a run that needs more answers kGxNotAvailable, as
// does a march whose final step fails the tests of a step).
inline constexpr uint32_t kGxTraceMaxIterations = 1001;
inline constexpr uint32_t kGxTraceMaxBranches = 1024;

// The part of the step h along (du, dv) from uv that stays in the extent
// (1e-10 of slack): h itself when the whole step stays inside.
QM_GEOMLIB_API double GxClipTraceStepToExtent2d(const GxExtent2d& extent, const double uv[2], const double duv[2], double h);
// A domain a tracer can run on: finite, each width positive and below
// 1e15.
QM_GEOMLIB_API bool GxIsUsableDomain(const GxExtent2d& domain);
// uv clamped into the extent.
QM_GEOMLIB_API void GxClampToExtent2d(const GxExtent2d& extent, double uv[2]);

class QM_GEOMLIB_API GxSurfaceTracer : public GxGlobalSolver {
 public:
  GxSurfaceTracer(const GxSurface* surface, const GxExtent2d& domain);
  ~GxSurfaceTracer() override;

  // The run. The tolerances, when given, replace the defaults (length:
  // a thousandth of the surface's spread through the domain's centre;
  // angle: 20 degrees in radians); the curves and values are appended to
  // the arrays given (3D curve i goes with uv curve i and value i) and
  // belong to the caller. On a failure nothing is appended.
  virtual GxStatus Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                         GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values);
  // 1 when the point lies on a curve of the array: within 4 length
  // tolerances of a closed curve, within 10 of an open one.
  virtual int IsOnTracedCurves(const GxVector3d& point, const GxTA<GxCurve*>& curves);
  virtual GxStatus FindStartPoints(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves, GxTA<double>& values);
  // Whether the Hermite chord of a step stays within the length tolerance
  // of the traced curve at five inner samples.
  virtual GxStatus CheckChord(const GxTracePnt& last, const GxTracePnt& next, double h, double* chordError,
                              uint32_t* accepted);
  // Moves the uv guess onto the traced curve: converged 1 and uvOut
  // written, or converged 0. The base tracer cannot (kGxBadArgument).
  virtual GxStatus CorrectPoint(const GxTracePnt& last, const double uvGuess[2], GxTracePnt* scratch,
                                uint32_t* converged, double uvOut[2]);
  virtual GxStatus TraceFromPoint(GxTracePnt* start, const GxTA<GxCurve*>& curves3d);
  virtual GxStatus TraceInteriorLoops(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves, GxTA<double>& values);
  virtual GxStatus ComputeStep(const GxTracePnt& last, double requested, double* step);
  // Fills the point at uv (position, tangent times the direction sign, uv
  // tangent, derivative block); previous is the point the step came from
  // or null. The base tracer cannot (kGxBadArgument).
  virtual GxStatus EvaluateTracePoint(const double uv[2], GxTracePnt* point, const GxTracePnt* previous);
  virtual GxStatus Step(GxTracePnt* last, double h, GxTracePnt* next, uint32_t* accepted, double* chordError,
                        double* angleError, uint32_t* hitBoundary, uint32_t* stop);
  // Whether the traced curve holds the whole boundary line (alongU: v
  // fixed at the value, else u fixed), from ten samples.
  virtual GxStatus IsBoundaryOnCurve(uint32_t alongU, double value, uint32_t* onCurve);
  virtual GxStatus ReverseBranch();
  // The points (kind 1, the line parameter first) and ranges (kind 2) of a
  // boundary line where the traced curve crosses it; side 0 the minimum
  // side, alongU 1 for a line running in u; the line's iso-curve when the
  // caller has it (the silhouette reads the surface along the line). The
  // base tracer cannot.
  virtual GxStatus FindPointsOnBoundaryCurve(const GxCurve* curve, const GxExtent1d& interval, uint32_t side,
                                             uint32_t alongU, GxSolutionArray& solutions);
  // 1 when uv is a point of the traced curve; with refine it may move uv
  // onto it. A failing evaluation counts as no point.
  virtual int IsCurvePoint(double uv[2], uint32_t refine);
  virtual GxStatus CheckStop(GxTracePnt* next, uint32_t* done);

  // Queues a start point unless one at its uv is queued already (an end
  // point is kept beside one of another kind or tangent).
  GxStatus AddStartPoint(GxTracePnt* point);
  GxStatus AppendToBranch(GxTracePnt* point);
  // The branch as a 3D and a uv cubic B-spline with its largest point
  // value (at least 0); the branch is emptied.
  GxStatus CreateCurvesFromTrace(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves, GxTA<double>& values);
  // The start points in list order.
  void CollectStartPoints(GxTA<GxTracePnt*>& points) const { points = m_aStarts; }
  // A zeroed point from the run's store; null without memory.
  GxTracePnt* NewPoint();

  const GxTA<GxTracePnt*>& GetBranch() const { return m_aBranch; }

 protected:
  // The surface's evaluation cache, null without one.
  GxSurfaceCache* GetSurfaceCache() const;
  // The cache's whole tree as the solver's operand, built on the first
  // call (a tracer that never searches the tree leaves a deferred cache
  // as it is); false without one.
  bool AttachTree();
  // Deletes the curves of the array and empties it.
  static void DeleteCurves(GxTA<GxCurve*>& curves);
  // The end of a run: on success the run's curves and values go to the
  // arrays given (the curves of an array not given are deleted), on a
  // failure every curve of the run is deleted; the status passes through.
  static GxStatus HandOver(GxStatus status, GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves,
                           GxTA<double>& values, GxTA<GxCurve*>* out3d, GxTA<GxCurve*>* outUV,
                           GxTA<double>* outValues);
  // The chord test shared by the tracers: the uv Hermite cubic from last
  // to next (tangents h times the points' uv tangents) at s = 1/6 ... 5/6,
  // each sample clamped into the domain and corrected onto the traced
  // curve (scratch's parameter set to last's plus s h first). error(s,
  // sample, corrected, scratch, e) gives the squared error there (scratch
  // as the corrector left it). Accepted, with
  // the largest error's root, when every sample is corrected and within
  // the length tolerance.
  template <typename Error>
  GxStatus MeasureChord(const GxTracePnt& last, const GxTracePnt& next, double h, Error error, double* chordError,
                        uint32_t* accepted);
  // A step from an end point that is not its branch's first point ends
  // the branch: true with both flags set.
  bool StopsAtEndPoint(const GxTracePnt& last, uint32_t* hitBoundary, uint32_t* stop) const;

  GxContext* m_pContext = nullptr;
  const GxSurface* m_pSurface;
  GxExtent2d m_oDomain;
  double m_dAngleTolerance = 0.3490658503988659;
  double m_dLengthTolerance = 0.0;
  GxMemBlockMgr m_oPoints;
  GxTracePnt* m_pSeed = nullptr;
  GxTA<GxTracePnt*> m_aBranch;
  double m_dDirectionSign = 1.0;
  uint32_t m_uiClosed = 0;
  GxTA<GxTracePnt*> m_aStarts;
};

template <typename Error>
GxStatus GxSurfaceTracer::MeasureChord(const GxTracePnt& last, const GxTracePnt& next, double h, Error error,
                                       double* chordError, uint32_t* accepted) {
  *accepted = 0;
  const GxVector3d a{last.m_aUV[0], last.m_aUV[1], 0.0}, b{next.m_aUV[0], next.m_aUV[1], 0.0};
  const GxVector3d ta{last.m_aUVTangent[0], last.m_aUVTangent[1], 0.0};
  const GxVector3d tb{next.m_aUVTangent[0], next.m_aUVTangent[1], 0.0};
  const GxHermiteCurve H(a, h * ta, b, h * tb, 2);
  const double tol2 = m_dLengthTolerance * m_dLengthTolerance;
  double largest = 0.0;
  GxTracePnt scratch{};
  for (int i = 0; i < 5; ++i) {
    const double s = (i + 1) / 6.0;
    GxVector3d w;
    GxStatus status = H.EvaluatePoint(s, &w);
    if (status != kGxSuccess) return status;
    double uv[2] = {w.x, w.y};
    GxClampToExtent2d(m_oDomain, uv);
    scratch.m_dParam = last.m_dParam + s * h;
    uint32_t converged = 0;
    double c[2] = {uv[0], uv[1]};
    if ((status = CorrectPoint(last, uv, &scratch, &converged, c)) != kGxSuccess) return status;
    if (converged == 0) return kGxSuccess;
    double e = 0.0;
    if ((status = error(s, uv, c, static_cast<const GxTracePnt&>(scratch), &e)) != kGxSuccess) return status;
    if (e > largest) {
      largest = e;
      if (largest > tol2) return kGxSuccess;
    }
  }
  *chordError = std::sqrt(largest);
  *accepted = 1;
  return kGxSuccess;
}

// Appends the value; false when the array cannot grow (out of memory).
template <typename T>
bool GxAppendTo(GxTA<T>& array, const T& value) {
  const uint32_t count = array.GetCount();
  array.Add(value);
  return array.GetCount() == count + 1;
}

