#include "tessellation/sweeptessellator/SweepTessellate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "kernel/tessellation/sweeptessellator/SweepTestSupport.h"

namespace {

QmgCountedPtr<QmgCurve> Circle(double radius) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), radius, &c), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> Line(const QmgVector3d& from, const QmgVector3d& to) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(from, to, 3, &c), 0u);
  return c;
}

TEST(SweepTessellate, MissingInputGivesAStatusAndNoModel) {
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto circle = Circle(1.0);
  QmCstPtr<QmPolyBrepModel> model;
  EXPECT_EQ(SweepTessellate(SweepParameters(), path.Get(), {}, nullptr, model), 0);
  EXPECT_FALSE(model);
  EXPECT_EQ(SweepTessellate(SweepParameters(), path.Get(), {nullptr, circle.Get()}, nullptr, model),
            kQmSweepBadProfile);
  EXPECT_FALSE(model);
  EXPECT_EQ(SweepTessellate(SweepParameters(), nullptr, {circle.Get()}, nullptr, model), kQmSweepBadProfile);
  EXPECT_FALSE(model);
}

TEST(SweepTessellate, FrameRadiusFromThePathStartToTheProfileCentre) {
  auto circle = Circle(2.0);
  double radius = 0.0;
  // The path starts 3 away from the circle's centre.
  auto away = Line(QmgVector3d(3, 0, 0), QmgVector3d(3, 0, 1));
  ASSERT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, away.Get(), radius), 0);
  EXPECT_NEAR(radius, 3.0, 1e-12);
  // A path starting at the centre takes the box diagonal instead.
  auto centred = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1));
  ASSERT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, centred.Get(), radius), 0);
  EXPECT_NEAR(radius, std::sqrt(32.0), 1e-9);
  EXPECT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, nullptr, radius), kQmSweepBadProfile);
}

}  // namespace

namespace {

TEST(SweepTessellate, ACircleAlongALineBecomesAClosedFacetedSolid) {
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto circle = Circle(1.0);
  SweepParameters parameters;
  parameters.m_dChordLimit = 0.01;
  parameters.m_dAngleLimit = 20.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(SweepTessellate(parameters, path.Get(), {circle.Get()}, nullptr, model), 0);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->IsSolid());
  QmAnyTessData* any = model->GetStoredTessellation();
  ASSERT_NE(any, nullptr);
  ASSERT_TRUE(any->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredArrayOfSolidFaceTessData>()));
  auto& stored = static_cast<QmStoredArrayOfSolidFaceTessData&>(*any);
  // Strips along the path between neighbouring profile points, then the
  // two caps; the solid is closed and faces outwards: its volume is that
  // of the inscribed prism, just below pi x 1 x 10.
  const size_t faces = stored.m_aFaces.size();
  ASSERT_GE(faces, 10u);
  EXPECT_EQ(stored.m_aFaces[faces - 1].m_usUsedEntities, 0x20);
  EXPECT_EQ(stored.m_aFaces[faces - 2].m_usUsedEntities, 0x20);
  const double cylinder = 3.14159265358979323846 * 10.0;
  const double volume = sweeptest::Volume(stored);
  EXPECT_LT(volume, cylinder);
  EXPECT_GT(volume, 0.99 * cylinder);
}

TEST(SweepTessellate, AnOuterCircleAndAHoleMakeAClosedTube) {
  // Both circles run the same way; the hole is turned to run against the
  // outer profile, so the tube's inner wall faces the hole.
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto outer = Circle(1.0);
  auto inner = Circle(0.5);
  SweepParameters parameters;
  parameters.m_dChordLimit = 0.01;
  parameters.m_dAngleLimit = 20.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(SweepTessellate(parameters, path.Get(), {outer.Get(), inner.Get()}, nullptr, model), 0);
  ASSERT_TRUE(model);
  auto& stored = static_cast<QmStoredArrayOfSolidFaceTessData&>(*model->GetStoredTessellation());
  const double tube = 3.14159265358979323846 * (1.0 - 0.25) * 10.0;
  const double volume = sweeptest::Volume(stored);
  EXPECT_GT(volume, 0.98 * tube);
  EXPECT_LT(volume, 1.02 * tube);
}

// Every directed edge of the triangles (points welded by place) is
// matched once by its reverse: the number of edges that are not.
uint32_t UnmatchedEdges(QmStoredArrayOfSolidFaceTessData& t) {
  std::map<std::array<float, 3>, uint32_t> welded;
  auto weld = [&](const QmgVector3d& p) {
    const std::array<float, 3> key{static_cast<float>(p.m_dX), static_cast<float>(p.m_dY), static_cast<float>(p.m_dZ)};
    return welded.emplace(key, static_cast<uint32_t>(welded.size())).first->second;
  };
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  for (const auto& tri : sweeptest::Triangles(t)) {
    const uint32_t w[3] = {weld(tri[0]), weld(tri[1]), weld(tri[2])};
    for (int i = 0; i < 3; ++i)
      if (w[i] != w[(i + 1) % 3]) ++directed[{w[i], w[(i + 1) % 3]}];
  }
  uint32_t unmatched = 0;
  for (const auto& [edge, count] : directed) {
    const auto back = directed.find({edge.second, edge.first});
    if (count != 1 || back == directed.end() || back->second != 1) ++unmatched;
  }
  return unmatched;
}

// Circles swept along a tilted line, along a cubic space curve and round a
// closed circular path, a square along the tilted line: each a closed
// solid facing out (no cap inside the ring) of about the exact volume.
TEST(SweepTessellate, SweptSolidsAreClosedWhateverThePath) {
  constexpr double kPi = 3.14159265358979323846;
  const QmgVector3d cubicPoles[4] = {{0, 0, 0}, {2, 0, 1}, {2, 3, 2}, {4, 3, 5}};
  const double cubicKnots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineCurve> cubic;
  ASSERT_EQ(QmgBSplineCurve::CreateWithFullKnots(cubicPoles, 4, nullptr, cubicKnots, 8, 3, 3, &cubic), 0u);
  QmgCountedPtr<QmgCurve> ring;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 5.0, &ring), 0u);
  auto tilted = Line(QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 5));
  // Each profile across its path's start: its plane normal to the start
  // tangent.
  const QmgVector3d along = QmgVector3d(3, 4, 5) * (1.0 / std::sqrt(50.0));
  const QmgVector3d across(0.8, -0.6, 0);  // normal to along
  auto circleAcross = [](const QmgVector3d& centre, const QmgVector3d& x, const QmgVector3d& y) {
    QmgCountedPtr<QmgCurve> c;
    EXPECT_EQ(QmKGeomCreateCircleCurve(SampleFrame(centre, x, y), 0.5, &c), 0u);
    return c;
  };
  auto tiltedCircle = circleAcross(QmgVector3d(0, 0, 0), across, along.Cross(across));
  const QmgVector3d cubicStart = QmgVector3d(2, 0, 1) * (1.0 / std::sqrt(5.0));
  auto cubicCircle = circleAcross(QmgVector3d(0, 0, 0), QmgVector3d(0, 1, 0), cubicStart.Cross(QmgVector3d(0, 1, 0)));
  auto ringCircle = circleAcross(QmgVector3d(5, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 0, 1));
  const QmgVector3d side = along.Cross(across);
  std::vector<QmgVector3d> corners;
  const double squareCorners[5][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}, {-0.5, -0.5}};
  for (const auto& c : squareCorners) corners.push_back(across * c[0] + side * c[1]);
  QmgCountedPtr<QmgCurve> square;
  ASSERT_EQ(QmKGeomCreatePolylineCurve(corners.data(), 5, 3, &square), 0u);
  struct Case {
    const char* name;
    const QmgCurve* path;
    const QmgCurve* profile;
    double volume;  // 0: not measured
  };
  const double tiltedLength = std::sqrt(50.0);
  const Case cases[] = {
      {"circle along a tilted line", tilted.Get(), tiltedCircle.Get(), kPi * 0.25 * tiltedLength},
      {"circle along a cubic", cubic.Get(), cubicCircle.Get(), 0.0},
      {"circle round a closed circle", ring.Get(), ringCircle.Get(), kPi * 0.25 * 2 * kPi * 5.0},
      {"square along a tilted line", tilted.Get(), square.Get(), tiltedLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepParameters parameters;
    parameters.m_dChordLimit = 0.005;
    parameters.m_dAngleLimit = 20.0;
    QmCstPtr<QmPolyBrepModel> model;
    ASSERT_EQ(SweepTessellate(parameters, c.path, {c.profile}, nullptr, model), 0);
    ASSERT_TRUE(model);
    auto& stored = static_cast<QmStoredArrayOfSolidFaceTessData&>(*model->GetStoredTessellation());
    EXPECT_EQ(UnmatchedEdges(stored), 0u);
    const double volume = sweeptest::Volume(stored);
    EXPECT_GT(volume, 0.0);
    if (c.volume > 0.0) {
      EXPECT_NEAR(volume, c.volume, 0.02 * c.volume);
    }
  }
}

}  // namespace
