// The points and first partials of tori, spheres, cylinders and cones keep
// every bit when their evaluation is reworked for speed: the bits of each
// value (and the status) over a grid of parameters, for each kind,
// placement and change of the parameter maps, orders 0 and 1, go into a
// digest compared with the digest recorded from the evaluation before the
// rework. The values themselves are checked against closed forms in
// QmgSurfaceEvaluation_test.cpp; this test only pins their rounding, the
// signs of their zeros included (angles at quarter turns, the poles, -0).
//
// The grid and the placements use exact binary fractions and no function
// of the C library, so that the digests depend on this library's
// arithmetic only (the cone's tangent of its semi-angle aside).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "support/BitDigest.h"

namespace {

using Digest = qmtest::BitDigest;

// Axes of a rotation with entries exact in binary to a few bits (a
// Pythagorean frame: x (0.6, 0.8, 0), y and z from it), an origin, scales.
QmgAxis2Placement Placement(bool scaled) {
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(0.6, 0.8, 0.0);
  p.m_yAxis = QmgVector3d(-0.48, 0.36, 0.8);
  p.m_zAxis = QmgVector3d(0.64, -0.48, 0.6);
  p.m_origin = QmgVector3d(1.5, -2.25, 0.75);
  if (scaled) p.m_scale = QmgVector3d(2.0, 0.5, 3.0);
  return p;
}

struct Kind {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>(const QmgAxis2Placement&)> make;
};

std::vector<Kind> Kinds() {
  return {
      {"torus",
       [](const QmgAxis2Placement& p) {
         QmgCountedPtr<QmgSurface> s;
         EXPECT_EQ(QmgTorus::Create(p, 5.0, 1.5, &s), 0u);
         return s;
       }},
      {"sphere",
       [](const QmgAxis2Placement& p) {
         QmgCountedPtr<QmgSurface> s;
         EXPECT_EQ(QmgSphere::Create(p, 2.5, &s), 0u);
         return s;
       }},
      {"cylinder",
       [](const QmgAxis2Placement& p) {
         QmgCountedPtr<QmgSurface> s;
         EXPECT_EQ(QmgCylinder::Create(p, 1.75, &s), 0u);
         return s;
       }},
      {"cone",
       [](const QmgAxis2Placement& p) {
         QmgCountedPtr<QmgSurface> s;
         EXPECT_EQ(QmgCone::Create(p, 1.25, -25.0, &s), 0u);
         return s;
       }},
  };
}

struct Change {
  const char* name;
  bool placed, scaled;
  std::function<void(QmgSurface&)> apply;
};

std::vector<Change> Changes() {
  return {
      {"as created", false, false, [](QmgSurface&) {}},
      {"placed", true, false, [](QmgSurface&) {}},
      {"placed and scaled", true, true, [](QmgSurface&) {}},
      {"exchanged", true, true, [](QmgSurface& s) { s.SwapParameters(); }},
      {"own maps",
       true, false,
       [](QmgSurface& s) { ASSERT_EQ(s.SetParameterMaps(0.375, -0.5, 1.25, 0.0625), 0u); }},
      // Factors too large for the values' size to be known beforehand:
      // the values are tested one by one (all finite here).
      {"large factors",
       false, true,
       [](QmgSurface& s) {
         QmgAxis2Placement p = Placement(true);
         p.m_scale.m_dX = 0x1p120;
         ASSERT_EQ(s.SetPlacement(p), 0u);
       }},
      {"reversed and exchanged maps",
       false, true,
       [](QmgSurface& s) {
         ASSERT_EQ(s.SetParameterMaps(-0.75, 2.0, -0.0078125, 0.25), 0u);
         s.SwapParameters();
       }},
  };
}

// The domain's corners and quarters (quarter turns of an angle in degrees,
// the sphere's poles), points inside and beyond it, -0, and angles of
// many turns on both sides of the magnitude where the evaluation hands the
// angle to the C library.
std::vector<QmgVector2d> Grid(const QmgSurface& s) {
  QmgDomain d = s.GetDomain();
  auto bounded = [](double& lo, double& hi) {
    if (hi >= kQmgUnboundedParameter) {
      lo = -3.0;
      hi = 4.0;
    }
  };
  bounded(d.m_min.m_dX, d.m_max.m_dX);
  bounded(d.m_min.m_dY, d.m_max.m_dY);
  const double fractions[] = {0.0, 0.0625, 0.25, 0.3125, 0.5, 0.546875, 0.75, 0.9375, 1.0, -0.375, 1.625};
  std::vector<QmgVector2d> uv;
  for (double fu : fractions)
    for (double fv : fractions)
      uv.emplace_back(d.m_min.m_dX + fu * (d.m_max.m_dX - d.m_min.m_dX),
                      d.m_min.m_dY + fv * (d.m_max.m_dY - d.m_min.m_dY));
  for (double big : {-0.0, 90.0, 3.6e6 + 0.5, -5.7e6 - 0.25, 5.75e6, 1e8 + 0.5}) {
    uv.emplace_back(big, -0.0);
    uv.emplace_back(-0.0, big);
    uv.emplace_back(big, 0.25 * big);
  }
  return uv;
}

TEST(QmgSurfaceEvaluationBits, PointsAndFirstPartialsKeepEveryBit) {
  // One digest per kind and change, orders 0 and 1 together: recorded
  // from the evaluation with the table-driven sin and cos of
  // SinCosInRange (each kind's values move in their last bits with them).
  const uint64_t expected[4][7] = {
      {0x65ce36f80517bd4dull, 0x3058874c1732b8e2ull, 0x3d4ce95559f8c864ull, 0x9512303037ae8536ull,
       0x55b8ae0056712bbaull, 0x6a1c8047f6b6d5a4ull, 0x0e35fe86f816e385ull},  // torus
      {0x0944e7cf929aed65ull, 0x25e0481317314e7bull, 0x3c5b559fa08239eeull, 0xd3201ce5d9e0caceull,
       0x32ae2b3eff3d5b13ull, 0xd72e2dbb0767c4e9ull, 0x127404cc1431da9aull},  // sphere
      {0xf745a27d3b72905cull, 0x4bfed508c1033111ull, 0x4daa8dfb526dcd1full, 0xf2799dc22205fb9eull,
       0xef81a69072b03aa7ull, 0xcab7e631f11f0a8dull, 0xc9e5cf6bcce73802ull},  // cylinder
      {0xc97b0dcac3708f93ull, 0xe6beac8548927eceull, 0x18de8bdc7381612dull, 0x73d012f3befb49b5ull,
       0x7f870f72dd055418ull, 0xed9ae9848b31a784ull, 0x05384868f2f70f66ull},  // cone
  };
  const std::vector<Kind> kinds = Kinds();
  const std::vector<Change> changes = Changes();
  for (size_t k = 0; k < kinds.size(); ++k)
    for (size_t c = 0; c < changes.size(); ++c) {
      const Change& change = changes[c];
      QmgCountedPtr<QmgSurface> s = kinds[k].make(change.placed ? Placement(change.scaled) : QmgAxis2Placement());
      ASSERT_TRUE(s) << kinds[k].name;
      if (!change.placed && change.scaled) {
        QmgAxis2Placement p;
        p.m_scale = QmgVector3d(0.25, 4.0, 1.5);
        ASSERT_EQ(s->SetPlacement(p), 0u);
      }
      change.apply(*s);
      Digest digest;
      for (const QmgVector2d& uv : Grid(*s)) {
        QmgVector3d point, d[4];
        digest.Add(uint64_t{s->EvaluateDerivativesAt(uv, 0, nullptr, 0, &point)});
        digest.Add(point.m_dX);
        digest.Add(point.m_dY);
        digest.Add(point.m_dZ);
        digest.Add(uint64_t{s->EvaluateDerivativesAt(uv, 1, nullptr, 0, d)});
        for (const QmgVector3d& v : d) {
          digest.Add(v.m_dX);
          digest.Add(v.m_dY);
          digest.Add(v.m_dZ);
        }
      }
      EXPECT_EQ(digest.value, expected[k][c])
          << kinds[k].name << ", " << change.name << ": 0x" << std::hex << digest.value;
    }
}

}  // namespace
