// Markup frames: growing, the outlines of the shapes against hand-worked
// sizes, attach points, line crossings and a sweep over every type.
#include <gtest/gtest.h>

#include <cmath>

#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "MarkupDrawingEntities.h"

namespace {

QmKRiFrame Box(uint32_t type, float x, float y, float w, float h) {
  QmKRiFrame frame;
  frame.SetFrameType(type);
  frame.SetBox(x, y, w, h);
  return frame;
}

std::vector<QmgVector3d> Outline(const QmKRiFrame& frame, const QmMarkupTessParam& parameters) {
  std::vector<QmgVector3d> points;
  std::vector<int> breaks;
  QmMarkupDrawingState state;
  frame.BuildOutline(points, breaks, state, parameters, true);
  return points;
}

// The largest distance of the outline from (cx, cy) and the outline box.
void Measure(const std::vector<QmgVector3d>& points, double cx, double cy, double& farthest, double box[4]) {
  farthest = 0.0;
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  for (const auto& p : points) {
    farthest = std::max(farthest, std::hypot(p.m_dX - cx, p.m_dY - cy));
    box[0] = std::min(box[0], p.m_dX);
    box[1] = std::min(box[1], p.m_dY);
    box[2] = std::max(box[2], p.m_dX);
    box[3] = std::max(box[3], p.m_dY);
  }
}

TEST(QmKRiFrame, GrowingAndSuppressing) {
  QmKRiFrame circle;
  circle.SetFrameType(3);
  circle.SetCircle(0, 0, 5.0f);
  circle.Grow(2.0f);
  EXPECT_EQ(circle.m_fRadius, 5.0f);
  circle.SetFrameType(53);
  circle.Grow(2.0f);
  EXPECT_EQ(circle.m_fRadius, 7.0f);
  QmKRiFrame box = Box(1, 0, 0, 10, 4);
  box.Grow(2.0f);
  EXPECT_EQ(box.m_fX, -2.0f);
  EXPECT_EQ(box.m_fWidth, 14.0f);
  EXPECT_EQ(box.m_fHeight, 8.0f);
  box.SetSuppressed(true);
  EXPECT_EQ(box.GetEffectiveFrameType(), 0u);
  EXPECT_EQ(box.m_uiFrameType, 1u);
}

TEST(QmKRiFrame, ShapesAroundATextBox) {
  QmMarkupTessParam parameters;
  double farthest = 0.0, box[4];
  // Square around 10 x 4: a 10 x 10 square centred on the text.
  Measure(Outline(Box(2, 0, 0, 10, 4), parameters), 5, 2, farthest, box);
  EXPECT_NEAR(box[2] - box[0], 10.0, 1e-3);
  EXPECT_NEAR(box[3] - box[1], 10.0, 1e-3);
  EXPECT_NEAR((box[0] + box[2]) / 2, 5.0, 1e-6);
  // Diamond: half-diagonal 7.
  Measure(Outline(Box(5, 0, 0, 10, 4), parameters), 5, 2, farthest, box);
  EXPECT_NEAR(farthest, 7.0, 1e-6);
  // Triangle around 6 x 8: r = 5, H = 15, vertices 10 from the centre.
  Measure(Outline(Box(6, 0, 0, 6, 8), parameters), 3, 4, farthest, box);
  EXPECT_NEAR(farthest, 10.0, 1e-5);
  // Type 51 with a definition of 20 x 8; without one the text box.
  parameters.m_aFrameDefinitions.resize(1);
  parameters.m_aFrameDefinitions[0].m_dLength = 20.0;
  parameters.m_aFrameDefinitions[0].m_dHeight = 8.0;
  Measure(Outline(Box(51, 0, 0, 10, 4), parameters), 5, 2, farthest, box);
  EXPECT_NEAR(box[0], -5.0, 1e-6);
  EXPECT_NEAR(box[3], 6.0, 1e-6);
  parameters.m_aFrameDefinitions.clear();
  Measure(Outline(Box(51, 0, 0, 10, 4), parameters), 5, 2, farthest, box);
  EXPECT_NEAR(box[2], 10.0, 1e-6);
  for (uint32_t type : {23u, 50u, 77u}) {
    const auto p = Outline(Box(type, 0, 0, 10, 4), parameters);
    EXPECT_EQ(p.size(), 5u) << type;
  }
}

TEST(QmKRiFrame, DashedShapesOpenALineStipple) {
  QmMarkupTessParam parameters;
  for (const auto& [type, dashed] : {std::pair{18u, true}, {19u, true}, {68u, true}, {69u, true}, {3u, false},
                                     {15u, false}}) {
    QmMarkupTessData tess;
    QmMarkupDrawingState state;
    Box(type, 0, 0, 10, 4).Draw(tess, state, parameters);
    EXPECT_EQ(qm::test::OfKind(qm::test::ReadEntities(tess), qm::test::kLineStipple).empty(), !dashed) << type;
  }
}

TEST(QmKRiFrame, AttachPointsAndDirections) {
  QmMarkupTessParam parameters;
  QmMarkupDrawingState state;
  QmgVector3d p(0, 0, 0);
  const QmKRiFrame rectangle = Box(1, 0, 0, 10, 4);
  ASSERT_TRUE(rectangle.ComputeAttachPoint(2, p, state, parameters));
  EXPECT_NEAR(p.m_dX, 10.0, 1e-9);
  EXPECT_NEAR(p.m_dY, 4.0, 1e-9);
  ASSERT_TRUE(rectangle.ComputeAttachPoint(11, p, state, parameters));
  EXPECT_NEAR(p.m_dX, 5.0, 1e-9);
  EXPECT_FALSE(rectangle.ComputeAttachPoint(kQmNoFramePosition, p, state, parameters));
  EXPECT_FALSE(Box(22, 0, 0, 10, 4).ComputeAttachPoint(1, p, state, parameters));
  EXPECT_FALSE(Box(14, 0, 0, 10, 4).ComputeAttachPoint(1, p, state, parameters));
  EXPECT_FALSE(Box(14, 0, 0, 10, 4).ComputeAttachPoint(21, p, state, parameters));
  QmgVector3d d(0, 0, 0);
  Box(3, 0, 0, 10, 4).ComputeAttachDirection(0, state, parameters, d);
  EXPECT_NEAR(d.m_dX, -std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(d.m_dY, std::sqrt(0.5), 1e-9);
  d = QmgVector3d(0, 0, 1);
  rectangle.ComputeAttachDirection(11, state, parameters, d);  // the centre keeps the given one
  EXPECT_NEAR(d.m_dZ, 1.0, 1e-12);
}

TEST(QmKRiFrame, LineCrossings) {
  QmMarkupTessParam parameters;
  QmMarkupDrawingState state;
  const QmKRiFrame frame = Box(1, 0, 0, 10, 4);
  std::vector<QmgVector3d> out;
  ASSERT_TRUE(frame.IntersectLine(QmgVector3d(-5, 2, 0), QmgVector3d(20, 2, 0), out, state, parameters, false,
                                  false, false, true, false, nullptr));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0].m_dX, 0.0, 1e-9);
  // A segment wholly inside, as a line with inside given.
  bool inside = false;
  out.clear();
  EXPECT_FALSE(frame.IntersectLine(QmgVector3d(2, 2, 0), QmgVector3d(8, 2, 0), out, state, parameters, false, false,
                                   false, true, false, &inside));
  EXPECT_TRUE(inside);
  // In segment mode: no point, true.
  out.clear();
  EXPECT_TRUE(frame.IntersectLine(QmgVector3d(2, 2, 0), QmgVector3d(8, 2, 0), out, state, parameters, true, false,
                                  false, true, false, nullptr));
  EXPECT_TRUE(out.empty());
  QmgVector3d exit;
  ASSERT_TRUE(frame.ComputeExitPoint(state, parameters, QmgVector3d(5, 2, 0), QmgVector3d(6, 2, 0), exit, 1.0));
  EXPECT_NEAR(exit.m_dX, 11.0, 1e-9);
  EXPECT_FALSE(frame.ComputeExitPoint(state, parameters, QmgVector3d(5, 2, 0), QmgVector3d(5, 2, 0), exit, 1.0));
}

// Every type, valid, degenerate and non-finite: finite outlines for valid
// frames, nothing for the others, the extent holding the outline.
TEST(QmKRiFrame, EveryTypeGivesAFiniteOutlineInsideItsExtent) {
  QmMarkupTessParam parameters;
  const float nan = std::nanf("");
  for (uint32_t type = 0; type <= 80; ++type) {
    SCOPED_TRACE(type);
    for (bool circle : {false, true}) {
      QmKRiFrame frame = Box(type, 1, 2, 10, 4);
      if (circle) frame.SetCircle(6, 4, 5.0f);
      const auto points = Outline(frame, parameters);
      double extent[4];
      frame.ComputeExtent(extent, parameters);
      double cx, cy;
      frame.GetCentre(cx, cy);
      for (const auto& p : points) {
        ASSERT_TRUE(std::isfinite(p.m_dX) && std::isfinite(p.m_dY));
        // Circle forms and the tail shape reach past it; the triangles'
        // extent takes 0.666 H for the 2H/3 of their outline.
        if (circle || type == 14 || type == 64 || type == 6 || type == 56 || type == 74) continue;
        EXPECT_GE(p.m_dX - cx, extent[0] - 1e-3);
        EXPECT_LE(p.m_dX - cx, extent[2] + 1e-3);
        EXPECT_GE(p.m_dY - cy, extent[1] - 1e-3);
        EXPECT_LE(p.m_dY - cy, extent[3] + 1e-3);
      }
    }
    EXPECT_TRUE(Outline(Box(type, 0, 0, 0, 0), parameters).empty());
    EXPECT_TRUE(Outline(Box(type, 0, 0, nan, 4), parameters).empty());
  }
}

}  // namespace

namespace {

TEST(QmKRiFrame, SegmentClassesAndArcClipping) {
  const QmKRiFrame frame = Box(1, 0, 0, 2, 2);
  double lo, hi;
  const QmgVector3d origin(0, 0, 0);
  struct Case {
    double ax, bx;
    int code;
  };
  // The box spans 0..2 along x.
  for (const Case& c : {Case{5, 10, 1}, Case{-10, -5, 2}, Case{1, 10, 3}, Case{-1, 2, 4}, Case{1, 1.5, 5},
                        Case{-5, 5, 6}}) {
    EXPECT_EQ(frame.ClassifyAgainstSegment(QmgVector3d(c.ax, 0, 0), QmgVector3d(c.bx, 0, 0), 0.0, origin, lo, hi),
              c.code)
        << c.ax << " " << c.bx;
  }
  // An arc that misses the box is one piece.
  std::vector<double> pieces;
  const double centre[2] = {5, 5}, start[2] = {7, 5}, end[2] = {5, 7};
  frame.ClipArc(2.0, centre, start, end, pieces);
  ASSERT_EQ(pieces.size(), 4u);  // no crossing: the whole arc
  EXPECT_EQ(pieces[0], 7.0);
  // Radius 3 from (8, 5) inside [6, 9] x [2, 6] leaves through the top
  // edge at 19.47 degrees: one piece from there to the end.
  pieces.clear();
  const QmKRiFrame crossed = Box(1, 6, 2, 3, 4);
  const double from[2] = {8, 5}, to[2] = {5, 8};
  crossed.ClipArc(3.0, centre, from, to, pieces);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NEAR(pieces[0], 5.0 + std::sqrt(8.0), 1e-5);
  EXPECT_NEAR(pieces[1], 6.0, 1e-5);
  EXPECT_EQ(pieces[2], 5.0);
  EXPECT_EQ(pieces[3], 8.0);
}

}  // namespace
