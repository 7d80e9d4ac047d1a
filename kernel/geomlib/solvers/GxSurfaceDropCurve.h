#pragma once
// GxSurfaceDropCurve: drops a 3D curve onto a surface: the uv curves of the
// surface whose points are the normal projections of the curve's points
// (each curve point lies on the surface normal through its image within
// the length tolerance), in the curve's own parameter. A marching tracer
// whose trace parameter is the curve parameter: each step advances along
// the curve and the corrector projects the curve point onto the surface
// (GxSurfaceDropCurveStep.cpp). Before marching, the curve's interval is
// cut where the curve crosses the domain's boundary or a low-continuity
// knot line of the surface at a clear angle and at its own low-continuity
// breaks, and each piece's start is projected onto the surface
// (GxSurfaceDropCurveStart.cpp); a start whose piece runs along an
// iso-line of the surface gets that line directly, the others are marched
// up to the next cut inside the smooth region around them.
//
// Built for one run on the caller's stack; the curve is borrowed.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/solvers/GxSurfaceTracer.h"

class GxSolutionArray;

class QM_GEOMLIB_API GxSurfaceDropCurve : public GxSurfaceTracer {
 public:
  GxSurfaceDropCurve(const GxSurface* surface, const GxExtent2d& domain, const GxCurve* curve,
                     const GxExtent1d& interval);
  ~GxSurfaceDropCurve() override;

  // The run: the uv curves (2D B-splines over their pieces of the curve's
  // interval) and one deviation each (the largest squared distance of a
  // curve point from its foot) appended to the arrays given; no 3D curves
  // are made. kGxBadArgument for an empty or unbounded interval or domain.
  GxStatus Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                 GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) override;
  int IsOnTracedCurves(const GxVector3d&, const GxTA<GxCurve*>&) override { return 0; }
  GxStatus FindStartPoints(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves, GxTA<double>& values) override;
  GxStatus CheckChord(const GxTracePnt& last, const GxTracePnt& next, double h, double* chordError,
                      uint32_t* accepted) override;
  GxStatus CorrectPoint(const GxTracePnt& last, const double uvGuess[2], GxTracePnt* next, uint32_t* converged,
                        double uvOut[2]) override;
  GxStatus TraceInteriorLoops(GxTA<GxCurve*>&, GxTA<GxCurve*>&, GxTA<double>&) override { return kGxSuccess; }
  GxStatus ComputeStep(const GxTracePnt& last, double requested, double* step) override;
  GxStatus EvaluateTracePoint(const double uv[2], GxTracePnt* point, const GxTracePnt* previous) override;
  GxStatus Step(GxTracePnt* last, double h, GxTracePnt* next, uint32_t* accepted, double* chordError,
                double* angleError, uint32_t* hitBoundary, uint32_t* stop) override;
  GxStatus FindPointsOnBoundaryCurve(const GxCurve*, const GxExtent1d&, uint32_t, uint32_t,
                                     GxSolutionArray&) override {
    return kGxBadArgument;
  }
  int IsCurvePoint(double*, uint32_t) override { return 0; }
  GxStatus CheckStop(GxTracePnt*, uint32_t* done) override {
    *done = 0;
    return kGxSuccess;
  }
  // Marches one start point up to the next cut of the interval and makes
  // its uv curve.
  GxStatus TraceStartPoint(GxTracePnt* start, GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves,
                           GxTA<double>& deviations);

  // The cuts of the curve's interval (its ends included), ascending.
  const GxTA<double>& GetSplits() const { return m_aSplits; }

 private:
  // The feet of the point on the surface over the extent, nearest first.
  GxStatus ProjectPoint(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                        GxSolutionArray& solutions) const;
  // The nearest foot alone.
  GxStatus ProjectPointNearest(const GxExtent2d& extent, const GxVector3d& point, double tolerance,
                               GxSolutionArray& solutions) const;
  // The feet no farther than the nearest plus the reach (at least those),
  // nearest first.
  GxStatus ProjectPointNearFeet(const GxExtent2d& extent, const GxVector3d& point, double tolerance, double reach,
                                GxSolutionArray& solutions) const;
  // The parameters where the curve crosses the other curve at a clear
  // angle, inserted into the splits.
  GxStatus AddCrossings(const GxCurve& other, double distance);
  // The starts of piece k (from split k - 1 to split k). When every foot
  // of the piece got an iso-line image, covered is the last split those
  // images reach (the pieces up to it have their images), else k.
  GxStatus AddPieceStarts(uint32_t k, GxTA<GxCurve*>& uvCurves, GxTA<double>& deviations, uint32_t* covered);
  // The parameter moved onto a break of the curve closer than 1e-8.
  double SnapToBreak(double t) const;

  const GxCurve* m_pCurve;
  double m_dT0;
  double m_dT1;
  // The piece being processed and the uv rectangle that directs the
  // evaluation sides and the projections of its points.
  double m_dA = 1e20;
  double m_dB = -1e20;
  GxExtent2d m_oWork;
  GxTA<double> m_aBreaks;
  GxTA<double> m_aSplits;
  // The surface is a plain B-spline (no power basis): the local
  // projection's final point and normal serve the corrector's tests.
  bool m_bExactFeet = false;
  // The surface point where the corrector's last local solve started, at
  // the guess kept in the work extent (with m_bExactFeet).
  bool m_bGuessPoint = false;
  double m_aGuessUV[2] = {0.0, 0.0};
  GxVector3d m_oGuessPoint;
};

// Inserts x into the ascending list unless a value within
// (|x| + 1) x 1e-12 is there.
QM_GEOMLIB_API void GxInsertSortedParameter(GxTA<double>& list, double x);
