// B-spline surfaces keep every bit of their points and partials when their
// evaluation is reworked for speed: the bits of each value (and the
// status) of the point evaluation at orders 0 to 3, on both sides of every
// knot, and of the three grids (points, first partials, partials up to
// order 2), for nets of the degrees real models carry (2 by 6 to 2 by 12,
// 8 by 8, 12 by 1) and beyond the degrees the evaluation unrolls, plain
// and rational, go into a digest compared with the one recorded from the
// evaluation before the rework. Their values are checked against the
// recursion in QmgBSplineSurfaceEvaluation_test.cpp; this test only pins
// their rounding.
//
// Knots, control points, weights and parameters are exact binary
// fractions made without the C library, so that the digests depend on the
// evaluation's arithmetic only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"
#include "support/BitDigest.h"

namespace {

using Digest = qmtest::BitDigest;

struct Degrees {
  uint32_t p, q;
};

// Clamped knots of count control points of degree p on [0, count - p]:
// uneven interior steps (multiples of 1/8), the second interior knot
// double where there are two.
std::vector<double> Knots(uint32_t p, uint32_t count) {
  std::vector<double> u(p + 1, 0.0);
  double x = 0.0;
  const uint32_t interior = count - p - 1;
  for (uint32_t i = 0; i < interior; ++i) {
    if (i != 1) x += 0.625 + 0.125 * ((3 * i) % 7);
    u.push_back(x);
  }
  x += 0.875;
  for (uint32_t i = 0; i <= p; ++i) u.push_back(x);
  return u;
}

QmgCountedPtr<QmgBSplineSurface> MakeSurface(const Degrees& d, bool rational, std::vector<double>& u,
                                             std::vector<double>& v) {
  const uint32_t ns = d.p + 3, nt = d.q + 4;
  u = Knots(d.p, ns);
  v = Knots(d.q, nt);
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (uint32_t i = 0; i < ns; ++i)
    for (uint32_t j = 0; j < nt; ++j) {
      points.emplace_back(i + 0.125 * ((5 * i + 3 * j) % 9), j - 0.25 * ((7 * i + j) % 5),
                          0.375 * ((i * j + 2 * i + j) % 6) - 0.75);
      weights.push_back(0.5 + 0.25 * ((i + 2 * j) % 5));
    }
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(d.p, d.q, ns, nt, u.data(), v.data(), points.data(),
                                                   rational ? weights.data() : nullptr, &s),
            0u);
  return s;
}

// The ends, every distinct knot and fractions of every span (1/8 steps
// of it) of a knot vector of degree p.
std::vector<double> Parameters(const std::vector<double>& u, uint32_t p) {
  std::vector<double> x;
  const size_t n = u.size() - p - 1;
  for (size_t i = p; i < n; ++i) {
    if (u[i] == u[i + 1]) continue;
    x.push_back(u[i]);
    for (double f : {0.125, 0.375, 0.5, 0.8125}) x.push_back(u[i] + f * (u[i + 1] - u[i]));
  }
  x.push_back(u[n]);
  return x;
}

void AddVectors(Digest& digest, const QmgVector3d* v, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    digest.Add(v[k].m_dX);
    digest.Add(v[k].m_dY);
    digest.Add(v[k].m_dZ);
  }
}

uint64_t SurfaceDigest(const QmgBSplineSurface& s, const std::vector<double>& su, const std::vector<double>& sv) {
  Digest digest;
  for (double x : su)
    for (double y : sv)
      for (int sides = 0; sides < 4; ++sides)
        for (uint32_t order = 0; order <= 3; ++order) {
          QmgVector3d out[16];
          digest.Add(uint64_t{
              s.EvaluateDerivativesAt(QmgVector2d(x, y), order, nullptr, 0, out, (sides & 1) != 0, (sides & 2) != 0)});
          AddVectors(digest, out, (order + 1) * (order + 1));
        }
  const uint32_t nu = static_cast<uint32_t>(su.size()), nv = static_cast<uint32_t>(sv.size());
  std::vector<QmgVector3d> points(size_t{nu} * nv), du(points.size()), dv(points.size()), table(points.size() * 9);
  digest.Add(uint64_t{s.EvaluateGrid(su.data(), nu, sv.data(), nv, points.data())});
  AddVectors(digest, points.data(), points.size());
  digest.Add(uint64_t{s.EvaluateGridPartials(su.data(), nu, sv.data(), nv, du.data(), dv.data())});
  AddVectors(digest, du.data(), du.size());
  AddVectors(digest, dv.data(), dv.size());
  digest.Add(uint64_t{s.EvaluateGridSecondPartials(su.data(), nu, sv.data(), nv, table.data())});
  AddVectors(digest, table.data(), table.size());
  return digest.value;
}

// The parameters of u and v at the own parameters of both directions (s
// along the first list, t along the second).
void SurfaceParameters(const QmgSurface& s, const std::vector<double>& own0, const std::vector<double>& own1,
                       std::vector<double>& u, std::vector<double>& v) {
  u.clear();
  v.clear();
  const bool swapped = s.HasReversedOrientation();
  for (double a : swapped ? own1 : own0) {
    double x = 0.0, y = 0.0;
    swapped ? s.FromOwn(own0[0], a, &x, &y) : s.FromOwn(a, own1[0], &x, &y);
    u.push_back(x);
  }
  for (double b : swapped ? own0 : own1) {
    double x = 0.0, y = 0.0;
    swapped ? s.FromOwn(b, own1[0], &x, &y) : s.FromOwn(own0[0], b, &x, &y);
    v.push_back(y);
  }
}

TEST(QmgBSplineSurfaceEvaluationBits, PointsAndPartialsKeepEveryBit) {
  // One digest per pair of degrees, plain then rational, as created then
  // with the parameters exchanged and maps that reverse one direction (the
  // other side of each knot): recorded from the evaluation before its
  // rework.
  const Degrees degrees[] = {{2, 6}, {2, 8}, {2, 11}, {2, 12}, {8, 8}, {12, 1}, {7, 3}, {3, 13}, {14, 2}};
  const uint64_t expected[][2][2] = {
      {{0x27e16e4b08ada081ull, 0x4e71c39d34d5597aull}, {0x28ca895bf298973full, 0xc7c6cd56ffe578b2ull}},  // 2 x 6
      {{0x4a01c727c6f26785ull, 0x2ed359078414930full}, {0x435574485f15aee3ull, 0x0c8b903f231dbfebull}},  // 2 x 8
      {{0x3f83bf667aaa1af0ull, 0x2bfd37df6eef3a16ull}, {0x1d7dcfa598c0514aull, 0x37e4a02975961c2full}},  // 2 x 11
      {{0x1079acb554b732ceull, 0xd257c4abc4d992d3ull}, {0xdab0e089a2a0d401ull, 0x4829f742627afe19ull}},  // 2 x 12
      {{0xfe8b1dcb113555e8ull, 0x44a26ff151e48dedull}, {0x8fd05e27e0896e2dull, 0xfed22f1a2436ba09ull}},  // 8 x 8
      {{0xc2e8f1e8e80e3bc2ull, 0x9077711673b6c528ull}, {0xa40088d2e559688dull, 0xf401d4eba5083695ull}},  // 12 x 1
      {{0xc429c9b63e2d3f54ull, 0x66e0333aff8c938eull}, {0x7b00e51312d820cfull, 0xa0922e60995031bfull}},  // 7 x 3
      {{0x0c1b59afaff55dacull, 0xc592ca2748c61d87ull}, {0xbe6af46f57e35a6bull, 0x9246e7ac41db8eefull}},  // 3 x 13
      {{0x5ce7f8f68df6c419ull, 0x6a81b5106fbe602dull}, {0x46590375bfcf069dull, 0xc40313ad004bd8f7ull}},  // 14 x 2
  };
  static_assert(sizeof expected / sizeof expected[0] == sizeof degrees / sizeof degrees[0]);
  for (size_t k = 0; k < sizeof degrees / sizeof degrees[0]; ++k)
    for (int rational = 0; rational < 2; ++rational) {
      const Degrees& d = degrees[k];
      std::vector<double> knotsU, knotsV;
      QmgCountedPtr<QmgBSplineSurface> s = MakeSurface(d, rational != 0, knotsU, knotsV);
      ASSERT_TRUE(s) << d.p << " x " << d.q;
      const std::vector<double> own0 = Parameters(knotsU, d.p), own1 = Parameters(knotsV, d.q);
      for (int changed = 0; changed < 2; ++changed) {
        const std::string what = std::to_string(d.p) + " x " + std::to_string(d.q) +
                                 (rational ? ", rational" : "") + (changed ? ", exchanged and mapped" : "");
        if (changed) {
          s->SwapParameters();
          ASSERT_EQ(s->SetParameterMaps(-0.5, 1.25, 2.0, -0.375), 0u) << what;
        }
        std::vector<double> u, v;
        SurfaceParameters(*s, own0, own1, u, v);
        const uint64_t value = SurfaceDigest(*s, u, v);
        EXPECT_EQ(value, expected[k][rational][changed]) << what << ": 0x" << std::hex << value;
      }
    }
}

}  // namespace
