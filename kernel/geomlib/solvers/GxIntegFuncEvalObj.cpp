#include "geomlib/solvers/GxIntegFuncEvalObj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geomlib/curves/GxCurve.h"

GxIntegFuncEvalObj::~GxIntegFuncEvalObj() = default;

GxStatus GxIntegFuncEvalObj::Evaluate(double, double*) { return GxUnsupportedOperation(); }

GxLengthIFEO::~GxLengthIFEO() = default;

GxStatus GxLengthIFEO::Evaluate(double t, double* value) {
  if (m_pCurve == nullptr || value == nullptr) return kGxBadArgument;
  GxVector3d d[2];
  const GxStatus status = m_pCurve->Evaluate(t, 1, true, d);
  if (status != kGxSuccess) return status;
  *value = d[1].Length();
  return kGxSuccess;
}

namespace {

// The 7-point Gauss-Legendre rule on [-1, 1].
constexpr double kNodes[7] = {-0.9491079123427585, -0.7415311855993945, -0.4058451513773972, 0.0,
                              0.4058451513773972,  0.7415311855993945,  0.9491079123427585};
constexpr double kWeights[7] = {0.1294849661688697, 0.2797053914892766, 0.3818300505051189, 0.4179591836734694,
                                0.3818300505051189, 0.2797053914892766, 0.1294849661688697};
constexpr uint32_t kMaxSteps = 10000;
constexpr uint32_t kMaxDepth = 60;
constexpr double kToleranceFloor = 1e-24;

class Quadrature {
 public:
  explicit Quadrature(GxIntegFuncEvalObj& integrand) : m_integrand(integrand) {}

  // The rule's value on [t0, t1]; false when an evaluation fails or the
  // step budget is spent.
  bool Rule(double t0, double t1, double* value) {
    if (++m_uiSteps > kMaxSteps) {
      m_status = kGxNotAvailable;
      return false;
    }
    const double h = 0.5 * (t1 - t0), m = 0.5 * (t0 + t1);
    double sum = 0.0;
    for (int i = 0; i < 7; ++i) {
      double f = 0.0;
      const GxStatus status = m_integrand.Evaluate(m + h * kNodes[i], &f);
      if (status != kGxSuccess) {
        m_status = status;
        return false;
      }
      sum += kWeights[i] * f;
    }
    *value = sum * h;
    if (!std::isfinite(*value)) {
      m_status = kGxBadArgument;
      return false;
    }
    return true;
  }

  // The interval's integral given its rule's value, halved until the halves
  // agree with the whole within the interval's share of the tolerance.
  bool Refine(double t0, double t1, double whole, double tolerance, uint32_t depth, double* result) {
    const double tm = 0.5 * (t0 + t1);
    double left = 0.0, right = 0.0;
    if (!Rule(t0, tm, &left) || !Rule(tm, t1, &right)) return false;
    if (std::fabs(left + right - whole) <= tolerance) {
      *result = left + right;
      return true;
    }
    if (depth >= kMaxDepth) {
      m_status = kGxNotAvailable;
      return false;
    }
    double a = 0.0, b = 0.0;
    if (!Refine(t0, tm, left, 0.5 * tolerance, depth + 1, &a) || !Refine(tm, t1, right, 0.5 * tolerance, depth + 1, &b))
      return false;
    *result = a + b;
    return true;
  }

  GxStatus Status() const { return m_status; }

 private:
  GxIntegFuncEvalObj& m_integrand;
  uint32_t m_uiSteps = 0;
  GxStatus m_status = kGxSuccess;
};

}  // namespace

GxStatus GxIntegFuncEvalObj::Integrate(GxIntegFuncEvalObj& integrand, double a, double b, int reserved,
                                       double tolerance, double* value) {
  if (value == nullptr || reserved != 0 || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(tolerance) ||
      !(tolerance > 0.0))
    return kGxBadArgument;
  if (std::fabs(b - a) < 1e-12) {
    *value = 0.0;
    return kGxSuccess;
  }
  const double lo = std::min(a, b), hi = std::max(a, b);
  Quadrature quadrature(integrand);
  double whole = 0.0, result = 0.0;
  if (!quadrature.Rule(lo, hi, &whole) ||
      !quadrature.Refine(lo, hi, whole, std::max(tolerance, kToleranceFloor), 0, &result))
    return quadrature.Status();
  *value = a <= b ? result : -result;
  return kGxSuccess;
}
