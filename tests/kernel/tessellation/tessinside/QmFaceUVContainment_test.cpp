#include "tessellation/tessinside/QmFaceUVContainment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"

using facetest::Face;
using facetest::Rectangle;

namespace {

struct ContainmentCase {
  const char* name;
  QmgVector2d point;
  bool inOuter;
  bool inHole;
  bool inFace;
};

// An annulus: the outer square [0, 10]^2 and the hole [4, 6]^2.
TEST(QmFaceUVContainment, PointsAgainstAFaceWithAHole) {
  const ContainmentCase cases[] = {
      {"inside the ring", {2.0, 2.0}, true, false, true},
      {"inside the hole", {5.0, 5.0}, true, true, false},
      {"outside", {12.0, 5.0}, false, false, false},
      {"below", {5.0, -1.0}, false, false, false},
      {"left of the hole, level with it", {1.0, 5.0}, true, false, true},
      // u equal to the hole's corner: the segment starting there counts,
      // the one ending there does not, so the parity holds.
      {"under a hole corner", {4.0, 1.0}, true, false, true},
      {"under an outer corner", {0.0, 5.0}, true, false, true},
      // On the boundary: a segment whose line holds the point is ignored,
      // so a point on a side is judged by the sides across from it: the
      // outer loop holds points on its bottom and top sides; a point on
      // the hole's left side is in the hole, one on its right side in the
      // ring.
      {"on the outer bottom side", {5.0, 0.0}, true, false, true},
      {"on the outer top side", {5.0, 10.0}, true, false, true},
      {"on the hole's left side", {4.0, 5.0}, true, true, false},
      {"on the hole's right side", {6.0, 5.0}, true, false, true},
  };
  for (const ContainmentCase& c : cases) {
    auto face = Face({Rectangle(0, 0, 10, 10), Rectangle(4, 4, 6, 6)});
    EXPECT_EQ(IsUVPointInsideLoop(*face, 0, c.point), c.inOuter) << c.name;
    EXPECT_EQ(IsUVPointInsideLoop(*face, 1, c.point), c.inHole) << c.name;
    EXPECT_EQ(IsUVPointInsideFace(*face, c.point), c.inFace) << c.name;
    EXPECT_EQ(face->m_usOuterLoop, c.inFace ? 0 : 0xFFFF) << c.name;
  }
}

TEST(QmFaceUVContainment, OuterLoopIsSetOnlyWhenUnknown) {
  auto face = Face({Rectangle(4, 4, 6, 6), Rectangle(0, 0, 10, 10)});
  ASSERT_TRUE(IsUVPointInsideFace(*face, QmgVector2d(1, 1)));
  EXPECT_EQ(face->m_usOuterLoop, 1);
  face->m_usOuterLoop = 7;
  ASSERT_TRUE(IsUVPointInsideFace(*face, QmgVector2d(1, 1)));
  EXPECT_EQ(face->m_usOuterLoop, 7);
}

TEST(QmFaceUVContainment, DegenerateLoopsContainNothing) {
  auto face = Face({Rectangle(0, 0, 10, 10)});
  // A loop index past the end, an empty loop, a loop of one point.
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 1, QmgVector2d(1, 1)));
  face->AddLoop(QmCstPtr<QmArrayOfStripes>(new QmArrayOfStripes).Get());
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 1, QmgVector2d(1, 1)));
  face->AddLoop(facetest::Loop({{1, 1}}).Get());
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 2, QmgVector2d(1, 1)));
  // A zero-area loop: every segment lies on the point's line or misses it.
  face->AddLoop(facetest::Loop({{0, 0}, {10, 0}}).Get());
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 3, QmgVector2d(5, 0)));
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 3, QmgVector2d(5, 1)));
  // Only the outer square contains the point.
  EXPECT_TRUE(IsUVPointInsideFace(*face, QmgVector2d(1, 2)));
}

// A triangle of a free-form surface over [0, 1]^2 whose side at v = 0
// collapses to a pole: the loop runs down u = 0, up u = 1 and back along
// v = 1, and the pole is a vertex loop of its own, one pool point whose UV
// entries run along the collapsed side. The points of the face lie in the
// loop only (the vertex loop, crossed below every one of them, took them
// for its own and the face's interior points were all dropped).
TEST(QmFaceUVContainment, AVertexLoopOnACollapsedSideHoldsNoPoint) {
  auto face = Face({});
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  const auto stripe = [](std::vector<std::pair<int, QmgVector2d>> points) {
    QmCstPtr<QmStripe> s(new QmStripe);
    for (const auto& [index, uv] : points) {
      s->m_aIndexes.Append(index);
      s->m_aParameters.Append(uv.m_dX);
      s->m_aParameters.Append(uv.m_dY);
    }
    return s;
  };
  loop->Add(stripe({{0, {0, 1}}, {3, {0, 0.5}}, {6, {0, 0}}}).Get());
  loop->Add(stripe({{6, {1, 0}}, {9, {1, 0.5}}, {12, {1, 1}}}).Get());
  loop->Add(stripe({{12, {1, 1}}, {0, {0, 1}}}).Get());
  face->AddLoop(loop.Get());
  QmCstPtr<QmArrayOfStripes> pole(new QmArrayOfStripes);
  pole->Add(stripe({{6, {0, 0}}, {6, {1, 0}}}).Get());
  face->AddLoop(pole.Get());
  for (const QmgVector2d p : {QmgVector2d(0.5, 0.5), QmgVector2d(0.1, 0.05), QmgVector2d(0.9, 0.95)}) {
    EXPECT_FALSE(IsUVPointInsideLoop(*face, 1, p));
    EXPECT_EQ(FindUVPointFaceLoop(*face, p), 0);
  }
  // Two points of one pool index and a third: a loop with area again.
  pole->Add(stripe({{6, {1, 0}}, {15, {0.5, -1}}, {6, {0, 0}}}).Get());
  EXPECT_TRUE(IsUVPointInsideLoop(*face, 1, QmgVector2d(0.5, -0.5)));
}

TEST(QmFaceUVContainment, BoundaryArraysCloseTheLoop) {
  // The square's UV entries run along three sides; its second boundary
  // brings the polyline back along the fourth.
  auto face = Face({});
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  QmCstPtr<QmStripe> s = facetest::UVStripe({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  for (double d : {0.0, 10.0, 0.0, 5.0, 0.0, 0.0}) s->m_aBoundaryEnd.Append(d);
  loop->Add(s.Get());
  face->AddLoop(loop.Get());
  EXPECT_TRUE(IsUVPointInsideLoop(*face, 0, QmgVector2d(5, 5)));
  EXPECT_FALSE(IsUVPointInsideLoop(*face, 0, QmgVector2d(-1, 5)));
}

TEST(QmFaceUVContainment, ClosedLoopRecordsUseTheirClosedLoops) {
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  face->AddLoop(facetest::Loop(Rectangle(0, 0, 1, 1)).Get());
  AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(Rectangle(0, 0, 10, 10)).Get());
  EXPECT_TRUE(IsUVPointInsideLoop(*face, 0, QmgVector2d(5, 5)));
  EXPECT_TRUE(IsUVPointInsideFace(*face, QmgVector2d(5, 5)));
}

// A face framed by its domain: the record's loops are its two holes, its
// closed loops the domain rectangle and then the holes. Points in either
// hole are outside the face, the rest of the domain inside; the closed
// loops' index of the rectangle is no loop of the face, so the outer loop
// stays unknown.
TEST(QmFaceUVContainment, HolesOfAFaceFramedByItsDomainAreOutsideIt) {
  QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
  const facetest::Polygon first = Rectangle(2, 2, 3, 3), second = Rectangle(6, 6, 8, 8);
  face->AddLoop(facetest::Loop(first).Get());
  face->AddLoop(facetest::Loop(second).Get());
  for (const facetest::Polygon& p : {Rectangle(0, 0, 10, 10), first, second})
    AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(p).Get());
  const struct {
    const char* name;
    QmgVector2d point;
    bool inFace;
  } cases[] = {
      {"between the holes", {5, 5}, true},
      {"in the first hole", {2.5, 2.5}, false},
      {"in the second hole", {7, 7}, false},
      {"outside the domain", {12, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUVPointInsideFace(*face, c.point), c.inFace);
    EXPECT_EQ(FindUVPointFaceLoop(*face, c.point) >= 0, c.inFace);
  }
  EXPECT_EQ(face->m_usOuterLoop, 0xFFFF);
}

// A column's answers are the point-by-point walk's, on faces whose loops
// put vertices, sides and crossings on the columns tested: nested and
// overlapping loops (a point inside two answers -1), a slanted loop whose
// vertices lie on the columns, a vertex loop, a loop of no area, a stripe
// closed by its second boundary, and a record closed along a seam.
TEST(QmFaceUVContainment, AColumnAnswersAsThePointWalkDoes) {
  std::vector<std::pair<const char*, QmCstPtr<QmSolidFaceTessData>>> faces;
  faces.emplace_back("a ring", Face({Rectangle(0, 0, 10, 10), Rectangle(4, 4, 6, 6)}));
  faces.emplace_back("overlapping squares", Face({Rectangle(0, 0, 6, 6), Rectangle(4, 4, 10, 10)}));
  faces.emplace_back("a slanted loop and a hole",
                     Face({{{5, 0}, {10, 5}, {5, 10}, {0, 5}}, {{4, 4}, {6, 5}, {4, 6}}}));
  {
    auto face = Face({Rectangle(0, 0, 10, 10)});
    face->AddLoop(QmCstPtr<QmArrayOfStripes>(new QmArrayOfStripes).Get());
    face->AddLoop(facetest::Loop({{0, 0}, {10, 0}}).Get());
    QmCstPtr<QmArrayOfStripes> pole(new QmArrayOfStripes);
    QmCstPtr<QmStripe> s(new QmStripe);
    for (const double u : {0.0, 10.0}) {
      s->m_aIndexes.Append(6);
      s->m_aParameters.Append(u);
      s->m_aParameters.Append(0.0);
    }
    pole->Add(s.Get());
    face->AddLoop(pole.Get());
    faces.emplace_back("degenerate loops beside a square", face);
  }
  {
    auto face = Face({});
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    QmCstPtr<QmStripe> s = facetest::UVStripe({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
    for (double d : {0.0, 10.0, 0.0, 5.0, 0.0, 0.0}) s->m_aBoundaryEnd.Append(d);
    for (double d : {-2.0, 3.0, 0.0, 0.0}) s->m_aBoundaryStart.Append(d);
    loop->Add(s.Get());
    face->AddLoop(loop.Get());
    faces.emplace_back("boundary arrays", face);
  }
  {
    QmCstPtr<QmSolidFaceTessDataLClosed> face(new QmSolidFaceTessDataLClosed);
    face->AddLoop(facetest::Loop(Rectangle(2, 2, 3, 3)).Get());
    for (const facetest::Polygon& p : {Rectangle(0, 0, 10, 10), Rectangle(2, 2, 3, 3)})
      AddToCountedPtrArray(face->m_aClosedLoops, facetest::Loop(p).Get());
    faces.emplace_back("a record closed along a seam", QmCstPtr<QmSolidFaceTessData>(face.Get()));
  }
  for (const auto& [name, face] : faces) {
    SCOPED_TRACE(name);
    for (int a = -2; a <= 24; ++a) {
      const double u = 0.5 * a;
      const QmUVColumnContainment column(*face, u);
      for (int b = -2; b <= 24; ++b) {
        const double v = 0.5 * b;
        EXPECT_EQ(column.FindLoop(v), FindUVPointFaceLoop(*face, QmgVector2d(u, v))) << u << ", " << v;
      }
    }
  }
}

TEST(QmFaceUVContainment, FaceWithoutLoopsContainsEverything) {
  auto face = Face({});
  EXPECT_TRUE(IsUVPointInsideFace(*face, QmgVector2d(1e9, -1e9)));
}

}  // namespace
