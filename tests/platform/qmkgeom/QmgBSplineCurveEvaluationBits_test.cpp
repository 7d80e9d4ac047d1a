// B-spline curves keep every bit of their points and derivatives when their
// evaluation is reworked for speed: the bits of each value (and the
// status) at orders 0 to 4, from both sides of every knot, at the ends and
// beyond them (continued and clamped), for degrees 1 to 14 in the plane
// and in space, plain and rational, go into a digest compared with the one
// recorded from the evaluation before the rework. Their values are checked
// in QmgCurveEvaluate_test.cpp; this test only pins their rounding.
//
// Knots, control points, weights and parameters are exact binary
// fractions made without the C library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmkgeom/QmgBSplineCurve.h"
#include "support/BitDigest.h"

namespace {

// Clamped knots of count control points of degree p: uneven interior
// steps (multiples of 1/8), the second interior knot double where there
// are two.
std::vector<double> Knots(uint32_t p, uint32_t count) {
  std::vector<double> u(p + 1, -0.5);
  double x = -0.5;
  const uint32_t interior = count - p - 1;
  for (uint32_t i = 0; i < interior; ++i) {
    if (i != 1) x += 0.5 + 0.125 * ((5 * i) % 7);
    u.push_back(x);
  }
  x += 0.75;
  for (uint32_t i = 0; i <= p; ++i) u.push_back(x);
  return u;
}

uint64_t CurveDigest(uint32_t p, uint32_t dimension, bool rational) {
  const uint32_t count = p + 4;
  const std::vector<double> u = Knots(p, count);
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (uint32_t i = 0; i < count; ++i) {
    points.emplace_back(i + 0.125 * ((3 * i) % 5), 0.25 * ((7 * i) % 6) - 0.5,
                        dimension == 3 ? 0.375 * ((i * i) % 5) : 0.0);
    weights.push_back(0.5 + 0.25 * ((2 * i) % 7));
  }
  QmgCountedPtr<QmgBSplineCurve> c;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), count, rational ? weights.data() : nullptr,
                                                 u.data(), static_cast<uint32_t>(u.size()), p, dimension, &c),
            0u);
  qmtest::BitDigest digest;
  if (!c) return 0;
  std::vector<double> at;
  for (uint32_t i = p; i < count; ++i) {
    if (u[i] == u[i + 1]) continue;
    at.push_back(u[i]);
    for (double f : {0.125, 0.3125, 0.5, 0.875}) at.push_back(u[i] + f * (u[i + 1] - u[i]));
  }
  at.push_back(u[count]);
  at.push_back(u[count] + 0.25);
  at.push_back(u[p] - 0.0625);
  for (double t : at)
    for (bool fromAbove : {false, true})
      for (bool skipClamping : {false, true})
        for (uint32_t order = 0; order <= 4; ++order) {
          QmgVector3d out[5];
          digest.Add(uint64_t{c->EvaluateDerivativesAt(t, order, 1e-9, skipClamping, out, fromAbove)});
          for (uint32_t k = 0; k <= order; ++k) {
            digest.Add(out[k].m_dX);
            digest.Add(out[k].m_dY);
            digest.Add(out[k].m_dZ);
          }
        }
  return digest.value;
}

}  // namespace

TEST(QmgBSplineCurveEvaluationBits, PointsAndDerivativesKeepEveryBit) {
  // One digest per degree (1 to 14), for the plane and space, plain then
  // rational: recorded from the evaluation before its rework.
  const uint64_t expected[14][2][2] = {
      {{0x9341f649914e032bull, 0xa1e0c403c51cd187ull}, {0xd9d985bbc62a82afull, 0xfa3596135436a717ull}},  // degree 1
      {{0x5aa0f99397294343ull, 0x63b4ac9393badf5full}, {0x7535941b5f7c9ca7ull, 0xb58550b1ce5c2c53ull}},  // degree 2
      {{0x7bae73c94f1b796full, 0x64655ef8c776a793ull}, {0x5e7b0150e1f1b8b7ull, 0x600fd57efa173d37ull}},  // degree 3
      {{0x4f6f3a22df186fffull, 0xc30effbe8aeb39b3ull}, {0x5e59e1667683623bull, 0x2efcce0627105d67ull}},  // degree 4
      {{0x454d55d483aa3e07ull, 0xf5bf5d00f29fd6ebull}, {0x243aee143925781full, 0x63abca1bfa6b40fbull}},  // degree 5
      {{0x49b74cd9076d2e4bull, 0x66a139cbe0bc7e57ull}, {0x2febee5238d03287ull, 0x27244daf616aa8bbull}},  // degree 6
      {{0x57eb5d2f3c949e1full, 0x99caaec6904d9da3ull}, {0xbb57136727a84d4full, 0x22665f74e51c1047ull}},  // degree 7
      {{0x67c05483da3bb87full, 0x34d03694bbd0e80full}, {0x43b09c4d3707c067ull, 0x6d862e1d62c16c0full}},  // degree 8
      {{0xd6d3bc3baddfd1cfull, 0x30e5ccae2d0882f3ull}, {0x369278962f2d8457ull, 0xba8964b484b3d71full}},  // degree 9
      {{0xbf2f32f0a9b1ec9bull, 0x7269b22669736943ull}, {0x191d4c53c2d32abbull, 0xe449b2826c58411full}},  // degree 10
      {{0x8967366f0db7aec7ull, 0x7e4ec8c506b02847ull}, {0x9dd205f1904785d3ull, 0x29c9837923f215d3ull}},  // degree 11
      {{0xfdd90880dea6c6f7ull, 0x0974a87a8be9b0bfull}, {0x871bea3bd57b0a0bull, 0x9fc7322e64b0a713ull}},  // degree 12
      {{0x5451a9c6775e31f3ull, 0x802ca5efe01fe4c7ull}, {0xfe0302ac1e0793c3ull, 0x89b578524476a5a3ull}},  // degree 13
      {{0xe04a7eebfdfc67cfull, 0x3e4965d96f253c47ull}, {0x7900f9bb43dd37b3ull, 0x639ea5a0b412fc57ull}},  // degree 14
  };
  for (uint32_t p = 1; p <= 14; ++p)
    for (uint32_t dimension : {2u, 3u})
      for (int rational = 0; rational < 2; ++rational) {
        const uint64_t value = CurveDigest(p, dimension, rational != 0);
        EXPECT_EQ(value, expected[p - 1][dimension - 2][rational])
            << "degree " << p << ", dimension " << dimension << (rational ? ", rational" : "") << ": 0x" << std::hex
            << value;
      }
}
