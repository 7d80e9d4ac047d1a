/*
 * Turns a curve into points dense enough for a chord height and a tangent angle.
 * TessellateCurveAdaptively runs three passes over one vector, and their order matters: sampling
 * sets parameters only, rescaling moves them to fill the interval and evaluates points and
 * tangents, and refinement reads those to bisect. A status other than 0 ends the run and is handed
 * up, leaving in the vector what the pass had reached.
 */
#include "tessellation/curve/AdaptiveCurveTessellator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"

namespace kernel::tessellation::curve {
namespace {

constexpr char16_t kSource[] = u"tessellation/curve/adaptive_curve_tessellator";
constexpr double kPrecision = 1e-6;
constexpr double kRateStep = 1e-6;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

int32_t Evaluate(const AdaptiveCurveInput& input, double t, uint32_t order, double precision, QmgVector3d* out) {
  const uint32_t status = input.curve->EvaluateDerivativesAt(t, order, precision, false, out);
  return static_cast<int32_t>(status);
}

bool IsUsable(const AdaptiveCurveInput& input, const AdaptiveCurveTessellationParameters& p) {
  const double values[] = {input.t0, input.t1, p.chordHeight, p.angle, p.curvatureWeight,
                           p.curvatureVariationWeight, p.minimumDensity, p.maximumStepRatio};
  // Checked first because an infinite value would pass the comparisons below. The order of t0 and
  // t1 is not checked here: an interval that is empty or reversed yields no points and status 0.
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return input.curve != nullptr && p.chordHeight > 0.0 && p.angle > 0.0 && p.maximumStepRatio > 0.0;
}

// The parameter step at t: curvature step length over the speed (infinite
// where the curve does not move). speed receives |C'(t)|.
int32_t StepAt(const AdaptiveCurveInput& input, const AdaptiveCurveTessellationParameters& p, double t,
               double precision, double& dt, double& speed) {
  QmgVector3d d[3];
  if (const int32_t status = Evaluate(input, t, 2, precision, d); status != 0) return Traced(status, __LINE__);
  const double kappa = ComputeCurveCurvature(d);
  double rate = 0.0;
  // This evaluates the curve a second time, at t + kRateStep, which can lie just beyond t1 when t
  // is close to it.
  if (const int32_t status = ComputeCurvatureRate(input, t, kappa, rate, kRateStep); status != 0)
    return Traced(status, __LINE__);
  double length = 0.0;
  if (const int32_t status = ComputeCurvatureStep(kappa, rate, p, length); status != 0)
    return Traced(status, __LINE__);
  speed = std::sqrt(d[1].SquaredLength());
  // An infinite step is not taken as it is: SampleCurveByCurvature replaces it by its look-ahead.
  dt = speed > 0.0 ? length / speed : std::numeric_limits<double>::infinity();
  return 0;
}

CurvePoint MakePoint(double t, const QmgVector3d* d) {
  CurvePoint p;
  p.t = t;
  p.x = d[0].m_dX;
  p.y = d[0].m_dY;
  p.z = d[0].m_dZ;
  p.dx = d[1].m_dX;
  p.dy = d[1].m_dY;
  p.dz = d[1].m_dZ;
  return p;
}

// The angle between two tangents, or 0 when either is too short to say.
double TangentAngle(const QmgVector3d& a, const QmgVector3d& b) {
  const double la = a.SquaredLength();
  const double lb = b.SquaredLength();
  // Squared lengths, so the limit is a tangent length of 1e-12.
  if (la < 1e-24 || lb < 1e-24) return 0.0;
  // Rounding can push the cosine of parallel tangents just past 1, where acos would give NaN.
  const double c = std::clamp(a.Dot(b) / std::sqrt(la * lb), -1.0, 1.0);
  return std::acos(c);
}

}  // namespace

// A circle of radius 2 with C' = (0,2,0) and C'' = (-2,0,0) has a cross product of length 4 and
// gives 4 / 8 = 0.5.
double ComputeCurveCurvature(const QmgVector3d derivatives[3]) {
  const double speed = std::sqrt(derivatives[1].SquaredLength());
  if (speed == 0.0) return 0.0;
  return std::sqrt(derivatives[1].Cross(derivatives[2]).SquaredLength()) / (speed * speed * speed);
}

// A forward difference: kappa must be the curvature at t, which the caller already has, so only t
// + h is evaluated.
int32_t ComputeCurvatureRate(const AdaptiveCurveInput& input, double t, double kappa, double& rate, double h) {
  if (input.curve == nullptr || !(h != 0.0)) return Traced(20, __LINE__);
  QmgVector3d d[3];
  if (const int32_t status = Evaluate(input, t + h, 2, kPrecision, d); status != 0) return Traced(status, __LINE__);
  rate = (ComputeCurveCurvature(d) - kappa) / h;
  return 0;
}

int32_t ComputeCurvatureStep(double kappa, double rate, const AdaptiveCurveTessellationParameters& parameters,
                             double& step) {
  const double denominator = parameters.curvatureWeight * std::fabs(kappa) +
                             parameters.curvatureVariationWeight * std::fabs(rate) + parameters.minimumDensity;
  if (denominator == 0.0 || !std::isfinite(denominator)) return 20;
  step = 1.0 / denominator;
  return 0;
}

int32_t SampleCurveByCurvature(const AdaptiveCurveInput& input, const AdaptiveCurveTessellationParameters& p,
                               std::vector<CurvePoint>& out, double precision) {
  out.clear();
  const double t0 = input.t0;
  const double t1 = input.t1;
  if (!(t1 > t0)) return 0;
  if (input.curve == nullptr) return Traced(20, __LINE__);
  const double h0 = (t1 - t0) / 10.0;
  // Only the parameter is set; point and tangent stay zero until RescaleAndEvaluateSamples.
  out.push_back(CurvePoint{t0});
  double t = t0;
  // Negative until a step has been taken, which leaves the first step free of the ratio limit.
  double previous = -1.0;
  while (t < t1) {
    if (out.size() >= kMaxAdaptiveCurveSamples) return Traced(-1, __LINE__);
    double dt = 0.0;
    double speed = 0.0;
    if (const int32_t status = StepAt(input, p, t, precision, dt, speed); status != 0) return status;
    // Only steps longer than half the interval are probed. On 0 to 10 with h0 = 1 and t = 0, a
    // first fit at k = 3 gives a step of 4; a straight line at unit speed finds no fit and goes to
    // the end at once.
    if (dt > (t1 - t0) / 2.0) {
      // Look ahead: a far step is only taken when the curve further on
      // allows it too.
      bool found = false;
      for (int k = 1; k <= 10 && t + k * h0 <= t1; ++k) {
        double dtk = 0.0;
        double speedk = 0.0;
        if (const int32_t status = StepAt(input, p, t + k * h0, precision, dtk, speedk); status != 0) return status;
        // The probe counts as a fit when its own step would still end inside the interval, so the
        // curve there needs finer sampling.
        if (t + k * h0 + dtk <= t1) {
          dt = (k + 1) * h0;
          found = true;
          break;
        }
      }
      if (!found) dt = t1 - t;
    }
    // Neighbouring steps differ by at most the given ratio. Where the curve stands still the step
    // did not come from curvature, so it is not limited.
    if (speed != 0.0 && previous > 0.0) dt = std::clamp(dt, previous / p.maximumStepRatio, previous * p.maximumStepRatio);
    // A step that does not move t would never end the walk.
    if (!(dt > 0.0) || t + dt == t) dt = t1 - t;
    t += dt;
    // An overshooting sample is dropped, not moved to t1, so the last one may lie short of the
    // end. RescaleAndEvaluateSamples makes up for that.
    if (t > t1) break;
    out.push_back(CurvePoint{t});
    previous = dt;
  }
  // The first step already overshot; the end point guarantees at least one segment.
  if (out.size() == 1) out.push_back(CurvePoint{t1});
  return 0;
}

int32_t RescaleAndEvaluateSamples(const AdaptiveCurveInput& input, std::vector<CurvePoint>& points,
                                  double precision) {
  if (points.empty()) return 0;
  const double t0 = input.t0;
  const double t1 = input.t1;
  if (!(t1 > t0)) return Traced(20, __LINE__);
  if (input.curve == nullptr) return Traced(20, __LINE__);
  const double last = points.back().t;
  // Guards the division below; a lone sample at t0 cannot be stretched.
  if (!(last > t0)) return Traced(20, __LINE__);
  // With samples 0, 4, 8 on an interval from 0 to 10 the factor is 1.25 and they become 0, 5, 10.
  const double factor = (t1 - t0) / (last - t0);
  for (CurvePoint& point : points) point.t = t0 + (point.t - t0) * factor;
  // Set outright, since the scaled value may miss t1 by a rounding error.
  points.back().t = t1;
  for (CurvePoint& point : points) {
    QmgVector3d d[2];
    if (const int32_t status = Evaluate(input, point.t, 1, precision, d); status != 0) return Traced(status, __LINE__);
    point = MakePoint(point.t, d);
  }
  return 0;
}

// Needs evaluated points in increasing parameter order. The input points are all kept; midpoints
// are only added between them.
int32_t RefineCurveSamples(const AdaptiveCurveInput& input, const AdaptiveCurveTessellationParameters& p,
                           std::vector<CurvePoint>& points, double precision) {
  if (points.empty()) return 0;
  if (input.curve == nullptr) return Traced(20, __LINE__);
  // The smallest parameter gap that is still bisected.
  const double minimumGap = std::fabs(input.t1 - input.t0) * 1e-12;
  // Reversed, so that the back of the list is the lowest parameter still to do. Throughout the
  // loop the back is also the last point already in the output.
  std::deque<CurvePoint> work(points.rbegin(), points.rend());
  points.clear();
  points.push_back(work.back());
  while (work.size() >= 2) {
    // A copy, because the pop destroys the element; b stays in the list and is the start of the
    // next segment.
    const CurvePoint a = work.back();
    work.pop_back();
    const CurvePoint& b = work.back();
    const double tm = 0.5 * (a.t + b.t);
    bool split = false;
    // The comparisons with tm also stop the bisection when the midpoint rounds onto an end.
    if (b.t - a.t > minimumGap && tm > a.t && tm < b.t) {
      QmgVector3d d[2];
      if (const int32_t status = Evaluate(input, tm, 1, precision, d); status != 0) return Traced(status, __LINE__);
      const CurvePoint m = MakePoint(tm, d);
      const QmgVector3d ab = b.Point() - a.Point();
      const double lab = std::sqrt(ab.SquaredLength());
      // Distance of the midpoint from the line through a and b: for (0,0,0), (2,0,0) and a
      // midpoint (1,0.1,0) it is 0.2 / 2 = 0.1. When the ends coincide there is no line, and the
      // tangents alone decide.
      const double deviation = lab > 0.0 ? std::sqrt(ab.Cross(m.Point() - a.Point()).SquaredLength()) / lab : 0.0;
      // The turn is tested on each half, which also catches an S-shaped segment whose midpoint
      // lies on the chord.
      split = deviation > p.chordHeight || TangentAngle(a.Tangent(), m.Tangent()) > p.angle ||
              TangentAngle(m.Tangent(), b.Tangent()) > p.angle;
      if (split) {
        if (points.size() + work.size() >= kMaxAdaptiveCurvePoints) return Traced(-1, __LINE__);
        // Pushed in this order, a is at the back again with m behind it, so the left half is
        // examined next and the output stays sorted.
        work.push_back(m);
        work.push_back(a);
      }
    }
    if (!split) points.push_back(b);
  }
  return 0;
}

int32_t TessellateCurveAdaptively(const AdaptiveCurveInput& input, const AdaptiveCurveTessellationParameters& p,
                                  std::vector<CurvePoint>& out) {
  out.clear();
  // Must come first: the later passes check the curve pointer but not the tolerances.
  if (!IsUsable(input, p)) return Traced(20, __LINE__);
  if (const int32_t status = SampleCurveByCurvature(input, p, out, kPrecision); status != 0)
    return Traced(status, __LINE__);
  if (const int32_t status = RescaleAndEvaluateSamples(input, out, kPrecision); status != 0)
    return Traced(status, __LINE__);
  if (const int32_t status = RefineCurveSamples(input, p, out, kPrecision); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

}  // namespace kernel::tessellation::curve
