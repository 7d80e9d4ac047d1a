// B-spline surface evaluation against a straightforward one written here
// (the Cox-de Boor recursion over the whole net, the derivatives of the
// basis by their recursion, the quotient rule for rational nets): degrees
// 1 to 5 in both directions and some above them, rational or not, clamped,
// unclamped and periodic (uniform knots, wrapped control points) knot
// vectors, at random parameters, at the ends of the range and on each side
// of the interior knots, partials up to order 3. The point does not depend
// on the order asked, to the last bit. The evaluation through the
// parameter maps, reversed or exchanged, gives what the placed way gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgParam1d.h"

using qmgsurftest::Arr;

namespace {

enum class Knots { kClamped, kUnclamped, kPeriodic };

const char* KnotsName(Knots k) {
  switch (k) {
    case Knots::kClamped: return "clamped";
    case Knots::kUnclamped: return "unclamped";
    case Knots::kPeriodic: return "periodic";
  }
  return "";
}

// A full knot vector of `count` control points of degree p. Clamped: end
// knots of multiplicity p + 1, uneven interior knots, one of them double
// from degree 2 on. Unclamped: uneven, all simple. Periodic: evenly spaced.
std::vector<double> MakeKnots(Knots kind, uint32_t p, uint32_t count, std::mt19937& random) {
  const uint32_t total = count + p + 1;
  std::vector<double> u;
  std::uniform_real_distribution<double> step(0.3, 1.7);
  if (kind == Knots::kPeriodic) {
    for (uint32_t i = 0; i < total; ++i) u.push_back(0.5 * i - 1.0);
    return u;
  }
  if (kind == Knots::kUnclamped) {
    double x = -0.8;
    for (uint32_t i = 0; i < total; ++i) u.push_back(x += step(random));
    return u;
  }
  const uint32_t interior = total - 2 * (p + 1);
  for (uint32_t i = 0; i <= p; ++i) u.push_back(0.0);
  double x = 0.0;
  for (uint32_t i = 0; i < interior; ++i) {
    // The second interior knot repeats the first (degree 2 and up).
    if (!(i == 1 && p >= 2)) x += step(random);
    u.push_back(x);
  }
  x += step(random);
  for (uint32_t i = 0; i <= p; ++i) u.push_back(x);
  return u;
}

struct Case {
  uint32_t p, q;
  bool rational;
  Knots knots;
  std::string Name() const {
    return "degrees " + std::to_string(p) + " x " + std::to_string(q) + (rational ? ", rational" : "") + ", " +
           KnotsName(knots);
  }
};

// The surface and its definition for the reference: knots, Cartesian
// points (i * nt + j) and weights (1 when not rational).
struct Net {
  std::vector<double> u, v;
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  uint32_t p = 0, q = 0, ns = 0, nt = 0;
  QmgCountedPtr<QmgBSplineSurface> surface;
};

// oneSpan: a single span in each direction (a Bezier patch, clamped or
// not).
Net MakeNet(const Case& c, std::mt19937& random, bool oneSpan = false) {
  Net net;
  net.p = c.p;
  net.q = c.q;
  // Enough points for a few spans, and the double interior knot.
  net.ns = c.p + (oneSpan ? 1 : 4);
  net.nt = c.q + (oneSpan ? 1 : 3);
  net.u = MakeKnots(c.knots, c.p, net.ns, random);
  net.v = MakeKnots(c.knots, c.q, net.nt, random);
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0), weight(0.4, 2.5);
  for (uint32_t i = 0; i < net.ns; ++i)
    for (uint32_t j = 0; j < net.nt; ++j) {
      net.points.emplace_back(coordinate(random) + i, coordinate(random) + j, coordinate(random));
      net.weights.push_back(c.rational ? weight(random) : 1.0);
    }
  if (c.knots == Knots::kPeriodic) {
    // Wrapped control points: the last p rows (q columns) repeat the first
    // ones, so the surface closes on itself with p - 1 (q - 1) continuous
    // derivatives.
    auto at = [&net](uint32_t i, uint32_t j) -> size_t { return static_cast<size_t>(i) * net.nt + j; };
    for (uint32_t i = 0; i < net.ns; ++i)
      for (uint32_t j = 0; j < net.nt; ++j) {
        const uint32_t i0 = i >= net.ns - c.p ? i - (net.ns - c.p) : i;
        const uint32_t j0 = j >= net.nt - c.q ? j - (net.nt - c.q) : j;
        if (i0 != i || j0 != j) {
          net.points[at(i, j)] = net.points[at(i0, j0)];
          net.weights[at(i, j)] = net.weights[at(i0, j0)];
        }
      }
  }
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(c.p, c.q, net.ns, net.nt, net.u.data(), net.v.data(),
                                                   net.points.data(), c.rational ? net.weights.data() : nullptr,
                                                   &net.surface),
            0u)
      << c.Name();
  return net;
}

// The span of the degree-0 function that is 1 at x: at an interior knot the
// one above it (fromAbove) or below it; at or beyond the ends of the range
// [u[p], u[n]] the first or last non-empty span.
int ReferenceSpan(const std::vector<double>& u, uint32_t p, uint32_t n, double x, bool fromAbove) {
  int first = static_cast<int>(p), last = static_cast<int>(n) - 1;
  while (!(u[first] < u[first + 1])) ++first;
  while (!(u[last] < u[last + 1])) --last;
  if (x <= u[p]) return first;
  if (x >= u[n]) return last;
  for (int i = first; i <= last; ++i) {
    if (fromAbove ? (u[i] <= x && x < u[i + 1]) : (u[i] < x && x <= u[i + 1])) return i;
  }
  return last;
}

// d^k N[i, p] / dx^k by the recursions N[i, 0] = (i == span) and
// N[i, p] = (x - u[i]) / (u[i + p] - u[i]) N[i, p - 1] + (u[i + p + 1] - x) /
// (u[i + p + 1] - u[i + 1]) N[i + 1, p - 1], dN[i, p] = p (N[i, p - 1] /
// (u[i + p] - u[i]) - N[i + 1, p - 1] / (u[i + p + 1] - u[i + 1])).
double Basis(const std::vector<double>& u, int span, int i, int p, int k, double x) {
  if (p == 0) return k == 0 && i == span ? 1.0 : 0.0;
  const double a = u[i + p] - u[i], b = u[i + p + 1] - u[i + 1];
  if (k == 0) {
    const double left = a > 0.0 ? (x - u[i]) / a * Basis(u, span, i, p - 1, 0, x) : 0.0;
    const double right = b > 0.0 ? (u[i + p + 1] - x) / b * Basis(u, span, i + 1, p - 1, 0, x) : 0.0;
    return left + right;
  }
  const double left = a > 0.0 ? Basis(u, span, i, p - 1, k - 1, x) / a : 0.0;
  const double right = b > 0.0 ? Basis(u, span, i + 1, p - 1, k - 1, x) / b : 0.0;
  return p * (left - right);
}

double Binomial(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Partials d^(k + l) / du^k dv^l, k, l <= order, at (x, y): out[k * (order +
// 1) + l]. Homogeneous sums over the whole net, then the quotient rule.
std::vector<QmgVector3d> Reference(const Net& net, double x, double y, int order, bool uSide, bool vSide) {
  const int m1 = order + 1;
  const int su = ReferenceSpan(net.u, net.p, net.ns, x, uSide), sv = ReferenceSpan(net.v, net.q, net.nt, y, vSide);
  std::vector<QmgVector3d> a(m1 * m1);
  std::vector<double> w(m1 * m1, 0.0);
  for (uint32_t i = 0; i < net.ns; ++i)
    for (uint32_t j = 0; j < net.nt; ++j) {
      const double wij = net.weights[i * net.nt + j];
      const QmgVector3d& pij = net.points[i * net.nt + j];
      for (int k = 0; k <= order; ++k) {
        const double nu = Basis(net.u, su, static_cast<int>(i), static_cast<int>(net.p), k, x);
        if (nu == 0.0) continue;
        for (int l = 0; l <= order; ++l) {
          const double f = nu * Basis(net.v, sv, static_cast<int>(j), static_cast<int>(net.q), l, y) * wij;
          a[k * m1 + l] = a[k * m1 + l] + pij * f;
          w[k * m1 + l] += f;
        }
      }
    }
  std::vector<QmgVector3d> s(m1 * m1);
  for (int k = 0; k <= order; ++k)
    for (int l = 0; l <= order; ++l) {
      QmgVector3d v = a[k * m1 + l];
      for (int i = 0; i <= k; ++i)
        for (int j = 0; j <= l; ++j)
          if (i + j > 0) v = v - s[(k - i) * m1 + (l - j)] * (Binomial(k, i) * Binomial(l, j) * w[i * m1 + j]);
      s[k * m1 + l] = v * (1.0 / w[0]);
    }
  return s;
}

double Size(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// Evaluates at (x, y) for orders 0 to 3 and compares every partial with
// the reference, relative to the largest partial of its order (the
// reference's own rounding grows with the order).
void ExpectMatchesReference(const Net& net, double x, double y, bool uSide, bool vSide, const std::string& what) {
  const QmgVector2d uv(x, y);
  QmgVector3d point0;
  ASSERT_EQ(net.surface->EvaluateDerivativesAt(uv, 0, nullptr, 0, &point0, uSide, vSide), 0u) << what;
  for (int order = 0; order <= 3; ++order) {
    const int m1 = order + 1;
    const std::vector<QmgVector3d> want = Reference(net, x, y, order, uSide, vSide);
    QmgVector3d got[16];
    ASSERT_EQ(net.surface->EvaluateDerivativesAt(uv, order, nullptr, 0, got, uSide, vSide), 0u) << what;
    // The point, to the last bit, whatever the order.
    EXPECT_EQ(got[0].m_dX, point0.m_dX) << what << ", order " << order;
    EXPECT_EQ(got[0].m_dY, point0.m_dY) << what << ", order " << order;
    EXPECT_EQ(got[0].m_dZ, point0.m_dZ) << what << ", order " << order;
    std::vector<double> scale(2 * order + 1, 1.0);
    for (int k = 0; k <= order; ++k)
      for (int l = 0; l <= order; ++l) scale[k + l] = std::max(scale[k + l], Size(want[k * m1 + l]));
    for (int k = 0; k <= order; ++k)
      for (int l = 0; l <= order; ++l) {
        const QmgVector3d& g = got[k * m1 + l];
        const QmgVector3d& e = want[k * m1 + l];
        EXPECT_LE(Size(g - e), 1e-10 * scale[k + l])
            << what << ", order " << order << ", d" << k << "/du d" << l << "/dv: (" << g.m_dX << ", " << g.m_dY
            << ", " << g.m_dZ << ") against (" << e.m_dX << ", " << e.m_dY << ", " << e.m_dZ << ")";
      }
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Knots knots : {Knots::kClamped, Knots::kUnclamped, Knots::kPeriodic})
    for (bool rational : {false, true}) {
      for (uint32_t p = 1; p <= 5; ++p)
        for (uint32_t q = 1; q <= 5; ++q) cases.push_back({p, q, rational, knots});
      // Higher degrees, as real models carry them in one direction, and
      // beyond the degrees with loops of fixed length.
      cases.push_back({7, 2, rational, knots});
      cases.push_back({3, 6, rational, knots});
      cases.push_back({13, 2, rational, knots});
    }
  return cases;
}

// Distinct knots strictly inside the range.
std::vector<double> InteriorKnots(const std::vector<double>& u, uint32_t p, uint32_t n) {
  std::vector<double> r;
  for (uint32_t i = p + 1; i < n; ++i)
    if (u[i] > u[p] && u[i] < u[n] && (r.empty() || r.back() != u[i])) r.push_back(u[i]);
  return r;
}

}  // namespace

TEST(QmgBSplineSurfaceEvaluation, PartialsMatchTheRecursionAtRandomParameters) {
  std::mt19937 random(20261229);
  for (const Case& c : Cases()) {
    Net net = MakeNet(c, random);
    ASSERT_TRUE(net.surface) << c.Name();
    const double u0 = net.u[net.p], u1 = net.u[net.ns], v0 = net.v[net.q], v1 = net.v[net.nt];
    std::uniform_real_distribution<double> pu(u0, u1), pv(v0, v1);
    for (int k = 0; k < 12; ++k) {
      const double x = pu(random), y = pv(random);
      ExpectMatchesReference(net, x, y, true, true, c.Name() + " at (" + std::to_string(x) + ", " +
                                                        std::to_string(y) + ")");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The ends of the range, and both sides of each interior knot (where the
// derivatives jump, and a double knot leaves an empty span between).
TEST(QmgBSplineSurfaceEvaluation, EndsAndBothSidesOfTheKnots) {
  std::mt19937 random(7);
  for (const Case& c : Cases()) {
    Net net = MakeNet(c, random);
    ASSERT_TRUE(net.surface) << c.Name();
    std::vector<double> us = InteriorKnots(net.u, net.p, net.ns), vs = InteriorKnots(net.v, net.q, net.nt);
    us.insert(us.end(), {net.u[net.p], net.u[net.ns]});
    vs.insert(vs.end(), {net.v[net.q], net.v[net.nt]});
    const double vMiddle = 0.5 * (net.v[net.q] + net.v[net.nt]), uMiddle = 0.5 * (net.u[net.p] + net.u[net.ns]);
    for (bool side : {true, false}) {
      for (double x : us)
        ExpectMatchesReference(net, x, vMiddle, side, true,
                               c.Name() + ", u = " + std::to_string(x) + (side ? " from above" : " from below"));
      for (double y : vs)
        ExpectMatchesReference(net, uMiddle, y, true, side,
                               c.Name() + ", v = " + std::to_string(y) + (side ? " from above" : " from below"));
      ExpectMatchesReference(net, us.front(), vs.back(), side, !side, c.Name() + ", a knot in both directions");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Nets of one span in both directions (the faces of many models are such
// patches): the ends of the range from either side, and inside.
TEST(QmgBSplineSurfaceEvaluation, NetsOfOneSpan) {
  std::mt19937 random(31);
  for (const Case& c : Cases()) {
    // (A single span of degree 13 leaves the reference's sums over the
    // whole net rounded beyond the comparison's margin.)
    if (c.knots == Knots::kPeriodic || c.p > 12) continue;
    Net net = MakeNet(c, random, true);
    ASSERT_TRUE(net.surface) << c.Name();
    const double u0 = net.u[net.p], u1 = net.u[net.ns], v0 = net.v[net.q], v1 = net.v[net.nt];
    std::uniform_real_distribution<double> pu(u0, u1), pv(v0, v1);
    const double us[] = {u0, u1, pu(random), pu(random)}, vs[] = {v0, v1, pv(random), pv(random)};
    for (const bool side : {true, false})
      for (const double x : us)
        for (const double y : vs) {
          ExpectMatchesReference(net, x, y, side, !side,
                                 c.Name() + ", one span at (" + std::to_string(x) + ", " + std::to_string(y) + ")" +
                                     (side ? " from above" : " from below"));
          if (::testing::Test::HasFailure()) return;
        }
  }
}

// The wrapped nets close: at the two ends of the range in either direction
// the point and the partials up to degree - 1 across it agree.
TEST(QmgBSplineSurfaceEvaluation, PeriodicNetsCloseWithTheirContinuity) {
  std::mt19937 random(11);
  for (const Case& c : Cases()) {
    if (c.knots != Knots::kPeriodic) continue;
    Net net = MakeNet(c, random);
    ASSERT_TRUE(net.surface) << c.Name();
    const double u0 = net.u[net.p], u1 = net.u[net.ns], v0 = net.v[net.q], v1 = net.v[net.nt];
    for (double f : {0.1, 0.55, 0.9}) {
      const double v = v0 + f * (v1 - v0), u = u0 + f * (u1 - u0);
      QmgVector3d a[16], b[16];
      // Across u: the partials in u up to p - 1 (at most 3).
      ASSERT_EQ(net.surface->EvaluateDerivativesAt(QmgVector2d(u0, v), 3, nullptr, 0, a), 0u) << c.Name();
      ASSERT_EQ(net.surface->EvaluateDerivativesAt(QmgVector2d(u1, v), 3, nullptr, 0, b), 0u) << c.Name();
      for (uint32_t k = 0; k < std::min(c.p, 4u); ++k)
        EXPECT_LE(Size(a[k * 4] - b[k * 4]), 1e-9 * std::max(1.0, Size(a[k * 4])))
            << c.Name() << ", d" << k << "/du across u at v = " << v;
      ASSERT_EQ(net.surface->EvaluateDerivativesAt(QmgVector2d(u, v0), 3, nullptr, 0, a), 0u) << c.Name();
      ASSERT_EQ(net.surface->EvaluateDerivativesAt(QmgVector2d(u, v1), 3, nullptr, 0, b), 0u) << c.Name();
      for (uint32_t l = 0; l < std::min(c.q, 4u); ++l)
        EXPECT_LE(Size(a[l] - b[l]), 1e-9 * std::max(1.0, Size(a[l])))
            << c.Name() << ", d" << l << "/dv across v at u = " << u;
    }
  }
}

// Parameter maps that scale, reverse and exchange the parameters give, at
// every side of every knot and between them, the values the evaluation of
// a placed surface gives (the placement taken the general way: here a
// translation, which moves the point and leaves the partials as they are),
// and the same statuses.
TEST(QmgBSplineSurfaceEvaluation, MappedParametersAsThePlacedWayGivesThem) {
  std::mt19937 random(23);
  const QmgVector3d move(1.5, -2.25, 0.75);
  for (const Case& c : {Case{2, 3, true, Knots::kClamped}, Case{3, 2, false, Knots::kClamped},
                        Case{2, 2, true, Knots::kUnclamped}}) {
    for (const bool swapped : {false, true})
      for (const double uScale : {1.0, -2.0})
        for (const double vScale : {0.5, -1.0}) {
          const std::string name = c.Name() + (swapped ? ", swapped" : "") + ", scales " + std::to_string(uScale) +
                                   " " + std::to_string(vScale);
          Net net = MakeNet(c, random);
          ASSERT_TRUE(net.surface) << name;
          QmgBSplineSurface& plain = *net.surface;
          ASSERT_EQ(plain.SetParameterMaps(uScale, 0.0, vScale, 0.0), 0u) << name;
          if (swapped) plain.SwapParameters();
          QmgCountedPtr<QmgBSplineSurface> placed(static_cast<QmgBSplineSurface*>(plain.Clone()));
          ASSERT_TRUE(placed) << name;
          placed->m_placement.m_origin = move;
          // The parameters of every knot of either direction through either
          // map (scales of powers of two: exact), and some between.
          const QmgDomain domain = plain.GetDomain();
          std::vector<double> at[2];
          for (int d = 0; d < 2; ++d) {
            const QmgParam1d& map = d == 0 ? *plain.GetUParameterization() : *plain.GetVParameterization();
            for (const std::vector<double>* knots : {&net.u, &net.v})
              for (const double k : *knots) at[d].push_back(map.Unmap(k));
            const double lo = d == 0 ? domain.m_min.m_dX : domain.m_min.m_dY;
            const double hi = d == 0 ? domain.m_max.m_dX : domain.m_max.m_dY;
            for (const double f : {0.13, 0.5, 0.71}) at[d].push_back(lo + f * (hi - lo));
            at[d].erase(std::remove_if(at[d].begin(), at[d].end(), [&](double x) { return !(x >= lo && x <= hi); }),
                        at[d].end());
          }
          size_t evaluated = 0;
          for (const double x : at[0])
            for (const double y : at[1])
              for (const uint32_t order : {0u, 1u})
                for (const bool side : {true, false}) {
                  QmgVector3d a[4], b[4];
                  const QmgVector2d uv(x, y);
                  const uint32_t sa = plain.EvaluateDerivativesAt(uv, order, nullptr, 0, a, side, !side);
                  const uint32_t sb = placed->EvaluateDerivativesAt(uv, order, nullptr, 0, b, side, !side);
                  ASSERT_EQ(sa, sb) << name << " at (" << x << ", " << y << ")";
                  if (sa != 0) continue;
                  ++evaluated;
                  const QmgVector3d moved(a[0].m_dX + move.m_dX, a[0].m_dY + move.m_dY, a[0].m_dZ + move.m_dZ);
                  for (uint32_t k = 0; k < (order == 0 ? 1u : 4u); ++k) {
                    const QmgVector3d& want = k == 0 ? moved : a[k];
                    EXPECT_EQ(b[k].m_dX, want.m_dX) << name << " entry " << k << " at (" << x << ", " << y << ")";
                    EXPECT_EQ(b[k].m_dY, want.m_dY) << name << " entry " << k;
                    EXPECT_EQ(b[k].m_dZ, want.m_dZ) << name << " entry " << k;
                  }
                  if (::testing::Test::HasFailure()) return;
                }
          EXPECT_GT(evaluated, 100u) << name;
        }
  }
}
