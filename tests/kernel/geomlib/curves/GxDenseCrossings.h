#pragma once
// An answer to check the intersection of two plane curves against: the
// sign changes of the signed distance between dense polylines of both
// curves, each refined by Newton steps on the curves themselves into a
// crossing (parameters and the sine of its angle); and the check that an
// intersection answer finds every such crossing within the tolerance,
// reports each clear and lone crossing as one point, and gives no record
// farther apart than the tolerance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"

struct GxDenseCrossing {
  double s;
  double t;
  double sine;
};

// Newton steps on C(s) - D(t) = 0 in the plane from (s, t), kept inside
// both intervals; false when they do not close the gap.
inline bool GxRefineCrossing(const GxCurve& c, const GxExtent1d& I, const GxCurve& d, const GxExtent1d& J, double* s,
                             double* t) {
  for (int k = 0; k < 60; ++k) {
    GxVector3d e[2], g[2];
    if (c.Evaluate(*s, 1, true, e) != kGxSuccess || d.Evaluate(*t, 1, true, g) != kGxSuccess) return false;
    const double fx = e[0].x - g[0].x, fy = e[0].y - g[0].y;
    const double scale = 1.0 + std::max({std::fabs(e[0].x), std::fabs(e[0].y)});
    if (std::hypot(fx, fy) < 1e-14 * scale) return true;
    // [e1 | -g1] (ds, dt) = -f
    const double det = -e[1].x * g[1].y + g[1].x * e[1].y;
    if (!(std::fabs(det) > 1e-300)) return false;
    const double ds = (-fx * -g[1].y - -g[1].x * -fy) / det;
    const double dt = (e[1].x * -fy - -fx * e[1].y) / det;
    *s = std::clamp(*s + ds, I.m_dMin, I.m_dMax);
    *t = std::clamp(*t + dt, J.m_dMin, J.m_dMax);
  }
  GxVector3d p, q;
  if (c.EvaluatePoint(*s, &p) != kGxSuccess || d.EvaluatePoint(*t, &q) != kGxSuccess) return false;
  return (p - q).Length() < 1e-12 * (1.0 + std::max(std::fabs(p.x), std::fabs(p.y)));
}

// The crossings of the two plane curves over the intervals, sorted along
// the first; n samples of each curve.
inline std::vector<GxDenseCrossing> GxFindDenseCrossings(const GxCurve& c, const GxExtent1d& I, const GxCurve& d,
                                                         const GxExtent1d& J, int n) {
  // Even samples and the knots inside the interval (corners of a
  // polyline are vertices of its sampling).
  const auto samples = [n](const GxCurve& curve, const GxExtent1d& range, std::vector<double>* at,
                           std::vector<GxVector3d>* points) {
    for (int i = 0; i <= n; ++i) at->push_back(range.m_dMin + (range.m_dMax - range.m_dMin) * i / n);
    GxTA<double> knots;
    if (curve.GetKnots(knots, nullptr) == kGxSuccess)
      for (uint32_t k = 0; k < knots.GetCount(); ++k)
        if (knots[k] > range.m_dMin && knots[k] < range.m_dMax) at->push_back(knots[k]);
    std::sort(at->begin(), at->end());
    for (double t : *at) {
      GxVector3d p;
      curve.EvaluatePoint(t, &p);
      points->push_back(p);
    }
  };
  std::vector<double> sp, tq;
  std::vector<GxVector3d> P, Q;
  samples(c, I, &sp, &P);
  samples(d, J, &tq, &Q);
  const auto side = [](const GxVector3d& a, const GxVector3d& b, const GxVector3d& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  std::vector<GxDenseCrossing> found;
  for (size_t i = 0; i + 1 < P.size(); ++i) {
    const double x0 = std::min(P[i].x, P[i + 1].x), x1 = std::max(P[i].x, P[i + 1].x);
    const double y0 = std::min(P[i].y, P[i + 1].y), y1 = std::max(P[i].y, P[i + 1].y);
    for (size_t j = 0; j + 1 < Q.size(); ++j) {
      if (std::max(Q[j].x, Q[j + 1].x) < x0 || std::min(Q[j].x, Q[j + 1].x) > x1 ||
          std::max(Q[j].y, Q[j + 1].y) < y0 || std::min(Q[j].y, Q[j + 1].y) > y1)
        continue;
      const double a = side(P[i], P[i + 1], Q[j]), b = side(P[i], P[i + 1], Q[j + 1]);
      const double e = side(Q[j], Q[j + 1], P[i]), f = side(Q[j], Q[j + 1], P[i + 1]);
      if (!((a < 0.0) != (b < 0.0)) || !((e < 0.0) != (f < 0.0))) continue;
      const double u = e / (e - f), v = a / (a - b);
      double s = sp[i] + u * (sp[i + 1] - sp[i]);
      double t = tq[j] + v * (tq[j + 1] - tq[j]);
      if (!GxRefineCrossing(c, I, d, J, &s, &t)) continue;
      GxVector3d g1[2], g2[2];
      c.Evaluate(s, 1, true, g1);
      d.Evaluate(t, 1, true, g2);
      const double sine = std::fabs(g1[1].x * g2[1].y - g1[1].y * g2[1].x) / (g1[1].Length() * g2[1].Length());
      found.push_back({s, t, sine});
    }
  }
  std::sort(found.begin(), found.end(), [](const GxDenseCrossing& x, const GxDenseCrossing& y) { return x.s < y.s; });
  std::vector<GxDenseCrossing> unique;
  for (const GxDenseCrossing& x : found) {
    if (!unique.empty() && std::fabs(unique.back().s - x.s) < 1e-9 && std::fabs(unique.back().t - x.t) < 1e-9)
      continue;
    unique.push_back(x);
  }
  return unique;
}

// What is wrong with the answer S against the dense crossings (empty when
// nothing): a crossing without a record within its stretch inside the
// tolerance (tol / sine on either side), a clear lone crossing (at least
// 2 degrees, no other crossing near, away from the interval ends) not
// answered by exactly one point, or a record whose ends are farther
// apart than the tolerance.
inline std::string GxCheckAgainstDenseCrossings(const GxCurve& c, const GxExtent1d& I, const GxCurve& d,
                                                const GxExtent1d& J, double tol, const GxSolutionArray& S,
                                                const std::vector<GxDenseCrossing>& crossings) {
  std::ostringstream out;
  out.precision(17);
  const auto at = [&](double s) {
    GxVector3d p;
    c.EvaluatePoint(s, &p);
    return p;
  };
  for (uint32_t i = 0; i < S.GetCount(); ++i) {
    for (const GxSolutionEnd* end : {&S[i].a, &S[i].b}) {
      if (end == &S[i].b && S[i].kind != kGxSolutionRange) break;
      GxVector3d q;
      d.EvaluatePoint(end->t2, &q);
      if ((at(end->t1) - q).Length() > tol * (1.0 + 1e-9) + 1e-12)
        out << "record " << i << " at " << end->t1 << ", " << end->t2 << " is " << (at(end->t1) - q).Length()
            << " apart; ";
    }
  }
  // The records near X: a point within the reach of it, a range holding it
  // or ending within the reach.
  const auto near = [&](const GxSolution& r, const GxDenseCrossing& x, double reach) {
    const GxVector3d X = at(x.s);
    if ((at(r.a.t1) - X).Length() <= reach) return true;
    if (r.kind != kGxSolutionRange) return false;
    if ((at(r.b.t1) - X).Length() <= reach) return true;
    return x.s >= std::min(r.a.t1, r.b.t1) && x.s <= std::max(r.a.t1, r.b.t1);
  };
  for (size_t k = 0; k < crossings.size(); ++k) {
    const GxDenseCrossing& x = crossings[k];
    const double reach = tol / std::max(x.sine, 1e-300) * 1.01 + 1e-9;
    uint32_t records = 0, points = 0;
    for (uint32_t i = 0; i < S.GetCount(); ++i) {
      if (!near(S[i], x, reach)) continue;
      ++records;
      points += S[i].kind == kGxSolutionPoint ? 1 : 0;
    }
    if (records == 0) {
      out << "crossing at " << x.s << ", " << x.t << " (sine " << x.sine << ") missed; ";
      continue;
    }
    if (x.sine < std::sin(2.0 * 3.141592653589793 / 180.0)) continue;
    bool lone = (at(x.s) - at(I.m_dMin)).Length() > 4.0 * reach && (at(x.s) - at(I.m_dMax)).Length() > 4.0 * reach;
    GxVector3d q0, q1, X2;
    d.EvaluatePoint(J.m_dMin, &q0);
    d.EvaluatePoint(J.m_dMax, &q1);
    d.EvaluatePoint(x.t, &X2);
    lone = lone && (X2 - q0).Length() > 4.0 * reach && (X2 - q1).Length() > 4.0 * reach;
    for (size_t m = 0; m < crossings.size() && lone; ++m) {
      if (m == k) continue;
      const double other = tol / std::max(crossings[m].sine, 1e-300);
      if ((at(crossings[m].s) - at(x.s)).Length() < 4.0 * (reach + other)) lone = false;
    }
    if (lone && (records != 1 || points != 1))
      out << "clear crossing at " << x.s << ", " << x.t << " (sine " << x.sine << ") answered by " << records
          << " records, " << points << " of them points; ";
  }
  return out.str();
}
