// Extension lines of dimensions: their gaps, connector, trimming and the
// arc form of the radius wire.
#include <gtest/gtest.h>

#include <cmath>

#include "MarkupDrawingProbe.h"
#include "markup/QmKRiDimensionWire.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

using markup_probe::Near;

// Draws dimension wires into fresh tessellation data and checks the polylines read back from it.
// The helper passes an identity matrix and, by default, an identity placement, so expected
// coordinates equal the wire's own. Tests add points first, then gaps, an anchor or secondary
// points, and then draw or trim. The radius wire goes through the same helper by its base class,
// with its secondary points giving the arc.
markup_probe::Drawing DrawWire(const QmKRiDimensionWire& wire, const QmMatrix& placement = QmMatrix()) {
  QmMarkupTessData tess;
  QmMarkupTessParam parameters;
  wire.Draw(tess, parameters, QmMatrix(), placement);
  return markup_probe::Read(tess);
}

TEST(QmKRiDimensionWire, GapsCutTheLineAndAnOpenGapHidesTheRest) {
  QmKRiDimensionWire wire;
  wire.AddPoint(QmgVector2d{0.0, 0.0});
  wire.AddPoint(QmgVector2d{4.0, 0.0});
  wire.AddPoint(QmgVector2d{10.0, 0.0});
  // Gaps are a start and an end measured along the wire: 2 to 3 ends the first piece at x = 2 and
  // starts the next at x = 3.
  wire.AddGap(2.0, 3.0);
  // This gap ends at 20, past the wire's length of 10, so no piece follows x = 8. The corner at x
  // = 4 stays in the second piece.
  wire.AddGap(8.0, 20.0);
  const auto d = DrawWire(wire);
  ASSERT_EQ(d.polylines.size(), 2u);
  ASSERT_EQ(d.polylines[0].size(), 2u);
  EXPECT_TRUE(Near(d.polylines[0][0], 0.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[0][1], 2.0, 0.0));
  ASSERT_EQ(d.polylines[1].size(), 3u);
  EXPECT_TRUE(Near(d.polylines[1][0], 3.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[1][1], 4.0, 0.0));
  EXPECT_TRUE(Near(d.polylines[1][2], 8.0, 0.0));
}

TEST(QmKRiDimensionWire, ConnectorRunsToTheAnchorInThePlane) {
  QmKRiDimensionWire wire;
  wire.AddPoint(QmgVector2d{1.0, 1.0});
  wire.m_sAnchor = QmgVector3d{5.0, 1.0, 2.0};
  wire.m_bAnchorSet = 1;
  QmMatrix placement;
  // The placement lifts the plane to the anchor's height of 2, so the connector's end is expected
  // at z = 0.
  placement.SetTranslation(0.0, 0.0, 2.0);
  // One point: no polyline of the wire, only the connector.
  auto d = DrawWire(wire, placement);
  ASSERT_EQ(d.polylines.size(), 1u);
  EXPECT_TRUE(Near(d.polylines[0][0], 1.0, 1.0));
  EXPECT_TRUE(Near(d.polylines[0][1], 5.0, 1.0, 0.0));

  // Switched off: nothing, not even the connector.
  wire.m_bVisible = 0;
  d = DrawWire(wire, placement);
  EXPECT_TRUE(d.polylines.empty());
}

TEST(QmKRiDimensionWire, DuplicatePointsAndTrimming) {
  QmKRiDimensionWire straight;
  QmKRiDimensionWireRadius radius;
  // The casts give the list one element type; through the same base pointer, the straight wire
  // drops a point 1e-13 from the last one while the radius wire keeps it.
  for (QmKRiDimensionWire* w : {static_cast<QmKRiDimensionWire*>(&straight), static_cast<QmKRiDimensionWire*>(&radius)}) {
    w->AddPoint(QmgVector2d{0.0, 0.0});
    w->AddPoint(QmgVector2d{1e-13, 0.0});
  }
  EXPECT_EQ(straight.m_aPoints.GetCount(), 1u);
  EXPECT_EQ(radius.m_aPoints.GetCount(), 2u);
  EXPECT_EQ(radius.m_pColor, nullptr);

  struct Case {
    bool trim;
    float distance;
    QmgVector2d first, last;
  } cases[] = {
      {true, 5.0f, {0.0, 0.0}, {5.0, 0.0}},     // not shorter than the first segment: unchanged
      {true, 4.5f, {4.5, 0.0}, {5.0, 0.0}},
      {true, -1.0f, {-1.0, 0.0}, {5.0, 0.0}},   // lengthens backwards
      {false, -1.0f, {0.0, 0.0}, {4.0, 0.0}},
      {false, 2.0f, {0.0, 0.0}, {7.0, 0.0}},
  };
  for (const Case& c : cases) {
    QmKRiDimensionWire w;
    w.AddPoint(QmgVector2d{0.0, 0.0});
    w.AddPoint(QmgVector2d{5.0, 0.0});
    // Negative distances reverse each call: TrimStart(-1) moves the start from 0 to -1, and
    // ExtendEnd(-1) pulls the end from 5 back to 4.
    c.trim ? w.TrimStart(c.distance) : w.ExtendEnd(c.distance);
    EXPECT_EQ(*w.GetPoint(0), c.first) << c.distance;
    EXPECT_EQ(*w.GetPoint(1), c.last) << c.distance;
  }
  // A single point has no segment to give a direction, so both calls must leave it unchanged.
  QmKRiDimensionWire single;
  single.AddPoint(QmgVector2d{1.0, 1.0});
  single.TrimStart(1.0f);
  single.ExtendEnd(1.0f);
  EXPECT_EQ(*single.GetPoint(0), (QmgVector2d{1.0, 1.0}));
}

TEST(QmKRiDimensionWire, RadiusWireDrawsTheShorterArc) {
  QmKRiDimensionWireRadius wire;
  wire.AddPoint(QmgVector2d{0.0, 10.0});           // arc end
  wire.AddSecondaryPoint(QmgVector2d{0.0, 0.0});   // centre
  wire.AddSecondaryPoint(QmgVector2d{10.0, 0.0});  // arc start
  auto d = DrawWire(wire);
  ASSERT_EQ(d.polylines.size(), 1u);
  const auto& arc = d.polylines[0];
  EXPECT_TRUE(Near(arc.front(), 10.0, 0.0, 0.0, 1e-4));
  EXPECT_TRUE(Near(arc.back(), 0.0, 10.0, 0.0, 1e-4));
  EXPECT_GE(arc.size(), 46u);  // 90 degrees in 2-degree steps
  // The longer 270-degree arc would also keep radius 10; only the sign checks on x and y rule it
  // out.
  for (const auto& p : arc) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-4);
    EXPECT_GE(p[0], -1e-4);
    EXPECT_GE(p[1], -1e-4);
  }

  // The arc start moves along the circle towards the end by the arc length.
  wire.TrimStart(static_cast<float>(10.0 * 3.14159265358979 / 4.0));
  // The trimmed length 10 * pi / 4 over radius 10 is 45 degrees, which puts the stored start at
  // about (7.07, 7.07).
  EXPECT_NEAR(wire.m_aSecondaryPoints[1].m_dX, 10.0 * std::sqrt(0.5), 1e-5);
  EXPECT_NEAR(wire.m_aSecondaryPoints[1].m_dY, 10.0 * std::sqrt(0.5), 1e-5);

  // A copy has no construction points and draws straight (one point: nothing).
  QmKRiDimensionWireRadius copy(wire);
  EXPECT_EQ(copy.m_aSecondaryPoints.GetCount(), 0u);
  EXPECT_TRUE(DrawWire(copy).polylines.empty());
}

TEST(QmKRiDimensionWire, RadiusWireWithAStraightPart) {
  QmKRiDimensionWireRadius wire;
  wire.AddPoint(QmgVector2d{0.0, 10.0});
  wire.AddPoint(QmgVector2d{0.0, 15.0});
  // With three secondary points the arc runs from the first to the second, both 10 away from the
  // third.
  wire.AddSecondaryPoint(QmgVector2d{0.0, 10.0});
  wire.AddSecondaryPoint(QmgVector2d{-10.0, 0.0});
  wire.AddSecondaryPoint(QmgVector2d{0.0, 0.0});
  wire.m_sAnchor = QmgVector3d{0.0, 20.0, 0.0};
  wire.m_bAnchorSet = 1;
  const auto d = DrawWire(wire);
  ASSERT_EQ(d.polylines.size(), 3u);  // arc, straight part, connector
  EXPECT_TRUE(Near(d.polylines[0].front(), 0.0, 10.0, 0.0, 1e-4));
  EXPECT_TRUE(Near(d.polylines[0].back(), -10.0, 0.0, 0.0, 1e-4));
  EXPECT_TRUE(Near(d.polylines[1][1], 0.0, 15.0));
  EXPECT_TRUE(Near(d.polylines[2][1], 0.0, 20.0));
}

}  // namespace
