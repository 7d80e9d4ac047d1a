// Curve/curve solving of every curve kind: intersections (crossing points
// and overlaps), closest approach, lines touching both curves in a view,
// and the overlap classification. Both curves are sampled into polygons
// whose pieces carry boxes widened by their sag and the tolerance; pairs
// of pieces whose boxes meet start Gauss-Newton steps on C(s) - D(t). Overlaps are found first from the
// curves' ends lying on the other curve, and the crossings inside an
// overlap are dropped. Every loop is bounded by the sample counts.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/base/GxSegmentGeometry.h"
#include "geomlib/cache/GxCache.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSampling.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"

namespace {

// Pieces per span for the polygons: the bounds of the pieces follow the
// tangents, so a cubic needs few; higher degrees turn more often.
uint32_t PiecesPerSpan(const GxCurve& curve) {
  return static_cast<uint32_t>(std::clamp(curve.GetDegree() + 1, 4, 16));
}
constexpr uint32_t kNewtonSteps = 60;
constexpr uint32_t kOverlapChecks = 17;

struct Polygon {
  GxTA<double> parameters;
  GxTA<GxVector3d> points;
  GxTA<GxExtent3d> boxes;
};

// Each piece is bounded by the control polygon of the cubic that matches
// the ends and their tangents (exact for a cubic piece), widened by a
// share of the turn of the tangent for curves of other kinds, and by the
// tolerance. One evaluation with the first derivative per sample.
GxStatus BuildPolygon(const GxCurve& curve, const GxExtent1d& range, double tolerance, Polygon& polygon) {
  GxStatus status = GxSampleParameters(curve, range, PiecesPerSpan(curve), polygon.parameters);
  if (status != kGxSuccess) return status;
  const uint32_t count = polygon.parameters.GetCount();
  polygon.points.SetSize(count);
  polygon.boxes.SetSize(count - 1);
  if (polygon.points.GetCount() != count || polygon.boxes.GetCount() != count - 1) return kGxOutOfMemory;
  // At a knot the tangent may turn: each piece takes it from its own side.
  GxTA<double> knots;
  if (curve.GetKnots(knots, nullptr) != kGxSuccess) knots.SetSize(0);
  uint32_t knot = 0;
  GxVector3d previous[2];
  if ((status = curve.Evaluate(polygon.parameters[0], 1, true, previous)) != kGxSuccess) return status;
  polygon.points[0] = previous[0];
  for (uint32_t i = 1; i < count; ++i) {
    GxVector3d next[2];
    if ((status = curve.Evaluate(polygon.parameters[i], 1, false, next)) != kGxSuccess) return status;
    const double third = (polygon.parameters[i] - polygon.parameters[i - 1]) / 3.0;
    GxExtent3d box;
    box.Add(previous[0]);
    box.Add(previous[0] + third * previous[1]);
    box.Add(next[0] - third * next[1]);
    box.Add(next[0]);
    box.Enlarge(0.25 * third * (next[1] - previous[1]).Length() + tolerance);
    polygon.boxes[i - 1] = box;
    polygon.points[i] = next[0];
    const double t = polygon.parameters[i];
    while (knot < knots.GetCount() && knots[knot] < t) ++knot;
    if (i + 1 < count && knot < knots.GetCount() && knots[knot] == t) {
      if ((status = curve.Evaluate(t, 1, true, previous)) != kGxSuccess) return status;
    } else {
      previous[0] = next[0];
      previous[1] = next[1];
    }
  }
  return kGxSuccess;
}

// Whether the point lies within the tolerance of the polygon's curve:
// the pieces whose box holds the point (the boxes hold their pieces and
// the tolerance around them) are tried with a local nearest-point solve
// from the point's foot on their chord, nearest chord first.
GxStatus OnPolygonCurve(const GxCurve& curve, const GxExtent1d& range, const Polygon& polygon, const GxVector3d& p,
                        double tolerance, uint32_t* found, double* t, double* distance) {
  *found = 0;
  constexpr uint32_t kTried = 4;
  double starts[kTried];
  double gaps[kTried];
  uint32_t count = 0;
  for (uint32_t i = 0; i < polygon.boxes.GetCount(); ++i) {
    const GxExtent3d& b = polygon.boxes[i];
    if (!(p.x >= b.m_oMin.x && p.x <= b.m_oMax.x && p.y >= b.m_oMin.y && p.y <= b.m_oMax.y && p.z >= b.m_oMin.z &&
          p.z <= b.m_oMax.z)) {
      continue;
    }
    const GxVector3d chord = polygon.points[i + 1] - polygon.points[i];
    const double length = chord.SquaredLength();
    const double f = length > 0.0 ? std::clamp(Dot(p - polygon.points[i], chord) / length, 0.0, 1.0) : 0.5;
    const double gap = (polygon.points[i] + f * chord - p).SquaredLength();
    const double start = polygon.parameters[i] + f * (polygon.parameters[i + 1] - polygon.parameters[i]);
    // Keep the nearest few chords, in order.
    uint32_t k = count < kTried ? count++ : kTried;
    if (k == kTried && !(gap < gaps[kTried - 1])) continue;
    if (k == kTried) k = kTried - 1;
    for (; k > 0 && gaps[k - 1] > gap; --k) {
      gaps[k] = gaps[k - 1];
      starts[k] = starts[k - 1];
    }
    gaps[k] = gap;
    starts[k] = start;
  }
  for (uint32_t k = 0; k < count; ++k) {
    const GxStatus status = curve.IsPointOnCurve(range, p, tolerance, &starts[k], found, t, distance);
    if (status != kGxSuccess || *found != 0) return status;
  }
  return kGxSuccess;
}

// Minimises |C(s) - D(t)|^2 over the two ranges from (s, t) with a
// descent check: Newton on the gradient where its Hessian is positive
// definite (curves apart; second order asked), Gauss-Newton otherwise
// (curves meeting). Each trial evaluates the derivatives it needs next.
GxStatus ClosestApproach(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd, double* s,
                         double* t, double* distance, bool secondOrder = true) {
  const uint32_t order = secondOrder ? 2 : 1;
  GxStatus status;
  GxVector3d dc[3], dd[3];
  if ((status = c.Evaluate(*s, order, true, dc)) != kGxSuccess) return status;
  if ((status = d.Evaluate(*t, order, true, dd)) != kGxSuccess) return status;
  double f = (dc[0] - dd[0]).SquaredLength();
  for (uint32_t step = 0; step < kNewtonSteps && f > 0.0; ++step) {
    const GxVector3d r = dc[0] - dd[0];
    double a11 = Dot(dc[1], dc[1]), a12 = -Dot(dc[1], dd[1]), a22 = Dot(dd[1], dd[1]);
    if (secondOrder) {
      const double h11 = a11 + Dot(r, dc[2]), h22 = a22 - Dot(r, dd[2]);
      if (h11 > 0.0 && h11 * h22 - a12 * a12 > 0.0) {
        a11 = h11;
        a22 = h22;
      }
    }
    const double b1 = -Dot(r, dc[1]), b2 = Dot(r, dd[1]);
    const double det = a11 * a22 - a12 * a12;
    double ds, dt;
    if (std::fabs(det) > 1e-14 * (std::fabs(a11 * a22) + 1e-300)) {
      ds = (b1 * a22 - a12 * b2) / det;
      dt = (a11 * b2 - a12 * b1) / det;
    } else {
      // Parallel tangents: move along the better of the two alone.
      ds = a11 > 0.0 ? b1 / a11 : 0.0;
      dt = a22 > 0.0 ? b2 / a22 : 0.0;
      if (a11 >= a22) dt = 0.0; else ds = 0.0;
    }
    if (!std::isfinite(ds) || !std::isfinite(dt)) break;
    bool moved = false;
    for (uint32_t h = 0; h < 40; ++h) {
      const double ns = std::clamp(*s + ds, rc.m_dMin, rc.m_dMax);
      const double nt = std::clamp(*t + dt, rd.m_dMin, rd.m_dMax);
      GxVector3d ec[3], ed[3];
      if ((status = c.Evaluate(ns, order, true, ec)) != kGxSuccess) return status;
      if ((status = d.Evaluate(nt, order, true, ed)) != kGxSuccess) return status;
      const double fn = (ec[0] - ed[0]).SquaredLength();
      if (fn <= f) {
        moved = std::fabs(ns - *s) > (std::fabs(*s) + 1.0) * 1e-15 || std::fabs(nt - *t) > (std::fabs(*t) + 1.0) * 1e-15;
        *s = ns;
        *t = nt;
        f = fn;
        for (uint32_t k = 0; k <= order; ++k) {
          dc[k] = ec[k];
          dd[k] = ed[k];
        }
        break;
      }
      ds *= 0.5;
      dt *= 0.5;
    }
    if (!moved) break;
  }
  *distance = std::sqrt(f);
  return kGxSuccess;
}

GxSolution CurveCurveSolution(const GxCurve& c, const GxCurve& d, double distance, double s, double t) {
  return GxCurveCurvePoint(&c, &d, distance, s, t);
}

bool Near(double a, double b, const GxExtent1d& range) {
  return std::fabs(a - b) <= (range.m_dMax - range.m_dMin + std::fabs(a) + 1.0) * 1e-9;
}

// Whether D follows C over [s0, s1] within the tolerance (samples of C
// projected onto D over its range).
GxStatus Coincide(const GxCurve& c, double s0, double s1, const GxCurve& d, const GxExtent1d& rd, double tolerance,
                  bool* same) {
  *same = false;
  for (uint32_t k = 0; k < kOverlapChecks; ++k) {
    GxVector3d p;
    GxStatus status = c.EvaluatePoint(s0 + (s1 - s0) * (k + 0.5) / kOverlapChecks, &p);
    if (status != kGxSuccess) return status;
    GxSolutionArray nearest;
    if ((status = d.SolvePointDistance(rd, kGxProblemNearest, p, tolerance, nullptr, nullptr, 0, nearest)) !=
        kGxSuccess) {
      return status;
    }
    if (nearest.GetCount() == 0 || !(nearest[0].a.value <= tolerance)) return kGxSuccess;
  }
  *same = true;
  return kGxSuccess;
}

struct Contact {
  double s;
  double t;
  double distance;
};

// The overlaps of C over rc and D over rd whose ends are ends of either
// curve: the contacts of the four ends, in order along C, and the ranges
// between consecutive contacts along which the curves coincide.
GxStatus FindOverlaps(const GxCurve& c, const GxExtent1d& rc, const Polygon& pc, const GxCurve& d,
                      const GxExtent1d& rd, const Polygon& pd, double tolerance, GxSolutionArray& overlaps) {
  overlaps.Empty();
  if (c.IsDegenerate() || d.IsDegenerate()) return kGxSuccess;
  Contact contacts[4];
  uint32_t count = 0;
  GxStatus status;
  auto add = [&](double s, double t, double distance) {
    for (uint32_t i = 0; i < count; ++i) {
      if (Near(contacts[i].s, s, rc) && Near(contacts[i].t, t, rd)) return;
    }
    contacts[count++] = {s, t, distance};
  };
  const double ends[2] = {rc.m_dMin, rc.m_dMax};
  const double otherEnds[2] = {rd.m_dMin, rd.m_dMax};
  for (double s : ends) {
    GxVector3d p;
    if ((status = c.EvaluatePoint(s, &p)) != kGxSuccess) return status;
    uint32_t found = 0;
    double t = 0.0, distance = 0.0;
    if ((status = OnPolygonCurve(d, rd, pd, p, tolerance, &found, &t, &distance)) != kGxSuccess) return status;
    if (found != 0) add(s, t, distance);
  }
  for (double t : otherEnds) {
    GxVector3d q;
    if ((status = d.EvaluatePoint(t, &q)) != kGxSuccess) return status;
    uint32_t found = 0;
    double s = 0.0, distance = 0.0;
    if ((status = OnPolygonCurve(c, rc, pc, q, tolerance, &found, &s, &distance)) != kGxSuccess) return status;
    if (found != 0) add(s, t, distance);
  }
  // In order along C (at most four: an insertion sort).
  for (uint32_t i = 1; i < count; ++i) {
    for (uint32_t j = i; j > 0 && contacts[j].s < contacts[j - 1].s; --j) std::swap(contacts[j], contacts[j - 1]);
  }
  for (uint32_t i = 0; i + 1 < count; ++i) {
    const Contact& first = contacts[i];
    const Contact& last = contacts[i + 1];
    if (Near(first.s, last.s, rc) || Near(first.t, last.t, rd)) continue;
    bool same = false;
    if ((status = Coincide(c, first.s, last.s, d, rd, tolerance, &same)) != kGxSuccess) return status;
    if (!same) continue;
    GxSolution r = CurveCurveSolution(c, d, first.distance, first.s, first.t);
    r.kind = kGxSolutionRange;
    r.b = r.a;
    r.b.value = last.distance;
    r.b.t1 = last.s;
    r.b.t2 = last.t;
    // Consecutive ranges that continue each other become one.
    if (overlaps.GetCount() > 0 && Near(overlaps[overlaps.GetCount() - 1].b.t1, r.a.t1, rc)) {
      overlaps[overlaps.GetCount() - 1].b = r.b;
    } else {
      overlaps.Add(r);
    }
  }
  return kGxSuccess;
}

bool InsideOverlap(const GxSolutionArray& overlaps, double s, const GxExtent1d& rc) {
  for (uint32_t i = 0; i < overlaps.GetCount(); ++i) {
    const double lo = std::min(overlaps[i].a.t1, overlaps[i].b.t1);
    const double hi = std::max(overlaps[i].a.t1, overlaps[i].b.t1);
    if ((s >= lo && s <= hi) || Near(s, lo, rc) || Near(s, hi, rc)) return true;
  }
  return false;
}

// Whether (s, t) is the contact the kept solution found already: the
// parameters agree, or (for a tangential contact, where the distance stays
// within the tolerance over a stretch) the curves stay within the
// tolerance of each other halfway between the two.
GxStatus SameContact(const GxCurve& c, const GxCurve& d, const GxSolution& kept, double s, double t,
                     double tolerance, const GxExtent1d& rc, const GxExtent1d& rd, bool* same) {
  *same = false;
  if (kept.kind != kGxSolutionPoint) return kGxSuccess;
  if (Near(kept.a.t1, s, rc) && Near(kept.a.t2, t, rd)) {
    *same = true;
    return kGxSuccess;
  }
  const double span = 1e-3;
  if (std::fabs(kept.a.t1 - s) > span * (rc.m_dMax - rc.m_dMin) ||
      std::fabs(kept.a.t2 - t) > span * (rd.m_dMax - rd.m_dMin)) {
    return kGxSuccess;
  }
  for (double f : {0.25, 0.5, 0.75}) {
    GxVector3d p, q;
    GxStatus status = c.EvaluatePoint(kept.a.t1 + f * (s - kept.a.t1), &p);
    if (status != kGxSuccess) return status;
    if ((status = d.EvaluatePoint(kept.a.t2 + f * (t - kept.a.t2), &q)) != kGxSuccess) return status;
    if ((p - q).Length() > tolerance) return kGxSuccess;
  }
  *same = true;
  return kGxSuccess;
}

// The fractions along the chords p0-p1 and q0-q1 of their closest points,
// both within [0, 1]; parallel chords keep the middles.
void ChordClosestPoints(const GxVector3d& p0, const GxVector3d& p1, const GxVector3d& q0, const GxVector3d& q1,
                        double* a, double* b) {
  const GxVector3d u = p1 - p0, v = q1 - q0, w = p0 - q0;
  const double uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v), uw = Dot(u, w), vw = Dot(v, w);
  const double det = uu * vv - uv * uv;
  if (!(det > 1e-12 * uu * vv)) return;
  *a = std::clamp((uv * vw - vv * uw) / det, 0.0, 1.0);
  *b = std::clamp((uu * vw - uv * uw) / det, 0.0, 1.0);
}

// Crossings (and touching points) of the two polygons' curves.
GxStatus FindCrossings(const GxCurve& c, const GxExtent1d& rc, const Polygon& pc, const GxCurve& d,
                       const GxExtent1d& rd, const Polygon& pd, double tolerance, bool self,
                       const GxSolutionArray& overlaps, GxSolutionArray& solutions) {
  GxStatus status = kGxSuccess;
  GxExtent3d all;
  for (uint32_t j = 0; j < pd.boxes.GetCount(); ++j) {
    all.Add(pd.boxes[j].m_oMin);
    all.Add(pd.boxes[j].m_oMax);
  }
  for (uint32_t i = 0; i < pc.boxes.GetCount(); ++i) {
    if (pc.boxes[i].IsSeparatedFrom(all)) continue;
    if (GxIsInterruptRequested()) return kGxInterrupted;
    for (uint32_t j = self ? i + 2 : 0; j < pd.boxes.GetCount(); ++j) {
      if (pc.boxes[i].IsSeparatedFrom(pd.boxes[j])) continue;
      // A meeting found already from a neighbouring pair that lies on these
      // two pieces needs no second solve.
      bool covered = false;
      for (uint32_t k = 0; k < solutions.GetCount() && !covered; ++k) {
        const GxSolution& kept = solutions[k];
        covered = kept.a.t1 >= pc.parameters[i] && kept.a.t1 <= pc.parameters[i + 1] &&
                  kept.a.t2 >= pd.parameters[j] && kept.a.t2 <= pd.parameters[j + 1];
      }
      if (covered) continue;
      // The solve starts from the closest points of the two chords.
      double a = 0.5, b = 0.5;
      ChordClosestPoints(pc.points[i], pc.points[i + 1], pd.points[j], pd.points[j + 1], &a, &b);
      double s = pc.parameters[i] + a * (pc.parameters[i + 1] - pc.parameters[i]);
      double t = pd.parameters[j] + b * (pd.parameters[j + 1] - pd.parameters[j]);
      double distance = 0.0;
      if ((status = ClosestApproach(c, rc, d, rd, &s, &t, &distance, false)) != kGxSuccess) return status;
      if (!(distance <= tolerance)) continue;
      if (self && (s >= t || Near(s, t, rc))) continue;
      if (InsideOverlap(overlaps, s, rc)) continue;
      bool known = false;
      for (uint32_t k = 0; k < solutions.GetCount() && !known; ++k) {
        GxSolution& kept = solutions[k];
        if ((status = SameContact(c, d, kept, s, t, tolerance, rc, rd, &known)) != kGxSuccess) return status;
        if (known && distance < kept.a.value) kept = CurveCurveSolution(c, d, distance, s, t);
      }
      if (!known) solutions.Add(CurveCurveSolution(c, d, distance, s, t));
    }
  }
  return kGxSuccess;
}

// Lines touching both curves in the view along the unit direction D: the
// pairs (s, t) where C'(s) and D'(t), seen along D, lie on the chord
// r = C(s) - D(t), so that f0 = [D, C', r] and f1 = [D, D', r] vanish.
// Both also vanish where the views of the curves cross (r seen along D
// null): such pairs touch nothing and are dropped.
class CommonTangentSolve {
 public:
  CommonTangentSolve(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd,
                     const GxVector3d& direction, double tolerance)
      : m_c(c), m_rc(rc), m_d(d), m_rd(rd), m_D(direction), m_dTolerance(tolerance) {}

  // The sign-change cells of the sample grid start Newton steps; a cell
  // that holds a line found already starts none.
  GxStatus Run(const Polygon& pc, const Polygon& pd, uint32_t maxSolutions, GxSolutionArray& solutions) {
    GxTA<GxVector3d> tc, td;
    GxStatus status = Tangents(m_c, pc, tc);
    if (status != kGxSuccess || (status = Tangents(m_d, pd, td)) != kGxSuccess) return status;
    const uint32_t n = pc.points.GetCount(), m = pd.points.GetCount();
    GxTA<double> rows[2];
    for (GxTA<double>& row : rows) {
      row.SetSize(2 * m);
      if (row.GetCount() != 2 * m) return kGxOutOfMemory;
    }
    FillRow(pc, tc, pd, td, 0, rows[0]);
    for (uint32_t i = 0; i + 1 < n; ++i) {
      if (GxIsInterruptRequested()) return kGxInterrupted;
      const GxTA<double>& row0 = rows[i % 2];
      GxTA<double>& next0 = rows[(i + 1) % 2];
      FillRow(pc, tc, pd, td, i + 1, next0);
      for (uint32_t j = 0; j + 1 < m; ++j) {
        const double f0[4] = {row0[2 * j], row0[2 * j + 2], next0[2 * j], next0[2 * j + 2]};
        const double f1[4] = {row0[2 * j + 1], row0[2 * j + 3], next0[2 * j + 1], next0[2 * j + 3]};
        if (!ChangesSign(f0) || !ChangesSign(f1)) continue;
        const double s0 = pc.parameters[i], s1 = pc.parameters[i + 1];
        const double t0 = pd.parameters[j], t1 = pd.parameters[j + 1];
        bool covered = false;
        for (uint32_t k = 0; k < solutions.GetCount() && !covered; ++k)
          covered = solutions[k].a.t1 >= s0 && solutions[k].a.t1 <= s1 && solutions[k].a.t2 >= t0 &&
                    solutions[k].a.t2 <= t1;
        if (covered) continue;
        double s = 0.5 * (s0 + s1), t = 0.5 * (t0 + t1), gap = 0.0;
        bool found = false;
        if ((status = Newton(&s, &t, &gap, &found)) != kGxSuccess) return status;
        if (!found) continue;
        bool known = false;
        for (uint32_t k = 0; k < solutions.GetCount() && !known; ++k)
          known = Near(solutions[k].a.t1, s, m_rc) && Near(solutions[k].a.t2, t, m_rd);
        if (known) continue;
        const uint32_t before = solutions.GetCount();
        solutions.Add(CurveCurveSolution(m_c, m_d, gap, s, t));
        if (solutions.GetCount() == before) return kGxOutOfMemory;
        if (maxSolutions == 0) return kGxSuccess;
      }
    }
    return kGxSuccess;
  }

 private:
  static GxStatus Tangents(const GxCurve& curve, const Polygon& polygon, GxTA<GxVector3d>& tangents) {
    const uint32_t n = polygon.parameters.GetCount();
    tangents.SetSize(n);
    if (tangents.GetCount() != n) return kGxOutOfMemory;
    for (uint32_t i = 0; i < n; ++i) {
      GxVector3d e[2];
      const GxStatus status = curve.Evaluate(polygon.parameters[i], 1, true, e);
      if (status != kGxSuccess) return status;
      tangents[i] = e[1];
    }
    return kGxSuccess;
  }

  // f0 and f1 of sample i of C against every sample of D, side by side.
  void FillRow(const Polygon& pc, const GxTA<GxVector3d>& tc, const Polygon& pd, const GxTA<GxVector3d>& td,
               uint32_t i, GxTA<double>& row) const {
    const GxVector3d across = Cross(tc[i], m_D);
    for (uint32_t j = 0; j < pd.points.GetCount(); ++j) {
      const GxVector3d r = pc.points[i] - pd.points[j];
      row[2 * j] = -Dot(across, r);
      row[2 * j + 1] = TripleProduct(m_D, td[j], r);
    }
  }

  static bool ChangesSign(const double f[4]) {
    const double lo = std::min({f[0], f[1], f[2], f[3]}), hi = std::max({f[0], f[1], f[2], f[3]});
    return lo <= 0.0 && hi >= 0.0;
  }

  // The squared sines of the angles between each tangent and the chord in
  // the view, and the chord's length there.
  struct Residual {
    double sines;
    double gap;
    double f0, f1;
  };
  Residual Measure(const GxVector3d* e, const GxVector3d* g) const {
    const GxVector3d r = e[0] - g[0];
    const GxVector3d rv = r - Dot(r, m_D) * m_D;
    const GxVector3d cv = e[1] - Dot(e[1], m_D) * m_D, dv = g[1] - Dot(g[1], m_D) * m_D;
    Residual out{};
    out.f0 = TripleProduct(m_D, e[1], r);
    out.f1 = TripleProduct(m_D, g[1], r);
    out.gap = rv.Length();
    const double r2 = rv.SquaredLength(), c2 = cv.SquaredLength(), d2 = dv.SquaredLength();
    out.sines = r2 > 0.0 && c2 > 0.0 && d2 > 0.0 ? (out.f0 * out.f0 / c2 + out.f1 * out.f1 / d2) / r2 : 1e300;
    return out;
  }

  // Newton steps on (f0, f1), each step halved until the sines fall.
  GxStatus Newton(double* s, double* t, double* gap, bool* found) const {
    *found = false;
    GxVector3d e[3], g[3];
    GxStatus status;
    if ((status = m_c.Evaluate(*s, 2, true, e)) != kGxSuccess) return status;
    if ((status = m_d.Evaluate(*t, 2, true, g)) != kGxSuccess) return status;
    Residual now = Measure(e, g);
    for (uint32_t step = 0; step < kNewtonSteps && now.sines > 1e-26; ++step) {
      const GxVector3d r = e[0] - g[0];
      const double a11 = TripleProduct(m_D, e[2], r), a12 = -TripleProduct(m_D, e[1], g[1]);
      const double a21 = TripleProduct(m_D, g[1], e[1]), a22 = TripleProduct(m_D, g[2], r);
      const double det = a11 * a22 - a12 * a21;
      if (!(std::fabs(det) > 0.0)) break;
      double ds = (-now.f0 * a22 + now.f1 * a12) / det;
      double dt = (-now.f1 * a11 + now.f0 * a21) / det;
      if (!std::isfinite(ds) || !std::isfinite(dt)) break;
      bool moved = false;
      for (uint32_t h = 0; h < 30 && !moved; ++h, ds *= 0.5, dt *= 0.5) {
        const double ns = std::clamp(*s + ds, m_rc.m_dMin, m_rc.m_dMax);
        const double nt = std::clamp(*t + dt, m_rd.m_dMin, m_rd.m_dMax);
        GxVector3d ne[3], ng[3];
        if ((status = m_c.Evaluate(ns, 2, true, ne)) != kGxSuccess) return status;
        if ((status = m_d.Evaluate(nt, 2, true, ng)) != kGxSuccess) return status;
        const Residual next = Measure(ne, ng);
        if (!(next.sines < now.sines)) continue;
        moved = true;
        *s = ns;
        *t = nt;
        now = next;
        for (int k = 0; k < 3; ++k) {
          e[k] = ne[k];
          g[k] = ng[k];
        }
      }
      if (!moved) break;
    }
    const double scale = std::max({std::fabs(e[0].x), std::fabs(e[0].y), std::fabs(e[0].z), 1.0});
    *found = now.sines <= 1e-20 && now.gap > m_dTolerance + scale * 1e-9;
    *gap = now.gap;
    return kGxSuccess;
  }

  const GxCurve& m_c;
  const GxExtent1d& m_rc;
  const GxCurve& m_d;
  const GxExtent1d& m_rd;
  GxVector3d m_D;
  double m_dTolerance;
};

// The points of the curves that coincide seen along the direction: two
// lines (as the caches' analytic forms) in closed form, other curves on
// the intersection solver over both caches seen along it; solved stays
// false when a curve has no cache.
GxStatus IntersectInProjection(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd,
                               double tolerance, const double* data, uint32_t maxSolutions, GxSolutionArray& solutions,
                               bool* solved) {
  *solved = false;
  const GxCurveCachePair caches(c, d);
  if (!caches.Found()) return kGxSuccess;
  *solved = true;
  GxCurveCache* cache1 = caches.First();
  GxCurveCache* cache2 = caches.Second();
  const GxVector3d direction{data[0], data[1], data[2]};
  const GxCurve* form1 = cache1->GetAnalyticCurve();
  const GxCurve* form2 = cache2->GetAnalyticCurve();
  if (form1 != nullptr && form2 != nullptr && form1->IsKindOf(kGxClassLine) && form2->IsKindOf(kGxClassLine)) {
    GxVector3d P, Q, R0, R1;
    GxStatus status;
    if ((status = form1->EvaluatePoint(rc.m_dMin, &P)) != kGxSuccess ||
        (status = form1->EvaluatePoint(rc.m_dMax, &Q)) != kGxSuccess ||
        (status = form2->EvaluatePoint(rd.m_dMin, &R0)) != kGxSuccess ||
        (status = form2->EvaluatePoint(rd.m_dMax, &R1)) != kGxSuccess)
      return status;
    uint32_t count = 0;
    double s[2], t[2], distances[2];
    if ((status = GxIntersectSegmentsInProjection(P, Q, R0, R1, direction, tolerance, &count, s, t, distances)) !=
        kGxSuccess)
      return status;
    if (count == 0) return kGxSuccess;
    const auto on = [](const GxExtent1d& r, double f) {
      return std::clamp(r.m_dMin + f * (r.m_dMax - r.m_dMin), r.m_dMin, r.m_dMax);
    };
    GxSolution found = GxCurveCurvePoint(&c, &d, distances[0], on(rc, s[0]), on(rd, t[0]));
    found.paramCount = 2;
    if (count == 2) {
      found.kind = kGxSolutionRange;
      found.b = found.a;
      found.b.value = distances[1];
      found.b.t1 = on(rc, s[1]);
      found.b.t2 = on(rd, t[1]);
    }
    solutions.Add(found);
    return kGxSuccess;
  }
  GxCCIGlobalSolver solver(cache1->GetTree(), cache2->GetTree(), &rc, &rd, 1, cache1, cache2);
  const GxStatus status = solver.Run(kGxProblemIntersect, maxSolutions != 0 ? 1 : 0, tolerance, kGxNoBound, data,
                                     &solutions);
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

// The curve/curve distance problem on the curve/curve solver over both
// curves' evaluation caches; solved stays false when a curve has none.
GxStatus SolveOnCaches(const GxCurve& c, const GxExtent1d& rc, const GxCurve& d, const GxExtent1d& rd,
                       uint32_t type, double tolerance, const double* value, const double* data,
                       uint32_t maxSolutions, GxSolutionArray& solutions, bool* solved) {
  *solved = false;
  const GxCurveCachePair caches(c, d);
  if (!caches.Found()) return kGxSuccess;
  *solved = true;
  GxCurveCache* cache1 = caches.First();
  GxCurveCache* cache2 = caches.Second();
  GxCCGlobalSolver solver(cache1->GetTree(), cache2->GetTree(), &rc, &rd, cache1, cache2);
  if (type == kGxProblemAtDistance) {
    if (value == nullptr) return kGxOutOfMemory;
    solver.SetTargetDistance(*value);
  }
  const double bound = GxSolverBoundForType(GxBoundSolver::kCurveCurve, type, value);
  const GxStatus status = solver.Run(type, maxSolutions != 0 ? 1 : 0, tolerance, bound, data, &solutions);
  if (status != kGxSuccess) solutions.Empty();
  return status;
}

}  // namespace

GxStatus GxCurve::IntersectCurve(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                 double tolerance, GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
  const GxExtent1d rc = ResolveInterval(interval);
  const GxExtent1d rd = other.ResolveInterval(otherInterval);
  if (rc.IsEmpty() || rd.IsEmpty()) return kGxBadArgument;
  uint32_t general = 1;
  GxStatus status = IntersectCurveSpecialCase(rc, other, rd, tolerance, &general, solutions);
  if (status != kGxSuccess) return status;
  if (general == 0) return kGxSuccess;
  status = other.IntersectCurveSpecialCaseSwapped(rd, *this, rc, tolerance, &general, solutions);
  if (status != kGxSuccess) return status;
  if (general == 0) {
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      std::swap(solutions[i].a.t1, solutions[i].a.t2);
      std::swap(solutions[i].b.t1, solutions[i].b.t2);
      std::swap(solutions[i].curve1, solutions[i].curve2);
    }
    return kGxSuccess;
  }
  solutions.Empty();
  // Over both curves' evaluation caches when they have them; the sampled
  // solve below serves the curves without.
  bool solved = false;
  status = GxIntersectCurvesOnCaches(*this, rc, other, rd, tolerance, solutions, &solved);
  if (status != kGxSuccess) solutions.Empty();
  if (status != kGxSuccess || solved) return status;
  solutions.Empty();
  GxExtent3d boxC, boxD;
  if ((status = ComputeBoundingVolume(rc, &boxC, nullptr)) != kGxSuccess) return status;
  if ((status = other.ComputeBoundingVolume(rd, &boxD, nullptr)) != kGxSuccess) return status;
  boxC.Enlarge(tolerance);
  if (boxC.IsSeparatedFrom(boxD)) return kGxSuccess;
  const bool self = &other == this;
  Polygon pc, pd;
  if ((status = BuildPolygon(*this, rc, tolerance, pc)) != kGxSuccess) return status;
  if ((status = BuildPolygon(other, rd, tolerance, pd)) != kGxSuccess) return status;
  GxSolutionArray overlaps;
  if (!self && (status = FindOverlaps(*this, rc, pc, other, rd, pd, tolerance, overlaps)) != kGxSuccess) return status;
  if ((status = FindCrossings(*this, rc, pc, other, rd, pd, tolerance, self, overlaps, solutions)) != kGxSuccess) {
    return status;
  }
  solutions.Append(overlaps);
  std::sort(solutions.GetData(), solutions.GetData() + solutions.GetCount(),
            [](const GxSolution& x, const GxSolution& y) { return x.a.t1 < y.a.t1; });
  return kGxSuccess;
}

GxStatus GxCurve::SolveCurveCurve(const GxExtent1d& interval, const GxCurve& other, const GxExtent1d& otherInterval,
                                  uint32_t type, double tolerance, const double* value, const void* vectorData,
                                  uint32_t maxSolutions, GxSolutionArray& solutions) const {
  solutions.Empty();
  if (type == kGxProblemIntersect && vectorData != nullptr) {
    // The points that coincide seen along the direction.
    const GxExtent1d rc = ResolveInterval(interval);
    const GxExtent1d rd = other.ResolveInterval(otherInterval);
    const auto* data = static_cast<const double*>(vectorData);
    if (rc.IsEmpty() || rd.IsEmpty() || !(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
    const GxVector3d direction{data[0], data[1], data[2]};
    if (!std::isfinite(direction.SquaredLength()) || direction.SquaredLength() < 1e-24) return kGxBadArgument;
    bool solved = false;
    const GxStatus status =
        IntersectInProjection(*this, rc, other, rd, tolerance, data, maxSolutions, solutions, &solved);
    if (status != kGxSuccess || solved) return status;
  }
  if (type == kGxProblemIntersect) {
    GxStatus status = IntersectCurve(interval, other, otherInterval, tolerance, solutions);
    if (status == kGxSuccess && maxSolutions == 0 && solutions.GetCount() > 1) solutions.SetSize(1);
    return status;
  }
  const bool lines = type == kGxProblemCommonTangent || type == kGxProblemTouchingLineAngle;
  const GxExtent1d rc = ResolveInterval(interval);
  const GxExtent1d rd = other.ResolveInterval(otherInterval);
  if (rc.IsEmpty() || rd.IsEmpty()) return kGxBadArgument;
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance) || (value != nullptr && !std::isfinite(*value)))
    return kGxBadArgument;
  const auto* data = static_cast<const double*>(vectorData);
  if ((type >= 8 && type <= 14) || type == kGxProblemCommonTangent || type == 19) {
    // The types measured along directions need a direction to measure by.
    if (data == nullptr) return kGxBadArgument;
    const GxVector3d first{data[0], data[1], data[2]};
    if (!std::isfinite(first.SquaredLength()) || first.SquaredLength() < 1e-24) return kGxBadArgument;
  }
  if (type != kGxProblemTouchingLineAngle) {
    // The curve/curve solver over both curves' evaluation caches; curves
    // without caches answer their nearest points and common tangents from
    // sampled polygons below.
    bool solved = false;
    const GxStatus status =
        SolveOnCaches(*this, rc, other, rd, type, tolerance, value, data, maxSolutions, solutions, &solved);
    if (status != kGxSuccess || solved) return status;
  }
  if (type != kGxProblemNearest && type != kGxProblemNearest0 && !lines) return kGxNotAvailable;
  GxVector3d direction;
  if (lines) {
    if (data == nullptr || !(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxBadArgument;
    direction = GxVector3d{data[0], data[1], data[2]};
    if (!std::isfinite(direction.SquaredLength()) || direction.Normalize() != kGxSuccess) return kGxBadArgument;
    if (type == kGxProblemTouchingLineAngle) {
      auto* self = const_cast<GxCurve*>(this);
      auto* second = const_cast<GxCurve*>(&other);
      const GxCurveCachePair caches(*this, other);
      if (!caches.Found()) return kGxOutOfMemory;
      GxCCGlobalSolver solver(caches.First()->GetTree(), caches.Second()->GetTree(), &rc, &rd);
      return GxSolveCurveCurveType17(solver, *self, rc, *second, rd, tolerance, data, maxSolutions, solutions);
    }
  }
  Polygon pc, pd;
  GxStatus status = BuildPolygon(*this, rc, 0.0, pc);
  if (status != kGxSuccess) return status;
  if ((status = BuildPolygon(other, rd, 0.0, pd)) != kGxSuccess) return status;
  if (lines) {
    CommonTangentSolve solve(*this, rc, other, rd, direction, tolerance);
    return solve.Run(pc, pd, maxSolutions, solutions);
  }
  // The nearest sample pair of each sample of this curve starts a local
  // solve when it is a local minimum along this curve.
  const uint32_t n = pc.points.GetCount();
  GxTA<double> best;
  GxTA<uint32_t> partner;
  best.SetSize(n);
  partner.SetSize(n);
  if (best.GetCount() != n || partner.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) {
    best[i] = kGxNoBound;
    for (uint32_t j = 0; j < pd.points.GetCount(); ++j) {
      const double d2 = (pc.points[i] - pd.points[j]).SquaredLength();
      if (d2 < best[i]) {
        best[i] = d2;
        partner[i] = j;
      }
    }
  }
  const double bound = value != nullptr ? *value : kGxNoBound;
  for (uint32_t i = 0; i < n; ++i) {
    if ((i > 0 && best[i] > best[i - 1]) || (i + 1 < n && best[i] > best[i + 1])) continue;
    if (GxIsInterruptRequested()) return kGxInterrupted;
    double s = pc.parameters[i];
    double t = pd.parameters[partner[i]];
    double distance = 0.0;
    if ((status = ClosestApproach(*this, rc, other, rd, &s, &t, &distance)) != kGxSuccess) return status;
    if (distance > bound) continue;
    bool known = false;
    for (uint32_t k = 0; k < solutions.GetCount() && !known; ++k) {
      if (Near(solutions[k].a.t1, s, rc) && Near(solutions[k].a.t2, t, rd)) known = true;
    }
    if (!known) solutions.Add(CurveCurveSolution(*this, other, distance, s, t));
  }
  if (maxSolutions == 0 && solutions.GetCount() > 1) {
    uint32_t kept = 0;
    for (uint32_t k = 1; k < solutions.GetCount(); ++k) {
      if (solutions[k].a.value < solutions[kept].a.value) kept = k;
    }
    const GxSolution s = solutions[kept];
    solutions.SetSize(1);
    solutions[0] = s;
  }
  return kGxSuccess;
}

