#pragma once
// GxSurfaceSilhouette: the tracer of a surface's silhouette (contour
// generator) for a parallel view along a direction D or a perspective view
// from an eye point E: the zero set of F(u, v) = N . W with N the surface
// normal and W = D, or W = S(u, v) - E. It supplies the tracer's condition:
// the box test of the interior search (the patch's normal cone against the
// lines of sight), the corrector (a step across the silhouette predicted by
// the osculating circle of the normal section, finished by inverse
// quadratic interpolation), the point evaluation with its singular points
// (GxSurfaceSilhouettePoint.cpp), the start points along the boundary
// lines and the point test. The run, the steps and the curves are the
// base tracer's.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/solvers/GxSurfaceTracer.h"

class QM_GEOMLIB_API GxSurfaceSilhouette : public GxSurfaceTracer {
 public:
  // projection 0: parallel, the view is the direction (normalised here; a
  // zero direction stays zero and the run answers kGxDegenerate); any other
  // value: perspective, the view is the eye point.
  GxSurfaceSilhouette(const GxSurface* surface, const GxExtent2d& domain, uint32_t projection,
                      const GxVector3d& view);
  ~GxSurfaceSilhouette() override;

  GxStatus Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                 GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) override;
  // 0 when the patch's normals cannot be perpendicular to a line of sight
  // to the patch; 1 otherwise (also for a patch without a normal cone).
  int MayContainSolution(const GxNodeList& list) override;
  GxStatus CorrectPoint(const GxTracePnt& last, const double uvGuess[2], GxTracePnt* scratch, uint32_t* converged,
                        double uvOut[2]) override;
  GxStatus EvaluateTracePoint(const double uv[2], GxTracePnt* point, const GxTracePnt* previous) override;
  // The sign changes of F along the boundary line, each located by
  // bisection, as point solutions (the line parameter first).
  GxStatus FindPointsOnBoundaryCurve(const GxCurve* curve, const GxExtent1d& interval, uint32_t side,
                                     uint32_t alongU, GxSolutionArray& solutions) override;
  int IsCurvePoint(double uv[2], uint32_t refine) override;

  bool IsParallel() const { return m_uiProjection == 0; }
  const GxVector3d& GetView() const { return m_oView; }
  // The line of sight at a surface point: D, or the point minus E.
  GxVector3d LineOfSight(const GxVector3d& point) const { return IsParallel() ? m_oView : point - m_oView; }
  // N . V at uv with the unit normal and the unit line of sight.
  GxStatus EvaluateCondition(const double uv[2], double* f) const;

 private:
  GxStatus Correct(const double uvGuess[2], uint32_t depth, uint32_t* converged, double uvOut[2]);

  uint32_t m_uiProjection;
  GxVector3d m_oView;
};
