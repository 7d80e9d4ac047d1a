// Hidden-line removal of tessellated models seen in one view: the visible
// and hidden stretches of cubes, cylinders and two boxes against the
// answer worked out by hand, the results per model, and the statuses of
// bad requests.
#include "tools/hlr/HLRMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "QmSampleBodies.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRResult.h"
#include "transformation/QmMatrix.h"
#include "kernel/tools/hlr/HLRTestSupport.h"
#include "kernel/tools/metric/MetricTessellationTestSupport.h"

namespace {

using namespace QmKernelTools::HLR;

using namespace hlrtest;

double DistanceToSegment(P2 p, P2 a, P2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool OnSegment(const Stretch& s, P2 a, P2 b, double tolerance) {
  for (const P2& p : s.points)
    if (DistanceToSegment(p, a, b) > tolerance) return false;
  return true;
}

P2 Project(const QmMatrix& view, double x, double y, double z) {
  double e[16];
  view.GetCoefficients(e);
  return {x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13]};
}

class HLRMapTest : public HLRTest {
 protected:
  // A mesh seen from +z as a faceted body, every stretch of it visible:
  // the lengths of its outline and of its edges, and the outline's points.
  struct FromAbove {
    double outline = 0.0, edges = 0.0;
    std::vector<P2> outlinePoints;
  };
  template <class Mesh>
  FromAbove SeenFromAbove(const Mesh& mesh) {
    FromAbove out;
    auto model = metrictest::PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{model.Get(), nullptr}});
    EXPECT_EQ(results.size(), 1u);
    if (results.size() != 1) return out;
    for (const Stretch& s : StretchesOf(*results[0])) {
      EXPECT_EQ(s.piece->m_uState, kHLRVisible);
      if (s.piece->m_uWireId != kHLRNone) {
        out.edges += s.Length();
        continue;
      }
      out.outline += s.Length();
      out.outlinePoints.insert(out.outlinePoints.end(), s.points.begin(), s.points.end());
    }
    return out;
  }
  // A mesh seen from +z as a faceted body: its visible and hidden lengths.
  template <class Mesh>
  void LengthsFromAbove(const Mesh& mesh, double& visible, double& hidden) {
    visible = hidden = 0.0;
    auto model = metrictest::PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    map.SetIncludeHidden(true);
    const std::vector<HLRResult*> results = Run(map, {{model.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    Lengths(*results[0], visible, hidden);
  }
};

// The twelve edges of the unit cube seen from the positive octant: the
// three edges at the origin are hidden, the three at (1, 1, 1) and the six
// of the outline visible.
struct CubeEdge {
  double a[3], b[3];
};
const CubeEdge kCubeEdges[12] = {
    {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}}, {{1, 1, 1}, {0, 1, 1}},
    {{1, 1, 1}, {1, 0, 1}}, {{1, 1, 1}, {1, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 0, 0}, {1, 0, 1}},
    {{0, 1, 0}, {1, 1, 0}}, {{0, 1, 0}, {0, 1, 1}}, {{0, 0, 1}, {1, 0, 1}}, {{0, 0, 1}, {0, 1, 1}}};

TEST_F(HLRMapTest, CubeSeenObliquelyHidesTheThreeEdgesAtTheBackCorner) {
  QmCstPtr<QmBrepModel> cube = Meshed(CreateSampleUnitCube());
  // Towards the viewer: (1, 2, 3) and (3, 1, 2) are generic directions of
  // the positive octant (no two edges overlap in the picture).
  for (const QmMatrix& view : {ViewFrom(1, 2, 3, 1, 0, 0), ViewFrom(3, 1, 2, 0, 1, 0)}) {
    HLRMap map;
    map.SetView(view, QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{cube.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    const std::vector<Stretch> stretches = StretchesOf(*results[0]);
    double total = 0.0;
    for (const Stretch& s : stretches) total += s.Length();
    for (int e = 0; e < 12; ++e) {
      SCOPED_TRACE(e);
      const CubeEdge& edge = kCubeEdges[e];
      const P2 a = Project(view, edge.a[0], edge.a[1], edge.a[2]), b = Project(view, edge.b[0], edge.b[1], edge.b[2]);
      double visible = 0.0, hidden = 0.0;
      for (const Stretch& s : stretches) {
        if (!OnSegment(s, a, b, 1e-5)) continue;
        (s.piece->m_uState == kHLRVisible ? visible : hidden) += s.Length();
        EXPECT_NE(s.piece->m_pEdge, nullptr);
        // The outline between the faces turned to the viewer and those
        // turned away is a contour.
        EXPECT_EQ(s.piece->m_bSilhouette, e >= 6 ? 1 : 0);
      }
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      EXPECT_NEAR(visible, e < 3 ? 0.0 : length, 1e-5);
      EXPECT_NEAR(hidden, e < 3 ? length : 0.0, 1e-5);
      total -= visible + hidden;
    }
    EXPECT_NEAR(total, 0.0, 1e-5);  // nothing but the twelve edges
  }
}

// Seen along an axis, the near face's outline is visible and the far one
// lies hidden right behind it; the side edges shrink to points.
TEST_F(HLRMapTest, CubeSeenAlongAnAxis) {
  QmCstPtr<QmBrepModel> cube = Meshed(CreateSampleUnitCube());
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const std::vector<HLRResult*> results = Run(map, {{cube.Get(), nullptr}});
  ASSERT_EQ(results.size(), 1u);
  double visible = 0.0, hidden = 0.0;
  for (const Stretch& s : StretchesOf(*results[0])) (s.piece->m_uState == kHLRVisible ? visible : hidden) += s.Length();
  EXPECT_NEAR(visible, 4.0, 1e-6);
  EXPECT_NEAR(hidden, 4.0, 1e-6);
}

TEST_F(HLRMapTest, CylinderSeenAlongItsAxisAndFromTheSide) {
  QmCstPtr<QmBrepModel> cylinder = Meshed(CreateSampleCylinder());
  {
    // From above: the top circle is visible (a contour between the cap and
    // the side seen edge-on), the bottom circle hidden under it.
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{cylinder.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    double visible = 0.0, hidden = 0.0;
    for (const Stretch& s : StretchesOf(*results[0])) {
      for (const P2& p : s.points) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 0.02);
      (s.piece->m_uState == kHLRVisible ? visible : hidden) += s.Length();
    }
    EXPECT_NEAR(visible, 2 * M_PI, 0.05);
    EXPECT_NEAR(hidden, 2 * M_PI, 0.05);
  }
  {
    // From the side (the viewer on the x axis, picture x = model y,
    // picture y = model z): two silhouettes along the side at x = -1 and
    // 1, visible over the whole height, with both face numbers of the side
    // face and no B-rep edge; the circles' near halves are visible, their
    // far halves hidden behind the side.
    HLRMap map;
    const QmMatrix view = ViewFrom(1, 0, 0, 0, 1, 0);
    map.SetView(view, QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{cylinder.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    double silhouettes[2] = {0.0, 0.0};
    double circlesVisible = 0.0, circlesHidden = 0.0;
    for (const Stretch& s : StretchesOf(*results[0])) {
      const HLRCurvePiece& piece = *s.piece;
      if (piece.m_bSilhouette != 0 && piece.m_uWireId == kHLRNone) {
        EXPECT_EQ(piece.m_uState, kHLRVisible);
        EXPECT_EQ(piece.m_pEdge, nullptr);
        EXPECT_EQ(piece.m_uFace1Number, piece.m_uFace2Number);
        const double x = s.points.front().x;
        for (const P2& p : s.points) EXPECT_NEAR(p.x, x, 1e-6);
        EXPECT_NEAR(std::fabs(x), 1.0, 0.02);
        silhouettes[x > 0 ? 1 : 0] += s.Length();
        continue;
      }
      const bool horizontal = std::fabs(s.points.front().y - s.points.back().y) < 1e-6 &&
                              (std::fabs(s.points.front().y) < 1e-6 || std::fabs(s.points.front().y - 2) < 1e-6);
      if (!horizontal) continue;  // the seam
      (piece.m_uState == kHLRVisible ? circlesVisible : circlesHidden) += s.Length();
    }
    EXPECT_NEAR(silhouettes[0], 2.0, 1e-6);
    EXPECT_NEAR(silhouettes[1], 2.0, 1e-6);
    EXPECT_NEAR(circlesVisible, 4.0, 0.05);  // two diameters
    EXPECT_NEAR(circlesHidden, 4.0, 0.05);
  }
}

// A box behind another: its edges that pass behind the front box are cut
// exactly where they cross the front box's outline in the picture.
TEST_F(HLRMapTest, BoxBehindAnotherIsSplitAtTheProjectedCrossing) {
  QmCstPtr<QmBrepModel> front = Meshed(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> back = Meshed(CreateSampleUnitCube());
  const QmMatrix nearer = Translation(0, 0, 2), shifted = Translation(0.5, 0.5, 0);
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const std::vector<HLRResult*> results = Run(map, {{front.Get(), &nearer}, {back.Get(), &shifted}});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]->m_iObjectId, 0);
  EXPECT_EQ(results[1]->m_iObjectId, 1);
  // The back box's top edge y = 0.5 from x = 0.5 to 1.5: hidden up to the
  // front box's side x = 1, visible after it; likewise x = 0.5.
  struct Expected {
    P2 a, b, cut;
  };
  const Expected edges[] = {{{0.5, 0.5}, {1.5, 0.5}, {1.0, 0.5}}, {{0.5, 0.5}, {0.5, 1.5}, {0.5, 1.0}}};
  // The bottom edge below it is hidden all along.
  const std::vector<Stretch> stretches = StretchesOf(*results[1]);
  auto at = [](P2 p, P2 q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-6; };
  for (const Expected& e : edges) {
    int visiblePieces = 0, hiddenToCut = 0;
    double hidden = 0.0;
    for (const Stretch& s : stretches) {
      if (!OnSegment(s, e.a, e.b, 1e-6) || s.Length() < 1e-9) continue;
      const P2 first = s.points.front(), last = s.points.back();
      if (s.piece->m_uState == kHLRVisible) {
        ++visiblePieces;
        EXPECT_TRUE((at(first, e.cut) && at(last, e.b)) || (at(first, e.b) && at(last, e.cut)));
      } else {
        hidden += s.Length();
        if ((at(first, e.a) && at(last, e.cut)) || (at(first, e.cut) && at(last, e.a))) ++hiddenToCut;
      }
    }
    EXPECT_EQ(visiblePieces, 1);
    EXPECT_EQ(hiddenToCut, 1);
    EXPECT_NEAR(hidden, 1.5, 1e-6);
  }
  // The back box hides nothing of the front one: its near outline is
  // visible, its far outline hidden behind itself.
  double visible = 0.0, hidden = 0.0;
  for (const Stretch& s : StretchesOf(*results[0])) (s.piece->m_uState == kHLRVisible ? visible : hidden) += s.Length();
  EXPECT_NEAR(visible, 4.0, 1e-6);
  EXPECT_NEAR(hidden, 4.0, 1e-6);
}

// Without hidden pieces only visible stretches come out; a view rectangle
// clips edges, and the stretches outside it are never handed out.
TEST_F(HLRMapTest, HiddenPiecesAndTheViewRectangle) {
  QmCstPtr<QmBrepModel> cube = Meshed(CreateSampleUnitCube());
  const QmMatrix view = ViewFrom(1, 2, 3, 1, 0, 0);
  {
    HLRMap map;
    map.SetView(view, QmMatrix(), 0, 0);
    map.SetIncludeHidden(false);
    const std::vector<HLRResult*> results = Run(map, {{cube.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    for (const HLRCurvePiece& piece : results[0]->m_aPieces) EXPECT_EQ(piece.m_uState, kHLRVisible);
    EXPECT_FALSE(results[0]->m_aPieces.empty());
  }
  {
    // The picture's x range of the cube is cut at x = 0.2.
    HLRMap map;
    const double half = 0.2;
    map.SetView(view, QmMatrix(), half, 10);
    const std::vector<HLRResult*> results = Run(map, {{cube.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]->m_aPieces.empty());
    for (const Stretch& s : StretchesOf(*results[0]))
      for (const P2& p : s.points) EXPECT_LE(std::fabs(p.x), half + 1e-6);
  }
  {
    // Wholly outside the rectangle: nothing comes out, and that is no
    // failure.
    HLRMap map;
    const QmMatrix far = Translation(100, 0, 0);
    map.SetView(view, QmMatrix(), 1, 1);
    const std::vector<HLRResult*> results = Run(map, {{cube.Get(), &far}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->m_aPieces.empty());
  }
}

TEST_F(HLRMapTest, BadRequestsGiveAStatus) {
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const QmTArray<int> tags;
  EXPECT_EQ(map.AddModel(nullptr, nullptr, 0, tags), 20);
  QmCstPtr<QmCurve> curve(new QmCurve);
  EXPECT_EQ(map.AddModel(curve.Get(), nullptr, 0, tags), 20);
  QmCstPtr<QmBrepModel> bare(new QmBrepModel);
  bare->SetBrepData(CreateSampleUnitCube());
  EXPECT_EQ(map.AddModel(bare.Get(), nullptr, 0, tags), 200);
  EXPECT_TRUE(map.m_aObjectData.empty());
  // A model whose tessellation has no face adds an object and no face: no
  // result.
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  QmCstPtr<Qm3DTessData> none(new Qm3DTessData);
  ASSERT_EQ(empty->SetTessellation(none.Get()), 0u);
  EXPECT_EQ(map.AddModel(empty.Get(), nullptr, 0, tags), 0);
  EXPECT_EQ(map.m_aObjectData.size(), 1u);
  EXPECT_TRUE(map.m_aElements.empty());
  EXPECT_EQ(map.Compute(), 0);
  std::vector<std::unique_ptr<HLRResult>> results;
  EXPECT_EQ(map.GetResults(results), 0);
  EXPECT_TRUE(results.empty());
}

// The view takes points into view coordinates; a projection is used only
// when its coefficient 11 (the depth's share of the weight) is set, and
// then divides x and y by the weight, not the depth.
TEST_F(HLRMapTest, ProjectPointParallelAndPerspective) {
  double e[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0.5, 0.25, 1, 0, 0, 0, 2, 1};
  const QmMatrix perspective(e);
  e[11] = 0.0;
  const QmMatrix flat(e);
  const struct {
    const char* name;
    QmMatrix view, projection;
    float in[3], out[3];
    uint8_t perspective;
  } cases[] = {
      {"translated view", Translation(1, 2, 3), QmMatrix(), {1, 1, 1}, {2, 3, 4}, 0},
      {"coefficient 11 zero", Translation(0, 0, 0), flat, {1, 2, -4}, {1, 2, -4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRMap map;
    map.SetView(c.view, c.projection, 0, 0);
    EXPECT_EQ(map.m_bPerspective, c.perspective);
    float p[3] = {c.in[0], c.in[1], c.in[2]};
    map.ProjectPoint(p);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[k], c.out[k]);
  }
  double q[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0.5, 0.25, 1, -1, 0, 0, 2, 1};
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(q), 1, 1);
  EXPECT_EQ(map.m_bPerspective, 1);
  float p[3] = {1, 2, -4};
  map.ProjectPoint(p);
  // X = 1 x 2 - 4 x 0.5 = 0, Y = 2 x 3 - 4 x 0.25 = 5, W = -4 x -1 = 4,
  // depth -(-4 x 1 + 2) = 2.
  EXPECT_FLOAT_EQ(p[0], 0.0f);
  EXPECT_FLOAT_EQ(p[1], 1.25f);
  EXPECT_FLOAT_EQ(p[2], 2.0f);
  // Half sizes of 0 or less leave the rectangle empty.
  for (double half : {0.0, -1.0}) {
    map.SetView(QmMatrix(), QmMatrix(), half, 1);
    EXPECT_TRUE(map.GetViewRectangle().IsEmpty());
  }
}

// Without hidden pieces, the faces of a closed solid turned away from the
// viewer as a whole are dropped before the pair step; an open shell keeps
// them (they can hide what lies behind them).
TEST_F(HLRMapTest, BackFacesOfSolidsAreDroppedWithoutHiddenPieces) {
  const struct {
    const char* name;
    QmBrepData* (*make)();
    size_t dropped;
  } cases[] = {{"cube", CreateSampleUnitCube, 3}, {"open box", CreateSampleOpenShell, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model = Meshed(c.make());
    HLRMap map;
    map.SetView(ViewFrom(1, 2, 3, 1, 0, 0), QmMatrix(), 0, 0);
    map.SetIncludeHidden(false);
    Run(map, {{model.Get(), nullptr}});
    size_t dropped = 0;
    for (const HLRElement* element : map.m_aElements) dropped += element == nullptr ? 1 : 0;
    EXPECT_EQ(dropped, c.dropped);
  }
}

// With the smooth edges left out (an angle given before the model is
// added), the cylinder's seam is gone and its silhouettes stay; an angle
// given after the model was added does not act on it.
TEST_F(HLRMapTest, SmoothEdgesAreLeftOutOnRequest) {
  QmCstPtr<QmBrepModel> cylinder = Meshed(CreateSampleCylinder());
  const QmMatrix view = ViewFrom(1, 0.3, 0, 0, 1, 0);
  // The seam (at angle 0, turned to the viewer) is the one vertical line of
  // the picture that is a B-rep edge.
  auto seamAndSilhouettes = [&](bool angleFirst, int& seams, int& silhouettes) {
    HLRMap map;
    map.SetView(view, QmMatrix(), 0, 0);
    map.SetKeepSmoothEdges(false);
    if (angleFirst) map.SetSmoothEdgeAngle(-0.1);
    EXPECT_EQ(map.AddModel(cylinder.Get(), nullptr, 0, QmTArray<int>()), 0);
    if (!angleFirst) map.SetSmoothEdgeAngle(0.1);
    EXPECT_DOUBLE_EQ(map.m_dSmoothAngle, 0.1);
    EXPECT_EQ(map.Compute(), 0);
    seams = silhouettes = 0;
    for (const HLRResult* result : Results(map))
      for (const Stretch& s : StretchesOf(*result)) {
        const bool vertical = std::fabs(s.points.front().x - s.points.back().x) < 1e-9 &&
                              std::fabs(s.points.front().y - s.points.back().y) > 1.0;
        if (s.piece->m_uWireId == QmKernelTools::HLR::kHLRNone)
          ++silhouettes;
        else if (vertical)
          ++seams;
      }
  };
  int seams = 0, silhouettes = 0;
  seamAndSilhouettes(true, seams, silhouettes);
  EXPECT_EQ(seams, 0);
  EXPECT_GE(silhouettes, 2);
  seamAndSilhouettes(false, seams, silhouettes);
  EXPECT_GE(seams, 1);
  EXPECT_GE(silhouettes, 2);
}

// The host's stop flag ends the adding of faces with 300; the faces made
// before stay in the map.
TEST_F(HLRMapTest, StopFlagInterruptsAddingFaces) {
  QmCstPtr<QmBrepModel> cube = Meshed(CreateSampleUnitCube());
  uint32_t stop = 1;
  g_PrintFunctions.m_stopFlag = &stop;
  HLRMap map;
  map.SetView(ViewFrom(1, 2, 3, 1, 0, 0), QmMatrix(), 0, 0);
  EXPECT_EQ(map.AddModel(cube.Get(), nullptr, 0, QmTArray<int>()), 300);
  EXPECT_EQ(map.m_aObjectData.size(), 1u);
  EXPECT_TRUE(map.m_aElements.empty());
  stop = 0;
  EXPECT_EQ(map.AddModel(cube.Get(), nullptr, 1, QmTArray<int>()), 0);
  EXPECT_EQ(map.m_aElements.size(), 6u);
  // So does it the pair step (the faces turned to the viewer overlap in
  // the picture).
  stop = 1;
  EXPECT_EQ(map.Compute(), 300);
  g_PrintFunctions.m_stopFlag = nullptr;
}

// Point numbers past the tessellation's points end the request with -1,
// whether a wire or a triangle names them.
TEST_F(HLRMapTest, PointsPastTheCoordinatesGiveAStatus) {
  using metrictest::Face;
  using metrictest::V;
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  const struct {
    const char* name;
    Face face;
    int32_t added, computed;
  } cases[] = {{"wire", Face{{{0, 1, 2}}, {{0, 1, 99}}}, 0, -1},
               {"triangle with a wire", Face{{{0, 1, 99}}, {{0, 1}}}, 0, -1},
               {"triangle without wire", Face{{{0, 1, 99}}, {}}, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = metrictest::Mesh(points, {c.face});
    auto model = metrictest::PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    EXPECT_EQ(map.AddModel(model.Get(), nullptr, 0, QmTArray<int>()), c.added);
    if (c.added == 0) {
      EXPECT_EQ(map.Compute(), c.computed);
    }
  }
}

// A quad sloping through the top face z = 1 of the unit cube, seen from
// above, along x over y in [0.25, 0.75]: its long sides are in front of
// the top face up to the depth crossing and behind it from there, whether
// or not they also cross one of the cube's edges in the picture.
TEST_F(HLRMapTest, AnEdgePiercingAFaceChangesVisibilityWhereItPierces) {
  using metrictest::V;
  const struct {
    const char* name;
    double x0, x1, pierce;    // the quad's x range, the depth crossing
    double visible, hidden;  // the quad's lengths
  } cases[] = {
      // Behind the top face over [0.7, 1], past the cube's side from x = 1.
      {"out over the cube's side", 0.2, 1.2, 0.7, 2 * (0.5 + 0.2) + 1.0, 2 * 0.3},
      // Wholly over the top face in the picture: no crossing at all there.
      {"inside the top face", 0.2, 0.8, 0.4, 2 * 0.2 + 0.5, 2 * 0.4 + 0.5},
  };
  QmCstPtr<QmBrepModel> cube = Meshed(CreateSampleUnitCube());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto z = [&](double x) { return 1.0 + 0.5 * (c.pierce - x); };
    const std::vector<V> points = {V(c.x0, 0.25, z(c.x0)), V(c.x1, 0.25, z(c.x1)), V(c.x1, 0.75, z(c.x1)),
                                   V(c.x0, 0.75, z(c.x0))};
    auto mesh = metrictest::Mesh(points, {metrictest::Face{{{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}});
    auto quad = metrictest::PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{cube.Get(), nullptr}, {quad.Get(), nullptr}});
    ASSERT_EQ(results.size(), 2u);
    double visible = 0.0, hidden = 0.0;
    Lengths(*results[0], visible, hidden);
    EXPECT_NEAR(visible, 4.0, 1e-6);
    EXPECT_NEAR(hidden, 4.0, 1e-6);
    Lengths(*results[1], visible, hidden);
    EXPECT_NEAR(visible, c.visible, 1e-5);
    EXPECT_NEAR(hidden, c.hidden, 1e-5);
    // Each long side changes state at the depth crossing.
    for (const Stretch& s : StretchesOf(*results[1])) {
      if (std::fabs(s.points.front().y - s.points.back().y) > 1e-9) continue;
      const double lo = std::fmin(s.points.front().x, s.points.back().x);
      const double hi = std::fmax(s.points.front().x, s.points.back().x);
      if (s.piece->m_uState == kHLRHidden) {
        EXPECT_NEAR(lo, c.pierce, 1e-5);
      } else {
        EXPECT_TRUE(hi <= c.pierce + 1e-5 || lo >= 1.0 - 1e-5) << lo << " " << hi;
      }
    }
  }
}

// The same depth crossing where the quad and the face it pierces are two
// faces of one model (a square z = 1 over [0, 1]^2 seen from above): only
// its own faces can split the quad's sides there.
TEST_F(HLRMapTest, AnEdgePiercingAFaceOfItsOwnModelChangesVisibilityWhereItPierces) {
  using metrictest::V;
  const struct {
    const char* name;
    double x0, x1, pierce;
    double visible, hidden;  // the quad's lengths
  } cases[] = {
      // Behind the square over [0.7, 1], in the open from x = 1.
      {"out over the square's side", 0.2, 1.2, 0.7, 2 * (0.5 + 0.2) + 1.0, 2 * 0.3},
      {"inside the square", 0.2, 0.8, 0.4, 2 * 0.2 + 0.5, 2 * 0.4 + 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto z = [&](double x) { return 1.0 + 0.5 * (c.pierce - x); };
    const std::vector<V> points = {V(0, 0, 1),
                                   V(1, 0, 1),
                                   V(1, 1, 1),
                                   V(0, 1, 1),
                                   V(c.x0, 0.25, z(c.x0)),
                                   V(c.x1, 0.25, z(c.x1)),
                                   V(c.x1, 0.75, z(c.x1)),
                                   V(c.x0, 0.75, z(c.x0))};
    auto mesh = metrictest::Mesh(
        points, {metrictest::Face{{{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
                 metrictest::Face{{{4, 5, 6}, {4, 6, 7}}, {{4, 5}, {5, 6}, {6, 7}, {7, 4}}}});
    auto model = metrictest::PolyBrep(mesh.Get(), QmPolyBrepModel::kFacetedSurface);
    HLRMap map;
    map.SetView(QmMatrix(), QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{model.Get(), nullptr}});
    ASSERT_EQ(results.size(), 1u);
    double squareVisible = 0.0, quadVisible = 0.0, quadHidden = 0.0;
    for (const Stretch& s : StretchesOf(*results[0])) {
      const bool ofSquare = s.piece->m_uFace1Number == 0;
      if (ofSquare) {
        EXPECT_EQ(s.piece->m_uState, kHLRVisible);
        squareVisible += s.Length();
        continue;
      }
      (s.piece->m_uState == kHLRHidden ? quadHidden : quadVisible) += s.Length();
      // Each long side changes state at the depth crossing.
      if (std::fabs(s.points.front().y - s.points.back().y) > 1e-9) continue;
      const double lo = std::fmin(s.points.front().x, s.points.back().x);
      const double hi = std::fmax(s.points.front().x, s.points.back().x);
      if (s.piece->m_uState == kHLRHidden) {
        EXPECT_NEAR(lo, c.pierce, 1e-5);
      } else {
        EXPECT_TRUE(hi <= c.pierce + 1e-5 || lo >= 1.0 - 1e-5) << lo << " " << hi;
      }
    }
    EXPECT_NEAR(squareVisible, 4.0, 1e-6);
    EXPECT_NEAR(quadVisible, c.visible, 1e-5);
    EXPECT_NEAR(quadHidden, c.hidden, 1e-5);
  }
}

// A square z = 0 under the square z = 1 over [0, 1]^2, seen from above:
// its sides are hidden whether the two are one face (a face whose parts
// lie over one another) or two, and whether a side lies right under a
// side of the top square (the top's side is then the one visible line).
TEST_F(HLRMapTest, EdgesUnderAFaceAreHiddenByItsOwnFaceAndWhereTheyCoincide) {
  using metrictest::V;
  const struct {
    const char* name;
    bool oneFace;
    double x0, x1;  // the lower square's x range, y in [0.25, 0.75]
  } cases[] = {
      {"one face, under the middle", true, 0.25, 0.75},
      {"one face, a side under the top's side", true, 0.0, 0.5},
      {"two faces, under the middle", false, 0.25, 0.75},
      {"two faces, a side under the top's side", false, 0.0, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<V> points = {V(0, 0, 1),         V(1, 0, 1),         V(1, 1, 1),         V(0, 1, 1),
                                   V(c.x0, 0.25, 0.0), V(c.x1, 0.25, 0.0), V(c.x1, 0.75, 0.0), V(c.x0, 0.75, 0.0)};
    const metrictest::Face top{{{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
    const metrictest::Face bottom{{{4, 5, 6}, {4, 6, 7}}, {{4, 5}, {5, 6}, {6, 7}, {7, 4}}};
    metrictest::Face both = top;
    both.triangles.insert(both.triangles.end(), bottom.triangles.begin(), bottom.triangles.end());
    both.wires.insert(both.wires.end(), bottom.wires.begin(), bottom.wires.end());
    auto mesh = c.oneFace ? metrictest::Mesh(points, {both}) : metrictest::Mesh(points, {top, bottom});
    double visible = 0.0, hidden = 0.0;
    LengthsFromAbove(mesh, visible, hidden);
    EXPECT_NEAR(visible, 4.0, 1e-6);
    EXPECT_NEAR(hidden, 2 * (c.x1 - c.x0) + 1.0, 1e-6);
  }
}

// Two discs seen from above, each a fan of twelve triangles round its
// centre: the top one at z = 1 with its rim points every 30 degrees, the
// other turned by 15 degrees, so that its rim's chords pass in and out of
// the top's triangles by up to their sag. A rim on the same circle behind
// the other is hidden all along (the true rims lie over one another); one
// clear outside the other's sag stays visible.
TEST_F(HLRMapTest, ARimAlongTheRimOfAFaceInFrontWithOtherMeshPointsIsHidden) {
  using metrictest::V;
  const struct {
    const char* name;
    double radius, z;    // the turned disc's
    bool turnedVisible;  // its rim
    bool topVisible;
  } cases[] = {
      {"one circle, the turned disc behind", 1.0, 0.0, false, true},
      {"one circle, the turned disc in front", 1.0, 2.0, true, false},
      {"the turned disc wider than the sag, behind", 1.1, 0.0, true, true},
  };
  constexpr int kSides = 12;
  const double pi = std::acos(-1.0);
  const double chord = 2.0 * std::sin(pi / kSides);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<V> points;
    std::vector<metrictest::Face> faces;
    for (const auto& [radius, z, turn] : {std::array<double, 3>{1.0, 1.0, 0.0}, {c.radius, c.z, pi / kSides}}) {
      const uint32_t centre = static_cast<uint32_t>(points.size());
      points.push_back(V(0, 0, z));
      metrictest::Face face;
      std::vector<uint32_t> rim;
      for (int k = 0; k < kSides; ++k) {
        const double a = turn + 2.0 * pi * k / kSides;
        points.push_back(V(radius * std::cos(a), radius * std::sin(a), z));
        const uint32_t at = centre + 1 + k, next = centre + 1 + (k + 1) % kSides;
        face.triangles.push_back({centre, at, next});
        rim.push_back(at);
      }
      rim.push_back(centre + 1);
      face.wires.push_back(rim);
      faces.push_back(face);
    }
    double visible = 0.0, hidden = 0.0;
    LengthsFromAbove(metrictest::Mesh(points, faces), visible, hidden);
    const double top = kSides * chord, turned = kSides * chord * c.radius;
    EXPECT_NEAR(visible, (c.topVisible ? top : 0.0) + (c.turnedVisible ? turned : 0.0), 1e-6);
    EXPECT_NEAR(hidden, (c.topVisible ? 0.0 : top) + (c.turnedVisible ? 0.0 : turned), 1e-6);
  }
}

// An edge that crosses itself in the picture: from (-0.4, 0, 0) along x to
// (1, 0, 0), up to (1, 1, 1), back to (0, 1, 1) and across its first part
// to (0, -1, 1), the rim of a strip about z = 1 that reaches to x = -0.5
// (its far sides a second edge; one corner raised, so that it is no plane,
// which would cover none of its own edges). Seen from above, the first part starts under
// the strip and comes out across the edge itself, crossing no other edge:
// hidden over x in [-0.4, 0] only.
TEST_F(HLRMapTest, AnEdgeIsSplitWhereItCrossesItselfInThePicture) {
  using metrictest::V;
  const std::vector<V> points = {V(-0.4, 0, 0), V(1, 0, 0),       V(1, 1, 1),      V(0, 1, 1),
                                 V(0, -1, 1),   V(-0.5, -1, 1.2), V(-0.5, 1, 1)};
  const metrictest::Face strip{{{3, 6, 5}, {3, 5, 4}}, {{0, 1, 2, 3, 4}, {4, 5, 6, 3}}};
  double visible = 0.0, hidden = 0.0;
  LengthsFromAbove(metrictest::Mesh(points, {strip}), visible, hidden);
  // The edge is 1.4 + 1 + 1 + 2 long in the picture, the far sides 3.
  EXPECT_NEAR(hidden, 0.4, 1e-6);
  EXPECT_NEAR(visible, 5.4 + 3.0 - 0.4, 1e-6);
}

// Two unit cubes seen from above, the second beside the first along x:
// the edges that lie over one another in the picture at x = 1 are drawn
// once, whether the second's edge is the same line (the cubes touch) or
// lies right behind the first's, exactly or a rounding apart; the copy
// behind, or the second model's at one depth, is hidden.
TEST_F(HLRMapTest, EdgesLyingOverOneAnotherInThePictureAreDrawnOnce) {
  const struct {
    const char* name;
    double x, z;  // the second cube's placement
  } cases[] = {
      {"touching: one line at one depth", 1.0, 0.0},
      {"lower: the second's edge right behind", 1.0, -2.0},
      {"lower, a rounding apart in the picture", 1.0 + 2e-7, -2.0},
  };
  QmCstPtr<QmBrepModel> first = Meshed(CreateSampleUnitCube());
  QmCstPtr<QmBrepModel> second = Meshed(CreateSampleUnitCube());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QmMatrix placement = Translation(c.x, 0.0, c.z);
    HLRMap map;
    map.SetView(ViewFrom(0, 0, 1, 1, 0, 0), QmMatrix(), 0, 0);
    map.SetIncludeHidden(true);
    const std::vector<HLRResult*> results = Run(map, {{first.Get(), nullptr}, {second.Get(), &placement}});
    ASSERT_EQ(results.size(), 2u);
    double visible = 0.0, hidden = 0.0;
    for (const HLRResult* result : results) {
      double v = 0.0, h = 0.0;
      Lengths(*result, v, h);
      visible += v;
      hidden += h;
    }
    // Both tops with the line at x = 1 once; both bottoms and the copy.
    EXPECT_NEAR(visible, 7.0, 1e-5);
    EXPECT_NEAR(hidden, 9.0, 1e-5);
    double firstVisible = 0.0, ignored = 0.0;
    Lengths(*results[0], firstVisible, ignored);
    EXPECT_NEAR(firstVisible, 4.0, 1e-5);
  }
}

// A seam that runs from the front of its face to the back is hidden on
// the back by the front of its own face: the sphere's seam meridian seen
// along the axis (its near half visible, its far half hidden right behind
// it), and the cylinder's seam seen from the side at the front and at the
// back.
TEST_F(HLRMapTest, SeamsBehindTheirOwnFaceAreHidden) {
  QmCstPtr<QmBrepModel> sphere = Meshed(CreateSampleSphere());
  QmCstPtr<QmBrepModel> cylinder = Meshed(CreateSampleCylinder());
  const struct {
    const char* name;
    QmBrepModel* model;
    QmMatrix view;
    double visible, hidden, tolerance;
  } cases[] = {
      // The outline (about 2 pi) and the seam's near half; its far half.
      {"sphere from +z", sphere.Get(), QmMatrix(), 2 * M_PI + 1.0, 1.0, 0.05},
      {"sphere from -z", sphere.Get(), ViewFrom(0, 0, -1, 1, 0, 0), 2 * M_PI + 1.0, 1.0, 0.05},
      // Two silhouettes, the near halves of the circles and the seam at
      // the front; the far halves of the circles (the seam at the back).
      {"cylinder from +x", cylinder.Get(), ViewFrom(1, 0, 0, 0, 1, 0), 2 + 2 + 4 + 2, 4.0, 0.05},
      {"cylinder from -x", cylinder.Get(), ViewFrom(-1, 0, 0, 0, 1, 0), 2 + 2 + 4, 4.0 + 2, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRMap map;
    map.SetView(c.view, QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{c.model, nullptr}});
    ASSERT_EQ(results.size(), 1u);
    double visible = 0.0, hidden = 0.0;
    Lengths(*results[0], visible, hidden);
    EXPECT_NEAR(visible, c.visible, c.tolerance);
    EXPECT_NEAR(hidden, c.hidden, c.tolerance);
  }
}

// The outline of a curved face follows the surface, not the mesh edges
// between the triangles turned to the viewer and those turned away: the
// sphere's outline is a great circle of length 2 pi from every side, and
// the cylinder's two side outlines are its height times the sine of the
// view's angle with the axis; all of them visible. Where the outline runs
// along an edge of its face, the edge draws it: the sphere's seam is half
// of its outline from +y, the cylinder's seam one of its side outlines
// from +y.
TEST_F(HLRMapTest, OutlinesFollowTheSurface) {
  QmCstPtr<QmBrepModel> sphere = Meshed(CreateSampleSphere());
  QmCstPtr<QmBrepModel> cylinder = Meshed(CreateSampleCylinder());
  const double oblique = 2.0 * 2.0 * std::sqrt(5.0 / 14.0);
  const struct {
    const char* name;
    QmBrepModel* model;
    QmMatrix view;
    double outline;
  } cases[] = {
      {"sphere from +x", sphere.Get(), ViewFrom(1, 0, 0, 0, 1, 0), 2 * M_PI},
      {"sphere from +y", sphere.Get(), ViewFrom(0, 1, 0, 1, 0, 0), M_PI},
      {"sphere obliquely", sphere.Get(), ViewFrom(1, 2, 3, 1, 0, 0), 2 * M_PI},
      {"sphere from below", sphere.Get(), ViewFrom(0.3, -1, -0.2, 1, 0, 0), 2 * M_PI},
      {"cylinder obliquely", cylinder.Get(), ViewFrom(1, 2, 3, 1, 0, 0), oblique},
      {"cylinder from the side", cylinder.Get(), ViewFrom(1, 0, 0, 0, 1, 0), 4.0},
      {"cylinder with its seam on the outline", cylinder.Get(), ViewFrom(0, 1, 0, 1, 0, 0), 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRMap map;
    map.SetView(c.view, QmMatrix(), 0, 0);
    const std::vector<HLRResult*> results = Run(map, {{c.model, nullptr}});
    ASSERT_EQ(results.size(), 1u);
    double outline = 0.0;
    for (const Stretch& s : StretchesOf(*results[0])) {
      if (s.piece->m_uWireId != kHLRNone) continue;
      EXPECT_EQ(s.piece->m_bSilhouette, 1);
      EXPECT_EQ(s.piece->m_uState, kHLRVisible);
      outline += s.Length();
    }
    EXPECT_NEAR(outline, c.outline, 0.01 * c.outline);
  }
}

// The outline of one face seen from +z follows the normals at its
// triangles' corners (one each point here), not the way the triangles
// turn: the unit square whose normals turn past square to the view at
// x = 0.8502 (a face that passes its outline by less than a row of
// triangles) has an outline there although its triangles all face the
// viewer; the same square with one triangle turned (folded in the mesh
// only, beside a wall seen edge-on) and normals that nowhere turn square
// has none, where the fold between the two triangles was drawn; and the
// square facing the viewer whose normals reach square to the view only at
// two corners, or waver about square along a side, has none there.
TEST_F(HLRMapTest, OutlinesFollowTheNormalsOfTheirFace) {
  using metrictest::V;
  const double a = 0.6, b = 0.8, c = 0.99, d = -0.141;
  const struct {
    const char* name;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<V> normals;  // one a point
    double outline;
  } cases[] = {
      {"all facing the viewer, past the outline", {{0, 1, 2}, {0, 2, 3}}, {V(-a, 0, b), V(c, 0, d), V(c, 0, d), V(-a, 0, b)}, 1.0},
      {"folded in the mesh, never square", {{0, 1, 2}, {0, 3, 2}}, {V(0, 0, 1), V(a, 0, b), V(a, 0, b), V(0, 0, 1)}, 0.0},
      // Square to the view only at the ends of the diagonal: the surface
      // touches square there and turns nowhere.
      {"all facing the viewer, square at two corners", {{0, 1, 2}, {0, 2, 3}}, {V(1, 0, 0), V(0, 0, 1), V(0, 1, 0), V(0, 0, 1)}, 0.0},
      // Along the side x = 1 the normals waver about square by the noise of
      // single precision normals: they are square there.
      {"normals wavering about square along a side", {{0, 1, 2}, {0, 2, 3}}, {V(0, 0, 1), V(1, 0, 3e-6), V(1, 0, -3e-6), V(0, 0, 1)}, 0.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    auto mesh = metrictest::Mesh(points, {metrictest::Face{k.triangles, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}});
    // Each corner takes its point's normal.
    QmTArray<float>& normals = mesh->GetNormalsForWrite();
    for (const V& n : k.normals)
      for (double x : {n.m_dX, n.m_dY, n.m_dZ}) normals.Append(static_cast<float>(x));
    QmTArray<unsigned int>& corners = mesh->m_aTriangulatedIndexes;
    for (uint32_t i = 0; i + 1 < corners.GetCount(); i += 2) corners[i] = corners[i + 1] + 3;
    const FromAbove seen = SeenFromAbove(mesh);
    for (const P2& p : seen.outlinePoints) EXPECT_NEAR(p.x, b / (b - d), 1e-4);
    EXPECT_NEAR(seen.outline, k.outline, 1e-5);
    EXPECT_NEAR(seen.edges, 4.0, 1e-6);
  }
}

// The unit square seen from +z as two triangles with a normal for each
// corner, the normals differing across the diagonal (as around a singular
// point of a surface, where each triangle takes its own): where those of
// one triangle lie on one side of the view and those of the other on the
// other, the outline runs along the diagonal; where both lie on one side,
// there is none.
TEST_F(HLRMapTest, OutlinesRunAlongASideAcrossWhichTheNormalsTurn) {
  using metrictest::V;
  const struct {
    const char* name;
    V first, second;  // the normals of the triangles' corners
    double outline;
  } cases[] = {
      {"turning across the diagonal", V(0.6, 0, 0.8), V(0.6, 0, -0.8), std::sqrt(2.0)},
      {"differing on one side of the view", V(0.6, 0, 0.8), V(-0.6, 0, 0.8), 0.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    auto mesh = metrictest::Mesh(points, {metrictest::Face{{{0, 1, 2}, {0, 2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}});
    QmTArray<float>& normals = mesh->GetNormalsForWrite();
    for (const V& n : {k.first, k.second})
      for (double x : {n.m_dX, n.m_dY, n.m_dZ}) normals.Append(static_cast<float>(x));
    QmTArray<unsigned int>& corners = mesh->m_aTriangulatedIndexes;
    for (uint32_t i = 0; i + 1 < corners.GetCount(); i += 2) corners[i] = i < 6 ? 3 : 6;
    const FromAbove seen = SeenFromAbove(mesh);
    for (const P2& p : seen.outlinePoints) EXPECT_NEAR(p.x, p.y, 1e-6);
    EXPECT_NEAR(seen.outline, k.outline, 1e-5);
    EXPECT_NEAR(seen.edges, 4.0, 1e-6);
  }
}

// A fan of three triangles seen from +z round a singular point of its
// surface at the origin (a side of the parameters collapsed there, each
// triangle with its own normal at that point), its far side along x = 3
// with the normals turning square to the view at y = 0: the outline runs
// from there straight into the singular point where the normals of its
// corners there lie on both sides of the view (it stopped a fifth of the
// way short of it, where the normal interpolated along a side of the
// triangle turned square); where the point has one normal, the outline
// follows the interpolated normals.
TEST_F(HLRMapTest, OutlinesRunIntoASingularPointRoundWhichTheNormalsTurn) {
  using metrictest::V;
  const auto unit = [](double z) { return V(-std::sqrt(1.0 - z * z), 0, z); };
  const struct {
    const char* name;
    double atPoint[3];  // the depth of each triangle's normal at the singular point
    double outline;
    bool alongAxis;  // the outline runs along y = 0
  } cases[] = {
      {"normals at the point on both sides of the view", {-0.2, -0.05, 0.25}, 3.0, true},
      {"one normal at the point", {-0.05, -0.05, -0.05}, 2.40133 + 0.18259, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<V> points = {V(0, 0, 0), V(3, -1, 0), V(3, -0.2, 0), V(3, 0.4, 0), V(3, 1, 0)};
    auto mesh = metrictest::Mesh(
        points, {metrictest::Face{{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}}});
    // The far side's normals one a point, then one for each triangle at the
    // singular point.
    QmTArray<float>& normals = mesh->GetNormalsForWrite();
    const uint32_t firstNormal = normals.GetCount();
    for (const double z : {-0.3, -0.1, 0.2, 0.3, k.atPoint[0], k.atPoint[1], k.atPoint[2]}) {
      const V n = unit(z);
      for (double x : {n.m_dX, n.m_dY, n.m_dZ}) normals.Append(static_cast<float>(x));
    }
    QmTArray<unsigned int>& corners = mesh->m_aTriangulatedIndexes;
    for (uint32_t i = 0; i + 1 < corners.GetCount(); i += 2) {
      const uint32_t point = corners[i + 1] / 3, triangle = i / 6;
      corners[i] = firstNormal + 3 * (point == 0 ? 4 + triangle : point - 1);
    }
    const FromAbove seen = SeenFromAbove(mesh);
    if (k.alongAxis) {
      for (const P2& p : seen.outlinePoints) EXPECT_NEAR(p.y, 0.0, 1e-5);
    }
    EXPECT_NEAR(seen.outline, k.outline, 1e-4);
    EXPECT_NEAR(seen.edges, 2.0 + 2.0 * std::sqrt(10.0), 1e-5);
  }
}

// A view, projection or placement that is not finite, or a placement that
// puts the model past the single precision range, gives a status, never
// an empty drawing with success.
TEST_F(HLRMapTest, ViewsAndPlacementsThatAreNotFiniteGiveAStatus) {
  QmCstPtr<QmBrepModel> sphere = Meshed(CreateSampleSphere());
  double nanView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  nanView[5] = NAN;
  double infProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1};
  infProjection[0] = HUGE_VAL;
  const QmMatrix nanPlacement = Translation(NAN, 0, 0);
  const QmMatrix farPlacement = Translation(1e300, 0, 0);
  const QmMatrix pastFloats = Translation(1e39, 0, 0);
  const struct {
    const char* name;
    QmMatrix view, projection;
    const QmMatrix* placement;
    int32_t added, computed;
  } cases[] = {
      {"view not a number", QmMatrix(nanView), QmMatrix(), nullptr, 20, 0},
      {"projection infinite", QmMatrix(), QmMatrix(infProjection), nullptr, 20, 0},
      {"placement not a number", QmMatrix(), QmMatrix(), &nanPlacement, 20, 0},
      {"placement by 1e300", QmMatrix(), QmMatrix(), &farPlacement, 0, 20},
      {"placement past the float range", QmMatrix(), QmMatrix(), &pastFloats, 0, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRMap map;
    map.SetView(c.view, c.projection, 0, 0);
    EXPECT_EQ(map.AddModel(sphere.Get(), c.placement, 0, QmTArray<int>()), c.added);
    EXPECT_EQ(map.Compute(), c.computed);
    if (c.added != 0) {
      EXPECT_TRUE(map.m_aObjectData.empty());
    }
  }
  // A finite view set afterwards is taken again.
  HLRMap map;
  map.SetView(QmMatrix(nanView), QmMatrix(), 0, 0);
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  EXPECT_EQ(map.AddModel(sphere.Get(), nullptr, 0, QmTArray<int>()), 0);
}

}  // namespace
