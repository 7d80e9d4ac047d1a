#include "geomlib/curves/GxSpanCrossings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/nurbs/GwRecords.h"

namespace {

constexpr uint32_t kMostDegree = 11;
// Pair steps (a clip of both spans, a halving or a leaf) of one call.
constexpr uint32_t kMostSteps = 4096;
constexpr uint32_t kMostDepth = 64;
// A leaf's tangent cones keep this sine apart, as do the curves' tangents
// at a crossing kept.
constexpr double kClearSine = 0.05;
// The stretch about a crossing where the curves keep within the tolerance
// (the tolerance over the sine of their angle) stays below this share of
// the curves' size: a longer one may hold the ends of pieces of the
// caches, which the solve over them can take for a short overlap.
constexpr double kShortStretch = 1e-6;

// A Bezier span in the plane over its parameter range.
struct Span {
  uint32_t n = 0;
  double x[kMostDegree + 1];
  double y[kMostDegree + 1];
  double u0 = 0.0;
  double u1 = 0.0;
};

struct Box {
  double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
  void Add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  double Size() const { return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)); }
};

Box BoxOf(const Span& s) {
  Box b;
  for (uint32_t i = 0; i <= s.n; ++i) b.Add(s.x[i], s.y[i]);
  return b;
}

// The two halves of the span at the fraction f of its range.
void Split(const Span& s, double f, Span* left, Span* right) {
  double x[kMostDegree + 1], y[kMostDegree + 1];
  const uint32_t n = s.n;
  std::copy(s.x, s.x + n + 1, x);
  std::copy(s.y, s.y + n + 1, y);
  left->n = right->n = n;
  left->x[0] = x[0];
  left->y[0] = y[0];
  right->x[n] = x[n];
  right->y[n] = y[n];
  for (uint32_t r = 1; r <= n; ++r) {
    for (uint32_t i = 0; i + r <= n; ++i) {
      x[i] = x[i] + f * (x[i + 1] - x[i]);
      y[i] = y[i] + f * (y[i + 1] - y[i]);
    }
    left->x[r] = x[0];
    left->y[r] = y[0];
    right->x[n - r] = x[n - r];
    right->y[n - r] = y[n - r];
  }
  const double at = s.u0 + f * (s.u1 - s.u0);
  left->u0 = s.u0;
  left->u1 = at;
  right->u0 = at;
  right->u1 = s.u1;
}

// The part of the span over the fractions [a, b] of its range.
Span Part(const Span& s, double a, double b) {
  Span t = s, left, right;
  if (b < 1.0) {
    Split(t, b, &left, &right);
    t = left;
  }
  if (a > 0.0) {
    Split(t, a / b, &left, &right);
    t = right;
  }
  t.u0 = s.u0 + a * (s.u1 - s.u0);
  t.u1 = b >= 1.0 ? s.u1 : s.u0 + b * (s.u1 - s.u0);
  return t;
}

// The fractions of a's range where a may come within reach of b: where
// the convex hull of a's distances from b's chord line, over the fractions
// i / n, meets b's band about that line widened by reach. False when they
// never meet; the whole range when b has no chord to measure by.
bool Clip(const Span& a, const Span& b, double reach, double* lo, double* hi) {
  *lo = 0.0;
  *hi = 1.0;
  const double cx = b.x[b.n] - b.x[0], cy = b.y[b.n] - b.y[0];
  const double length2 = cx * cx + cy * cy;
  double spread2 = 0.0;
  for (uint32_t j = 1; j < b.n; ++j) {
    const double dx = b.x[j] - b.x[0], dy = b.y[j] - b.y[0];
    spread2 = std::max(spread2, dx * dx + dy * dy);
  }
  // A chord much shorter than the span (a loop) measures nothing.
  if (!(length2 > 1e-6 * spread2) || !(length2 > 0.0)) return true;
  const double length = std::sqrt(length2);
  const double nx = -cy / length, ny = cx / length;
  double dmin = 0.0, dmax = 0.0;
  for (uint32_t j = 1; j < b.n; ++j) {
    const double d = (b.x[j] - b.x[0]) * nx + (b.y[j] - b.y[0]) * ny;
    dmin = std::min(dmin, d);
    dmax = std::max(dmax, d);
  }
  dmin -= reach;
  dmax += reach;
  double e[kMostDegree + 1];
  for (uint32_t i = 0; i <= a.n; ++i) e[i] = (a.x[i] - b.x[0]) * nx + (a.y[i] - b.y[0]) * ny;
  double from = 2.0, to = -1.0;
  const double n = a.n;
  for (uint32_t i = 0; i <= a.n; ++i) {
    if (e[i] >= dmin && e[i] <= dmax) {
      from = std::min(from, i / n);
      to = std::max(to, i / n);
    }
    // The segments to every later point hold the hull's edges.
    for (uint32_t j = i + 1; j <= a.n; ++j) {
      for (const double level : {dmin, dmax}) {
        if ((e[i] - level) * (e[j] - level) >= 0.0) continue;
        const double u = (i + (level - e[i]) / (e[j] - e[i]) * (j - i)) / n;
        from = std::min(from, u);
        to = std::max(to, u);
      }
    }
  }
  if (from > to) return false;
  *lo = std::clamp(from, 0.0, 1.0);
  *hi = std::clamp(to, 0.0, 1.0);
  return true;
}

// Whether every leg of a's control polygon crosses every leg of b's at a
// clear angle, on one side: then no tangent of a is parallel to one of b,
// and the spans meet at most once (two meetings would give both a tangent
// along the chord between them).
bool ConesApart(const Span& a, const Span& b) {
  int side = 0;
  for (uint32_t i = 0; i < a.n; ++i) {
    const double ax = a.x[i + 1] - a.x[i], ay = a.y[i + 1] - a.y[i];
    const double la = std::sqrt(ax * ax + ay * ay);
    if (la == 0.0) continue;
    for (uint32_t j = 0; j < b.n; ++j) {
      const double bx = b.x[j + 1] - b.x[j], by = b.y[j + 1] - b.y[j];
      const double lb = std::sqrt(bx * bx + by * by);
      if (lb == 0.0) continue;
      const double sine = (ax * by - ay * bx) / (la * lb);
      if (std::fabs(sine) < kClearSine) return false;
      const int here = sine > 0.0 ? 1 : -1;
      if (side != 0 && here != side) return false;
      side = here;
    }
  }
  return side != 0;
}

// The curve's spans over the interval, when it is a polynomial B-spline of
// clamped knots and at most kMostDegree in the plane z = *z.
bool ReadSpans(const GxCurve& curve, const GxExtent1d& interval, std::vector<Span>* spans, double* z) {
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return false;
  const GwCurve* data = static_cast<const GxBSplineCurve&>(curve).GetCurveData();
  if (data == nullptr || data->points == nullptr || data->knots == nullptr) return false;
  const uint32_t p = data->p;
  const uint32_t n = data->points->n;
  const uint32_t m = data->knots->m;
  const GwPoint* P = data->points->points;
  const double* U = data->knots->knots;
  if (p < 1 || p > kMostDegree || m != n + p + 1 || P == nullptr || U == nullptr) return false;
  for (uint32_t i = 0; i <= n; ++i) {
    const double pz = P[i].z == DBL_MAX ? 0.0 : P[i].z;
    if (P[i].w != kGwNonRationalW || !std::isfinite(P[i].x) || !std::isfinite(P[i].y) || !std::isfinite(pz))
      return false;
    if (i == 0) *z = pz;
    if (pz != *z) return false;
  }
  for (uint32_t i = 0; i < m; ++i)
    if (!(U[i] <= U[i + 1]) || !std::isfinite(U[i + 1])) return false;
  for (uint32_t i = 1; i <= p; ++i)
    if (U[i] != U[0] || U[m - i] != U[m]) return false;
  const double lo = std::max(interval.m_dMin, U[p]), hi = std::min(interval.m_dMax, U[m - p]);
  if (!(lo < hi)) return false;

  // Knot insertion up to multiplicity p at every inner knot, span by span.
  Span q, next;
  q.n = next.n = p;
  for (uint32_t i = 0; i <= p; ++i) {
    q.x[i] = P[i].x;
    q.y[i] = P[i].y;
  }
  double alphas[kMostDegree];
  uint32_t a = p, b = p + 1;
  while (b < m) {
    const uint32_t first = b;
    while (b < m && U[b + 1] == U[b]) ++b;
    const uint32_t mult = b - first + 1;
    if (mult > p && b < m - p) return false;
    if (mult < p) {
      const double numer = U[b] - U[a];
      for (uint32_t j = p; j > mult; --j) alphas[j - mult - 1] = numer / (U[a + j] - U[a]);
      const uint32_t r = p - mult;
      for (uint32_t j = 1; j <= r; ++j) {
        const uint32_t save = r - j, s = mult + j;
        for (uint32_t k = p; k >= s; --k) {
          const double alpha = alphas[k - s];
          q.x[k] = alpha * q.x[k] + (1.0 - alpha) * q.x[k - 1];
          q.y[k] = alpha * q.y[k] + (1.0 - alpha) * q.y[k - 1];
        }
        if (b < m) {
          next.x[save] = q.x[p];
          next.y[save] = q.y[p];
        }
      }
    }
    q.u0 = U[a];
    q.u1 = U[b];
    if (q.u1 > lo && q.u0 < hi) {
      const double w = q.u1 - q.u0;
      const double f0 = q.u0 < lo ? (lo - q.u0) / w : 0.0;
      const double f1 = q.u1 > hi ? (hi - q.u0) / w : 1.0;
      Span part = f0 > 0.0 || f1 < 1.0 ? Part(q, f0, f1) : q;
      part.u0 = std::max(q.u0, lo);
      part.u1 = std::min(q.u1, hi);
      // More spans than pairs the clipping takes: the caches' trees.
      if (spans->size() >= kMostSteps) return false;
      spans->push_back(part);
    }
    if (b >= m) break;
    for (uint32_t i = p - std::min(mult, p); i <= p; ++i) {
      next.x[i] = P[b - p + i].x;
      next.y[i] = P[b - p + i].y;
    }
    q = next;
    a = b;
    ++b;
  }
  return !spans->empty();
}

struct Crossing {
  double s;
  double t;
  double distance;
  double x;
  double y;
};

struct Pair {
  Span a;
  Span b;
  uint32_t depth;
};

class SpanCrossings {
 public:
  SpanCrossings(const GxCurve& c, const GxExtent1d& I, const GxCurve& d, const GxExtent1d& J, double tol)
      : m_c(c), m_d(d), m_I(I), m_J(J), m_tol(tol) {}

  // False when the spans leave the answer open.
  bool Run(std::vector<Crossing>* found);

 private:
  bool Leaf(const Span& a, const Span& b);
  bool Clear(double s, double t) const;

  const GxCurve& m_c;
  const GxCurve& m_d;
  GxExtent1d m_I;
  GxExtent1d m_J;
  double m_tol;
  double m_reach = 0.0;
  double m_leaf = 0.0;
  double m_short = 0.0;
  std::vector<Crossing> m_found;
};

// Whether the curves cross at a clear angle at (s, t), within the
// tolerance over a short stretch only.
bool SpanCrossings::Clear(double s, double t) const {
  GxVector3d e[2], g[2];
  if (m_c.Evaluate(s, 1, true, e) != kGxSuccess || m_d.Evaluate(t, 1, true, g) != kGxSuccess) return false;
  const double le = std::sqrt(e[1].x * e[1].x + e[1].y * e[1].y), lg = std::sqrt(g[1].x * g[1].x + g[1].y * g[1].y);
  if (!(le > 0.0 && lg > 0.0)) return false;
  const double sine = std::fabs(e[1].x * g[1].y - e[1].y * g[1].x) / (le * lg);
  return sine >= kClearSine && m_tol <= sine * m_short;
}

bool SpanCrossings::Leaf(const Span& a, const Span& b) {
  if (!ConesApart(a, b)) return false;
  // The spans meet at most once: a crossing already found inside both is
  // that meeting (the pairs next to a crossing come right after it).
  for (size_t i = m_found.size() > 4 ? m_found.size() - 4 : 0; i < m_found.size(); ++i) {
    const Crossing& k = m_found[i];
    if (k.s >= a.u0 && k.s <= a.u1 && k.t >= b.u0 && k.t <= b.u1) return true;
  }
  uint32_t met = 0;
  double s = 0.0, t = 0.0, distance = 0.0;
  const double s0 = a.u0 + 0.5 * (a.u1 - a.u0), t0 = b.u0 + 0.5 * (b.u1 - b.u0);
  if (m_c.IntersectCurveLocally(m_I, m_d, m_J, m_tol, s0, t0, &met, &s, &t, &distance) != kGxSuccess || met == 0)
    return false;
  GxVector3d P, Q;
  if (m_c.EvaluatePoint(s, &P) != kGxSuccess || m_d.EvaluatePoint(t, &Q) != kGxSuccess) return false;
  // A crossing in the round-off of its point, at or next to the leaf.
  const double largest = std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)});
  if (!(distance <= (largest + 1.0) * 1e-12)) return false;
  const Box ba = BoxOf(a), bb = BoxOf(b);
  const auto near = [this](const Box& box, const GxVector3d& X) {
    const double gx = std::max({box.x0 - X.x, X.x - box.x1, 0.0});
    const double gy = std::max({box.y0 - X.y, X.y - box.y1, 0.0});
    return gx * gx + gy * gy <= 16.0 * m_leaf * m_leaf;
  };
  if (!near(ba, P) || !near(bb, Q)) return false;
  // Away from the ends of both intervals, where the end rules decide.
  const double ei = (m_I.m_dMax - m_I.m_dMin) * 1e-9, ej = (m_J.m_dMax - m_J.m_dMin) * 1e-9;
  if (s - m_I.m_dMin <= ei || m_I.m_dMax - s <= ei || t - m_J.m_dMin <= ej || m_J.m_dMax - t <= ej) return false;
  if (!Clear(s, t)) return false;
  m_found.push_back({s, t, distance, P.x, P.y});
  return true;
}

bool SpanCrossings::Run(std::vector<Crossing>* found) {
  std::vector<Span> spans1, spans2;
  spans1.reserve(16);
  spans2.reserve(16);
  double z1 = 0.0, z2 = 0.0;
  if (!ReadSpans(m_c, m_I, &spans1, &z1) || !ReadSpans(m_d, m_J, &spans2, &z2) || z1 != z2) return false;
  Box all;
  for (const std::vector<Span>* spans : {&spans1, &spans2})
    for (const Span& s : *spans) {
      const Box b = BoxOf(s);
      all.Add(b.x0, b.y0);
      all.Add(b.x1, b.y1);
    }
  const double largest = std::max({std::fabs(all.x0), std::fabs(all.x1), std::fabs(all.y0), std::fabs(all.y1)});
  // Pairs are dropped only beyond the tolerance and the round-off of the
  // points; the pairs left are leaves once both are this small.
  m_reach = m_tol + (largest + 1.0) * 1e-11;
  m_leaf = std::max(8.0 * m_reach, 1e-7 * all.Size());
  m_short = kShortStretch * all.Size();
  // Closed curves and curves whose ends meet are left to the end rules.
  for (const std::vector<Span>* spans : {&spans1, &spans2}) {
    const Span& first = spans->front();
    const Span& last = spans->back();
    const double gx = last.x[last.n] - first.x[0], gy = last.y[last.n] - first.y[0];
    if (gx * gx + gy * gy <= 4.0 * m_reach * m_reach) return false;
  }

  // Curves of many spans are paired through the caches' trees instead.
  if (spans1.size() * spans2.size() > kMostSteps) return false;
  std::vector<Pair> stack;
  stack.reserve(16);
  for (const Span& a : spans1) {
    const Box ba = BoxOf(a);
    for (const Span& b : spans2) {
      const Box bb = BoxOf(b);
      if (ba.x0 - m_reach > bb.x1 || bb.x0 - m_reach > ba.x1 || ba.y0 - m_reach > bb.y1 || bb.y0 - m_reach > ba.y1)
        continue;
      stack.push_back({a, b, 0});
    }
  }
  uint32_t steps = 0;
  while (!stack.empty()) {
    Pair pair = stack.back();
    stack.pop_back();
    Span& a = pair.a;
    Span& b = pair.b;
    bool done = false;
    while (!done) {
      if (++steps > kMostSteps) return false;
      const Box ba = BoxOf(a), bb = BoxOf(b);
      if (ba.x0 - m_reach > bb.x1 || bb.x0 - m_reach > ba.x1 || ba.y0 - m_reach > bb.y1 ||
          bb.y0 - m_reach > ba.y1)
        break;
      const double sa = ba.Size(), sb = bb.Size();
      if (sa <= m_leaf && sb <= m_leaf) {
        if (!Leaf(a, b)) return false;
        break;
      }
      double lo = 0.0, hi = 1.0;
      if (!Clip(a, b, m_reach, &lo, &hi)) break;
      const double keptA = hi - lo;
      if (keptA < 1.0) a = Part(a, lo, hi);
      if (!Clip(b, a, m_reach, &lo, &hi)) break;
      const double keptB = hi - lo;
      if (keptB < 1.0) b = Part(b, lo, hi);
      if (keptA > 0.8 && keptB > 0.8) {
        // Clipping stalls (more than one meeting, or a near one): the
        // larger span is halved.
        if (pair.depth >= kMostDepth) return false;
        Span left, right;
        const bool first = BoxOf(a).Size() >= BoxOf(b).Size();
        Split(first ? a : b, 0.5, &left, &right);
        stack.push_back(first ? Pair{right, b, pair.depth + 1} : Pair{a, right, pair.depth + 1});
        stack.push_back(first ? Pair{left, b, pair.depth + 1} : Pair{a, left, pair.depth + 1});
        done = true;
      }
    }
  }

  // One record per crossing (a crossing on a joint of spans is found from
  // both sides); crossings close to each other on either curve are left
  // to the merge rules of the solve over the caches.
  std::sort(m_found.begin(), m_found.end(), [](const Crossing& x, const Crossing& y) { return x.s < y.s; });
  const double si = (m_I.m_dMax - m_I.m_dMin), sj = (m_J.m_dMax - m_J.m_dMin);
  found->clear();
  for (const Crossing& k : m_found) {
    if (!found->empty()) {
      const Crossing& last = found->back();
      if (std::fabs(k.s - last.s) <= 1e-9 * si && std::fabs(k.t - last.t) <= 1e-9 * sj) continue;
    }
    found->push_back(k);
  }
  for (size_t i = 1; i < found->size(); ++i)
    if ((*found)[i].s - (*found)[i - 1].s <= 1e-4 * si) return false;
  std::vector<double> ts;
  ts.reserve(found->size());
  for (const Crossing& k : *found) ts.push_back(k.t);
  std::sort(ts.begin(), ts.end());
  for (size_t i = 1; i < ts.size(); ++i)
    if (ts[i] - ts[i - 1] <= 1e-4 * sj) return false;

  // Every point within the tolerance of the other curve lies in a leaf,
  // within a few leaf sizes of the crossing its leaf gave: an end of
  // either curve within the tolerance of the other, or a stretch where
  // the curves keep within it between two crossings, would bring a
  // crossing this close to that end or to the other crossing. The end
  // rules and the merge rules of the solve over the caches decide those.
  const double near2 = (16.0 * m_leaf) * (16.0 * m_leaf);
  const auto close = [near2](double x0, double y0, double x1, double y1) {
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) <= near2;
  };
  double ends[4][2];
  for (int e = 0; e < 2; ++e) {
    const std::vector<Span>& spans = e == 0 ? spans1 : spans2;
    ends[2 * e][0] = spans.front().x[0];
    ends[2 * e][1] = spans.front().y[0];
    ends[2 * e + 1][0] = spans.back().x[spans.back().n];
    ends[2 * e + 1][1] = spans.back().y[spans.back().n];
  }
  for (const Crossing& k : *found)
    for (const auto& end : ends)
      if (close(k.x, k.y, end[0], end[1])) return false;
  std::vector<Crossing> byX(*found);
  std::sort(byX.begin(), byX.end(), [](const Crossing& u, const Crossing& v) { return u.x < v.x; });
  const double band = 16.0 * m_leaf;
  size_t compared = 0;
  for (size_t i = 0; i < byX.size(); ++i)
    for (size_t j = i + 1; j < byX.size() && byX[j].x - byX[i].x <= band; ++j) {
      // Many crossings in one narrow band are left to the caches' trees.
      if (++compared > 64 * byX.size()) return false;
      if (close(byX[i].x, byX[i].y, byX[j].x, byX[j].y)) return false;
    }
  return true;
}

}  // namespace

GxStatus GxFindSpanCrossings(const GxCurve& curve1, const GxExtent1d& interval1, const GxCurve& curve2,
                             const GxExtent1d& interval2, double tolerance, GxSolutionArray& solutions,
                             bool* decided) {
  *decided = false;
  solutions.Empty();
  if (&curve1 == &curve2 || !(tolerance >= 0.0) || !std::isfinite(tolerance)) return kGxSuccess;
  const GxExtent1d I = curve1.ResolveInterval(interval1), J = curve2.ResolveInterval(interval2);
  if (I.IsEmpty() || J.IsEmpty()) return kGxSuccess;
  SpanCrossings search(curve1, I, curve2, J, tolerance);
  std::vector<Crossing> found;
  try {
    if (!search.Run(&found)) return kGxSuccess;
  } catch (const std::bad_alloc&) {
    // Without room for the spans the solve over the caches answers.
    return kGxSuccess;
  }
  for (const Crossing& k : found) {
    GxSolution r = GxCurveCurvePoint(&curve1, &curve2, k.distance, k.s, k.t);
    r.paramCount = 2;
    const uint32_t before = solutions.GetCount();
    solutions.Add(r);
    if (solutions.GetCount() != before + 1) {
      solutions.Empty();
      return kGxSuccess;
    }
  }
  *decided = true;
  return kGxSuccess;
}
