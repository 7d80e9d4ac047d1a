// The kept projector: every answer that of the surface's own projection,
// to the bit, over many calls on one projector (the samples kept from the
// first), also after the surface's domain or placement changed under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSurfaceProjector.h"
#include "qmkgeom/QmgTorus.h"

using qmgsurftest::Arr;
using qmgsurftest::TiltedPlacement;

namespace {

// A wavy bicubic over [0, 1]^2 (5 x 5 spans), rational or not.
QmgCountedPtr<QmgSurface> Wavy(bool rational) {
  std::vector<QmgVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      points.emplace_back(i, j, 2.0 * std::sin(i * 1.1) * std::cos(j * 0.8));
      weights.push_back(1.0 + 0.4 * std::sin(i + 0.7 * j) * std::sin(i + 0.7 * j));
    }
  QmgArray<double> w = Arr(weights);
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(points), rational ? &w : nullptr, Arr<double>({0, 0.2, 0.4, 0.6, 0.8, 1}),
                                      Arr<double>({0, 0.2, 0.4, 0.6, 0.8, 1}), Arr<uint32_t>({4, 1, 1, 1, 1, 4}),
                                      Arr<uint32_t>({4, 1, 1, 1, 1, 4}), 3, 3, 0, 0, &s),
            0u);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

// A cylinder over part of its angle and height: its sides need the search.
QmgCountedPtr<QmgSurface> PartialCylinder() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &s), 0u);
  EXPECT_EQ(s->SetDomain(QmgDomain(20.0, -1.0, 150.0, 3.0)), 0u);
  return s;
}

QmgCountedPtr<QmgSurface> Torus() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgTorus::Create(TiltedPlacement(), 5.0, 1.5, &s), 0u);
  return s;
}

QmgCountedPtr<QmgSurface> OffsetOfWavy() {
  QmgCountedPtr<QmgSurface> basis = Wavy(false), s;
  EXPECT_EQ(QmgOffsetSurface::Create(basis.Get(), 0.3, &s), 0u);
  return s;
}

// Points around the surface's box, some near it and some far.
std::vector<QmgVector3d> PointsAround(const QmgSurface& s) {
  QmgBox box;
  const QmgDomain d = s.GetDomain();
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      QmgVector3d p;
      s.Evaluate(QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * i / 4.0,
                             d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * j / 4.0),
                 &p);
      box.Extend(p);
    }
  const QmgVector3d lo = box.m_min, hi = box.m_max;
  std::vector<QmgVector3d> points;
  for (int k = 0; k < 40; ++k) {
    const double a = std::fmod(k * 0.618034, 1.0), b = std::fmod(k * 0.414214, 1.0), c = std::fmod(k * 0.732051, 1.0);
    points.emplace_back(lo.m_dX + (hi.m_dX - lo.m_dX) * (1.4 * a - 0.2), lo.m_dY + (hi.m_dY - lo.m_dY) * (1.4 * b - 0.2),
                        lo.m_dZ + (hi.m_dZ - lo.m_dZ) * (3.0 * c - 1.0));
  }
  return points;
}

// The projector's answer and the surface's, record by record, to the bit.
void ExpectSameAnswers(const QmgSurface& s, QmgSurfaceProjector& projector, const QmgVector3d& p, bool nearestOnly,
                       const char* what) {
  QmgArray<QmgSurfacePointResult> cold, kept;
  const uint32_t coldStatus = s.ProjectPoint(p, nearestOnly, nullptr, nullptr, 0, &cold);
  const uint32_t keptStatus = projector.ProjectPoint(p, nearestOnly, nullptr, nullptr, 0, &kept);
  ASSERT_EQ(keptStatus, coldStatus) << what;
  ASSERT_EQ(kept.Count(), cold.Count()) << what;
  for (uint32_t k = 0; k < cold.Count(); ++k) {
    EXPECT_EQ(kept[k].m_dDistance, cold[k].m_dDistance) << what << " record " << k;
    EXPECT_EQ(kept[k].m_dU, cold[k].m_dU) << what << " record " << k;
    EXPECT_EQ(kept[k].m_dV, cold[k].m_dV) << what << " record " << k;
    EXPECT_EQ(kept[k].m_dResidual, cold[k].m_dResidual) << what << " record " << k;
  }
}

}  // namespace

TEST(QmgSurfaceProjector, AnswersAsTheSurfaceDoesOnEveryKind) {
  const struct {
    const char* name;
    std::function<QmgCountedPtr<QmgSurface>()> make;
  } kCases[] = {{"bicubic", [] { return Wavy(false); }},
                {"rational bicubic", [] { return Wavy(true); }},
                {"partial cylinder", PartialCylinder},
                {"torus", Torus},
                {"offset of a bicubic", OffsetOfWavy}};
  for (const auto& c : kCases) {
    QmgCountedPtr<QmgSurface> s = c.make();
    ASSERT_TRUE(s) << c.name;
    QmgSurfaceProjector projector(s.Get());
    // Two passes: the second runs wholly on the samples of the first.
    for (int pass = 0; pass < 2; ++pass)
      for (const QmgVector3d& p : PointsAround(*s)) {
        ExpectSameAnswers(*s, projector, p, true, c.name);
        ExpectSameAnswers(*s, projector, p, false, c.name);
      }
  }
}

TEST(QmgSurfaceProjector, TakesItsSamplesAgainWhenTheSurfaceMoves) {
  // Samples of the whole domain must not serve a smaller one, nor samples
  // of one placement another: a stale grid would start the searches where
  // the surface no longer is.
  QmgCountedPtr<QmgSurface> s = Wavy(false);
  QmgSurfaceProjector projector(s.Get());
  const std::vector<QmgVector3d> points = PointsAround(*s);
  for (const QmgVector3d& p : points) ExpectSameAnswers(*s, projector, p, false, "whole domain");
  ASSERT_EQ(s->SetDomain(QmgDomain(0.3, 0.1, 0.7, 0.45)), 0u);
  for (const QmgVector3d& p : points) ExpectSameAnswers(*s, projector, p, false, "smaller domain");

  QmgCountedPtr<QmgSurface> cylinder = PartialCylinder();
  QmgSurfaceProjector onCylinder(cylinder.Get());
  for (const QmgVector3d& p : PointsAround(*cylinder)) ExpectSameAnswers(*cylinder, onCylinder, p, false, "placed");
  QmgAxis2Placement moved = cylinder->GetPlacement();
  moved.m_origin = moved.m_origin + QmgVector3d(0.5, -1.0, 2.0);
  ASSERT_EQ(cylinder->SetPlacement(moved), 0u);
  for (const QmgVector3d& p : PointsAround(*cylinder)) ExpectSameAnswers(*cylinder, onCylinder, p, false, "moved");
}

TEST(QmgSurfaceProjector, WithoutASurfaceFailsWithAStatus) {
  QmgSurfaceProjector projector;
  QmgArray<QmgSurfacePointResult> results;
  results.Append(QmgSurfacePointResult{});
  EXPECT_EQ(projector.ProjectPoint(QmgVector3d(1, 2, 3), true, nullptr, nullptr, 0, &results), kQmgSurfaceBadArgument);
  EXPECT_EQ(results.Count(), 0u);
  EXPECT_EQ(projector.ProjectPoint(QmgVector3d(1, 2, 3), true, nullptr, nullptr, 0, nullptr), kQmgSurfaceBadArgument);
}

namespace {

// A bicubic terrain of 312 x 323 poles over knots 0, 1, 2, ...: its poles
// stand at the knots' averages in x and y, so x = u and y = v on it, and
// its heights swing within a few cells.
QmgCountedPtr<QmgSurface> Terrain() {
  constexpr int kNu = 312, kNv = 323;
  auto greville = [](int i, int n) {
    const int cells = n - 3;
    double sum = 0.0;
    for (int k = i + 1; k <= i + 3; ++k) sum += std::clamp(k - 3, 0, cells);
    return sum / 3.0;
  };
  std::vector<QmgVector3d> points;
  for (int i = 0; i < kNu; ++i)
    for (int j = 0; j < kNv; ++j)
      points.emplace_back(greville(i, kNu), greville(j, kNv),
                          30.0 * std::sin(i * 0.37) * std::cos(j * 0.29) + 12.0 * std::sin(i * 0.11 + j * 0.83));
  auto knots = [](int n) {
    std::vector<double> k;
    for (int i = 0; i <= n - 3; ++i) k.push_back(i);
    return k;
  };
  auto multiplicities = [](int n) {
    std::vector<uint32_t> m(static_cast<size_t>(n - 2), 1);
    m.front() = m.back() = 4;
    return m;
  };
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(points), nullptr, Arr(knots(kNu)), Arr(knots(kNv)), Arr(multiplicities(kNu)),
                                      Arr(multiplicities(kNv)), 3, 3, 0, 0, &s),
            0u);
  return QmgCountedPtr<QmgSurface>(s.Get());
}

}  // namespace

TEST(QmgSurfaceProjector, FindsTheNearestFootOnATerrainOfManyCells) {
  // Over a surface of far more cells than the projection samples, a point
  // a height h above the surface at (x, y) lies at most h from it: a foot
  // farther is a local minimum taken for the nearest.
  QmgCountedPtr<QmgSurface> s = Terrain();
  ASSERT_TRUE(s);
  QmgSurfaceProjector projector(s.Get());
  for (int k = 0; k < 60; ++k) {
    const double x = 3.0 + 303.0 * std::fmod(k * 0.618034, 1.0), y = 3.0 + 314.0 * std::fmod(k * 0.414214, 1.0);
    const double h = 2.0 + 22.0 * std::fmod(k * 0.732051, 1.0);
    QmgVector3d under;
    ASSERT_EQ(s->Evaluate(QmgVector2d(x, y), &under), 0u);
    ASSERT_NEAR(under.m_dX, x, 1e-9);
    ASSERT_NEAR(under.m_dY, y, 1e-9);
    const QmgVector3d p = under + QmgVector3d(0.0, 0.0, k % 2 == 0 ? h : -h);
    for (int kept = 0; kept < 2; ++kept) {
      QmgArray<QmgSurfacePointResult> results;
      const uint32_t status = kept != 0 ? projector.ProjectPoint(p, true, nullptr, nullptr, 0, &results)
                                        : s->ProjectPoint(p, true, nullptr, nullptr, 0, &results);
      ASSERT_EQ(status, 0u) << k;
      ASSERT_EQ(results.Count(), 1u) << k;
      EXPECT_LE(results[0].m_dDistance, h * (1.0 + 1e-9)) << "point " << k << " at " << x << ", " << y
                                                           << (kept != 0 ? " (kept samples)" : "");
    }
  }
}

TEST(QmgSurfaceProjector, FindsANearerFootBesideTheFirstOneFound) {
  // Points on the terrain's bumps between the samples, a height h off the
  // surface, whose first search ends on a farther local minimum close by
  // (within a couple of cells, which the search among the cells had left
  // out as the ones the first search came through).
  QmgCountedPtr<QmgSurface> s = Terrain();
  ASSERT_TRUE(s);
  QmgSurfaceProjector projector(s.Get());
  const struct {
    double x, y, h;
  } cases[] = {
      {240.675692, 217.578421, -0.269941},  // answered 10.1
      {225.776660, 247.328669, 1.196393},   // 6.82
      {43.288319, 44.287254, -2.873037},    // 7.27
      {173.592054, 50.217163, -6.595544},   // 10.2
      {60.961200, 132.239250, 0.631356},    // 4.16
  };
  for (const auto& c : cases) {
    QmgVector3d under;
    ASSERT_EQ(s->Evaluate(QmgVector2d(c.x, c.y), &under), 0u);
    const QmgVector3d p = under + QmgVector3d(0.0, 0.0, c.h);
    for (int kept = 0; kept < 2; ++kept) {
      QmgArray<QmgSurfacePointResult> results;
      const uint32_t status = kept != 0 ? projector.ProjectPoint(p, true, nullptr, nullptr, 0, &results)
                                        : s->ProjectPoint(p, true, nullptr, nullptr, 0, &results);
      ASSERT_EQ(status, 0u);
      ASSERT_EQ(results.Count(), 1u);
      EXPECT_LE(results[0].m_dDistance, std::fabs(c.h) * (1.0 + 1e-9))
          << "at " << c.x << ", " << c.y << (kept != 0 ? " (kept samples)" : "");
    }
  }
}
