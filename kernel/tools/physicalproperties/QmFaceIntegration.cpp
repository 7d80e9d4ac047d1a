#include "tools/physicalproperties/QmFaceIntegration.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

namespace QmKernelTools::PhysicalProperties {

namespace {

constexpr const char16_t* kSource = u"tools/physicalproperties/physicalproperties";
constexpr uint32_t kN = kIntegrandCount;
constexpr int kMaxSteps = 5000;
constexpr double kSafety = 0.9;
constexpr double kGrow = -0.2;
constexpr double kShrink = -0.25;
// (5 / 0.9)^-5: below it an accepted step grows fivefold.
const double kErrCon = std::pow(5.0 / kSafety, -5.0);
constexpr double kMinStep = 1e-25;

uint32_t stFail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

uint32_t stIntegrate(QmFaceIntegrationContext& context, double values[kN], double epsilon, double t1, double t2,
                     double h1);

// The surface integrand at t of an inner integral.
uint32_t stSurfaceIntegrand(QmFaceIntegrationContext& context, double t, double out[kN]) {
  const QmgVector2d uv = context.m_bAlongU ? QmgVector2d(t, context.m_dFixedParameter)
                                           : QmgVector2d(context.m_dFixedParameter, t);
  // Entries: the point, S_v, S_u, S_uv.
  QmgVector3d d[4];
  const double precision = context.m_dTolerance / 10.0;
  if (const uint32_t r = context.m_surface.EvaluateDerivatives(uv, 1, &precision, d); r != 0)
    return stFail(r, __LINE__);
  const QmgVector3d n = d[2].Cross(d[1]);
  const double w = std::sqrt(n.SquaredLength());
  const double dx = d[0].m_dX - context.m_adReference[0];
  const double dy = d[0].m_dY - context.m_adReference[1];
  const double dz = d[0].m_dZ - context.m_adReference[2];
  const double v = dz * n.m_dZ;
  out[0] = w;
  out[1] = v;
  out[2] = dx * w;
  out[3] = dy * w;
  out[4] = dz * w;
  out[5] = dx * dy * w;
  out[6] = dx * dz * w;
  out[7] = dy * dz * w;
  out[8] = (dy * dy + dz * dz) * w;
  out[9] = (dx * dx + dz * dz) * w;
  out[10] = (dx * dx + dy * dy) * w;
  out[11] = v * dx;
  out[12] = v * dy;
  out[13] = v * dz / 2.0;
  out[14] = v * dx * dy;
  out[15] = v * dx * dz / 2.0;
  out[16] = v * dy * dz / 2.0;
  out[17] = v * (dy * dy + dz * dz / 3.0);
  out[18] = v * (dx * dx + dz * dz / 3.0);
  out[19] = v * (dx * dx + dy * dy);
  return 0;
}

// The boundary integrand at t of the current curve: the inner integral
// from the base corner to the curve point, times the curve's derivative.
uint32_t stBoundaryIntegrand(QmFaceIntegrationContext& context, double t, double out[kN]) {
  std::fill(out, out + kN, 0.0);
  QmgVector3d c[2];
  if (context.m_pCurve == nullptr) return stFail(200, __LINE__);
  if (const uint32_t r = context.m_pCurve->Evaluate(t, context.m_dTolerance / 10.0, 1, c); r != 0)
    return stFail(r, __LINE__);
  context.m_bInner = true;
  uint32_t status = 0;
  if (!context.m_bAlongU) {
    context.m_dFixedParameter = c[0].m_dX;
    status = stIntegrate(context, out, context.m_dTolerance / 2.0, context.m_dVBase, c[0].m_dY,
                         (c[0].m_dY - context.m_dVBase) / 2.0);
    for (uint32_t i = 0; i < kN && status == 0; ++i) out[i] *= -c[1].m_dX;
  } else {
    context.m_dFixedParameter = c[0].m_dY;
    status = stIntegrate(context, out, context.m_dTolerance / 2.0, context.m_dUBase, c[0].m_dX,
                         (c[0].m_dX - context.m_dUBase) / 2.0);
    for (uint32_t i = 0; i < kN && status == 0; ++i) out[i] *= c[1].m_dY;
  }
  context.m_bInner = false;
  return status != 0 ? stFail(status, __LINE__) : 0;
}

uint32_t stEvaluateIntegrand(QmFaceIntegrationContext& context, double t, double out[kN]) {
  return context.m_bInner ? stSurfaceIntegrand(context, t, out) : stBoundaryIntegrand(context, t, out);
}

// The integrands are measured from the reference point, so the scales
// take the box that holds the surface and that point: a small face far
// from the reference carries first and second moments of the reference's
// size, and its volume entries, near zero on a wall whose normal is almost
// horizontal, would otherwise be asked for an accuracy below the rounding
// of its normal. Each entry's scale has the entry's dimension (a first
// moment is an area times a length, a tenth of the diagonal here), so the
// balance between the entries does not depend on the unit of length.
void stInitErrorScales(const QmgBox& surfaceBox, double scales[kN], const double reference[3]) {
  QmgBox box = surfaceBox;
  if (box.IsValid()) box.Extend(QmgVector3d(reference[0], reference[1], reference[2]));
  const QmgVector3d diagonal = box.m_max - box.m_min;
  const double s1 = diagonal.SquaredLength() / 100.0;
  const double length = std::sqrt(s1);
  const double height = std::fabs(box.m_max.m_dZ - box.m_min.m_dZ);
  double s2 = height * (s1 / 2.0) / 10.0;
  if (height / 1000.0 < 1e-12) {
    s2 = std::fabs(box.m_max.m_dZ - reference[2]) * s1;
    if (s2 <= 1e-12) s2 = 0.001;
  }
  scales[0] = s1;
  scales[1] = s2;
  for (uint32_t i = 2; i < 5; ++i) scales[i] = s1 * length;
  for (uint32_t i = 5; i < 11; ++i) scales[i] = s1 * s1;
  for (uint32_t i = 11; i < 14; ++i) scales[i] = s2 * length;
  for (uint32_t i = 14; i < 20; ++i) scales[i] = s2 * s1;
}

// One Cash-Karp 4(5) step of the parameter-only integrand: the new state,
// the error estimate and the integrand at t + h (its fifth stage). suspicious
// is raised when the area entry departs from its start value at the first
// stage alone.
uint32_t stCashKarpStep(QmFaceIntegrationContext& context, const double y[kN], const double dydt[kN], double t,
                        double h, double yOut[kN], double error[kN], double atEnd[kN], bool& suspicious) {
  static constexpr double a[6] = {0.0, 0.2, 0.3, 0.6, 1.0, 0.875};
  static constexpr double c[6] = {37.0 / 378.0, 0.0, 250.0 / 621.0, 125.0 / 594.0, 0.0, 512.0 / 1771.0};
  static constexpr double dc[6] = {37.0 / 378.0 - 2825.0 / 27648.0, 0.0,
                                   250.0 / 621.0 - 18575.0 / 48384.0, 125.0 / 594.0 - 13525.0 / 55296.0,
                                   -277.0 / 14336.0, 512.0 / 1771.0 - 0.25};
  double k[6][kN];
  std::copy(dydt, dydt + kN, k[0]);
  for (int s = 1; s < 6; ++s)
    if (const uint32_t r = stEvaluateIntegrand(context, t + a[s] * h, k[s]); r != 0) return stFail(r, __LINE__);
  for (uint32_t i = 0; i < kN; ++i) {
    double sum = 0.0, err = 0.0;
    for (int s = 0; s < 6; ++s) {
      sum += c[s] * k[s][i];
      err += dc[s] * k[s][i];
    }
    yOut[i] = y[i] + h * sum;
    error[i] = h * err;
  }
  std::copy(k[4], k[4] + kN, atEnd);
  const double f0 = k[0][0];
  const auto near = [&](int s) { return std::fabs(k[s][0] - f0) < 1e-8; };
  if (near(2) && near(3) && near(4) && near(5) && !near(1)) suspicious = true;
  return 0;
}

// One quality-controlled step: y and t advance on success, and atEnd then
// holds the integrand at the new t (the accepted step's last stage sits
// exactly there); next receives the proposed following step.
uint32_t stQualityStep(QmFaceIntegrationContext& context, double y[kN], const double dydt[kN], double& t, double h,
                       double epsilon, const double scales[kN], double& next, double atEnd[kN]) {
  double lastStep = 0.0;
  bool suspicious = false;
  double yNew[kN], error[kN];
  for (;;) {
    if (h != 0.0) lastStep = h;
    if (const uint32_t r = stCashKarpStep(context, y, dydt, t, h, yNew, error, atEnd, suspicious); r != 0)
      return stFail(r, __LINE__);
    double errmax = 0.0;
    for (uint32_t i = 0; i < kN; ++i) errmax = std::max(errmax, std::fabs(error[i] / scales[i]));
    errmax /= epsilon;
    if (suspicious) {
      h = lastStep / 5.0;
      if (lastStep == 0.0) return -1u;
      suspicious = false;
    } else if (errmax <= 1.0) {
      next = errmax > kErrCon ? kSafety * h * std::pow(errmax, kGrow) : 5.0 * h;
      t += h;
      std::copy(yNew, yNew + kN, y);
      return 0;
    } else {
      h = std::max(h / 10.0, kSafety * h * std::pow(errmax, kShrink));
    }
    if (h < kMinStep) {
      if (h < 0.0) context.m_bNegativeStep = !context.m_bNegativeStep;
      return -1u;
    }
  }
}

uint32_t stIntegrate(QmFaceIntegrationContext& context, double values[kN], double epsilon, double t1, double t2,
                     double h1) {
  double y[kN], dydt[kN], scales[kN];
  std::copy(values, values + kN, y);
  stInitErrorScales(context.m_surfaceBox, scales, context.m_adReference);
  double t = t1, h = h1;
  // The integrand depends on the parameter alone, so the value at the end
  // of an accepted step (its last stage, at t + 1.0 h, the very t the step
  // moves to) is the next step's start value: one evaluation less per step,
  // bit for bit the same results.
  double atEnd[kN];
  bool haveStart = false;
  for (int step = 0; step < kMaxSteps; ++step) {
    if (haveStart)
      std::copy(atEnd, atEnd + kN, dydt);
    else if (const uint32_t r = stEvaluateIntegrand(context, t, dydt); r != 0)
      return stFail(r, __LINE__);
    for (uint32_t i = 0; i < kN; ++i) scales[i] = std::max(scales[i], std::fabs(h * dydt[i]) + std::fabs(y[i]) + 1e-30);
    if (t + h > t2) h = t2 - t;
    double next = h;
    if (const uint32_t r = stQualityStep(context, y, dydt, t, h, epsilon, scales, next, atEnd); r != 0)
      return stFail(r, __LINE__);
    haveStart = true;
    if (t - t2 >= -1e-10) {
      std::copy(y, y + kN, values);
      return 0;
    }
    h = next;
  }
  return stFail(-1u, __LINE__);
}

}  // namespace

QmFaceIntegrationContext::QmFaceIntegrationContext(const QmFace& face, const QmgSurface& surface, double tolerance,
                                                   const double reference[3], const QmgBox& surfaceBox)
    : m_face(face),
      m_surface(surface),
      m_dTolerance(tolerance),
      m_adReference{reference[0], reference[1], reference[2]},
      m_surfaceBox(surfaceBox) {}

uint32_t IntegrateAlongCurve(QmFaceIntegrationContext& context, double values[kIntegrandCount], double epsilon,
                             double t1, double t2, double h1) {
  context.m_bInner = false;
  return stIntegrate(context, values, epsilon, t1, t2, h1);
}

}  // namespace QmKernelTools::PhysicalProperties
