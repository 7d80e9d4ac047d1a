#pragma once
// The integrands of a surface's area. GxIsoCurveLengthIFEO: the area element
// |Su x Sv| along the v iso-line at a fixed u. GxAreaIFEO: at u, the
// integral of that element over the extent's v range, so that integrating
// it over the u range gives the area over the extent. The surface and the
// extent are the caller's and outlive the integrands.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/solvers/GxIntegFuncEvalObj.h"

class GxExtent2d;
class GxSurface;

class QM_GEOMLIB_API GxIsoCurveLengthIFEO : public GxIntegFuncEvalObj {
 public:
  GxIsoCurveLengthIFEO(const GxSurface* surface, double u) : m_pSurface(surface), m_dU(u) {}
  ~GxIsoCurveLengthIFEO() override;
  // |Su x Sv| at (u, t); a failed evaluation's status.
  GxStatus Evaluate(double t, double* value) override;

 private:
  const GxSurface* m_pSurface;
  double m_dU;
};

class QM_GEOMLIB_API GxAreaIFEO : public GxIntegFuncEvalObj {
 public:
  GxAreaIFEO(const GxSurface* surface, const GxExtent2d* extent, double tolerance)
      : m_pSurface(surface), m_pExtent(extent), m_dTolerance(tolerance) {}
  ~GxAreaIFEO() override;
  // The integral of the area element over the v range at u = t within the
  // inner tolerance; a failing integration's status.
  GxStatus Evaluate(double t, double* value) override;

 private:
  const GxSurface* m_pSurface;
  const GxExtent2d* m_pExtent;
  double m_dTolerance;
};
