// The chord pass leaves unmeasured a chord of a B-spline face whose sag
// bound keeps it within the height: the bound must never fall short of how
// far the chord strays from the surface's points over its parameter
// segment (a chord left unmeasured beyond the height keeps a mesh off its
// surface), nor the centre's of a triangle, on rational and periodic nets,
// mapped and exchanged parameters and a measured part's face; where the
// surface may have a corner between the ends, or the ends leave its knot
// range, there is no bound.
#include "tessellation/delaunay2/ChordSagOfBSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel/tessellation/tessellationi/FaceFromText.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgSphere.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using qmdelaunay::ChordSagOfBSpline;
using V = QmgVector3d;

// Clamped knots of a degree over count poles, the interior ones spaced
// unevenly.
std::vector<double> Knots(uint32_t degree, uint32_t count, double from, double to) {
  std::vector<double> knots;
  for (uint32_t k = 0; k <= degree; ++k) knots.push_back(from);
  const uint32_t inner = count - degree - 1;
  for (uint32_t k = 1; k <= inner; ++k) {
    const double share = (k + 0.3 * std::sin(3.0 * k)) / (inner + 1);
    knots.push_back(from + (to - from) * share);
  }
  for (uint32_t k = 0; k <= degree; ++k) knots.push_back(to);
  return knots;
}

// A bumpy bicubic patch over [0, 2] x [-1, 1]: a grid of poles lifted by
// a fixed random height each.
QmgCountedPtr<QmgSurface> BumpyPatch(bool rational) {
  const uint32_t n = 8, m = 7;
  std::mt19937 random(9601);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<V> poles;
  std::vector<double> weights;
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < m; ++j) {
      poles.emplace_back(3.0 * i, 2.0 * j + 0.4 * unit(random), 1.5 * unit(random));
      weights.push_back(rational ? 1.0 + 0.8 * unit(random) : 1.0);
    }
  const std::vector<double> u = Knots(3, n, 0.0, 2.0), v = Knots(3, m, -1.0, 1.0);
  QmgCountedPtr<QmgBSplineSurface> out;
  if (QmgBSplineSurface::CreateWithFullKnots(3, 3, n, m, u.data(), v.data(), poles.data(),
                                             rational ? weights.data() : nullptr, &out) != 0)
    return QmgCountedPtr<QmgSurface>();
  return QmgCountedPtr<QmgSurface>(out.Get());
}

// A rational biquadratic tube: a whole circle of radius 2 (nine poles,
// periodic in u over its knot range [0, 4]) swept along a wavy line.
QmgCountedPtr<QmgSurface> PeriodicTube() {
  const double r = 2.0, c = std::sqrt(0.5);
  const double ring[9][3] = {{1, 0, 1}, {1, 1, c}, {0, 1, 1}, {-1, 1, c}, {-1, 0, 1},
                             {-1, -1, c}, {0, -1, 1}, {1, -1, c}, {1, 0, 1}};
  const uint32_t m = 5;
  std::vector<V> poles;
  std::vector<double> weights;
  for (const auto& p : ring)
    for (uint32_t j = 0; j < m; ++j) {
      const double grow = 1.0 + 0.3 * std::sin(1.7 * j);
      poles.emplace_back(r * grow * p[0], r * grow * p[1], 2.5 * j);
      weights.push_back(p[2]);
    }
  const double u[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  const std::vector<double> v = Knots(2, m, 0.0, 3.0);
  QmgCountedPtr<QmgBSplineSurface> out;
  if (QmgBSplineSurface::CreateWithFullKnots(2, 2, 9, m, u, v.data(), poles.data(), weights.data(), &out) != 0)
    return QmgCountedPtr<QmgSurface>();
  out->m_map[0] = new QmgPeriodicParam1d(QmgInterval(0.0, 4.0), 1.0, 0.0, 4.0);
  return QmgCountedPtr<QmgSurface>(out.Get());
}

// The first face's surface of a measured part's face file.
QmgCountedPtr<QmgSurface> PartFace(const char* file) {
  const facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
  if (faces.model.Get() == nullptr) return QmgCountedPtr<QmgSurface>();
  QmTArray<QmFace*> list;
  faces.model->GetBrepData()->GetFaces(list, nullptr);
  if (list.GetCount() == 0 || list[0]->GetSurface() == nullptr) return QmgCountedPtr<QmgSurface>();
  return QmgCountedPtr<QmgSurface>(list[0]->GetSurface()->Clone());
}

struct SagCase {
  const char* name;
  std::function<QmgCountedPtr<QmgSurface>()> make;
  // Applied to the surface after it is made (maps, an exchange).
  std::function<void(QmgSurface&)> edit;
  double scaleU, scaleV;  // the scaled parameters per the surface's
  double poolScale;
  double longestStep;  // of a chord, as a share of the domain
  // The most the bound's median may exceed the sag by.
  double loosest;
};

V Point(const QmgSurface& surface, double u, double v) {
  V p;
  EXPECT_EQ(surface.Evaluate(QmgVector2d(u, v), &p), 0u);
  return p;
}

TEST(ChordSagOfBSpline, BoundsHowFarEveryChordAndCentreStrays) {
  const SagCase cases[] = {
      {"bumpy bicubic patch", [] { return BumpyPatch(false); }, nullptr, 1.0, 1.0, 1.0, 0.3, 8.0},
      {"bumpy patch in scaled parameters and a pool of other units", [] { return BumpyPatch(false); }, nullptr,
       40.0, 0.25, 25.4, 0.3, 8.0},
      {"rational bumpy patch", [] { return BumpyPatch(true); }, nullptr, 1.0, 1.0, 1.0, 0.3, 400.0},
      {"rational patch, maps scaled and moved, parameters exchanged", [] { return BumpyPatch(true); },
       [](QmgSurface& s) {
         ASSERT_EQ(s.SetParameterMaps(0.5, 1.0, -2.0, 0.25), 0u);
         s.SwapParameters();
       },
       3.0, 1.0, 1.0, 0.3, 400.0},
      {"periodic rational tube", PeriodicTube, nullptr, 1.0, 1.0, 1.0, 0.2, 12.0},
      {"measured part's rational strip", [] { return PartFace("bspline-strip-whose-speed-swings-within-its-spans.face"); },
       nullptr, 1.0, 1.0, 1.0, 0.05, 8.0},
      {"measured part's patch in metres", [] { return PartFace("bspline-patch-and-corner-of-a-body-in-metres.face"); },
       nullptr, 1.0, 1.0, 1000.0, 0.1, 3.0},
  };
  std::mt19937 random(96);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const SagCase& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgSurface> surface = c.make();
    ASSERT_NE(surface.Get(), nullptr);
    if (c.edit) c.edit(*surface);
    ChordSagOfBSpline sag(surface.Get(), c.scaleU, c.scaleV, c.poolScale);
    ASSERT_TRUE(sag.Known());
    const QmgDomain domain = surface->GetDomain();
    const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY}, hi[2] = {domain.m_max.m_dX, domain.m_max.m_dY};
    const double scales[2] = {c.scaleU, c.scaleV};
    auto place = [&](double x, int k) { return lo[k] + std::clamp(x, 0.0, 1.0) * (hi[k] - lo[k]); };
    int bounded = 0;
    std::vector<double> ratios;
    for (int chord = 0; chord < 120; ++chord) {
      // Three corners within the domain, a step apart.
      double own[3][2], scaled[3][2];
      const double x = unit(random), y = unit(random);
      for (int k = 0; k < 3; ++k) {
        own[k][0] = place(x + c.longestStep * (k == 0 ? 0.0 : unit(random) - 0.5), 0);
        own[k][1] = place(y + c.longestStep * (k == 0 ? 0.0 : unit(random) - 0.5), 1);
        for (int d = 0; d < 2; ++d) scaled[k][d] = own[k][d] * scales[d];
      }
      const V ends[2] = {Point(*surface, own[0][0], own[0][1]), Point(*surface, own[1][0], own[1][1])};
      double farthest = 0.0;
      constexpr int kSamples = 400;
      for (int i = 0; i <= kSamples; ++i) {
        const double t = double(i) / kSamples;
        const V chordPoint = ends[0] + (ends[1] - ends[0]) * t;
        const V onSurface =
            Point(*surface, own[0][0] + t * (own[1][0] - own[0][0]), own[0][1] + t * (own[1][1] - own[0][1]));
        farthest = std::max(farthest, std::sqrt((chordPoint - onSurface).SquaredLength()) * c.poolScale);
      }
      double reached = 0.0;
      if (sag.ChordSag(scaled[0], scaled[1], reached)) {
        ++bounded;
        EXPECT_GE(reached, farthest * (1.0 - 1e-9)) << "chord " << chord;
        ratios.push_back(reached / std::max(farthest, 1e-300));
      }
      const V corner2 = Point(*surface, own[2][0], own[2][1]);
      const V mean = (ends[0] + ends[1] + corner2) * (1.0 / 3.0);
      const V centre = Point(*surface, (own[0][0] + own[1][0] + own[2][0]) / 3.0, (own[0][1] + own[1][1] + own[2][1]) / 3.0);
      const double centreOff = std::sqrt((mean - centre).SquaredLength()) * c.poolScale;
      if (sag.CentreSag(scaled, reached)) {
        EXPECT_GE(reached, centreOff * (1.0 - 1e-9)) << "triangle " << chord;
      }
    }
    // Most short chords pass few cells, and the bound is of use on them:
    // half of them within the case's share of their sag (the weights'
    // swings of a rational net loosen it).
    ASSERT_GE(bounded, 60);
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    EXPECT_LE(ratios[ratios.size() / 2], c.loosest);
  }
}

// A bilinear roof whose ridge runs along an interior knot of the first
// direction: every cell is flat, and a chord across the ridge strays by
// the ridge's height.
QmgCountedPtr<QmgSurface> Roof(uint32_t degree) {
  const uint32_t n = degree == 1 ? 3 : 5, m = 2;
  std::vector<V> poles;
  for (uint32_t i = 0; i < n; ++i)
    for (uint32_t j = 0; j < m; ++j) {
      const double x = double(i) / (n - 1);
      poles.emplace_back(x, double(j), 1.0 - std::fabs(2.0 * x - 1.0));
    }
  // degree 1: knots 0 0 .5 1 1; degree 2: the ridge a knot of multiplicity
  // 2 (the surface continuous there, not its slope).
  const std::vector<double> u = degree == 1 ? std::vector<double>{0, 0, 0.5, 1, 1}
                                            : std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1};
  const double v[4] = {0, 0, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> out;
  if (QmgBSplineSurface::CreateWithFullKnots(degree, 1, n, m, u.data(), v, poles.data(), nullptr, &out) != 0)
    return QmgCountedPtr<QmgSurface>();
  return QmgCountedPtr<QmgSurface>(out.Get());
}

TEST(ChordSagOfBSpline, NoBoundAcrossACornerOrBeyondTheKnots) {
  for (uint32_t degree : {1u, 2u}) {
    SCOPED_TRACE("roof of degree " + std::to_string(degree));
    QmgCountedPtr<QmgSurface> roof = Roof(degree);
    ASSERT_NE(roof.Get(), nullptr);
    ChordSagOfBSpline sag(roof.Get(), 1.0, 1.0, 1.0);
    ASSERT_TRUE(sag.Known());
    double reached = -1.0;
    const double left[2] = {0.2, 0.5}, right[2] = {0.8, 0.5}, nearRidge[2] = {0.45, 0.3};
    EXPECT_FALSE(sag.ChordSag(left, right, reached));
    const double triangle[3][2] = {{0.2, 0.2}, {0.8, 0.3}, {0.5, 0.9}};
    EXPECT_FALSE(sag.CentreSag(triangle, reached));
    // On one side of the ridge the roof is flat.
    ASSERT_TRUE(sag.ChordSag(left, nearRidge, reached));
    EXPECT_NEAR(reached, 0.0, 1e-12);
    // Ends beyond the knot range.
    const double outside[2] = {1.2, 0.5};
    EXPECT_FALSE(sag.ChordSag(right, outside, reached));
  }
  // Across the seam of a periodic direction, beyond its knot range.
  QmgCountedPtr<QmgSurface> tube = PeriodicTube();
  ASSERT_NE(tube.Get(), nullptr);
  ChordSagOfBSpline sag(tube.Get(), 1.0, 1.0, 1.0);
  const double before[2] = {3.9, 1.0}, after[2] = {4.1, 1.0};
  double reached = 0.0;
  EXPECT_FALSE(sag.ChordSag(before, after, reached));
  // A segment over more cells than the bound takes (the patch has 5 x 4).
  QmgCountedPtr<QmgSurface> patch = BumpyPatch(false);
  ChordSagOfBSpline across(patch.Get(), 1.0, 1.0, 1.0);
  const double corner[2] = {0.0, -1.0}, far[2] = {2.0, 1.0};
  EXPECT_FALSE(across.ChordSag(corner, far, reached));
  // Other kinds of surface, and scales of no use.
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  EXPECT_FALSE(ChordSagOfBSpline(sphere.Get(), 1.0, 1.0, 1.0).Known());
  EXPECT_FALSE(ChordSagOfBSpline(nullptr, 1.0, 1.0, 1.0).Known());
  EXPECT_FALSE(ChordSagOfBSpline(patch.Get(), 0.0, 1.0, 1.0).Known());
  EXPECT_FALSE(ChordSagOfBSpline(patch.Get(), 1.0, 1.0, -1.0).Known());
}

}  // namespace
