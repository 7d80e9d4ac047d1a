// Two rational B-spline curves brought to one degree and one knot vector,
// in homogeneous coordinates so that rational curves keep their shapes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "QmgSurfaceForms.h"

namespace qmg_surface {

namespace {

struct Homogeneous {
  double x = 0, y = 0, z = 0, w = 1;
};

Homogeneous Mix(const Homogeneous& a, const Homogeneous& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// A curve as Bezier pieces: breakpoints b0 < ... < bm and, per piece,
// degree + 1 homogeneous points (neighbouring pieces share their ends).
struct Pieces {
  uint32_t degree = 1;
  std::vector<double> breaks;
  std::vector<std::vector<Homogeneous>> pieces;
};

double Binomial(uint32_t n, uint32_t k) {
  double r = 1.0;
  for (uint32_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Splits the clamped curve into Bezier pieces by raising every interior
// knot to the full multiplicity (knot insertion).
bool ToPieces(const RationalCurve& c, Pieces* out) {
  const uint32_t p = c.degree;
  std::vector<double> knots(c.knots.Data(), c.knots.Data() + c.knots.Count());
  std::vector<Homogeneous> h;
  for (uint32_t i = 0; i < c.points.Count(); ++i) {
    const double w = c.weights.Count() == c.points.Count() ? c.weights[i] : 1.0;
    h.push_back({c.points[i].m_dX * w, c.points[i].m_dY * w, c.points[i].m_dZ * w, w});
  }
  if (p == 0 || knots.size() != h.size() + p + 1 || h.size() < p + 1) return false;
  const double a = knots[p], b = knots[knots.size() - p - 1];
  if (!(a < b)) return false;
  for (uint32_t i = 0; i <= p; ++i)
    if (knots[i] != a || knots[knots.size() - 1 - i] != b) return false;  // clamped ends only
  // Insert each interior knot until it has multiplicity p.
  for (size_t idx = p + 1; idx + p + 1 < knots.size();) {
    const double u = knots[idx];
    size_t last = idx;
    while (last + 1 < knots.size() && knots[last + 1] == u) ++last;
    const uint32_t mult = static_cast<uint32_t>(last - idx + 1);
    if (mult >= p) {
      idx = last + 1;
      continue;
    }
    // One insertion of u: k is the span with knots[k] <= u < knots[k + 1].
    const size_t k = last;
    std::vector<Homogeneous> q(h.size() + 1);
    for (size_t i = 0; i <= k - p; ++i) q[i] = h[i];
    for (size_t i = k - p + 1; i <= k; ++i) {
      const double denom = knots[i + p] - knots[i];
      const double alpha = denom > 0.0 ? (u - knots[i]) / denom : 0.0;
      q[i] = Mix(h[i - 1], h[i], alpha);
    }
    for (size_t i = k + 1; i < q.size(); ++i) q[i] = h[i - 1];
    h.swap(q);
    knots.insert(knots.begin() + static_cast<long>(k + 1), u);
  }
  out->degree = p;
  out->breaks.clear();
  out->pieces.clear();
  out->breaks.push_back(a);
  for (size_t idx = p + 1; idx + p + 1 < knots.size(); idx += p) out->breaks.push_back(knots[idx]);
  out->breaks.push_back(b);
  const size_t count = out->breaks.size() - 1;
  if (h.size() != count * p + 1) return false;
  for (size_t s = 0; s < count; ++s) out->pieces.emplace_back(h.begin() + static_cast<long>(s * p),
                                                             h.begin() + static_cast<long>(s * p + p + 1));
  return true;
}

void Elevate(Pieces* c, uint32_t degree) {
  const uint32_t p = c->degree, t = degree - p;
  if (t == 0) return;
  for (auto& piece : c->pieces) {
    std::vector<Homogeneous> q(degree + 1);
    for (uint32_t i = 0; i <= degree; ++i) {
      Homogeneous sum{0, 0, 0, 0};
      const uint32_t lo = i > t ? i - t : 0, hi = std::min(p, i);
      for (uint32_t j = lo; j <= hi; ++j) {
        const double f = Binomial(p, j) * Binomial(t, i - j) / Binomial(degree, i);
        sum.x += f * piece[j].x;
        sum.y += f * piece[j].y;
        sum.z += f * piece[j].z;
        sum.w += f * piece[j].w;
      }
      q[i] = sum;
    }
    piece.swap(q);
  }
  c->degree = degree;
}

// Splits the piece holding x at x (de Casteljau), unless x is a
// breakpoint already (within the tolerance).
void SplitAt(Pieces* c, double x, double tolerance) {
  for (double b : c->breaks)
    if (std::fabs(b - x) <= tolerance) return;
  size_t s = 0;
  while (s + 1 < c->pieces.size() && c->breaks[s + 1] < x) ++s;
  const double u = (x - c->breaks[s]) / (c->breaks[s + 1] - c->breaks[s]);
  std::vector<Homogeneous> work = c->pieces[s], left, right(c->degree + 1);
  left.push_back(work[0]);
  right[c->degree] = work[c->degree];
  for (uint32_t r = 1; r <= c->degree; ++r) {
    for (uint32_t i = 0; i + r <= c->degree; ++i) work[i] = Mix(work[i], work[i + 1], u);
    left.push_back(work[0]);
    right[c->degree - r] = work[c->degree - r];
  }
  c->pieces[s] = left;
  c->pieces.insert(c->pieces.begin() + static_cast<long>(s + 1), right);
  c->breaks.insert(c->breaks.begin() + static_cast<long>(s + 1), x);
}

void FromPieces(const Pieces& c, bool keepUnitWeights, RationalCurve* out) {
  out->degree = c.degree;
  out->knots.Clear();
  out->points.Clear();
  out->weights.Clear();
  for (uint32_t i = 0; i <= c.degree; ++i) out->knots.Append(c.breaks.front());
  for (size_t s = 1; s + 1 < c.breaks.size(); ++s)
    for (uint32_t i = 0; i < c.degree; ++i) out->knots.Append(c.breaks[s]);
  for (uint32_t i = 0; i <= c.degree; ++i) out->knots.Append(c.breaks.back());
  for (size_t s = 0; s < c.pieces.size(); ++s)
    for (size_t i = s == 0 ? 0 : 1; i < c.pieces[s].size(); ++i) {
      const Homogeneous& h = c.pieces[s][i];
      const double w = keepUnitWeights ? 1.0 : h.w;
      out->points.Append(QmgVector3d(h.x / h.w, h.y / h.w, h.z / h.w));
      out->weights.Append(w);
    }
}

bool AllUnit(const RationalCurve& c) {
  for (uint32_t i = 0; i < c.weights.Count(); ++i)
    if (c.weights[i] != 1.0) return false;
  return true;
}

}  // namespace

bool MakeCompatible(RationalCurve* first, RationalCurve* second) {
  Pieces a, b;
  if (!ToPieces(*first, &a) || !ToPieces(*second, &b)) return false;
  const double range = a.breaks.back() - a.breaks.front();
  const double tolerance = 1e-12 * std::max(1.0, range);
  if (std::fabs(a.breaks.front() - b.breaks.front()) > tolerance ||
      std::fabs(a.breaks.back() - b.breaks.back()) > tolerance)
    return false;
  const uint32_t degree = std::max(a.degree, b.degree);
  Elevate(&a, degree);
  Elevate(&b, degree);
  const std::vector<double> breaksA = a.breaks, breaksB = b.breaks;
  for (double x : breaksB) SplitAt(&a, x, tolerance);
  for (double x : breaksA) SplitAt(&b, x, tolerance);
  if (a.breaks.size() != b.breaks.size()) return false;
  b.breaks = a.breaks;  // one knot vector for both
  const bool unitA = AllUnit(*first), unitB = AllUnit(*second);
  FromPieces(a, unitA, first);
  FromPieces(b, unitB, second);
  return true;
}

}  // namespace qmg_surface
