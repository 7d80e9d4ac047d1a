// How two curve pieces found to touch share space: not at all, at one
// point, at two separate points, along one common stretch, or along two
// stretches split where they cross. The matches are the pieces' ends lying
// on the other piece; a stretch between the first and the last match holds
// when the pieces keep within the tolerance along it.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"

namespace {

struct Match {
  double t1, t2, d;
};

// The middle of [a, b], kept inside it.
double Middle(const GxExtent1d& r) {
  const double m = r.m_dMin + 0.5 * (r.m_dMax - r.m_dMin);
  return r.m_dMin > m ? r.m_dMin : std::min(r.m_dMax, m);
}

GxSolution PointResult(const GxCurve& c, const GxCurve& d, const Match& m) {
  return GxCurveCurvePoint(&c, &d, m.d, m.t1, m.t2, 2);
}

GxSolution RangeResult(const GxCurve& c, const GxCurve& d, const Match& from, const Match& to) {
  GxSolution s = PointResult(c, d, from);
  s.kind = kGxSolutionRange;
  s.b.value = to.d;
  s.b.t1 = to.t1;
  s.b.t2 = to.t2;
  return s;
}

// The projection of the point onto the curve from the middle of its
// interval, a match when nearer than the tolerance; skipped when the
// curve's volume lies the tolerance away.
GxStatus Project(const GxCurve& curve, const GxExtent1d& range, const GxVector3d& point, double tolerance,
                 const GxParallelepiped* volume, bool* matched, double* t, double* d) {
  *matched = false;
  if (volume != nullptr && volume->DistanceToPoint(point) >= tolerance) return kGxSuccess;
  uint32_t found = 0;
  GxSolution s{};
  const GxStatus status = curve.SolvePointCurveLocally(range, kGxProblemNearest, point, nullptr, nullptr, nullptr,
                                                       Middle(range), &found, &s);
  if (status != kGxSuccess) return status;
  if (found == 0 || !(s.a.value < tolerance)) return kGxSuccess;
  *matched = true;
  *t = s.a.t1;
  *d = s.a.value;
  return kGxSuccess;
}

}  // namespace

GxStatus GxSnapToKnot(const GxCurve& curve, double t, double tolerance, double* out) {
  *out = t;
  double storage[256];
  GxTA<double> knots(storage, 256);
  const GxStatus status = curve.GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    if (std::fabs(knots[i] - t) < tolerance) *out = knots[i];
  }
  return kGxSuccess;
}

GxStatus GxCurve::ComputeOverlapWith(const GxExtent1d& interval, const GxCurve& other,
                                     const GxExtent1d& otherInterval, double tolerance, const GxParallelepiped* volume,
                                     const GxParallelepiped* otherVolume, uint32_t* count,
                                     GxSolution overlaps[2]) const {
  if (count == nullptr || overlaps == nullptr) return kGxBadArgument;
  *count = 0;
  const GxExtent1d r1 = ResolveInterval(interval);
  const GxExtent1d r2 = other.ResolveInterval(otherInterval);
  if (r1.IsEmpty() || r2.IsEmpty() || !(tolerance >= 0.0)) return kGxBadArgument;
  GxVector3d A0, A1, B0, B1;
  GxStatus status;
  if ((status = EvaluatePoint(r1.m_dMin, &A0)) != kGxSuccess ||
      (status = EvaluatePoint(r1.m_dMax, &A1)) != kGxSuccess ||
      (status = other.EvaluatePoint(r2.m_dMin, &B0)) != kGxSuccess ||
      (status = other.EvaluatePoint(r2.m_dMax, &B1)) != kGxSuccess)
    return status;

  // The ends on the other piece, in the order A0, B0, B1, A1 (B1 before B0
  // when it lies earlier on this curve).
  Match matches[4];
  uint32_t n = 0;
  bool matched = false;
  double t = 0.0, d = 0.0;
  if ((status = Project(other, r2, A0, tolerance, otherVolume, &matched, &t, &d)) != kGxSuccess) return status;
  if (matched) matches[n++] = {r1.m_dMin, t, d};
  if ((status = Project(*this, r1, B0, tolerance, volume, &matched, &t, &d)) != kGxSuccess) return status;
  if (matched) matches[n++] = {t, r2.m_dMin, d};
  if ((status = Project(*this, r1, B1, tolerance, volume, &matched, &t, &d)) != kGxSuccess) return status;
  if (matched) {
    matches[n++] = {t, r2.m_dMax, d};
    if (n >= 2 && matches[n - 2].t1 > matches[n - 1].t1) std::swap(matches[n - 2], matches[n - 1]);
  }
  if ((status = Project(other, r2, A1, tolerance, otherVolume, &matched, &t, &d)) != kGxSuccess) return status;
  if (matched) matches[n++] = {r1.m_dMax, t, d};
  if (n == 0) return kGxSuccess;

  const Match& F = matches[0];
  const Match& L = matches[n - 1];
  if (n == 1 || std::fabs(F.t1 - L.t1) < 1e-12 || std::fabs(F.t2 - L.t2) < 1e-12) {
    overlaps[0] = PointResult(*this, other, F);
    *count = 1;
    return kGxSuccess;
  }
  const GxExtent1d s1{std::min(F.t1, L.t1), std::max(F.t1, L.t1)};
  const GxExtent1d s2{std::min(F.t2, L.t2), std::max(F.t2, L.t2)};
  bool apart = s1.m_dMax - s1.m_dMin < (std::fabs(s1.m_dMax) + 1.0) * 1e-12 ||
               s2.m_dMax - s2.m_dMin < (std::fabs(s2.m_dMax) + 1.0) * 1e-12;
  if (!apart) {
    const uint32_t samples = static_cast<uint32_t>(std::max(GetDegree(), other.GetDegree()) + 3);
    double deviation = 0.0;
    status = ComputeMaximumDeviation(s1, other, F.t2, L.t2, samples, &tolerance, &deviation);
    if (status != kGxSuccess) return status;
    apart = deviation > tolerance;
  }
  if (apart) {
    overlaps[0] = PointResult(*this, other, F);
    overlaps[1] = PointResult(*this, other, L);
    *count = 2;
    return kGxSuccess;
  }

  // A crossing inside the stretch, much closer than its ends, splits it.
  const double e = std::max(F.d, L.d);
  const double round = std::max({std::fabs(A0.x), std::fabs(A0.y), std::fabs(A0.z)}) * 1e-12;
  bool split = false;
  Match S{};
  if (e > round) {
    uint32_t found = 0;
    GxSolution closest{};
    status = SolveCurveCurveLocally(r1, other, r2, kGxProblemNearest, tolerance, nullptr, nullptr, Middle(r1),
                                    Middle(r2), &found, &closest);
    if (status != kGxSuccess) return status;
    if (found != 0 && closest.a.value < 0.5 * e) {
      split = true;
      S = {closest.a.t1, closest.a.t2, closest.a.value};
    } else {
      uint32_t met = 0;
      double u = 0.0, v = 0.0, gap = 0.0;
      status = IntersectCurveLocally(s1, other, s2, tolerance, Middle(s1), Middle(s2), &met, &u, &v, &gap);
      if (status != kGxSuccess) return status;
      const double margin = 0.05 * (s1.m_dMax - s1.m_dMin);
      if (met != 0 && gap < 0.5 * e && u - s1.m_dMin > margin && s1.m_dMax - u > margin) {
        split = true;
        S = {u, v, gap};
      }
    }
  }
  if (split) {
    overlaps[0] = RangeResult(*this, other, F, S);
    overlaps[1] = RangeResult(*this, other, S, L);
    *count = 2;
  } else {
    overlaps[0] = RangeResult(*this, other, F, L);
    *count = 1;
  }
  return kGxSuccess;
}
