// Drawing a 2D drawing block's entities into a markup tessellation: the
// request prepared for drawings, curves (polylines, composites, through a
// plane), vertex sets, pictures and filled areas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPolyline.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmDrawingTessHelper.h"
#include "tessellation/QmTessData.h"

namespace {

using Codes = std::vector<uint32_t>;
using Floats = std::vector<float>;

// Draws curves, vertices, pictures and filled areas into one markup tessellation and compares its
// two streams, the codes and the floats. An entity adds a header code and its float count, then
// any codes of its own, while its coordinates go to the end of the float stream. The Drawing
// fixture gives each test a new context, but calls within a test keep appending, so later checks
// skip what earlier ones wrote. Separate tests cover the request parameters that are prepared
// before drawing.
Codes CodesOf(const QmMarkupTessData& t) { return Codes(t.GetCodes(), t.GetCodes() + t.GetCodeCount()); }
Floats FloatsOf(const QmMarkupTessData& t) { return Floats(t.GetFloats(), t.GetFloats() + t.GetFloatCount()); }

// A failed creation is only recorded and an empty pointer comes back, so the calling test runs on.
QmgCountedPtr<QmgCurve> Polyline(std::vector<QmgVector3d> points) {
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgPolyline::Create(points.data(), uint32_t(points.size()), 3, &out), 0u);
  return out;
}

// The 8 is the number of points to make room for. A context that skips this step has no
// tessellation, and the drawing calls answer 200.
struct Drawing : ::testing::Test {
  void SetUp() override { ASSERT_EQ(CreateDrawingMarkupTessData(context, 8), 0); }
  QmMarkupTessData& Tess() { return *context.m_pTessellation.Get(); }
  DrawingTessellationContext context;
};

TEST(DrawingTessParameters, AngleDivisorAndChordHeightForDrawings) {
  struct Case {
    double angle, divisor, chord;
    QmgBox box;
    double outAngle, outDivisor, outChord;
    bool derived, boxAsked;
  };
  const QmgBox unit(0, 0, 0, 3, 4, 0), empty;
  // The rows fit an angle that is halved but not below 10 (40 gives 20, 12 gives 10 rather than 6)
  // and a divisor taken ten times up to 10000. The chord height is the box diagonal over the new
  // divisor, 5 / 6000 for the 3 by 4 box; an empty box counts as length 1. A chord height given by
  // the caller is kept and the box is not asked for.
  const std::vector<Case> cases = {
      {40, 600, 0, unit, 20, 6000, 5.0 / 6000, true, true},
      {12, 600, 0, unit, 10, 6000, 5.0 / 6000, true, true},
      {40, 2000, 0, empty, 20, 10000, 1.0 / 10000, true, true},
      {40, 600, 0.3, unit, 20, 6000, 0.3, false, false},
  };
  for (const Case& c : cases) {
    QmGraphicParameters in(c.divisor, c.angle, 1), out;
    in.m_dChordHeight = c.chord;
    // The flag starts as the opposite of the expected value, so the call has to write it in either
    // case.
    bool derived = !c.derived, asked = false;
    ASSERT_EQ(PrepareDrawingTessellationParameters(in, out, derived,
                                                   [&](QmgBox& box) {
                                                     asked = true;
                                                     box = c.box;
                                                     return 0;
                                                   }),
              0);
    EXPECT_EQ(out.m_dAngle, c.outAngle);
    EXPECT_EQ(out.m_dDivisor, c.outDivisor);
    EXPECT_DOUBLE_EQ(out.m_dChordHeight, c.outChord);
    EXPECT_EQ(derived, c.derived);
    EXPECT_EQ(asked, c.boxAsked);
  }
  // The box's failure is passed on.
  QmGraphicParameters in, out;
  bool derived = false;
  EXPECT_EQ(PrepareDrawingTessellationParameters(in, out, derived, [](QmgBox&) { return 20; }), 20);
}

TEST(DrawingTessParameters, TheSharedResultArrayIsEmptied) {
  QmGraphicParameters in;
  QmArrayOfTessData* results = in.GetFaceTessellations();
  if (results == nullptr) GTEST_SKIP() << "request without a result array";
  QmTessData* face = new QmTessData();
  results->Add(face);
  results->m_oBoundingSphere.m_fRadius = 2.0f;
  QmGraphicParameters out;
  bool derived = false;
  // A default request asks for the box, as the 20 passed on in the test above shows, yet a null
  // box function is accepted here.
  ASSERT_EQ(PrepareDrawingTessellationParameters(in, out, derived, nullptr), 0);
  // The array belongs to the input request, so preparing a drawing request discards the faces
  // gathered there, and the bounding sphere with them.
  EXPECT_EQ(results->GetCount(), 0u);
  EXPECT_TRUE(results->m_oBoundingSphere.IsEmpty());
}

TEST_F(Drawing, CurvesBecomePolylinesOfTheirPoints) {
  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ASSERT_EQ(TessellateDrawingCurve(context, line.Get(), line->GetInterval(), nullptr, false), 0);
  EXPECT_EQ(CodesOf(Tess()), (Codes{0, 9}));
  EXPECT_EQ(FloatsOf(Tess()), (Floats{0, 0, 0, 1, 0, 0, 1, 1, 0}));
  // Part of the polyline: its points between the two parameters.
  ASSERT_EQ(TessellateDrawingCurve(context, line.Get(), QmgInterval(0.5, 2.0), nullptr, false), 0);
  // Each segment spans one unit of the parameter, so 0.5 to 2 gives the points (0.5, 0, 0), (1, 0,
  // 0) and (1, 1, 0): again nine floats.
  EXPECT_EQ(CodesOf(Tess()), (Codes{0, 9, 0, 9}));
  const Floats part = FloatsOf(Tess());
  EXPECT_EQ(Floats(part.begin() + 9, part.begin() + 12), (Floats{0.5f, 0, 0}));

  // Through a plane: its frame's (u, v, 0).
  QmgAxis2Placement plane;
  // Relative to this origin (11, 22, 35) is (1, 2, 5); the height 5 above the plane is dropped and
  // 0 is written as z.
  plane.m_origin = QmgVector3d(10, 20, 30);
  QmgCountedPtr<QmgCurve> high = Polyline({{11, 22, 35}, {12, 20, 30}});
  ASSERT_EQ(TessellateDrawingCurve(context, high.Get(), high->GetInterval(), &plane, true), 0);
  const Floats f = FloatsOf(Tess());
  EXPECT_EQ(Floats(f.end() - 6, f.end()), (Floats{1, 2, 0, 2, 0, 0}));

  // Taken before the two refused calls, so the later check for before + 2 also proves that they
  // wrote no codes.
  const size_t before = Tess().GetCodeCount();
  EXPECT_EQ(TessellateDrawingCurve(context, high.Get(), high->GetInterval(), nullptr, true), 200);  // no plane
  EXPECT_EQ(TessellateDrawingCurve(context, nullptr, QmgInterval(0, 1), nullptr, false), 200);
  // Any other curve is sampled by the request's chord height and angle,
  // from its start to its end over the interval.
  QmgCountedPtr<QmgCurve> straight;
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &straight), 0u);
  context.m_oRequest.m_dChordHeight = 0.01;
  const uint32_t floatsBefore = Tess().GetFloatCount();
  ASSERT_EQ(TessellateDrawingCurve(context, straight.Get(), QmgInterval(0, 1), nullptr, false), 0);
  ASSERT_EQ(Tess().GetCodeCount(), before + 2);
  // The second code of an entity is its float count, which must match the growth of the float
  // stream. The number of samples is left open; only the two ends are fixed.
  const uint32_t written = Tess().GetCodes()[before + 1];
  EXPECT_EQ(Tess().GetFloatCount(), floatsBefore + written);
  ASSERT_GE(written, 6u);
  const Floats sampled = FloatsOf(Tess());
  EXPECT_EQ(Floats(sampled.begin() + floatsBefore, sampled.begin() + floatsBefore + 3), (Floats{0, 0, 0}));
  EXPECT_EQ(Floats(sampled.end() - 3, sampled.end()), (Floats{1, 0, 0}));
}

TEST_F(Drawing, CompositeMembersFollowTheirSenses) {
  QmgCountedPtr<QmgCurve> a = Polyline({{0, 0, 0}, {1, 0, 0}});
  // Its own direction runs from 2 to 1; the false sense turns it, so the composite runs from 0 to
  // 2.
  QmgCountedPtr<QmgCurve> b = Polyline({{2, 0, 0}, {1, 0, 0}});  // used reversed
  QmgCurve* parts[2] = {a.Get(), b.Get()};
  const bool senses[2] = {true, false};
  QmgCountedPtr<QmgCompositeCurve> composite;
  ASSERT_EQ(QmgCompositeCurve::Create(parts, senses, 2, &composite), 0u);
  uint32_t count = 0;
  ASSERT_EQ(TessellateCurveIntoMarkup(context, composite.Get(), composite->GetInterval(), nullptr, true, count), 0);
  // The count is in points, and the joint at x = 1 is written twice, once by each member.
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(FloatsOf(Tess()), (Floats{0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0}));
  // Written in reverse, the members stay in list order with their senses flipped.
  ASSERT_EQ(TessellateCurveIntoMarkup(context, composite.Get(), composite->GetInterval(), nullptr, false, count), 0);
  const Floats f = FloatsOf(Tess());
  // The first pass wrote 12 floats. The flipped senses give 1 to 0 and then 2 to 1, so the result
  // is not one connected path from 2 back to 0.
  EXPECT_EQ(Floats(f.begin() + 12, f.end()), (Floats{1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0}));
}

TEST_F(Drawing, VerticesPicturesAndFilledAreas) {
  ASSERT_EQ(TessellateDrawingVertices(context, {}), 0);
  EXPECT_EQ(Tess().GetCodeCount(), 0u);
  ASSERT_EQ(TessellateDrawingVertices(context, {{1, 2, 9}, {3, 4, 9}}), 0);
  ASSERT_EQ(TessellateDrawingPicture(context, 5), 0);
  QmgCountedPtr<QmgCurve> loop = Polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_EQ(TessellateDrawingFilledArea(context, {{loop.Get(), loop->GetInterval()}, {nullptr, {}}}, 7, 2, true), 0);
  // The low part of a header counts the codes that follow the float count: none for the vertices,
  // one for the picture, five for the area. The area has 9 floats, then 7, 2, 1 for the flag, and
  // the point count of each boundary: 3 for the loop, 0 for the null curve.
  EXPECT_EQ(CodesOf(Tess()), (Codes{0x5E00000, 6, 0x4200001, 0, 5, 0x4000005, 9, 7, 2, 1, 3, 0}));
  const Floats f = FloatsOf(Tess());
  EXPECT_EQ(Floats(f.begin(), f.begin() + 6), (Floats{1, 2, 0, 3, 4, 0}));
  Tess().Validate();
  EXPECT_EQ(Tess().GetCodeCount(), 12u);  // a sound stream

  // A boundary that cannot be drawn writes no pattern entity.
  QmgCountedPtr<QmgCurve> straight;
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &straight), 0u);
  const double nan = std::nan("");
  // The NaN interval makes sampling the line fail. The code count must stay at 12, as a header
  // left behind would put the stream out of step.
  EXPECT_NE(TessellateDrawingFilledArea(context, {{straight.Get(), QmgInterval(nan, nan)}}, 7, 2, false), 0);
  EXPECT_EQ(Tess().GetCodeCount(), 12u);

  // Without a tessellation nothing is written.
  DrawingTessellationContext none;
  EXPECT_EQ(TessellateDrawingPicture(none, 1), 200);
  EXPECT_EQ(TessellateDrawingVertices(none, {{0, 0, 0}}), 200);
  // The missing tessellation is reported even with no boundary to draw.
  EXPECT_EQ(TessellateDrawingFilledArea(none, {}, 0, 0, false), 200);
}

TEST_F(Drawing, TheNewTessellationHasRoomForFourFloatsAPoint) {
  EXPECT_EQ(Tess().GetFloatCount(), 0u);
  ASSERT_NE(Tess().m_pCoordinates, nullptr);
  // Eight points at four floats each make 32. That is spare room, not the layout: a point takes
  // three floats, as the shrunk capacity shows.
  EXPECT_GE(Tess().m_pCoordinates->m_aValues.GetCapacity(), 32u);
  Tess().AddPointFloats(1, 2, 3);
  Tess().ShrinkCoordinates();
  EXPECT_EQ(Tess().m_pCoordinates->m_aValues.GetCapacity(), 3u);
}

}  // namespace
