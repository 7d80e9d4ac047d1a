/*
 * Integrates y' = f(x, y) with adaptive Cash-Karp steps. Integrate evaluates the derivative at the
 * start of each step, QualityStep retries Step with smaller h until the error passes, and the
 * accepted step proposes the next one. All vectors are slices of one work array, which has to be
 * sized before any slice is taken. m_dUnitLength selects the error test: positive for quadrature,
 * zero for errors measured against scales.
 */
#include "geomlib/solvers/GxODEIntegrator.h"

#include <algorithm>
#include <cmath>

namespace {

// The Cash-Karp pair: stage abscissae, stage weights, the fifth-order
// weights and their differences to the embedded fourth-order ones.
constexpr double kA2 = 0.2, kA3 = 0.3, kA4 = 0.6, kA5 = 1.0, kA6 = 0.875;
constexpr double kB21 = 0.2;
// Each row of stage weights sums to its stage's abscissa, here 3/40 + 9/40 = 0.3 = kA3.
constexpr double kB31 = 3.0 / 40.0, kB32 = 9.0 / 40.0;
constexpr double kB41 = 0.3, kB42 = -0.9, kB43 = 1.2;
constexpr double kB51 = -11.0 / 54.0, kB52 = 2.5, kB53 = -70.0 / 27.0, kB54 = 35.0 / 27.0;
constexpr double kB61 = 1631.0 / 55296.0, kB62 = 175.0 / 512.0, kB63 = 575.0 / 13824.0, kB64 = 44275.0 / 110592.0,
                 kB65 = 253.0 / 4096.0;
// These sum to 1; the second and fifth stages have weight zero and so no constant.
constexpr double kC1 = 37.0 / 378.0, kC3 = 250.0 / 621.0, kC4 = 125.0 / 594.0, kC6 = 512.0 / 1771.0;
// The differences sum to zero, so a constant derivative gives no error beyond rounding.
constexpr double kDC1 = kC1 - 2825.0 / 27648.0, kDC3 = kC3 - 18575.0 / 48384.0, kDC4 = kC4 - 13525.0 / 55296.0,
                 kDC5 = -277.0 / 14336.0, kDC6 = kC6 - 0.25;

// The differences of the fifth-order weights to those of the sixth-order
// rule on the same six abscissae, which estimate the fifth-order error of
// a step when the right-hand side depends on x alone.
constexpr double kQ1 = -25.0 / 756.0, kQ2 = 625.0 / 2592.0, kQ3 = -1250.0 / 4347.0, kQ4 = 625.0 / 4752.0,
                 kQ5 = 25.0 / 672.0, kQ6 = -12800.0 / 143451.0;

// Steps are resolved to this fraction of (|x| + 1).
constexpr double kResolution = 1e-12;
// Error scales are never below this.
constexpr double kSmallestScale = 1e-12;
// Work vectors: y, dydx, scales, trial y, error, five stages, stage argument.
constexpr uint32_t kWorkVectors = 11;
// Slice numbers in the work array; their count must stay equal to kWorkVectors.
enum : uint32_t { kY, kDydx, kScales, kTrial, kError, kStage2, kStage3, kStage4, kStage5, kStage6, kArgument };

bool AllFinite(const double* v, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

GxODEIntegFuncEvalObj::~GxODEIntegFuncEvalObj() = default;

GxStatus GxODEIntegFuncEvalObj::Evaluate(double, const double*, double*) { return GxUnsupportedOperation(); }

GxODEIntegrator::GxODEIntegrator(GxODEIntegFuncEvalObj* rhs, uint32_t maxSteps, double scaleFloor)
    : m_uiMaxSteps(maxSteps), m_dScaleFloor(scaleFloor), m_pRhs(rhs) {}

GxODEIntegrator::~GxODEIntegrator() = default;

// Resizing may move the storage, so this runs before slices are taken. Step and QualityStep do not
// call it, since their callers already hold slices.
bool GxODEIntegrator::EnsureWork(uint32_t n) {
  // Dividing the limit instead of multiplying n keeps n * kWorkVectors from overflowing.
  if (n == 0 || n > kGxArrayLimit / kWorkVectors) return false;
  const uint32_t size = n * kWorkVectors;
  if (m_work.GetCount() != size) m_work.SetSize(size);
  return m_work.GetCount() == size;
}

GxStatus GxODEIntegrator::CashKarpStep(const double* y, const double* dydx, uint32_t n, double x, double h,
                                       double* yout, double* yerr) {
  if (m_pRhs == nullptr || y == nullptr || dydx == nullptr || yout == nullptr || yerr == nullptr)
    return kGxBadArgument;
  if (n == 0) return kGxBadArgument;
  if (!EnsureWork(n)) return kGxOutOfMemory;
  return Step(y, dydx, n, x, h, yout, yerr);
}

// dydx is the first stage and must already hold the derivative at (x, y), which leaves five
// evaluations per call. Arguments and work size are the caller's to check.
GxStatus GxODEIntegrator::Step(const double* y, const double* dydx, uint32_t n, double x, double h, double* yout,
                               double* yerr) {
  double* k2 = Work(kStage2, n);
  double* k3 = Work(kStage3, n);
  double* k4 = Work(kStage4, n);
  double* k5 = Work(kStage5, n);
  double* k6 = Work(kStage6, n);
  double* arg = Work(kArgument, n);
  for (uint32_t i = 0; i < n; ++i) arg[i] = y[i] + kB21 * h * dydx[i];
  GxStatus status = m_pRhs->Evaluate(x + kA2 * h, arg, k2);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < n; ++i) arg[i] = y[i] + h * (kB31 * dydx[i] + kB32 * k2[i]);
  if ((status = m_pRhs->Evaluate(x + kA3 * h, arg, k3)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < n; ++i) arg[i] = y[i] + h * (kB41 * dydx[i] + kB42 * k2[i] + kB43 * k3[i]);
  if ((status = m_pRhs->Evaluate(x + kA4 * h, arg, k4)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < n; ++i) arg[i] = y[i] + h * (kB51 * dydx[i] + kB52 * k2[i] + kB53 * k3[i] + kB54 * k4[i]);
  if ((status = m_pRhs->Evaluate(x + kA5 * h, arg, k5)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < n; ++i)
    arg[i] = y[i] + h * (kB61 * dydx[i] + kB62 * k2[i] + kB63 * k3[i] + kB64 * k4[i] + kB65 * k5[i]);
  if ((status = m_pRhs->Evaluate(x + kA6 * h, arg, k6)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < n; ++i) {
    yout[i] = y[i] + h * (kC1 * dydx[i] + kC3 * k3[i] + kC4 * k4[i] + kC6 * k6[i]);
    yerr[i] = h * (kDC1 * dydx[i] + kDC3 * k3[i] + kDC4 * k4[i] + kDC5 * k5[i] + kDC6 * k6[i]);
  }
  return kGxSuccess;
}

GxStatus GxODEIntegrator::TakeQualityStep(double* y, const double* dydx, uint32_t n, double* x, double h, double eps,
                                          double* scales, double* done, double* next) {
  if (m_pRhs == nullptr || y == nullptr || dydx == nullptr || x == nullptr || scales == nullptr || done == nullptr ||
      next == nullptr || n == 0 || !std::isfinite(*x) || !std::isfinite(h) || h == 0.0 || !std::isfinite(eps) ||
      !(eps > 0.0))
    return kGxBadArgument;
  if (!EnsureWork(n)) return kGxOutOfMemory;
  // Clears a length left by an earlier quadrature run, so that the error is measured against the
  // given scales.
  m_dUnitLength = 0.0;
  return QualityStep(y, dydx, n, x, h, eps, scales, done, next);
}

// Leaves y and x alone until a try is accepted, so every retry starts from the same state and can
// reuse dydx. Scales are raised in place to keep the division below away from zero.
GxStatus GxODEIntegrator::QualityStep(double* y, const double* dydx, uint32_t n, double* x, double h, double eps,
                                      double* scales, double* done, double* next) {
  double* trial = Work(kTrial, n);
  double* error = Work(kError, n);
  for (uint32_t i = 0; i < n; ++i)
    if (std::fabs(scales[i]) < kSmallestScale) scales[i] = kSmallestScale;
  double errmax = 0.0;
  for (;;) {
    const GxStatus status = Step(y, dydx, n, *x, h, trial, error);
    if (status != kGxSuccess) return status;
    errmax = 0.0;
    // For length 10, h = 1 and 10000 steps the share is 0.5 * 0.1 = 0.05; an error of 1e-8 with
    // eps 1e-6 then gives errmax 0.2 and passes.
    if (m_dUnitLength > 0.0) {
      // Every step may spend its share of the interval, and at least a
      // share of the step budget, of half the tolerance: the errors of all
      // steps sum to at most eps.
      const double share = 0.5 * std::max(std::fabs(h) / m_dUnitLength, 1.0 / std::max(m_uiMaxSteps, 1u));
      const double* k2 = Work(kStage2, n);
      const double* k3 = Work(kStage3, n);
      const double* k4 = Work(kStage4, n);
      const double* k5 = Work(kStage5, n);
      const double* k6 = Work(kStage6, n);
      for (uint32_t i = 0; i < n; ++i) {
        // Replaces the fourth-order error from Step; the estimate holds only because the stages do
        // not depend on y.
        error[i] = h * (kQ1 * dydx[i] + kQ2 * k2[i] + kQ3 * k3[i] + kQ4 * k4[i] + kQ5 * k5[i] + kQ6 * k6[i]);
        errmax = std::max(errmax, std::fabs(error[i]) / share);
      }
    } else {
      for (uint32_t i = 0; i < n; ++i) errmax = std::max(errmax, std::fabs(error[i] / scales[i]));
    }
    errmax /= eps;
    // std::max keeps its first argument against a NaN, so a NaN error can vanish from errmax; the
    // trial values are therefore tested as well.
    if (!std::isfinite(errmax) || !AllFinite(trial, n)) return kGxBadArgument;
    if (errmax <= 1.0) break;
    // Shrink the step, at most tenfold at a time; each retry takes off at
    // least a tenth, so the loop ends at the resolution below.
    const double shrunk = 0.9 * h * std::pow(errmax, -0.25);
    // With h = 1, errmax 16 gives 0.9 * 0.5 = 0.45, while errmax 1e6 would give 0.028 and is held
    // at 0.1. For negative h the larger magnitude is the smaller number, hence std::min.
    h = h >= 0.0 ? std::max(shrunk, 0.1 * h) : std::min(shrunk, 0.1 * h);
    // The limit grows with position: near x = 999 it is about 1e-9.
    if (std::fabs(h) < (std::fabs(*x + h) + 1.0) * kResolution) return kGxNotAvailable;
  }
  *next = errmax > 1.89e-4 ? 0.9 * h * std::pow(errmax, -0.2) : 5.0 * h;
  // The proposal is at most five times h: 0.9 * 1.89e-4^-0.2 is about 5, and smaller errors, zero
  // included, keep that factor instead of dividing by zero.
  m_dNextStep = *next;
  *done = h;
  *x += h;
  for (uint32_t i = 0; i < n; ++i) y[i] = trial[i];
  return kGxSuccess;
}

// Works on a copy of y0; y0 and both step counts are written only on success. minScales may be
// null.
GxStatus GxODEIntegrator::Integrate(double* y0, uint32_t n, double x1, double x2, double eps, double h1, double hmin,
                                    uint32_t* goodSteps, uint32_t* badSteps, const double* minScales) {
  if (m_pRhs == nullptr || y0 == nullptr || goodSteps == nullptr || badSteps == nullptr || n == 0 ||
      !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(eps) || !(eps > 0.0) || !std::isfinite(h1) ||
      h1 == 0.0 || !std::isfinite(hmin) || !AllFinite(y0, n) || (minScales != nullptr && !AllFinite(minScales, n)))
    return kGxBadArgument;
  if (!EnsureWork(n)) return kGxOutOfMemory;
  double* y = Work(kY, n);
  double* dydx = Work(kDydx, n);
  double* scales = Work(kScales, n);
  for (uint32_t i = 0; i < n; ++i) y[i] = y0[i];
  GxStatus status = kGxSuccess;
  // Equal bounds also come here: a step of length 0 returns y0 unchanged and counts as one good
  // step.
  if (std::fabs(x2 - x1) < (std::fabs(x1) + 1.0) * kResolution) {
    // Too short to control: one step across, exact to fifth order.
    if ((status = m_pRhs->Evaluate(x1, y, dydx)) != kGxSuccess) return status;
    if (!AllFinite(dydx, n)) return kGxBadArgument;
    double* trial = Work(kTrial, n);
    if ((status = Step(y, dydx, n, x1, x2 - x1, trial, Work(kError, n))) != kGxSuccess) return status;
    if (!AllFinite(trial, n)) return kGxBadArgument;
    for (uint32_t i = 0; i < n; ++i) y0[i] = trial[i];
    *goodSteps = 1;
    *badSteps = 0;
    return kGxSuccess;
  }
  const double floorStep = std::fabs(hmin);
  m_dUnitLength = m_bQuadrature ? std::fabs(x2 - x1) : 0.0;
  double x = x1;
  // The sign of h1 is ignored; the bounds give the direction.
  double h = x2 - x1 >= 0.0 ? std::fabs(h1) : -std::fabs(h1);
  uint32_t good = 0, bad = 0;
  for (uint32_t step = 1; step <= m_uiMaxSteps; ++step) {
    if ((status = m_pRhs->Evaluate(x, y, dydx)) != kGxSuccess) return status;
    if (!AllFinite(dydx, n)) return kGxBadArgument;
    for (uint32_t i = 0; i < n; ++i) {
      // Makes the error relative to y, while the h * dydx term keeps the scale useful where y
      // passes through zero. The quadrature test does not read these.
      scales[i] = std::fabs(y[i]) + std::fabs(h * dydx[i]) + m_dScaleFloor;
      if (minScales != nullptr) scales[i] = std::max(scales[i], minScales[i]);
    }
    // The product is positive when the step would leave the interval. From 0 to 1, at x = 0.9 with
    // h = 0.25, it is 0.15 * 1.15, and h becomes 0.1.
    if ((x + h - x2) * (x + h - x1) > 0.0) h = x2 - x;
    double done = 0.0, next = 0.0;
    if ((status = QualityStep(y, dydx, n, &x, h, eps, scales, &done, &next)) != kGxSuccess) return status;
    // h was passed by value, so a difference means that at least one try was rejected.
    if (done == h)
      ++good;
    else
      ++bad;
    // Multiplying by the direction makes one test serve both rising and falling x.
    if ((x - x2) * (x2 - x1) >= 0.0) {
      for (uint32_t i = 0; i < n; ++i) y0[i] = y[i];
      *goodSteps = good;
      *badSteps = bad;
      return kGxSuccess;
    }
    // Tested after the end check, so a tiny proposal following the last step does not fail a
    // finished run.
    if (std::fabs(next) <= floorStep) return kGxNotAvailable;
    h = next;
  }
  return kGxNotAvailable;
}
