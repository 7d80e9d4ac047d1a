// Continuity of a surface across its knot lines, read from iso-curves
// running across them, and the snapping of parameters onto knots.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

// The fixed parameters of the iso-curves a continuity test samples: the
// knots themselves when there are few, the first, last and middle for one
// span, five spread values for many.
void SampleParameters(const GxTA<double>& knots, GxTA<double>& samples) {
  // An empty knot list leaves the samples empty, and a single knot falls through to the last
  // branch and is sampled once.
  const uint32_t n = knots.GetCount();
  samples.SetSize(0);
  if (n == 0) return;
  const double first = knots[0], last = knots[n - 1];
  if (n == 2) {
    samples.Add(first);
    samples.Add(last);
    samples.Add(0.5 * (first + last));
  } else if (n > 5) {
    // For knots running from 0 to 10 this gives 0, 3.45, 5 and 8.45. The end is then added as the
    // knot itself, so rounding in first + t * (last - first) cannot push a sample past the range.
    for (double t : {0.0, 0.345, 0.5, 0.845}) samples.Add(first + t * (last - first));
    samples.Add(last);
  } else {
    for (uint32_t i = 0; i < n; ++i) samples.Add(knots[i]);
  }
}

// An iso-curve whose ends meet: a closed row, or one collapsed to a pole.
bool EndsMeet(const GxBSplineCurve& curve) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  GxVector3d start, end;
  if (curve.EvaluatePoint(interval.m_dMin, &start) != kGxSuccess) return false;
  // The closing tolerance grows with the start point's coordinates: a start at (100, 0, 0) gives
  // size 101 and a tolerance of 1.01e-7. The added 1 keeps it above zero at the origin.
  const double size = std::fabs(start.x) + std::fabs(start.y) + std::fabs(start.z) + 1.0;
  return curve.IsClosed(interval, size * 1e-9);
}

}  // namespace

// Fills codes with one entry per knot of the direction, each the lowest continuity met there on
// the sampled iso-curves, and minimum with the lowest of the curves' own minima. The caller can
// index codes and GetKnots of the same direction together.
GxStatus GxSurface::ComputeContinuity(uint32_t direction, uint32_t* minimum, GxTA<GxContinuityType>& codes) const {
  codes.SetSize(0);
  GxTA<double> knots, across, samples;
  GxStatus status = GetKnots(direction, knots, nullptr);
  if (status != kGxSuccess) return status;
  const uint32_t n = knots.GetCount();
  // These starting codes are what the caller gets if no sampled row can be used, for example when
  // every row closes on itself.
  for (uint32_t i = 0; i < n; ++i) codes.Add(i == 0 || i + 1 == n ? kGxContinuityGap : kGxContinuityG1);
  uint32_t least = kGxContinuityG1;
  if ((status = GetKnots(direction == 0 ? 1 : 0, across, nullptr)) != kGxSuccess) return status;
  SampleParameters(across, samples);

  // The iso-curves run along the direction: the other parameter is fixed.
  const uint32_t fixed = direction == 0 ? 1 : 0;
  // Stays false until one iso-curve has delivered codes; it also limits the halfway retry below to
  // the time before that.
  bool used = false;
  for (uint32_t k = 0; k < samples.GetCount(); ++k) {
    GxBSplineCurve* iso = nullptr;
    if ((status = CreateIsoCurveApproximation(GetContext(), fixed, samples[k], 0.0, &iso, nullptr)) != kGxSuccess)
      return status;
    // With samples 0, 0.5 and 1, a closed row at 0 is skipped. If the row at 0.5 closes as well,
    // the row at 0.25 is tried in its place.
    if (EndsMeet(*iso) && k > 0 && !used) {
      // A pole row after the first sample: look halfway back instead.
      delete iso;
      iso = nullptr;
      status = CreateIsoCurveApproximation(GetContext(), fixed, 0.5 * (samples[k - 1] + samples[k]), 0.0, &iso,
                                           nullptr);
      if (status != kGxSuccess) return status;
    }
    if (EndsMeet(*iso)) {
      delete iso;
      continue;
    }
    uint32_t curveLeast = 0;
    GxTA<GxContinuityType> curveCodes;
    status = iso->ComputeKnotContinuity(&curveLeast, curveCodes);
    delete iso;
    if (status != kGxSuccess) return status;
    // Codes are matched to knots by index, so a curve with a different knot count cannot be
    // merged. Sampling ends there and the codes gathered so far stand.
    if (curveCodes.GetCount() != codes.GetCount()) break;
    // The first usable curve overwrites the starting codes instead of being compared with them, so
    // the result is not capped at G1. Later curves can only lower it.
    if (!used) {
      for (uint32_t i = 0; i < n; ++i) codes[i] = curveCodes[i];
      least = curveLeast;
      used = true;
    } else {
      for (uint32_t i = 0; i < n; ++i)
        if (curveCodes[i] < codes[i]) codes[i] = curveCodes[i];
      if (curveLeast < least) least = curveLeast;
    }
  }
  if (minimum != nullptr) *minimum = least;
  return codes.GetCount() > 0 ? kGxSuccess : kGxBadArgument;
}

// With exact set, only knots whose code equals the given continuity are listed; otherwise those at
// or below it. Both lists are emptied first, and knotsU may already be filled when the v direction
// fails.
GxStatus GxSurface::FindDiscontinuities(uint32_t continuity, bool exact, GxTA<double>& knotsU,
                                        GxTA<double>& knotsV) const {
  knotsU.SetSize(0);
  knotsV.SetSize(0);
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxTA<GxContinuityType> codes;
    GxTA<double> knots;
    uint32_t least = 0;
    GxStatus status = ComputeContinuity(direction, &least, codes);
    if (status != kGxSuccess) return status;
    if ((status = GetKnots(direction, knots, nullptr)) != kGxSuccess) return status;
    GxTA<double>& out = direction == 0 ? knotsU : knotsV;
    const uint32_t n = std::min(knots.GetCount(), codes.GetCount());
    // The first and last knots are left out, being ends of the range and not breaks inside it.
    for (uint32_t i = 1; i + 1 < n; ++i)
      if (exact ? codes[i] == continuity : codes[i] <= continuity) out.Add(knots[i]);
  }
  return kGxSuccess;
}

// Each parameter moves to its nearest knot strictly within the tolerance, or stays as given. With
// knots 0, 0.5 and 1 and tolerance 0.1, 0.45 becomes 0.5 and 0.3 is kept. Between two equally near
// knots the earlier one wins. On failure neither output is written.
GxStatus GxSurface::SnapToKnots(double u, double v, double tolerance, double* snappedU, double* snappedV) const {
  double result[2] = {u, v};
  const double given[2] = {u, v};
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxTA<double> knots;
    const GxStatus status = GetKnots(direction, knots, nullptr);
    if (status != kGxSuccess) return status;
    double best = 1e20;
    for (uint32_t i = 0; i < knots.GetCount(); ++i) {
      const double d = std::fabs(knots[i] - given[direction]);
      if (d < tolerance && d < best) {
        best = d;
        result[direction] = knots[i];
      }
    }
  }
  if (snappedU != nullptr) *snappedU = result[0];
  if (snappedV != nullptr) *snappedV = result[1];
  return kGxSuccess;
}

// Narrows the natural domain, one direction at a time, to the span around (u, v) with no knot of
// lower continuity inside. (du, dv) is the direction of travel and matters only when the point
// sits on such a knot.
GxExtent2d GxSurface::GetSmoothSubdomainAt(uint32_t continuity, double u, double v, double du, double dv) const {
  const GxExtent2d domain = GetNaturalUVDomain();
  double lo[2] = {domain.UMin(), domain.VMin()}, hi[2] = {domain.UMax(), domain.VMax()};
  const double at[2] = {u, v};
  const double toward[2] = {std::fabs(du) < 1e-9 ? 0.0 : du, std::fabs(dv) < 1e-9 ? 0.0 : dv};
  for (uint32_t direction = 0; direction < 2; ++direction) {
    GxTA<GxContinuityType> codes;
    GxTA<double> knots;
    uint32_t least = 0;
    // Without continuity data no break can be placed, so the whole domain is returned.
    if (ComputeContinuity(direction, &least, codes) != kGxSuccess ||
        GetKnots(direction, knots, nullptr) != kGxSuccess)
      return domain;
    const uint32_t n = std::min(codes.GetCount(), knots.GetCount());
    // The ends of the knot range are the domain's own bounds.
    for (uint32_t i = 1; i + 1 < n; ++i) {
      if (!(static_cast<uint32_t>(codes[i]) < continuity)) continue;
      const double x = knots[i];
      // With breaks at 1 and 2 in a domain from 0 to 3 and the point at 1, a negative or zero
      // movement gives [0, 1]. A positive one sets the lower bound to 1 and goes on to the break
      // at 2, giving [1, 2].
      if (std::fabs(x - at[direction]) < 1e-6) {
        // On the break: the span it moves into.
        if (toward[direction] <= 0.0) {
          hi[direction] = x;
          break;
        }
        lo[direction] = x;
      } else if (at[direction] > x) {
        lo[direction] = x;
      } else {
        // The knots ascend, so the first break above the point is the nearest one and the walk can
        // stop.
        hi[direction] = x;
        break;
      }
    }
  }
  // Crossed bounds in either direction yield an all-zero extent. CreateCurveFromUVCurve recognises
  // it by its equal u bounds and falls back to the natural domain.
  if (!(lo[0] <= hi[0]) || !(lo[1] <= hi[1])) return GxExtent2d(0.0, 0.0, 0.0, 0.0);
  return GxExtent2d(lo[0], lo[1], hi[0], hi[1]);
}
