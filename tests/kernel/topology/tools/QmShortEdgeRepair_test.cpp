// The small and short edge repairs on a cube whose edge from (0, 0, 0) to
// (1, 0, 0) is split near its start, and on a lone plate whose loop ends
// in a small free edge: small edges leave their loops, overlapping vertex
// balls pull the UV curve ends onto the vertices and cap the edge
// tolerances around them, and the rest of the geometry stays where it ran.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "BrepToolsTestSupport.h"
#include "PolygonPlate.h"
#include "SplitCubeEdge.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmShortEdgeRepair.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::SplineCube;
using breptoolstest::SplitEdge;
using breptoolstest::UVPointOnSurface;
using breptoolstest::VerticesOf;

const QmgVector3d kOrigin(0, 0, 0), kX(1, 0, 0);

// The co-edges of the body's loops (held: a co-edge that leaves its loop
// goes with its last reference) with the points of their UV curves at
// eleven parameters on their surfaces.
struct SampledCoEdges {
  std::vector<QmCoEdge*> coEdges;
  std::vector<QmCstPtr<QmCoEdge>> held;
  std::vector<std::vector<QmgVector3d>> points;
  explicit SampledCoEdges(const QmBrepData& body) : coEdges(CoEdgesOf(body)) {
    for (QmCoEdge* c : coEdges) {
      held.emplace_back(c);
      points.emplace_back();
      for (int k = 0; k <= 10; ++k) points.back().push_back(UVPointOnSurface(*c, k / 10.0));
    }
  }
};

// The co-edge whose edge runs from p to q.
QmCoEdge* CoEdgeFromTo(const QmBrepData& body, const QmgVector3d& p, const QmgVector3d& q) {
  for (QmCoEdge* c : CoEdgesOf(body))
    if (Distance(PointOf(*c->GetEdge()->GetStartVertex()), p) < 1e-12 &&
        Distance(PointOf(*c->GetEdge()->GetEndVertex()), q) < 1e-12)
      return c;
  return nullptr;
}

struct RemovalCase {
  const char* name;
  double length;  // of the first piece of the split edge
  bool removed;
};

void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

// The samples' tolerance is 1e-6, the repairs' tolerance too: small below
// 2.1e-6.
const RemovalCase kRemovalCases[] = {
    {"TinyEdgeLeavesItsLoops", 1e-8, true},
    {"SmallEdgeLeavesItsLoops", 2e-6, true},
    {"EdgeAboveTheThresholdStays", 2.2e-6, false},
    {"LongEdgeStays", 0.1, false},
};

class SmallEdgeRemoval : public ::testing::TestWithParam<RemovalCase> {};

// The small edge between two faces leaves both loops; the other co-edges
// stay and run where they ran (sampled): the UV ends that met the small
// edge at its far end move onto its near end where they lay more than the
// tolerance from it, that is by its length at most. The removal finds the
// vertices again: eight vertices and a consistent body.
TEST_P(SmallEdgeRemoval, RemovesOnlySmallEdges) {
  const RemovalCase& c = GetParam();
  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, kOrigin, kX, c.length, 0.0, 0.0);
  const QmgVector3d r(c.length, 0, 0);
  QmCstPtr<QmCoEdge> small(CoEdgeFromTo(*cube, kOrigin, r));
  ASSERT_TRUE(small);
  const SampledCoEdges before(*cube);
  ASSERT_EQ(before.coEdges.size(), 26u);

  ASSERT_EQ(QmBrepDataTools::RemoveSmallEdges(cube.Get(), cube->GetTolerance()), 0u);
  const SampledCoEdges after(*cube);
  EXPECT_EQ(after.coEdges.size(), c.removed ? 24u : 26u);
  EXPECT_EQ(small->GetLoop() == nullptr, c.removed);
  for (size_t i = 0, j = 0; i < before.coEdges.size(); ++i) {
    if (c.removed && before.coEdges[i]->GetEdge() == small->GetEdge()) continue;
    ASSERT_LT(j, after.coEdges.size());
    EXPECT_EQ(after.coEdges[j], before.coEdges[i]);
    for (int k = 0; k <= 10; ++k) EXPECT_LE(Distance(after.points[j][k], before.points[i][k]), (c.removed ? c.length : 0.0) + 1e-12);
    ++j;
  }
  if (!c.removed) return;
  EXPECT_EQ(VerticesOf(*cube).size(), 8u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmallEdgeRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit plate on the xy plane whose loop closes with a small free edge
// from (0, gap) to the origin (used reversed when `reversed`).
QmBrepData* PlateWithSmallEdge(double gap, bool reversed) {
  return breptoolstest::PolygonPlate({kOrigin, kX, QmgVector3d(1, 1, 0), QmgVector3d(0, 1, 0), QmgVector3d(0, gap, 0)},
                                     {false, false, false, false, reversed});
}

// A free small edge at the end of the loop: the co-edge before it has its
// UV end moved onto the small co-edge's far end when that lies more than
// the tolerance away, so that the loop closes in UV without it.
TEST(SmallEdgeRemovalCases, FreeSmallEdgeClosesTheLoopInUV) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    QmCstPtr<QmBrepData> plate(PlateWithSmallEdge(1.5e-6, reversed));
    ASSERT_TRUE(plate);
    ASSERT_EQ(CoEdgesOf(*plate).size(), 5u);
    const SampledCoEdges before(*plate);
    ASSERT_EQ(QmBrepDataTools::RemoveSmallEdges(plate.Get(), plate->GetTolerance()), 0u);
    const std::vector<QmCoEdge*> left = CoEdgesOf(*plate);
    ASSERT_EQ(left.size(), 4u);
    // The co-edge into (0, 1) and on: its end is at the origin now when the
    // small co-edge ran from (0, gap) towards the origin in loop order.
    QmgVector3d start, end;
    ASSERT_EQ(left[3]->GetUVCurve()->GetEndPoints(&start, &end), 0u);
    EXPECT_LT(Distance(start, QmgVector3d(0, 1, 0)), 1e-12);
    const QmgVector3d expected = reversed ? kOrigin : QmgVector3d(0, 1.5e-6, 0);
    EXPECT_LT(Distance(end, expected), 1e-12);
    // The others run where they ran.
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k <= 10; ++k) EXPECT_LT(Distance(UVPointOnSurface(*left[i], k / 10.0), before.points[i][k]), 1e-12);
  }
}

// Bad input: no body or context is a status, a context shared with another
// body is refused before anything changes, a vertex at NaN is a status.
TEST(SmallEdgeRemovalCases, BadInput) {
  EXPECT_EQ(QmBrepDataTools::RemoveSmallEdges(nullptr, 1.0), 200u);
  EXPECT_EQ(QmBrepDataTools::RepairShortEdges(nullptr), 200u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmBrepDataTools::RemoveSmallEdges(loose.Get(), 1.0), 200u);
  EXPECT_EQ(QmBrepDataTools::RepairShortEdges(loose.Get()), 200u);

  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, kOrigin, kX, 1e-8, 0.0, 1e-5);
  QmBrepData* other = nullptr;
  ASSERT_EQ(QmBrepData::Create(cube->GetTopoContext(), cube->GetTopoContext()->GetBehaviour(), other), 0u);
  {
    QmCstPtr<QmBrepData> heldOther(other);
    const SampledCoEdges before(*cube);
    EXPECT_EQ(QmBrepDataTools::RemoveSmallEdges(cube.Get(), 1.0), 0xFFFFFFFFu);
    EXPECT_EQ(QmBrepDataTools::RepairShortEdges(cube.Get()), 0xFFFFFFFFu);
    const SampledCoEdges after(*cube);
    EXPECT_EQ(after.coEdges, before.coEdges);
    EXPECT_EQ(VerticesOf(*cube).size(), 9u);
  }

  // A vertex at NaN: no ball overlaps it, nothing to snap, a status.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmCoEdge* small = CoEdgeFromTo(*cube, kOrigin, QmgVector3d(1e-8, 0, 0));
  ASSERT_NE(small, nullptr);
  static_cast<QmUniqueVertex*>(small->GetEdge()->GetStartVertex())->SetPoint(QmgVector3d(nan, 0, 0));
  const QmgCurve* uv = small->GetUVCurve();
  EXPECT_EQ(QmBrepDataTools::RepairShortEdges(cube.Get()), 0u);
  EXPECT_EQ(small->GetUVCurve(), uv);
  EXPECT_EQ(QmBrepDataTools::RemoveSmallEdges(cube.Get(), cube->GetTolerance()), 0u);
}

// A small edge that cannot be measured stays in its loop: its UV curves
// map nowhere (a face without surface), or it has none.
TEST(SmallEdgeRemovalCases, UnmeasurableEdgeStays) {
  for (const bool onPlane : {false, true}) {
    SCOPED_TRACE(onPlane);
    QmCstPtr<QmBrepData> plate(breptoolstest::PolygonFace(
        {{{kOrigin, kX, QmgVector3d(1, 1, 0), QmgVector3d(0, 1, 0), QmgVector3d(0, 1e-8, 0)}}}, onPlane));
    ASSERT_TRUE(plate);
    if (onPlane) CoEdgesOf(*plate).back()->SetUVCurve(nullptr);
    ASSERT_EQ(QmBrepDataTools::RemoveSmallEdges(plate.Get(), plate->GetTolerance()), 0u);
    EXPECT_EQ(CoEdgesOf(*plate).size(), 5u);
  }
}

struct ShortCase {
  const char* name;
  double length;           // of the first piece of the split edge, from A to R
  double vertexTolerance;  // of A and R
  double uvOffset;         // of the UV end at R of one co-edge of the piece
  bool snapped;            // the piece's UV curves are rebuilt
};

void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.name; }

const ShortCase kShortCases[] = {
    {"OverlappingBallsSnapTheUVEnds", 1e-5, 1e-5, 1.5e-5, true},
    {"OverlappingBallsWithUVEndsInPlace", 1e-5, 1e-5, 0.0, true},
    {"FarApartBallsOnlyCapTolerances", 0.1, 0.0, 0.0, false},
};

class ShortEdgeRepair : public ::testing::TestWithParam<ShortCase> {};

// Every edge carries the tolerance 0.08. The piece's UV curve ends come to
// lie on its vertices; the edges around A and R are capped below half the
// piece's length, the others keep theirs; the other curves stay the same
// objects and the UV curves run where they ran (sampled).
TEST_P(ShortEdgeRepair, SnapsUVEndsAndCapsTolerances) {
  const ShortCase& c = GetParam();
  QmCstPtr<QmBrepData> cube(SplineCube());
  ASSERT_TRUE(cube);
  SplitEdge(*cube, kOrigin, kX, c.length, 0.0, c.vertexTolerance);
  const QmgVector3d r(c.length, 0, 0);
  QmCstPtr<QmCoEdge> piece(CoEdgeFromTo(*cube, kOrigin, r));
  ASSERT_TRUE(piece);
  if (c.uvOffset > 0.0) {
    QmgVector3d start, end;
    ASSERT_EQ(piece->GetUVCurve()->GetEndPoints(&start, &end), 0u);
    const uint8_t uvEnd = piece->GetUVOrientation() == piece->GetOrientation() ? 1 : 0;
    const QmgVector3d& at = uvEnd == 1 ? end : start;
    ASSERT_EQ(QmBrepDataTools::Healing::MoveUVCurveEnd(*piece, uvEnd, at.m_dX + c.uvOffset, at.m_dY + c.uvOffset), 0u);
  }
  for (QmCoEdge* x : CoEdgesOf(*cube)) x->GetEdge()->SetTolerance(0.08);
  cube->ClearEdgeCoEdgeMap();
  const SampledCoEdges before(*cube);
  std::vector<const QmgCurve*> uvCurves, edgeCurves;
  for (QmCoEdge* x : before.coEdges) {
    uvCurves.push_back(x->GetUVCurve());
    edgeCurves.push_back(x->GetEdge()->GetCurve());
  }
  // The moved UV end lies outside its vertex's ball.
  EXPECT_EQ(cube->CheckConsistency(0, nullptr) != 0, c.uvOffset > 0.0);

  ASSERT_EQ(QmBrepDataTools::RepairShortEdges(cube.Get()), 0u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
  EXPECT_EQ(VerticesOf(*cube).size(), 9u);
  const double capped = 0.99 * 0.5 * c.length;
  for (size_t i = 0; i < before.coEdges.size(); ++i) {
    QmCoEdge& x = *before.coEdges[i];
    const QmEdge& e = *x.GetEdge();
    EXPECT_EQ(e.GetCurve(), edgeCurves[i]);
    const bool onPiece = e.GetStartVertex() == piece->GetEdge()->GetStartVertex() &&
                         e.GetEndVertex() == piece->GetEdge()->GetEndVertex();
    EXPECT_EQ(x.GetUVCurve() != uvCurves[i], onPiece && c.snapped);
    bool aroundPiece = false;
    for (const QmVertex* v : {e.GetStartVertex(), e.GetEndVertex()})
      aroundPiece = aroundPiece || Distance(PointOf(*v), kOrigin) < 1e-3 * c.length ||
                    Distance(PointOf(*v), r) < 1e-3 * c.length;
    EXPECT_DOUBLE_EQ(e.GetTolerance(), aroundPiece && capped < 0.08 ? capped : 0.08);
    if (onPiece) {
      for (const double f : {0.0, 1.0}) {
        const QmgVector3d p = UVPointOnSurface(x, f);
        EXPECT_LT(std::min(Distance(p, kOrigin), Distance(p, r)), 1e-9);
      }
      continue;
    }
    for (int k = 0; k <= 10; ++k) EXPECT_LT(Distance(UVPointOnSurface(x, k / 10.0), before.points[i][k]), 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortEdgeRepair, ::testing::ValuesIn(kShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The circles of a cylinder are closed on one vertex: never short, never
// capping; the seam (2 long) caps nothing at 0.5.
TEST(ShortEdgeRepairCases, EdgesClosedOnOneVertexStayAlone) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  std::vector<const QmgCurve*> before;
  for (QmCoEdge* x : CoEdgesOf(*cylinder)) {
    x->GetEdge()->SetTolerance(0.5);
    before.push_back(x->GetUVCurve());
  }
  ASSERT_EQ(QmBrepDataTools::RepairShortEdges(cylinder.Get()), 0u);
  size_t i = 0;
  for (QmCoEdge* x : CoEdgesOf(*cylinder)) {
    EXPECT_EQ(x->GetEdge()->GetTolerance(), 0.5);
    EXPECT_EQ(x->GetUVCurve(), before[i++]);
  }
}

// The seam of a cylinder (B-spline UV curves) made short by vertex balls
// of 1.5 around its ends 2 apart: each vertex projects onto both sides of
// the seam, and each seam co-edge keeps the solution on its own side.
TEST(ShortEdgeRepairCases, SeamCoEdgesKeepTheirSide) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  ASSERT_TRUE(source);
  QmCstPtr<QmBrepData> cylinder(CopyBrepDataOrNull(*source));
  ASSERT_TRUE(cylinder);
  std::vector<QmCoEdge*> seam;
  for (QmCoEdge* x : CoEdgesOf(*cylinder))
    if (x->GetEdge()->GetStartVertex() != x->GetEdge()->GetEndVertex()) seam.push_back(x);
  ASSERT_EQ(seam.size(), 2u);
  for (QmVertex* v : {seam[0]->GetEdge()->GetStartVertex(), seam[0]->GetEdge()->GetEndVertex()})
    static_cast<QmUniqueVertex*>(v)->SetTolerance(1.5);
  std::vector<QmgVector3d> ends;
  for (QmCoEdge* x : seam) {
    QmgVector3d a, b;
    ASSERT_EQ(x->GetUVCurve()->GetEndPoints(&a, &b), 0u);
    ends.push_back(a);
    ends.push_back(b);
  }
  const QmgCurve* before = seam[0]->GetUVCurve();
  ASSERT_EQ(QmBrepDataTools::RepairShortEdges(cylinder.Get()), 0u);
  EXPECT_NE(seam[0]->GetUVCurve(), before);
  for (size_t k = 0; k < seam.size(); ++k) {
    QmgVector3d a, b;
    ASSERT_EQ(seam[k]->GetUVCurve()->GetEndPoints(&a, &b), 0u);
    EXPECT_LT(Distance(a, ends[2 * k]), 1e-9);
    EXPECT_LT(Distance(b, ends[2 * k + 1]), 1e-9);
  }
}

}  // namespace
