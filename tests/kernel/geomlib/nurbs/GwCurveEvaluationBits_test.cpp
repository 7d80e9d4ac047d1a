// The points and derivatives of curves, and the basis derivatives under
// them, keep every bit when their evaluation is reworked for speed: the
// bits of each value and status over a grid of parameters (every knot of
// the range from both sides, points inside the spans, points beyond the
// ends), orders 0 to 5, degrees 1 to 7, rational or not, planar or not,
// with and without the knots' span table, go into one digest per degree
// compared with the digest recorded from the evaluation before the rework.
// The values themselves are checked against de Boor's recursion in
// GwCurveEvaluation_test.cpp; this test only pins their rounding.
//
// The curves use exact binary fractions and no function of the C library
// or random generator, so the digests depend on this library's arithmetic
// only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geomlib/nurbs/GwBasis.h"
#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwKnots.h"
#include "geomlib/nurbs/GwRecords.h"
#include "support/BitDigest.h"

namespace {

using Digest = qmtest::BitDigest;

struct Curve {
  std::vector<GwPoint> points;
  std::vector<double> knots;
  GwPointVector pointVector{};
  GwKnotVector knotVector{};
  GwCurve curve{};
  std::vector<double> table;
  double scale = 0.0;
};

// Degree p, n + 1 = p + 9 control points; clamped ends or not, interior
// knots of uneven gaps, two of them repeated (p - 1 and p times where the
// degree allows).
void Make(uint32_t p, bool rational, bool planar, bool clamped, Curve& c) {
  const uint32_t n = p + 8;
  const uint32_t m = n + p + 1;
  for (uint32_t i = 0; i <= n; ++i) {
    const double x = static_cast<double>((i * 37 + p * 11) % 29) / 8.0 - 1.5;
    const double y = static_cast<double>((i * 53 + 7) % 31) / 16.0 - 0.75;
    const double z = static_cast<double>((i * 19 + p * 5) % 23) / 4.0 - 2.5;
    GwPoint point{x, y, planar ? kGwPlanarZ : z, kGwNonRationalW};
    if (rational) {
      point.w = 0.5 + static_cast<double>((i * 13 + p) % 7) / 4.0;
      point.x *= point.w;
      point.y *= point.w;
      if (!planar) point.z *= point.w;
    }
    c.points.push_back(point);
  }
  const double gaps[] = {0.5, 0.25, 0.875, 0.375, 1.0, 0.625, 0.125, 0.75};
  double t = -1.25;
  uint32_t g = 0;
  while (c.knots.size() <= m) {
    c.knots.push_back(t);
    const size_t i = c.knots.size() - 1;
    uint32_t run = 1;
    if (clamped && i == 0) run = p + 1;
    else if (i == p + 3 && p > 1) run = p - 1;
    else if (i == m - p - 4 && p > 1) run = p;
    for (uint32_t k = 1; k < run && c.knots.size() <= m; ++k) c.knots.push_back(t);
    t += gaps[g++ % 8];
  }
  if (clamped)
    for (uint32_t i = m - p; i <= m; ++i) c.knots[i] = c.knots[m - p];
  c.pointVector = {n, c.points.data()};
  c.knotVector = {m, c.knots.data()};
  c.curve = {&c.pointVector, static_cast<uint16_t>(p), &c.knotVector};
  c.table.resize(GwSpanTableSize(&c.knotVector, p));
  ASSERT_FALSE(c.table.empty());
  GwFillSpanTable(&c.knotVector, p, c.table.data(), &c.scale);
}

// Every knot, the span fractions, and beyond both ends.
std::vector<double> Grid(const Curve& c) {
  std::vector<double> u;
  for (size_t i = 0; i < c.knots.size(); ++i) {
    u.push_back(c.knots[i]);
    if (i + 1 < c.knots.size() && c.knots[i] < c.knots[i + 1])
      for (double f : {0.0625, 0.3125, 0.5, 0.546875, 0.9375})
        u.push_back(c.knots[i] + f * (c.knots[i + 1] - c.knots[i]));
  }
  u.push_back(c.knots.front() - 0.75);
  u.push_back(c.knots.back() + 0.5);
  return u;
}

uint64_t DigestOfDegree(uint32_t p, uint32_t* failures) {
  Digest digest;
  *failures = 0;
  constexpr uint32_t kOrders = kGwMaxDerivativeOrder;
  for (bool rational : {false, true})
    for (bool planar : {false, true})
      for (bool clamped : {true, false}) {
        Curve c;
        Make(p, rational, planar, clamped, c);
        for (double u : Grid(c))
          for (uint16_t side : {kGwSideRight, kGwSideLeft}) {
            double point[3] = {7.0, 7.0, 7.0};
            digest.Add(uint64_t(GwEvaluateCurvePoint(&c.curve, u, side, point)));
            for (double v : point) digest.Add(v);
            for (uint32_t order = 0; order <= kOrders; ++order) {
              for (bool table : {false, true}) {
                double rows[kGwMaxDerivativeOrder + 1][3];
                for (auto& row : rows) row[0] = row[1] = row[2] = 7.0;
                const int status = table ? GwEvaluateCurveFromTable(&c.curve, c.table.data(), c.scale, u, side,
                                                                    order, rows)
                                         : GwEvaluateCurveDerivatives(&c.curve, u, side, order, rows);
                digest.Add(uint64_t(status));
                *failures += status != 0;
                for (uint32_t k = 0; k <= order; ++k)
                  for (double v : rows[k]) digest.Add(v);
                double ders[kGwMaxDerivativeOrder + 1][kGwBasisSize];
                uint32_t span = 0;
                const int basis = table ? GwBasisFunctionDerivativesFromTable(&c.knotVector, p, u, side, order,
                                                                             c.table.data(), c.scale, ders, &span)
                                        : GwBasisFunctionDerivatives(&c.knotVector, p, u, side, order, ders, &span);
                digest.Add(uint64_t(basis));
                if (basis != 0) continue;
                digest.Add(uint64_t{span});
                for (uint32_t k = 0; k <= order; ++k)
                  for (uint32_t j = 0; j <= p; ++j) digest.Add(ders[k][j]);
              }
            }
          }
      }
  return digest.value;
}

TEST(GwCurveEvaluationBits, PointsDerivativesAndBasisKeepEveryBit) {
  // One digest per degree 1..7: recorded from the evaluation before its
  // rework.
  const uint64_t expected[7] = {0x36769f1940e79fc7ull, 0xb8c690e632edee13ull, 0xb5194cb5efc86593ull,
                                0x281c8c150bc10767ull, 0x61fcd8747abc5a37ull, 0x3eee892c01e2004full,
                                0xb0477d60087e2777ull};
  for (uint32_t p = 1; p <= 7; ++p) {
    uint32_t failures = 0;
    const uint64_t digest = DigestOfDegree(p, &failures);
    EXPECT_EQ(digest, expected[p - 1]) << "degree " << p << ": 0x" << std::hex << digest;
    // The digest is of values, not of refusals: every parameter evaluates.
    EXPECT_EQ(failures, 0u) << "degree " << p;
  }
}

}  // namespace
