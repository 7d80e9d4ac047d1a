// The rework of B-spline curves, surfaces and parameter curves: equal
// weights dropped, ends clamped, interior knots removed within the
// tolerance (checked by sampling against the source).
#include "qmkgeom/QmKGeomReworkBSpline.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "qmkgeom/QmgBSplineBasis.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

#define QMG_SOURCE_NAME "QmKGeomReworkBSpline.cpp"
#include "QmgSurfaceUtil.h"

namespace {

// Parameters of each direction sampled at most this many times.
constexpr uint32_t kMaxSamples = 400;
// Each removal tolerance tried, then a quarter of it, twice.
constexpr int kRemovalRounds = 3;

bool Distance(const QmgVector3d& a, const QmgVector3d& b, double* d) {
  *d = std::sqrt((a - b).SquaredLength());
  return std::isfinite(*d);
}

// True when every weight (the last of each stride) equals the first
// within 1e-14 of it.
bool EqualWeights(const QmgArray<double>& coefficients, uint32_t stride) {
  if (coefficients.Count() < stride) return false;
  const double w0 = coefficients[stride - 1];
  for (uint32_t k = stride - 1; k < coefficients.Count(); k += stride)
    if (std::fabs(coefficients[k] - w0) > 1e-14 * std::fabs(w0)) return false;
  return true;
}

// Homogeneous coefficients (stride doubles, weight last) to Cartesian ones
// (stride - 1 doubles).
bool DropWeights(QmgArray<double>* coefficients, uint32_t stride) {
  const uint32_t n = coefficients->Count() / stride;
  QmgArray<double> plain;
  if (!plain.SetSize(n * (stride - 1))) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const double w = (*coefficients)[i * stride + stride - 1];
    for (uint32_t d = 0; d + 1 < stride; ++d) plain[i * (stride - 1) + d] = (*coefficients)[i * stride + d] / w;
  }
  *coefficients = plain;
  return true;
}

// The knot vector clamped at both ends of its range (exact: knot insertion
// up to the degree). Changed is set when the ends were not clamped.
bool Clamp(uint32_t p, QmgArray<double>* knots, QmgArray<double>* coefficients, uint32_t stride, bool* changed) {
  const uint32_t n = coefficients->Count() / stride;
  if (knots->Count() != n + p + 1) return false;
  const double a = (*knots)[p], b = (*knots)[n];
  bool clamped = true;
  for (uint32_t k = 0; k < p && clamped; ++k) clamped = (*knots)[k] == a && (*knots)[n + 1 + k] == b;
  if (clamped) return true;
  if (!QmgBSplineBasis::Restrict(p, knots, coefficients, stride, a, b)) return false;
  *changed = true;
  return true;
}

// The net of nu x nv points (stride doubles each) clamped along its outer
// direction, line by line of the inner one; *nu follows.
bool ClampNet(uint32_t p, QmgArray<double>* knots, QmgArray<double>* net, uint32_t* nu, uint32_t nv,
              uint32_t stride, bool* changed) {
  QmgArray<double> clampedKnots, result;
  uint32_t count = *nu;
  for (uint32_t j = 0; j < nv; ++j) {
    QmgArray<double> lineKnots = *knots, line;
    if (!line.SetSize(*nu * stride)) return false;
    for (uint32_t i = 0; i < *nu; ++i)
      for (uint32_t d = 0; d < stride; ++d) line[i * stride + d] = (*net)[(i * nv + j) * stride + d];
    bool lineChanged = false;
    if (!Clamp(p, &lineKnots, &line, stride, &lineChanged)) return false;
    if (!lineChanged) return true;
    if (j == 0) {
      count = line.Count() / stride;
      clampedKnots = lineKnots;
      if (!result.SetSize(count * nv * stride)) return false;
    }
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t d = 0; d < stride; ++d) result[(i * nv + j) * stride + d] = line[i * stride + d];
  }
  *knots = clampedKnots;
  *net = result;
  *nu = count;
  *changed = true;
  return true;
}

// The net with its two directions exchanged (nu x nv points of the stride
// to nv x nu).
QmgArray<double> Transposed(const QmgArray<double>& net, uint32_t nu, uint32_t nv, uint32_t stride) {
  QmgArray<double> out;
  if (!out.SetSize(net.Count())) return out;
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j)
      for (uint32_t d = 0; d < stride; ++d) out[(j * nu + i) * stride + d] = net[(i * nv + j) * stride + d];
  return out;
}

// Sample parameters of a full knot vector: the distinct knots of its range
// and points inside each span, at most kMaxSamples.
std::vector<double> Samples(uint32_t p, const QmgArray<double>& knots) {
  std::vector<double> all;
  const uint32_t n = knots.Count() - p - 1;
  for (uint32_t k = p; k < n; ++k) {
    const double a = knots[k], b = knots[k + 1];
    if (!(b > a)) continue;
    for (uint32_t i = 0; i <= p + 2; ++i) all.push_back(a + (b - a) * i / (p + 3.0));
  }
  all.push_back(knots[n]);
  if (all.size() <= kMaxSamples) return all;
  std::vector<double> some;
  for (uint32_t i = 0; i < kMaxSamples; ++i) some.push_back(all[(all.size() - 1) * i / (kMaxSamples - 1)]);
  return some;
}

// The largest distance between the two curves' images at the samples
// (image: the point itself, or its image on a surface); -1 when an
// evaluation fails.
double CurveDeviation(const QmgBSplineCurve& source, const QmgBSplineCurve& result,
                      const std::function<bool(const QmgVector3d&, QmgVector3d*)>& image) {
  double worst = 0.0;
  for (double t : Samples(source.m_uiDegree, source.m_knots)) {
    QmgVector3d a, b, ia, ib;
    double d = 0.0;
    if (source.EvaluatePoint(t, &a, 0.0) != 0 || result.EvaluatePoint(t, &b, 0.0) != 0 || !image(a, &ia) ||
        !image(b, &ib) || !Distance(ia, ib, &d))
      return -1.0;
    worst = std::max(worst, d);
  }
  return worst;
}

double SurfaceDeviation(const QmgBSplineSurface& source, const QmgBSplineSurface& result) {
  double worst = 0.0;
  const std::vector<double> s = Samples(source.m_uiDegree[0], source.m_knots[0]);
  const std::vector<double> t = Samples(source.m_uiDegree[1], source.m_knots[1]);
  for (double si : s)
    for (double tj : t) {
      QmgVector3d a, b;
      double d = 0.0;
      if (source.EvaluateOwn(si, tj, 0, &a, true, true) != 0 || result.EvaluateOwn(si, tj, 0, &b, true, true) != 0 ||
          !Distance(a, b, &d))
        return -1.0;
      worst = std::max(worst, d);
    }
  return worst;
}

bool BadTolerance(double tolerance) { return !std::isfinite(tolerance) || tolerance < 0.0; }

// The curve's exact changes (weights, clamping) on a copy: the copy, and
// whether it differs.
uint32_t ExactCurveForm(const QmgBSplineCurve& source, QmgCountedPtr<QmgBSplineCurve>* out, bool* changed) {
  QmgCountedPtr<QmgCurve> clone(source.Clone());
  if (!clone) return QMG_FAIL(kQmgCurveBadArgument);
  auto* copy = static_cast<QmgBSplineCurve*>(clone.Get());
  QmgArray<double> knots = copy->m_knots, coefficients = copy->m_points;
  bool rational = copy->m_bRational;
  uint32_t stride = copy->Stride();
  if (rational && EqualWeights(coefficients, stride)) {
    if (!DropWeights(&coefficients, stride)) return QMG_FAIL(kQmgCurveBadArgument);
    rational = false;
    --stride;
    *changed = true;
  }
  if (!Clamp(copy->m_uiDegree, &knots, &coefficients, stride, changed)) return QMG_FAIL(kQmgCurveBadArgument);
  if (*changed) {
    // The map as it was (a point keeps its parameter).
    const QmgParam1d* before = copy->GetParameterization();
    const QmgInterval interval = before->GetInterval();
    const double scale = before->GetScale(), offset = before->GetOffset();
    const uint32_t status = copy->SetFromHomogeneous(copy->m_uiDegree, copy->m_uiDimension, rational, knots,
                                                     coefficients);
    if (status != 0) return status;
    QmgParam1d* map = copy->GetParameterization();
    map->SetInterval(interval);
    map->SetScale(scale);
    map->SetOffset(offset);
  }
  *out = QmgCountedPtr<QmgBSplineCurve>(copy);
  return 0;
}

// The curve reworked: the exact changes, then the knots removed within the
// tolerance (as a removal tolerance, first given, then smaller) while the
// deviation stays within the tolerance.
uint32_t ReworkCurve(const QmgBSplineCurve& source, double removal, double tolerance,
                     const std::function<bool(const QmgVector3d&, QmgVector3d*)>& image,
                     QmgCountedPtr<QmgCurve>* out) {
  bool changed = false;
  QmgCountedPtr<QmgBSplineCurve> exact;
  if (const uint32_t status = ExactCurveForm(source, &exact, &changed); status != 0) return status;
  QmgCountedPtr<QmgBSplineCurve> best = exact;
  for (int round = 0; round < kRemovalRounds && removal > 0.0; ++round, removal /= 4.0) {
    QmgCountedPtr<QmgCurve> clone(exact->Clone());
    if (!clone) return QMG_FAIL(kQmgCurveBadArgument);
    auto* trial = static_cast<QmgBSplineCurve*>(clone.Get());
    uint32_t removed = 0;
    if (trial->RemoveKnots(removal, &removed) != 0 || removed == 0) break;
    const double deviation = CurveDeviation(source, *trial, image);
    if (deviation >= 0.0 && deviation <= tolerance) {
      best = QmgCountedPtr<QmgBSplineCurve>(trial);
      changed = true;
      break;
    }
  }
  if (changed) *out = QmgCountedPtr<QmgCurve>(best.Get());
  return 0;
}

}  // namespace

uint32_t QmKGeomReworkBSplineCurve(const QmgCurve* curve, double tolerance, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgCurveBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  if (curve == nullptr || BadTolerance(tolerance)) return QMG_FAIL(kQmgCurveBadArgument);
  const auto* spline = dynamic_cast<const QmgBSplineCurve*>(curve);
  if (spline == nullptr) return 0;
  if (spline->Validate() != 0) return QMG_FAIL(kQmgCurveBadArgument);
  const auto itself = [](const QmgVector3d& p, QmgVector3d* q) {
    *q = p;
    return true;
  };
  return ReworkCurve(*spline, tolerance, tolerance, itself, out);
}

uint32_t QmKGeomReworkUVCurve(const QmgCurve* curve, const QmgSurface* surface, double tolerance,
                              QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgCurveBadArgument);
  *out = QmgCountedPtr<QmgCurve>();
  if (curve == nullptr || surface == nullptr || BadTolerance(tolerance)) return QMG_FAIL(kQmgCurveBadArgument);
  const auto* spline = dynamic_cast<const QmgBSplineCurve*>(curve);
  if (spline == nullptr) return 0;
  if (spline->Validate() != 0 || spline->GetDimension() != 2) return QMG_FAIL(kQmgCurveBadArgument);
  const auto onSurface = [surface](const QmgVector3d& p, QmgVector3d* q) {
    return surface->Evaluate(QmgVector2d(p.m_dX, p.m_dY), q) == 0;
  };
  // The removal tolerance in parameters: the 3D tolerance over the fastest
  // parameter speed met along the curve.
  double speed = 0.0;
  for (double t : Samples(spline->m_uiDegree, spline->m_knots)) {
    QmgVector3d p, d[4];
    if (spline->EvaluatePoint(t, &p, 0.0) != 0 ||
        surface->EvaluateDerivatives(QmgVector2d(p.m_dX, p.m_dY), 1, nullptr, d) != 0)
      return 0;
    speed = std::max({speed, std::sqrt(d[2].SquaredLength()), std::sqrt(d[1].SquaredLength())});
  }
  const double removal = speed > 0.0 && std::isfinite(speed) ? tolerance / speed : 0.0;
  return ReworkCurve(*spline, removal, tolerance, onSurface, out);
}

uint32_t QmKGeomReworkBSplineSurface(const QmgSurface* surface, double tolerance, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (surface == nullptr || BadTolerance(tolerance)) return QMG_FAIL(kQmgSurfaceBadArgument);
  const auto* spline = dynamic_cast<const QmgBSplineSurface*>(surface);
  if (spline == nullptr) return 0;
  if (spline->Validate() != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurface> clone(spline->Clone());
  if (!clone) return QMG_FAIL(kQmgSurfaceBadArgument);
  auto* exact = static_cast<QmgBSplineSurface*>(clone.Get());
  bool changed = false;
  uint32_t stride = exact->Stride();
  if (exact->m_bRational && EqualWeights(exact->m_coefficients, stride)) {
    if (!DropWeights(&exact->m_coefficients, stride)) return QMG_FAIL(kQmgSurfaceBadArgument);
    exact->m_bRational = false;
    --stride;
    changed = true;
  }
  // Clamped in s, then in t on the exchanged net.
  const uint32_t nv = exact->m_uiCount[1];
  if (!ClampNet(exact->m_uiDegree[0], &exact->m_knots[0], &exact->m_coefficients, &exact->m_uiCount[0], nv, stride,
                &changed))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  const uint32_t nu = exact->m_uiCount[0];
  QmgArray<double> exchanged = Transposed(exact->m_coefficients, nu, nv, stride);
  bool clampedInT = false;
  if (!ClampNet(exact->m_uiDegree[1], &exact->m_knots[1], &exchanged, &exact->m_uiCount[1], nu, stride,
                &clampedInT))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  if (clampedInT) {
    exact->m_coefficients = Transposed(exchanged, exact->m_uiCount[1], nu, stride);
    changed = true;
  }
  if (exact->Validate() != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurface> best = clone;
  double removal = tolerance;
  for (int round = 0; round < kRemovalRounds && removal > 0.0; ++round, removal /= 4.0) {
    QmgCountedPtr<QmgSurface> copy(exact->Clone());
    if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
    auto* trial = static_cast<QmgBSplineSurface*>(copy.Get());
    uint32_t removed = 0;
    if (trial->RemoveKnots(removal, &removed) != 0 || removed == 0) break;
    const double deviation = SurfaceDeviation(*spline, *trial);
    if (deviation >= 0.0 && deviation <= tolerance) {
      best = copy;
      changed = true;
      break;
    }
  }
  if (changed) *out = best;
  return 0;
}
