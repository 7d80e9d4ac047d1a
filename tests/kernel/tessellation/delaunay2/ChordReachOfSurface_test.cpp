// The chord pass leaves unmeasured a chord whose closed-form reach keeps it
// within the height: that reach must never fall short of the farthest
// distance of a point of the chord from the surface (a chord left
// unmeasured that strays beyond the height keeps a mesh off its surface),
// and should not exceed it by more than the sampling misses, whatever the
// placement and however far the chord's ends lie off the surface.
#include "tessellation/delaunay2/ChordReachOfSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

namespace {

using qmdelaunay::ChordReachOfSurface;
using V = QmgVector3d;

QmgAxis2Placement Frame(const V& origin, const V& x, const V& z, double scale) {
  QmgAxis2Placement p;
  p.m_xAxis = x;
  p.m_zAxis = z;
  p.m_yAxis = z.Cross(x);
  p.m_origin = origin;
  p.m_scale = V(scale, scale, scale);
  p.Update();
  return p;
}

// The distance of a point from the surface by the surface's own nearest
// projection.
double DistanceBySurface(const QmgSurface& surface, const V& p) {
  QmgArray<QmgSurfacePointResult> feet;
  const double tolerance = 1e-12;
  if (surface.ProjectPoint(p, true, nullptr, &tolerance, 1, &feet) != 0 || feet.Count() == 0) return -1.0;
  V foot;
  if (surface.Evaluate(QmgVector2d(feet[0].m_dU, feet[0].m_dV), &foot) != 0) return -1.0;
  return std::sqrt((p - foot).SquaredLength());
}

enum class Kind { kSphere, kCylinder, kTorus };

struct ReachCase {
  const char* name;
  Kind kind;
  V origin, x, z;
  double placementScale;
  double radius;       // the minor one of a torus
  double major;        // a torus's centre circle
  double poolScale;   // the pool's units per the surface's
  double endsOff;     // how far (surface units) the chord's ends may lie off the surface
  double longestStep; // the parameter step between the ends, in degrees of the angle
  // How far beyond the farthest distance sampled the reach may go, as a
  // share of that distance (the torus's bound is not exact).
  double beyond;
};

uint32_t Create(const ReachCase& c, const QmgAxis2Placement& frame, QmgCountedPtr<QmgSurface>* out) {
  switch (c.kind) {
    case Kind::kSphere:
      return QmgSphere::Create(frame, c.radius, out);
    case Kind::kCylinder:
      return QmgCylinder::Create(frame, c.radius, out);
    case Kind::kTorus:
      return QmgTorus::Create(frame, c.major, c.radius, out);
  }
  return 1;
}

TEST(ChordReachOfSurface, ReachesTheFarthestPointOfEveryChord) {
  const ReachCase cases[] = {
      {"unit sphere, ends on it", Kind::kSphere, V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), 1.0, 1.0, 0.0, 1.0, 0.0, 30.0,
       0.0},
      {"placed sphere, ends off it", Kind::kSphere, V(120.0, -40.0, 7.5), V(0.6, 0.8, 0), V(0, 0, 1), 1.0, 12.0, 0.0,
       1.0, 0.05, 25.0, 0.0},
      {"scaled sphere in a pool of other units", Kind::kSphere, V(-3.0, 2.0, 1.0), V(0, 1, 0), V(1, 0, 0), 2.5, 4.0,
       0.0, 25.4, 0.01, 40.0, 0.0},
      {"sphere of a mirrored scale", Kind::kSphere, V(1.0, 1.0, 1.0), V(1, 0, 0), V(0, 0, 1), -2.0, 3.0, 0.0, 1.0,
       0.02, 20.0, 0.0},
      {"cylinder, ends on it", Kind::kCylinder, V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), 1.0, 1.0, 0.0, 1.0, 0.0, 30.0,
       0.0},
      {"tilted placed cylinder, ends off it", Kind::kCylinder, V(50.0, 10.0, -20.0), V(0, 0.6, 0.8), V(1, 0, 0), 1.0,
       7.0, 0.0, 1.0, 0.05, 35.0, 0.0},
      {"scaled cylinder in a pool of other units", Kind::kCylinder, V(2.0, 0.0, 5.0), V(0, 0, 1), V(0, 1, 0), 3.0,
       2.0, 0.0, 0.001, 0.01, 45.0, 0.0},
      {"torus, ends on it", Kind::kTorus, V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), 1.0, 1.0, 3.0, 1.0, 0.0, 8.0, 2.0},
      {"placed fat torus, ends off it", Kind::kTorus, V(30.0, -5.0, 2.0), V(0, 0.6, 0.8), V(1, 0, 0), 1.0, 4.0, 5.0,
       1.0, 0.02, 8.0, 2.0},
      {"scaled thin torus in a pool of other units", Kind::kTorus, V(-1.0, 4.0, 0.5), V(0, 1, 0), V(0, 0, 1), 2.0,
       0.5, 6.0, 25.4, 0.01, 10.0, 2.0},
  };
  std::mt19937 random(96);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgSurface> surface;
    const QmgAxis2Placement frame = Frame(c.origin, c.x, c.z, c.placementScale);
    ASSERT_EQ(Create(c, frame, &surface), 0u);
    const ChordReachOfSurface reach(surface.Get(), c.poolScale);
    ASSERT_TRUE(reach.Known());
    const double size = c.radius * std::fabs(c.placementScale);
    for (int chord = 0; chord < 60; ++chord) {
      // Two places a step apart, both ends moved off the surface at random.
      const bool angles = c.kind != Kind::kCylinder;
      const double u0 = 360.0 * unit(random);
      const double v0 = c.kind == Kind::kSphere ? -80.0 + 160.0 * unit(random)
                        : angles                ? 360.0 * unit(random)
                                                : 4.0 * unit(random) - 2.0;
      const double du = c.longestStep * (2.0 * unit(random) - 1.0);
      const double dv = angles ? c.longestStep * (2.0 * unit(random) - 1.0) : size * (unit(random) - 0.5);
      const double v1 = c.kind == Kind::kSphere ? std::clamp(v0 + dv, -85.0, 85.0) : v0 + dv;
      V ends[2];
      ASSERT_EQ(surface->Evaluate(QmgVector2d(u0, v0), &ends[0]), 0u);
      ASSERT_EQ(surface->Evaluate(QmgVector2d(u0 + du, v1), &ends[1]), 0u);
      for (V& e : ends)
        e = e + V(2.0 * unit(random) - 1.0, 2.0 * unit(random) - 1.0, 2.0 * unit(random) - 1.0) * (c.endsOff * size);
      double pool[2][3];
      for (int k = 0; k < 2; ++k) {
        pool[k][0] = ends[k].m_dX * c.poolScale;
        pool[k][1] = ends[k].m_dY * c.poolScale;
        pool[k][2] = ends[k].m_dZ * c.poolScale;
      }
      double farthest = 0.0;
      constexpr int kSamples = 400;
      for (int i = 0; i <= kSamples; ++i) {
        const double t = double(i) / kSamples;
        const double d = DistanceBySurface(*surface, ends[0] + (ends[1] - ends[0]) * t);
        ASSERT_GE(d, 0.0);
        farthest = std::max(farthest, d * c.poolScale);
      }
      const double reached = reach.Farthest(pool[0], pool[1]);
      const double slack = 1e-9 * size * c.poolScale;
      EXPECT_GE(reached, farthest - slack) << "chord " << chord;
      // Sampled at 400ths of the chord, the farthest point is missed by
      // no more than the chord's bend over a 400th of it.
      const double length = std::sqrt((ends[1] - ends[0]).SquaredLength()) * c.poolScale;
      EXPECT_LE(reached, farthest * (1.0 + c.beyond) + length * length / (8.0 * kSamples * kSamples * size * c.poolScale) + slack)
          << "chord " << chord;
      // Within a height exactly where the reach is no more than it.
      EXPECT_TRUE(reach.Within(pool[0], pool[1], reached * (1.0 + 1e-9) + 1e-300)) << "chord " << chord;
      if (reached > slack) {
        EXPECT_FALSE(reach.Within(pool[0], pool[1], reached * (1.0 - 1e-6))) << "chord " << chord;
      }
      // A point alone: its own distance.
      const double own = DistanceBySurface(*surface, ends[0]) * c.poolScale;
      EXPECT_NEAR(reach.Farthest(pool[0], nullptr), own, slack) << "chord " << chord;
    }
  }
}

TEST(ChordReachOfSurface, UnknownWhereNoClosedFormHolds) {
  QmgCountedPtr<QmgSurface> plane, torus, ellipsoid, sphere;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 1.0, 1.5, &torus), 0u);
  QmgAxis2Placement stretched;
  stretched.m_scale = V(1.0, 1.0, 2.0);
  ASSERT_EQ(QmgSphere::Create(stretched, 1.0, &ellipsoid), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  struct {
    const char* name;
    const QmgSurface* surface;
    double scale;
  } const cases[] = {
      {"no surface", nullptr, 1.0},
      {"plane", plane.Get(), 1.0},
      {"torus through its axis", torus.Get(), 1.0},
      {"sphere scaled unequally", ellipsoid.Get(), 1.0},
      {"no pool scale", sphere.Get(), 0.0},
      {"a pool scale not finite", sphere.Get(), std::numeric_limits<double>::infinity()},
  };
  const double p[3] = {1.0, 0.0, 0.0}, q[3] = {0.0, 1.0, 0.0};
  for (const auto& c : cases) {
    const ChordReachOfSurface unknown(c.surface, c.scale);
    EXPECT_FALSE(unknown.Known()) << c.name;
    EXPECT_FALSE(unknown.Within(p, q, 1e300)) << c.name;
  }
  // A point not finite reaches anywhere, never within a height.
  const ChordReachOfSurface reach(sphere.Get(), 1.0);
  ASSERT_TRUE(reach.Known());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double a[3] = {1.0, 0.0, 0.0}, b[3] = {nan, 0.0, 0.0};
  EXPECT_FALSE(reach.Farthest(a, b) <= 1e300);
  EXPECT_FALSE(reach.Farthest(b, nullptr) <= 1e300);
  EXPECT_FALSE(reach.Farthest(b, a) <= 1e300);
  EXPECT_FALSE(reach.Within(a, b, 1e300));
  EXPECT_FALSE(reach.Within(b, nullptr, 1e300));
}

}  // namespace
