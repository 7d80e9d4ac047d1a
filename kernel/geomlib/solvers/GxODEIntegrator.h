#pragma once
// GxODEIntegFuncEvalObj: the right-hand side f(x, y) of a system of
// ordinary differential equations y' = f(x, y); the base answers
// GxUnsupportedOperation.
// GxODEIntegrator: integrates such a system from x1 to x2 by the
// fifth-order Runge-Kutta pair of Cash and Karp, whose embedded
// fourth-order solution estimates each step's error, with step-size
// control. The right-hand side is the caller's and outlives it.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class QM_GEOMLIB_API GxODEIntegFuncEvalObj {
 public:
  virtual ~GxODEIntegFuncEvalObj();
  // The derivatives dydx[0 .. n-1] at (x, y[0 .. n-1]), n being the size
  // of the system the object describes.
  virtual GxStatus Evaluate(double x, const double* y, double* dydx);
};

class QM_GEOMLIB_API GxODEIntegrator {
 public:
  // At most maxSteps steps per run (the trials a step rejects, each at
  // least a tenth shorter, end at the parameter's resolution); scaleFloor
  // is added to every error scale.
  GxODEIntegrator(GxODEIntegFuncEvalObj* rhs, uint32_t maxSteps, double scaleFloor);
  ~GxODEIntegrator();
  GxODEIntegrator(const GxODEIntegrator&) = delete;
  GxODEIntegrator& operator=(const GxODEIntegrator&) = delete;

  // Integrates the n equations from y(x1) = y[0 .. n-1] to x2 (x2 < x1
  // runs backwards) and writes y(x2) into y; the first trial step is |h1|
  // towards x2 and no step may shrink to |hmin| or below. Each step's error
  // is held within eps times its scale |y_i| + |h dydx_i| + floor (at least
  // minScales[i] when given, and never below 1e-12; see SetQuadrature for
  // the control of integrals). An interval below the step resolution at x1
  // is crossed in one step. kGxBadArgument for a null pointer, n = 0,
  // arguments that are not finite, eps <= 0, h1 = 0 or a right-hand side
  // that is not finite; kGxNotAvailable when the steps run out, underflow
  // or fall to hmin; kGxOutOfMemory when the work vectors cannot be had; a
  // failing right-hand side's status. y and the counts are written only on
  // success.
  GxStatus Integrate(double* y, uint32_t n, double x1, double x2, double eps, double h1, double hmin,
                     uint32_t* goodSteps, uint32_t* badSteps, const double* minScales = nullptr);
  // One step from (x, y) with dydx = f(x, y) of at most |h| that keeps the
  // error within eps of the scales, the trial step shrunk as needed (at
  // most tenfold at a time): y and x advanced, the step done and the next
  // step proposed. Scales below 1e-12 are raised to it in place.
  // kGxNotAvailable when the step underflows; kGxBadArgument for an error
  // that is not finite; a failing right-hand side's status, x and y then
  // unchanged.
  GxStatus TakeQualityStep(double* y, const double* dydx, uint32_t n, double* x, double h, double eps,
                           double* scales, double* done, double* next);
  // One Cash-Karp step of h from (x, y) with dydx = f(x, y): the
  // fifth-order solution and its difference to the embedded fourth-order
  // one. A failing right-hand side's status.
  GxStatus CashKarpStep(const double* y, const double* dydx, uint32_t n, double x, double h, double* yout,
                        double* yerr);

  // With the flag set the right-hand side is taken to depend on x alone
  // (an integral of it), and Integrate controls each step's error
  // differently: the fifth-order solution is measured against the
  // sixth-order rule on the same six abscissae, and held within eps/2
  // times the step's share of the interval |h| / |x2 - x1| (at least
  // 1/maxSteps), so that the errors of all steps sum to at most eps. Off
  // at first.
  void SetQuadrature(bool quadrature) { m_bQuadrature = quadrature; }
  // The step the last step proposed next; -1 before any step.
  double GetNextStep() const { return m_dNextStep; }

 private:
  bool EnsureWork(uint32_t n);
  double* Work(uint32_t vector, uint32_t n) { return m_work.GetData() + static_cast<uint64_t>(vector) * n; }
  GxStatus Step(const double* y, const double* dydx, uint32_t n, double x, double h, double* yout, double* yerr);
  GxStatus QualityStep(double* y, const double* dydx, uint32_t n, double* x, double h, double eps,
                       double* scales, double* done, double* next);

  uint32_t m_uiMaxSteps;
  double m_dScaleFloor;
  GxODEIntegFuncEvalObj* m_pRhs;
  // The work vectors, n entries each: y, dydx, scales, trial y, error,
  // the five later stages and the stage argument.
  GxTA<double> m_work;
  double m_dNextStep = -1.0;
  bool m_bQuadrature = false;
  // The interval length of a running quadrature, else 0.
  double m_dUnitLength = 0.0;
};
