// Curve/curve intersection by polygons and Gauss-Newton refinement.
#include "qmkgeom/QmgCurveIntersection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmKGeomLineRoutines.h"

#define QMG_SOURCE_NAME "QmgCurveIntersection.cpp"
#include "QmgCurveUtil.h"

namespace {

constexpr double kPieceAngle = 0.05;
constexpr uint32_t kMinPieces = 8;
constexpr int kNewtonSteps = 40;

struct Polygon {
  std::vector<double> t;
  std::vector<QmgVector3d> p;
};

uint32_t BuildPolygon(const QmgCurve& curve, const QmgInterval& iv, Polygon* out) {
  QmgCountedPtr<QmgCurve> copy(curve.Clone());
  if (!copy) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  if (!(copy->GetInterval() == iv) && copy->SetInterval(iv) != 0) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  QmgArray<double> breaks;
  uint32_t status = copy->GetBreakParameters(kPieceAngle, &breaks);
  std::vector<double> ts;
  if (status == 0)
    for (uint32_t i = 0; i < breaks.Count(); ++i) ts.push_back(breaks[i]);
  breaks.Clear();
  if (ts.size() < 2) ts = {iv.m_dMin, iv.m_dMax};
  // Enough pieces for straight kinds too, so that the closest pair of
  // pieces brackets every crossing.
  std::vector<double> fine;
  const uint32_t perSpan = std::max<uint32_t>(1, kMinPieces / static_cast<uint32_t>(ts.size() - 1));
  for (size_t i = 0; i + 1 < ts.size(); ++i)
    for (uint32_t k = 0; k < perSpan; ++k) fine.push_back(ts[i] + (ts[i + 1] - ts[i]) * k / perSpan);
  fine.push_back(ts.back());
  for (double t : fine) {
    QmgVector3d point;
    if (copy->EvaluatePoint(t, &point) != 0) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    out->t.push_back(t);
    out->p.push_back(point);
  }
  return 0;
}

// Closest points of the segments [a0, a1] and [b0, b1]: fractions in [0, 1].
double SegmentDistance(const QmgVector3d& a0, const QmgVector3d& a1, const QmgVector3d& b0, const QmgVector3d& b1,
                       double* fa, double* fb) {
  QmgVector3d d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  double a = d1.Dot(d1), e = d2.Dot(d2), f = d2.Dot(r);
  double s = 0.0, t = 0.0;
  if (a <= 1e-300 && e <= 1e-300) {
    s = t = 0.0;
  } else if (a <= 1e-300) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    double c = d1.Dot(r);
    if (e <= 1e-300) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      double b = d1.Dot(d2), denom = a * e - b * b;
      s = denom > 1e-300 * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  *fa = s;
  *fb = t;
  QmgVector3d gap = (a0 + d1 * s) - (b0 + d2 * t);
  return std::sqrt(gap.SquaredLength());
}

// Gauss-Newton on A(s) - B(t) = 0 within the intervals.
bool Refine(const QmgCurve& A, const QmgInterval& ia, const QmgCurve& B, const QmgInterval& ib, double* s, double* t,
            double* gap) {
  for (int step = 0; step < kNewtonSteps; ++step) {
    QmgVector3d da[2], db[2];
    if (A.EvaluateDerivativesAt(*s, 1, 0.0, false, da) != 0 || B.EvaluateDerivativesAt(*t, 1, 0.0, false, db) != 0)
      return false;
    QmgVector3d r = da[0] - db[0];
    *gap = std::sqrt(r.SquaredLength());
    // Normal equations of [A' -B'] [ds dt]^T = -r.
    double m11 = da[1].Dot(da[1]), m12 = -da[1].Dot(db[1]), m22 = db[1].Dot(db[1]);
    double g1 = -da[1].Dot(r), g2 = db[1].Dot(r);
    double det = m11 * m22 - m12 * m12;
    double ds, dt;
    if (std::fabs(det) > 1e-14 * (m11 * m22 + 1e-300)) {
      ds = (g1 * m22 - m12 * g2) / det;
      dt = (m11 * g2 - m12 * g1) / det;
    } else {
      // Tangent curves: move along the first only.
      ds = m11 > 1e-300 ? g1 / m11 : 0.0;
      dt = m22 > 1e-300 ? g2 / m22 : 0.0;
    }
    double ns = std::clamp(*s + ds, ia.m_dMin, ia.m_dMax), nt = std::clamp(*t + dt, ib.m_dMin, ib.m_dMax);
    bool still = std::fabs(ns - *s) <= 1e-15 * (1.0 + std::fabs(*s)) &&
                 std::fabs(nt - *t) <= 1e-15 * (1.0 + std::fabs(*t));
    *s = ns;
    *t = nt;
    if (still) break;
  }
  QmgVector3d pa, pb;
  if (A.EvaluatePoint(*s, &pa, 0.0) != 0 || B.EvaluatePoint(*t, &pb, 0.0) != 0) return false;
  *gap = std::sqrt((pa - pb).SquaredLength());
  return true;
}

}  // namespace

uint32_t QmKGeomIntersectCurves(const QmgCurve& first, const QmgInterval* firstInterval, const QmgCurve& second,
                                const QmgInterval* secondInterval, double tolerance,
                                QmgArray<QmgCurveIntersection>* results) {
  if (results == nullptr) return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  results->Clear();
  QmgInterval ia = (firstInterval == nullptr || firstInterval->IsEmpty()) ? first.GetInterval() : *firstInterval;
  QmgInterval ib = (secondInterval == nullptr || secondInterval->IsEmpty()) ? second.GetInterval() : *secondInterval;
  if (!qmg_curve::IsFinite(ia) || !qmg_curve::IsFinite(ib) || ia.IsEmpty() || ib.IsEmpty())
    return QMG_CURVE_FAIL(kQmgCurveBadArgument);
  Polygon pa, pb;
  uint32_t status = BuildPolygon(first, ia, &pa);
  if (status == 0) status = BuildPolygon(second, ib, &pb);
  if (status != 0) return status;
  QmgBox box;
  for (const QmgVector3d& p : pa.p) box.Extend(p);
  for (const QmgVector3d& p : pb.p) box.Extend(p);
  const double size = std::sqrt((box.m_max - box.m_min).SquaredLength());
  const double tol = tolerance > 0.0 ? tolerance : 1e-9 * (1.0 + size);

  std::vector<QmgCurveIntersection> found;
  for (size_t i = 0; i + 1 < pa.p.size(); ++i) {
    const double la = std::sqrt((pa.p[i + 1] - pa.p[i]).SquaredLength());
    for (size_t j = 0; j + 1 < pb.p.size(); ++j) {
      const double lb = std::sqrt((pb.p[j + 1] - pb.p[j]).SquaredLength());
      double fa = 0.0, fb = 0.0;
      double d = SegmentDistance(pa.p[i], pa.p[i + 1], pb.p[j], pb.p[j + 1], &fa, &fb);
      // The chords deviate from the arcs by a small part of their length.
      if (d > tol + 0.05 * std::max(la, lb)) continue;
      double s = pa.t[i] + fa * (pa.t[i + 1] - pa.t[i]);
      double t = pb.t[j] + fb * (pb.t[j + 1] - pb.t[j]);
      double gap = 0.0;
      if (!Refine(first, ia, second, ib, &s, &t, &gap) || gap > tol) continue;
      QmgCurveIntersection hit;
      hit.m_dParameter = s;
      hit.m_dOtherParameter = t;
      if (first.EvaluatePoint(s, &hit.m_point, 0.0) != 0) continue;
      found.push_back(hit);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const QmgCurveIntersection& x, const QmgCurveIntersection& y) { return x.m_dParameter < y.m_dParameter; });
  // Neighbouring solutions of one contact (a tangency, an overlap, or the
  // same crossing found from several pairs of pieces) count once: the one
  // nearest to the other curve is kept.
  std::vector<double> gaps;
  for (const QmgCurveIntersection& hit : found) {
    const uint32_t n = results->Count();
    QmgVector3d other;
    const double gap =
        second.EvaluatePoint(hit.m_dOtherParameter, &other, 0.0) == 0 ? std::sqrt((hit.m_point - other).SquaredLength()) : tol;
    if (n != 0) {
      const QmgCurveIntersection& prev = (*results)[n - 1];
      bool same = std::sqrt((hit.m_point - prev.m_point).SquaredLength()) <= tol;
      if (!same) {
        double mid = 0.5 * (hit.m_dParameter + prev.m_dParameter);
        double midOther = 0.5 * (hit.m_dOtherParameter + prev.m_dOtherParameter), midGap = 0.0;
        same = Refine(first, QmgInterval(mid, mid), second, ib, &mid, &midOther, &midGap) && midGap <= tol;
      }
      if (same) {
        if (gap < gaps.back()) {
          (*results)[n - 1] = hit;
          gaps.back() = gap;
        }
        continue;
      }
    }
    gaps.push_back(gap);
    if (results->Append(hit) == 0xFFFFFFFFu) {
      results->Clear();
      return QMG_CURVE_FAIL(kQmgCurveBadArgument);
    }
  }
  return 0;
}
