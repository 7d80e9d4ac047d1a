// The library's B-spline surface and the sibling geometry library's one,
// made from the same definition, give the same points and partials to
// order 2 on both sides of every knot: degrees 1 to 9, rational or not,
// with simple and repeated interior knots, and periodic in one direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "GxTestSurfaceShapes.h"
#include "geomlib/base/GxContext.h"
#include "qmkgeom/QmgBSplineSurface.h"

namespace {

using namespace gxsurf;

// One surface definition in the form both factories take: distinct knots with their
// multiplicities, and points stored row by row, point (i, j) at i * nv + j, where nv is the number
// of points in v. Empty weights mean a polynomial surface.
struct Definition {
  uint32_t p, q;
  std::vector<double> knotsU, knotsV;
  std::vector<unsigned long> multU, multV;
  std::vector<GxVector3d> points;
  std::vector<double> weights;
};

// Clamped knots over [0, spans]-ish with uneven steps; the interior knot
// of index `repeated` (when below the count) gets multiplicity `times`.
void MakeKnots(uint32_t degree, uint32_t spans, uint32_t repeated, uint32_t times, std::mt19937& random,
               std::vector<double>* knots, std::vector<unsigned long>* mult) {
  // Steps of 0.4 to 1.6 are always positive, so the knots increase strictly and no two of them
  // coincide; repetition comes from the multiplicities alone.
  std::uniform_real_distribution<double> step(0.4, 1.6);
  double x = -0.7;
  for (uint32_t k = 0; k <= spans; ++k) {
    knots->push_back(x);
    // The end knots get degree + 1, which clamps the surface there. The interior multiplicity is
    // capped at the degree, so the surface stays continuous: times = 3 with degree 1 gives 1, with
    // degree 5 it gives 3.
    mult->push_back(k == 0 || k == spans ? degree + 1 : (k == repeated ? std::min(times, degree) : 1));
    x += step(random);
  }
}

Definition MakeDefinition(uint32_t p, uint32_t q, bool rational, uint32_t repeat, std::mt19937& random) {
  Definition d;
  d.p = p;
  d.q = q;
  MakeKnots(p, 3, 1, repeat, random, &d.knotsU, &d.multU);
  MakeKnots(q, 2, 1, repeat, random, &d.knotsV, &d.multV);
  uint32_t nu = 0, nv = 0;
  // A direction has as many points as its multiplicities add up to, less degree + 1. For p = 2 and
  // repeat = 2 the multiplicities 3, 2, 1, 3 add up to 9, so nu = 6.
  for (unsigned long m : d.multU) nu += static_cast<uint32_t>(m);
  for (unsigned long m : d.multV) nv += static_cast<uint32_t>(m);
  nu -= p + 1;
  nv -= q + 1;
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0), weight(0.4, 2.5);
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      // Each point is moved by at most 0.6 from its grid place (i, j) in x and y, while z is free
      // between -2 and 2. The weights lie in 0.4 to 2.5, so they are positive.
      d.points.push_back({i + 0.3 * coordinate(random), j + 0.3 * coordinate(random), coordinate(random)});
      if (rational) d.weights.push_back(weight(random));
    }
  return d;
}

// Periodic in u: uniform simple knots, the first p columns of points
// repeated at the end; clamped in v.
Definition MakePeriodicDefinition(uint32_t p, uint32_t q, bool rational, std::mt19937& random) {
  Definition d;
  d.p = p;
  d.q = q;
  // With p = 3 there are 8 columns and 12 knots from -1.0 to 4.5. The domain runs from knots[3] =
  // 0.5 to knots[8] = 3.0: five spans of 0.5, one for each distinct column.
  const uint32_t distinct = 5, nu = distinct + p;
  for (uint32_t k = 0; k < nu + p + 1; ++k) {
    d.knotsU.push_back(0.5 * k - 1.0);
    d.multU.push_back(1);
  }
  MakeKnots(q, 2, 1, 1, random, &d.knotsV, &d.multV);
  uint32_t nv = 0;
  for (unsigned long m : d.multV) nv += static_cast<uint32_t>(m);
  nv -= q + 1;
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0), weight(0.4, 2.5);
  for (uint32_t i = 0; i < distinct; ++i)
    for (uint32_t j = 0; j < nv; ++j) {
      // The distinct columns stand at equal angles round the z axis, at a radius between 1.4 and
      // 2.6.
      const double a = 2.0 * M_PI * i / distinct, r = 2.0 + 0.3 * coordinate(random);
      d.points.push_back({r * std::cos(a), r * std::sin(a), j + 0.3 * coordinate(random)});
      if (rational) d.weights.push_back(weight(random));
    }
  // Points are stored by columns of nv, so the first p * nv entries are the first p columns. For p
  // above 5 the index runs on into columns appended by this same loop; these are copies
  // themselves, so column 10 equals column 5 and column 0. Weights must be repeated with their
  // points, or a rational surface would not close.
  for (uint32_t i = 0; i < p * nv; ++i) {
    d.points.push_back(d.points[i]);
    if (rational) d.weights.push_back(d.weights[i]);
  }
  return d;
}

// Parameters of the knot range [knots[first], knots[last]]: a few per span
// and every knot.
std::vector<double> Parameters(const std::vector<double>& knots, std::size_t first, std::size_t last) {
  // The fraction 0.0 gives the knot that starts each span, 0.37 and 0.81 give points inside it,
  // and the last knot is added after the loop because no span starts there.
  std::vector<double> t;
  for (std::size_t k = first; k < last; ++k)
    for (double f : {0.0, 0.37, 0.81}) t.push_back(knots[k] + f * (knots[k + 1] - knots[k]));
  t.push_back(knots[last]);
  return t;
}
std::vector<double> Parameters(const std::vector<double>& knots) { return Parameters(knots, 0, knots.size() - 1); }

TEST(GxBSplineSurfaceSiblingAgreement, PointsAndPartialsAgreeWithTheSiblingLibrary) {
  // One generator feeds all cases in turn, so adding, removing or reordering a case changes the
  // data of those after it.
  std::mt19937 random(3610);
  GxContext context(0, 0, 0, 0);
  for (uint32_t p = 1; p <= 9; ++p)
    for (uint32_t q : {1u, 2u, 3u, 5u, 9u})
      for (int form = 0; form < 4; ++form) {
        // The four forms are plain, rational, periodic and periodic rational, for form 0 to 3.
        const bool rational = form % 2 == 1, periodic = form >= 2;
        // The multiplicity asked for cycles through 1, 2 and 3 with the degrees: p = 4, q = 3
        // gives 1 + 7 % 3 = 2. Periodic definitions ignore it.
        const uint32_t repeat = 1 + (p + q) % 3;
        const Definition d =
            periodic ? MakePeriodicDefinition(p, q, rational, random) : MakeDefinition(p, q, rational, repeat, random);
        const std::string what = "p=" + std::to_string(p) + " q=" + std::to_string(q) +
                                 (rational ? " rational" : "") +
                                 (periodic ? " periodic" : " repeat " + std::to_string(repeat));
        GxBSplineSurface* ours = nullptr;
        const GxTA<double> w = Array(d.weights);
        ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, p, q, Points(d.points), Array(d.multU),
                                                             Array(d.multV), Array(d.knotsU), Array(d.knotsV),
                                                             rational ? &w : nullptr, ours),
                  kGxSuccess)
            << what;
        // The sibling library gets the same numbers in its own array types; points are copied in
        // the same order, and multiplicities are narrowed to 32 bits.
        QmgArray<QmgVector3d> points;
        QmgArray<double> weights, ku, kv;
        QmgArray<uint32_t> mu, mv;
        for (const GxVector3d& x : d.points) points.Append(QmgVector3d(x.x, x.y, x.z));
        for (double x : d.weights) weights.Append(x);
        for (double x : d.knotsU) ku.Append(x);
        for (double x : d.knotsV) kv.Append(x);
        for (unsigned long m : d.multU) mu.Append(static_cast<uint32_t>(m));
        for (unsigned long m : d.multV) mv.Append(static_cast<uint32_t>(m));
        QmgCountedPtr<QmgBSplineSurface> theirs;
        ASSERT_EQ(QmgBSplineSurface::Create(points, rational ? &weights : nullptr, ku, kv, mu, mv, p, q, 0, 0, &theirs),
                  0u)
            << what;
        // A periodic direction is closed: a period on, the same point.
        const std::size_t lastU = periodic ? d.knotsU.size() - 1 - p : d.knotsU.size() - 1;
        if (periodic) {
          const GxExtent2d natural = ours->GetNaturalUVDomain();
          EXPECT_NEAR(natural.UMin(), d.knotsU[p], 1e-15) << what;
          EXPECT_NEAR(natural.UMax(), d.knotsU[lastU], 1e-15) << what;
          // Degree 1 meets itself at a crease: closed in position only,
          // and then not wrapped.
          EXPECT_EQ(ours->IsPositionClosedInDirection(natural, 0, nullptr), 1u) << what;
          EXPECT_EQ(ours->IsClosedInDirection(natural, 0, nullptr), p > 1 ? 1u : 0u) << what;
          double width = 0;
          // The return value tells whether the direction wraps. The width is expected to be filled
          // in either way, as the extent of the domain in that direction.
          EXPECT_EQ(ours->GetPeriod(0, &width, nullptr), p > 1) << what;
          EXPECT_NEAR(width, natural.UMax() - natural.UMin(), 1e-15) << what;
          EXPECT_FALSE(ours->GetPeriod(1, &width, nullptr)) << what;
          EXPECT_NEAR(width, natural.VMax() - natural.VMin(), 1e-15) << what;
          GxVector3d a, b;
          const double period = natural.UMax() - natural.UMin(), v = d.knotsV[1];
          // The offset 0.3 is less than the knot step of 0.5, so the first point lies inside the
          // first span and the second exactly one period further on.
          ASSERT_EQ(ours->EvaluatePoint(natural.UMin() + 0.3, v, &a), kGxSuccess);
          ASSERT_EQ(ours->EvaluatePoint(natural.UMin() + 0.3 + period, v, &b), kGxSuccess);
          // With degree 1 the parameter beyond the end is held at UMax instead of wrapping, so the
          // point expected is the one at UMax.
          if (p == 1) {
            ASSERT_EQ(ours->EvaluatePoint(natural.UMax(), v, &a), kGxSuccess);
          }
          EXPECT_NEAR((a - b).Length(), 0.0, 1e-12) << what;
        }
        // In a periodic u the parameters start at knots[p], where the domain begins; outside it
        // there are too few basis functions to carry a full point.
        for (double u : Parameters(d.knotsU, periodic ? p : 0, lastU))
          for (double v : Parameters(d.knotsV))
            for (uint32_t side : {0u, 1u}) {
              GxVector3d a[9];
              QmgVector3d b[9];
              // At a knot of high multiplicity the partials may jump, so both evaluators are asked
              // for the same side, once with each flag value.
              ASSERT_EQ(ours->Evaluate(u, v, 2, 2, side, side, 0, a), kGxSuccess) << what;
              ASSERT_EQ(theirs->EvaluateDerivativesAt(QmgVector2d(u, v), 2, nullptr, 0, b, side != 0, side != 0), 0u)
                  << what;
              // Each entry within 1e-11 of the largest entry of its order.
              double size[5] = {1, 1, 1, 1, 1};
              // Entry k holds partial k / 3 in u and k % 3 in v, so entries 2, 4 and 6 share order
              // 2 and therefore one scale. Starting at 1 keeps the tolerance from shrinking to
              // nothing where all partials of an order vanish.
              for (int k = 0; k < 9; ++k)
                size[k / 3 + k % 3] = std::max(
                    {size[k / 3 + k % 3], std::fabs(b[k].m_dX), std::fabs(b[k].m_dY), std::fabs(b[k].m_dZ)});
              for (int k = 0; k < 9; ++k) {
                const double tolerance = 1e-11 * size[k / 3 + k % 3];
                EXPECT_NEAR(a[k].x, b[k].m_dX, tolerance) << what << " u=" << u << " v=" << v << " entry " << k;
                EXPECT_NEAR(a[k].y, b[k].m_dY, tolerance) << what << " u=" << u << " v=" << v << " entry " << k;
                EXPECT_NEAR(a[k].z, b[k].m_dZ, tolerance) << what << " u=" << u << " v=" << v << " entry " << k;
              }
            }
        delete ours;
      }
}

}  // namespace
