// Curves whose parameter-space image is an iso-line: the cheap case of
// mapping a curve on a surface into the surface's parameters.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The marker of the caller's value that asks for periodic parameters.
constexpr double kPeriodicMarker = 1.6180339887;
constexpr double kOneDegree = 0.017453292519943295;

// A guess for the image: a unit step along one parameter, and how much curve parameter goes by per
// unit of surface parameter. With tangent lengths 4 on the surface and 2 on the curve the ratio is
// 2, so 6 of curve parameter move the image by 3.
struct Candidate {
  double step[2];
  double ratio;
};

// Clamps into the domain, leaving the coordinates of closed directions
// alone in periodic mode.
void ClampIntoDomain(const GxExtent2d& domain, bool periodic, bool closedU, bool closedV, double* u, double* v) {
  // In periodic mode a closed direction may run past its seam, so its coordinate is left as it is.
  if (!(periodic && closedU)) *u = std::clamp(*u, domain.UMin(), domain.UMax());
  if (!(periodic && closedV)) *v = std::clamp(*v, domain.VMin(), domain.VMax());
}

}  // namespace

// Walks the curve and the supposed iso-line side by side and gives up at the first sample where
// they differ by more than the tolerance. That is no error: the status is success with found
// false. When all samples agree, the parameter line is built over the curve's interval.
GxStatus GxSurface::FitIsoLineImage(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                    const GxExtent1d& interval, bool periodic, double u0, double v0,
                                    const double step[2], double ratio, double squaredTolerance, bool* found,
                                    double* deviation, GxBSplineCurve** line) const {
  *found = false;
  // A ratio of zero comes from a vanishing surface tangent and would divide by zero below.
  if (!(ratio > 0.0) || !std::isfinite(ratio)) return kGxBadArgument;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  GxTA<double> knots;
  GxStatus status = curve.GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  // The knots within the interval, with its ends: only their count is used.
  uint32_t first = 0, last = knots.GetCount();
  while (first < last && knots[first] < t0 - 1e-6) ++first;
  while (last > first && knots[last - 1] > t1 + 1e-6) --last;
  // Knots 0, 1, 2, 3 over [0.5, 2.5] count two inside plus two ends, so four samples; over [0, 3]
  // the ends are knots already and the count is four as well.
  uint32_t n = last - first;
  // The test for an empty range comes first, because there would be no valid knot to compare.
  if (n == 0 || std::fabs(knots[first] - t0) > (std::fabs(knots[first]) + 1.0) * 1e-12) ++n;
  if (last == first || std::fabs(knots[last - 1] - t1) > (std::fabs(knots[last - 1]) + 1.0) * 1e-12) ++n;
  n = std::max(n, 2u);
  const GxExtent2d natural = GetNaturalUVDomain();
  const bool closedU = periodic && IsClosedInDirection(natural, 0, nullptr) == 1;
  const bool closedV = periodic && IsClosedInDirection(natural, 1, nullptr) == 1;
  double worst = 0.0, u = u0, v = v0;
  for (uint32_t k = 1; k <= n; ++k) {
    // The samples are evenly spaced, not placed at the knots. The last takes the full width, so it
    // does not depend on the rounding of the division. The start itself is not measured here.
    const double d = k == n ? t1 - t0 : (static_cast<double>(k) / n) * (t1 - t0);
    u = u0 + d / ratio * step[0];
    v = v0 + d / ratio * step[1];
    ClampIntoDomain(domain, periodic, closedU, closedV, &u, &v);
    GxVector3d c, s;
    if ((status = curve.EvaluatePoint(std::clamp(t0 + d, t0, t1), &c)) != kGxSuccess) return status;
    if ((status = EvaluatePoint(u, v, &s)) != kGxSuccess) return status;
    const double squared = (c - s).SquaredLength();
    // Written in the negative so that a NaN distance also counts as a miss.
    if (!(squared <= squaredTolerance)) return kGxSuccess;
    worst = std::max(worst, squared);
  }
  // Clamping can hold the end at the start, which leaves no line to build.
  if (std::hypot(u - u0, v - v0) < 1e-12) return kGxSuccess;
  GxBSplineCurve* made = nullptr;
  if ((status = GxBSplineCurve::CreateLine(context, 2, {u0, v0, 0.0}, {u, v, 0.0}, made)) != kGxSuccess)
    return status;
  // Given the curve's own interval, the line and the curve correspond at equal parameters. Until
  // it is handed over the line is owned here, hence the delete on failure.
  if ((status = made->Reparametrize({t0, t1})) != kGxSuccess) {
    delete made;
    return status;
  }
  *found = true;
  *deviation = std::sqrt(worst);
  *line = made;
  return kGxSuccess;
}

// Compares the curve's tangent with the surface's two tangents; where one agrees in direction, the
// matching iso-line is tested along the whole curve. The value works both ways: on entry it may
// hold the marker for periodic parameters, on success it holds the largest deviation found.
GxStatus GxSurface::RecognizeIsoLineImage(GxContext* context, const GxExtent2d& domain, const GxCurve& curve,
                                          const GxExtent1d& interval, double u0, double v0, double tolerance,
                                          bool* found, double* value, GxBSplineCurve** line) const {
  if (found == nullptr || value == nullptr || line == nullptr) return kGxBadArgument;
  *found = false;
  // Read before the value is reset for its use as a result.
  const bool periodic = *value == kPeriodicMarker;
  *value = 0.0;
  const double t0 = interval.m_dMin, t1 = interval.m_dMax;
  if (!std::isfinite(t0) || !std::isfinite(t1) || t0 > t1 || !std::isfinite(u0) || !std::isfinite(v0) ||
      !(tolerance >= 0.0))
    return kGxBadArgument;
  const bool side = t0 <= 0.5 * (t0 + t1);
  // The first attempt looks at the start of the interval, the second at its middle. The second is
  // reached just when a surface tangent nearly vanishes at the start and no direction could be
  // matched there.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const double f = attempt == 1 ? 0.0 : 0.5;
    GxVector3d c[2];
    GxStatus status = kGxSuccess;
    // Where the derivative vanishes the sample moves on a little: over [0, 10] the first attempt
    // tries 0, then 0.00001, then 0.01.
    for (double nudge : {0.0, 1e-6, 1e-3}) {
      if ((status = curve.Evaluate(std::clamp(t0 + (f + nudge) * (t1 - t0), t0, t1), 1, side, c)) != kGxSuccess)
        return status;
      if (c[1].SquaredLength() >= 1e-24) break;
    }
    // A curve without a tangent there is no iso-line.
    if (c[1].SquaredLength() < 1e-24) return kGxSuccess;
    double pu = u0, pv = v0;
    if (attempt == 2) {
      bool projected = false;
      GxPointSolveResult result;
      // The middle of the curve has no known parameters, so they are found by projection, starting
      // from those of the curve's start. A point that does not project rules the iso-line out.
      status = ProjectPointFast(domain, 3, c[0], u0, v0, 0.5 * tolerance, false, &projected, &result, periodic);
      if (status != kGxSuccess || !projected) return kGxSuccess;
      pu = result.u;
      pv = result.v;
    }
    Candidate candidates[2];
    uint32_t count = 0;
    bool degenerate = false;
    // The sides from which the tangents are taken, in u and v. They matter at creases, where the
    // tangents differ from side to side; the first pair of sides that gives a candidate ends the
    // search.
    const uint32_t sides[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const auto& s : sides) {
      if (count > 0) break;
      GxVector3d p, su, sv;
      if ((status = EvaluatePointAndTangents(pu, pv, s[0], s[1], &p, &su, &sv)) != kGxSuccess) return status;
      if (su.Length() < 1e-4 || sv.Length() < 1e-4) degenerate = true;
      // A right angle matches neither way, so a tangent too short to measure gives no candidate.
      double angles[2] = {std::numbers::pi / 2, std::numbers::pi / 2};
      if (su.SquaredLength() > 1e-24) {
        if (su.Length() < 1e-12 || c[1].Length() < 1e-12) return kGxDegenerate;
        if ((status = su.AngleBetween(c[1], &angles[0])) != kGxSuccess) return status;
      }
      if (sv.SquaredLength() > 1e-24 && (status = sv.AngleBetween(c[1], &angles[1])) != kGxSuccess) return status;
      for (uint32_t d = 0; d < 2; ++d) {
        // The curve may run along the parameter or against it; one degree off is accepted either
        // way, because the fit checks the distances afterwards.
        const bool forward = angles[d] < kOneDegree, backward = angles[d] > std::numbers::pi - kOneDegree;
        if (!forward && !backward) continue;
        const uint32_t again = forward ? 1 : 0;
        // The tangents are taken again on the side the line will run into, upper when forward and
        // lower when backward, so that the ratio belongs to the piece actually walked.
        if ((status = EvaluatePointAndTangents(pu, pv, again, again, &p, &su, &sv)) != kGxSuccess) return status;
        Candidate& k = candidates[count++];
        k.step[0] = d == 0 ? (forward ? 1.0 : -1.0) : 0.0;
        k.step[1] = d == 1 ? (forward ? 1.0 : -1.0) : 0.0;
        k.ratio = (d == 0 ? su : sv).Length() / c[1].Length();
      }
    }
    if (count == 0) {
      // Nothing matched, but a tangent nearly vanished, so its direction says little: try again at
      // the middle.
      if (attempt == 1 && degenerate) continue;
      return kGxSuccess;
    }
    if (attempt == 2) {
      // The line starts from the start's v at the projected u.
      pv = v0;
      GxVector3d a, b;
      if ((status = EvaluatePoint(u0, v0, &a)) != kGxSuccess || (status = EvaluatePoint(pu, pv, &b)) != kGxSuccess)
        return status;
      // Moving the start to another u is allowed if the surface point stays the same within the
      // tolerance, as at a pole, where each u gives one point.
      if ((a - b).SquaredLength() > tolerance * tolerance) return kGxSuccess;
    }
    // At most two candidates, one per parameter; the first that fits is taken.
    for (uint32_t k = 0; k < count; ++k) {
      status = FitIsoLineImage(context, domain, curve, interval, periodic, pu, pv, candidates[k].step,
                               candidates[k].ratio, tolerance * tolerance, found, value, line);
      if (status != kGxSuccess) return status;
      if (*found) break;
    }
    return kGxSuccess;
  }
  return kGxSuccess;
}
