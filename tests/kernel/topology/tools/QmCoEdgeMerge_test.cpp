// The co-edge merge and the pair tool: the shared edge takes the curve and
// the merge tolerance, the second co-edge its flipped orientation; spikes
// and pinched loops are resolved, seams and pole-to-pole seams stay.
#include <gtest/gtest.h>

#include "BrepToolsTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "topology/tools/QmCoEdgeMerge.h"
#include "topology/tools/QmTopoChangeRecord.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::DetachedFaces;
using breptoolstest::Distance;
using breptoolstest::PointOf;

QmCstPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(a, b, 3, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// The co-edge of the second detached face that lies on the same segment as
// the given co-edge of the first.
QmCoEdge* Across(const DetachedFaces& f, const QmCoEdge& a) {
  const QmEdge& e = *a.GetEdge();
  const QmgVector3d s = PointOf(*e.GetStartVertex()), t = PointOf(*e.GetEndVertex());
  for (QmCoEdge* c : CoEdgesOf(*f.body)) {
    if (c->GetLoop() == a.GetLoop()) continue;
    const QmgVector3d cs = PointOf(*c->GetEdge()->GetStartVertex()), ct = PointOf(*c->GetEdge()->GetEndVertex());
    if ((Distance(cs, s) < 1e-9 && Distance(ct, t) < 1e-9) || (Distance(cs, t) < 1e-9 && Distance(ct, s) < 1e-9))
      return c;
  }
  return nullptr;
}

// The pair of co-edges on the common edge of the two detached faces; the
// first face's edge loses its curve.
std::pair<QmCoEdge*, QmCoEdge*> CommonPair(const DetachedFaces& f) {
  for (QmCoEdge* c : CoEdgesOf(*f.body))
    if (c->GetLoop() == f.first->GetFace(0)->GetLoop(0))
      if (QmCoEdge* other = Across(f, *c); other != nullptr) return {c, other};
  return {nullptr, nullptr};
}

struct CurveCase {
  const char* name;
  uint8_t reversed;
  uint8_t orientationOfB;  // set before the merge
  uint8_t expectedOrientationOfB;
};

// The edge without curve takes the other's: a reversed copy for co-edges
// running in opposite directions, the very curve object otherwise; a known
// orientation of b flips with reversed, 2 stays.
TEST(CoEdgeMerge, EdgeTakesTheOtherCurveAndOrientationFlips) {
  const CurveCase cases[] = {
      {"Reversed", 1, 0, 1},
      {"ReversedUnknownStays", 1, 2, 2},
      {"SameSense", 0, 1, 1},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    DetachedFaces faces(QmgVector3d(0, 0, 0));
    ASSERT_TRUE(faces.body);
    auto [a, b] = CommonPair(faces);
    ASSERT_NE(a, nullptr);
    QmEdge* edgeA = a->GetEdge();
    QmCstPtr<QmEdge> edgeB(b->GetEdge());
    QmCstPtr<QmgCurve> curveB(edgeB->GetCurve());
    QmgVector3d start, end;
    ASSERT_EQ(b->GetEdgeCurveEnds(start, end), 0u);
    edgeA->SetCurve(nullptr);
    b->SetOrientation(c.orientationOfB);
    QmBrepDataTools::CoEdgeMergeSettings settings;
    settings.tolerance = 1e-4;
    settings.reversed = c.reversed;
    QmTopoChangeRecord record;
    ASSERT_EQ(QmBrepDataTools::MergeCoEdges(QmCstPtr<QmCoEdge>(a), faces.body.Get(), QmCstPtr<QmCoEdge>(b),
                                            faces.body.Get(), settings, &record),
              0u);
    EXPECT_EQ(record.m_uiKind, kQmTopoChangeCoEdgesMerged);
    ASSERT_EQ(record.m_aInputs.size(), 2u);
    EXPECT_TRUE(record.m_aChildren.empty());  // two loops: no pair to resolve
    EXPECT_EQ(b->GetEdge(), edgeA);
    EXPECT_EQ(a->GetNextNeighbour(), b);
    EXPECT_EQ(b->GetOrientation(), c.expectedOrientationOfB);
    ASSERT_NE(edgeA->GetCurve(), nullptr);
    QmgVector3d s, e;
    ASSERT_EQ(a->GetEdgeCurveEnds(s, e), 0u);
    if (c.reversed) {
      EXPECT_NE(edgeA->GetCurve(), curveB.Get());
      EXPECT_LT(Distance(s, end), 1e-12);
      EXPECT_LT(Distance(e, start), 1e-12);
    } else {
      EXPECT_EQ(edgeA->GetCurve(), curveB.Get());
      EXPECT_LT(Distance(s, start), 1e-12);
    }
    EXPECT_DOUBLE_EQ(edgeA->GetTolerance(), 1e-4);
  }
}

// A merge tolerance below the edge's lowers the edge's, never a vertex's.
TEST(CoEdgeMerge, ToleranceLowersTheEdgeNotItsVertices) {
  DetachedFaces faces(QmgVector3d(0, 0, 0));
  ASSERT_TRUE(faces.body);
  auto [a, b] = CommonPair(faces);
  ASSERT_NE(a, nullptr);
  a->GetEdge()->SetTolerance(1e-3);
  auto* start = static_cast<QmUniqueVertex*>(a->GetEdge()->GetStartVertex());
  auto* end = static_cast<QmUniqueVertex*>(a->GetEdge()->GetEndVertex());
  start->SetTolerance(1e-3);
  end->SetTolerance(1e-7);
  QmBrepDataTools::CoEdgeMergeSettings settings;
  settings.tolerance = 1e-5;
  settings.reversed = 1;
  ASSERT_EQ(QmBrepDataTools::MergeCoEdges(QmCstPtr<QmCoEdge>(a), faces.body.Get(), QmCstPtr<QmCoEdge>(b),
                                          faces.body.Get(), settings, nullptr),
            0u);
  EXPECT_DOUBLE_EQ(a->GetEdge()->GetTolerance(), 1e-5);
  EXPECT_DOUBLE_EQ(start->GetTolerance(), 1e-3);
  EXPECT_DOUBLE_EQ(end->GetTolerance(), 1e-5);
  EXPECT_EQ(QmBrepDataTools::MergeCoEdges(QmCstPtr<QmCoEdge>(a), faces.body.Get(), QmCstPtr<QmCoEdge>(a),
                                          faces.body.Get(), settings, nullptr),
            20u);
}

// A spike into a cube face (out from a corner and straight back) merged
// as a reversed pair: both co-edges go, the loop is the square again.
TEST(CoEdgeMerge, SpikeInOneLoopIsRemoved) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmLoop* loop = cube->GetFace(0, nullptr, nullptr)->GetLoop(0);
  QmCoEdge* first = loop->GetCoEdge(0);
  QmCstPtr<QmVertex> corner(breptoolstest::LoopVertex(*first, 1));
  const QmgVector3d p = PointOf(*corner);
  // A point inside the face: the middle of the square.
  QmgVector3d mid(0, 0, 0);
  for (uint32_t i = 0; i < 4; ++i) {
    const QmgVector3d q = PointOf(*breptoolstest::LoopVertex(*loop->GetCoEdge(i), 0));
    mid = QmgVector3d(mid.m_dX + q.m_dX / 4, mid.m_dY + q.m_dY / 4, mid.m_dZ + q.m_dZ / 4);
  }
  QmCstPtr<QmVertex> tip(new QmUniqueVertex(mid, 0.0));
  QmCstPtr<QmEdge> out(new QmEdge(corner.Get(), tip.Get(), Line(p, mid).Get(), QmgInterval(1, -1), 0.0));
  QmCstPtr<QmEdge> back(new QmEdge(tip.Get(), corner.Get(), Line(mid, p).Get(), QmgInterval(1, -1), 0.0));
  QmCstPtr<QmCoEdge> s1(new QmCoEdge(1, nullptr, nullptr, 1, out.Get()));
  QmCstPtr<QmCoEdge> s2(new QmCoEdge(1, nullptr, nullptr, 1, back.Get()));
  ASSERT_EQ(cube->InsertCoEdgeInLoop(loop, s1.Get(), 1), 0u);
  ASSERT_EQ(cube->InsertCoEdgeInLoop(loop, s2.Get(), 2), 0u);
  cube->ClearEdgeCoEdgeMap();
  ASSERT_EQ(loop->GetCoEdgeCount(), 6u);

  QmBrepDataTools::CoEdgeMergeSettings settings;
  settings.tolerance = 1e-6;
  settings.reversed = 1;
  QmTopoChangeRecord record;
  ASSERT_EQ(QmBrepDataTools::MergeCoEdges(s1, cube.Get(), s2, cube.Get(), settings, &record), 0u);
  ASSERT_EQ(record.m_aChildren.size(), 1u);
  const QmTopoChangeRecord& pair = record.m_aChildren[0];
  EXPECT_EQ(pair.m_uiKind, kQmTopoChangeCoEdgePairResolved);
  ASSERT_EQ(pair.m_aRemoved.size(), 2u);
  EXPECT_EQ(pair.m_aRemoved[0].Get(), s1.Get());
  EXPECT_EQ(pair.m_aRemoved[1].Get(), s2.Get());
  EXPECT_EQ(loop->GetCoEdgeCount(), 4u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

// The two seam co-edges of the cylinder's side (a bridge on a seam) and
// the seam of the sphere from pole to pole (a spike with both ends
// singular): nothing goes.
TEST(CoEdgeMerge, SeamsStay) {
  for (QmBrepData* (*create)() : {&CreateSampleCylinder, &CreateSampleSphere}) {
    QmCstPtr<QmBrepData> body(create());
    ASSERT_TRUE(body);
    QmCoEdge* a = nullptr;
    QmCoEdge* b = nullptr;
    for (QmCoEdge* c : CoEdgesOf(*body))
      if (c->GetNextNeighbour() != nullptr && c->GetNextNeighbour()->GetLoop() == c->GetLoop()) a = c;
    ASSERT_NE(a, nullptr);
    b = a->GetNextNeighbour();
    const uint32_t before = a->GetLoop()->GetCoEdgeCount();
    QmTopoChangeRecord record;
    QmBrepDataTools::SplitLoopAtCoEdgePair(QmCstPtr<QmCoEdge>(a), body.Get(), QmCstPtr<QmCoEdge>(b), body.Get(),
                                           QmBrepDataTools::CoEdgePairSettings{1e-6, 5}, &record);
    EXPECT_TRUE(record.m_aRemoved.empty());
    EXPECT_TRUE(record.m_aCreated.empty());
    EXPECT_EQ(a->GetLoop()->GetCoEdgeCount(), before);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  }
}

// A loop pinched by a bridge edge run both ways between the outer square
// and the square hole of a plate: the ring after the first bridge co-edge
// moves into a new loop of a new face on the same plane; both bridge
// co-edges go.
TEST(CoEdgeMerge, PinchedLoopSplitsIntoANewFace) {
  QmCstPtr<QmBrepData> plate(CreateSampleFaceWithHole());
  ASSERT_TRUE(plate);
  QmFace* face = plate->GetFace(0, nullptr, nullptr);
  QmCstPtr<QmLoop> outer(face->GetLoop(0)), inner(face->GetLoop(1));
  QmCstPtr<QmVertex> p(breptoolstest::LoopVertex(*outer->GetCoEdge(0), 0));
  QmCstPtr<QmVertex> q(breptoolstest::LoopVertex(*inner->GetCoEdge(0), 0));
  QmCstPtr<QmEdge> bridge(
      new QmEdge(p.Get(), q.Get(), Line(PointOf(*p), PointOf(*q)).Get(), QmgInterval(1, -1), 0.0));
  QmCstPtr<QmCoEdge> a(new QmCoEdge(1, nullptr, nullptr, 1, bridge.Get()));
  QmCstPtr<QmCoEdge> b(new QmCoEdge(0, nullptr, nullptr, 1, nullptr));
  a->SetNeighbour(b.Get());
  std::vector<QmCstPtr<QmCoEdge>> ring;
  for (uint32_t i = 0; i < inner->GetCoEdgeCount(); ++i) ring.emplace_back(inner->GetCoEdge(i));
  face->RemoveChild(inner.Get());
  ASSERT_EQ(outer->InsertCoEdge(0, a.Get()), 0u);
  for (size_t i = 0; i < ring.size(); ++i) ASSERT_EQ(outer->InsertCoEdge(uint32_t(i + 1), ring[i].Get()), 0u);
  ASSERT_EQ(outer->InsertCoEdge(uint32_t(ring.size() + 1), b.Get()), 0u);
  plate->ClearEdgeCoEdgeMap();
  ASSERT_EQ(outer->GetCoEdgeCount(), 10u);

  QmTopoChangeRecord record;
  QmBrepDataTools::SplitLoopAtCoEdgePair(a, plate.Get(), b, plate.Get(), QmBrepDataTools::CoEdgePairSettings{1e-6, 5},
                                         &record);
  ASSERT_EQ(record.m_aRemoved.size(), 2u);
  EXPECT_EQ(record.m_aRemoved[0].Get(), a.Get());
  EXPECT_EQ(record.m_aRemoved[1].Get(), b.Get());
  ASSERT_EQ(record.m_aCreated.size(), 2u);
  ASSERT_EQ(plate->CountFaces(), 2u);
  const QmFace* created = plate->GetFace(1, nullptr, nullptr);
  EXPECT_EQ(record.m_aCreated[0].Get(), created);
  EXPECT_EQ(created->GetSurface(), face->GetSurface());
  ASSERT_EQ(created->GetNumberOfLoops(), 1u);
  EXPECT_EQ(record.m_aCreated[1].Get(), created->GetLoop(0));
  EXPECT_EQ(outer->GetCoEdgeCount(), 4u);
  ASSERT_EQ(created->GetLoop(0)->GetCoEdgeCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(created->GetLoop(0)->GetCoEdge(i), ring[i].Get());
    EXPECT_EQ(ring[i]->GetLoop(), created->GetLoop(0));
  }
}

}  // namespace
