// Loops: the co-edge array and the loop pointers, point loops, the
// self-adjacency test, closure in parameter space across periods, the
// father search with its path, the face found through the body, the
// computed kinds and the visitor order.
#include "topology/QmLoop.h"

#include <gtest/gtest.h>

#include "TopoVisitRecorder.h"
#include "kernel/topology/TopoTestEnvironment.h"

#include <cmath>
#include <string>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "serialization/stream/QmSerialization.h"
#include "topology/QmTopologyItemServices.h"

namespace {

using topotest::Cylinder;
using topotest::Line;
using topotest::SquareBody;
using topotest::UVLine;

QmCstPtr<QmCoEdge> UVCoEdge(double u0, double v0, double u1, double v1) {
  return QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, UVLine(u0, v0, u1, v1).Get(), 1, nullptr));
}

// A loop on the surface through the UV points, closed from the last back
// to the first unless an explicit end is given.
QmCstPtr<QmLoop> UVLoop(QmgSurface* surface, const std::vector<std::pair<QmgVector2d, QmgVector2d>>& runs) {
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (const auto& run : runs)
    EXPECT_EQ(loop->AddCoEdge(UVCoEdge(run.first.m_dX, run.first.m_dY, run.second.m_dX, run.second.m_dY).Get()), 0u);
  loop->AttachToSurface(surface);
  return loop;
}

TEST(QmLoop, CoEdgesJoinWithTheirLoopPointerAndLeaveInOrder) {
  QmCstPtr<QmLoop> loop(new QmLoop);
  EXPECT_EQ(loop->GetOrientation(), 2);
  EXPECT_TRUE(loop->IsEmpty());
  QmCstPtr<QmCoEdge> a(new QmCoEdge), b(new QmCoEdge), c(new QmCoEdge), d(new QmCoEdge);
  EXPECT_EQ(loop->AddCoEdge(a.Get()), 0u);
  EXPECT_EQ(loop->AddCoEdge(c.Get()), 0u);
  EXPECT_EQ(loop->InsertCoEdge(1, b.Get()), 0u);
  EXPECT_EQ(loop->InsertCoEdge(4, d.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(loop->AddCoEdge(nullptr), 200u);
  EXPECT_EQ(loop->InsertCoEdge(0, nullptr), 200u);
  EXPECT_EQ(loop->SetCoEdge(3, d.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(loop->SetCoEdge(0, nullptr), 200u);
  ASSERT_EQ(loop->GetCoEdgeCount(), 3u);
  EXPECT_EQ(b->GetLoop(), loop.Get());
  uint32_t index = 9;
  EXPECT_TRUE(loop->FindCoEdgeIndex(c.Get(), index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(loop->FindCoEdgeIndex(d.Get(), index));

  // The middle one leaves; the others keep their order.
  EXPECT_EQ(loop->RemoveChild(b.Get()), 0u);
  EXPECT_EQ(loop->GetCoEdge(0), a.Get());
  EXPECT_EQ(loop->GetCoEdge(1), c.Get());
  EXPECT_EQ(b->GetLoop(), nullptr);
  EXPECT_EQ(b->GetReferenceCount(), 1u);
  QmCstPtr<QmLoop> other(new QmLoop);
  other->AddCoEdge(d.Get());
  EXPECT_EQ(loop->RemoveChild(d.Get()), 20u);
  EXPECT_EQ(loop->RemoveChild(nullptr), 20u);

  EXPECT_EQ(loop->SetCoEdge(1, b.Get()), 0u);
  EXPECT_EQ(b->GetLoop(), loop.Get());
  EXPECT_EQ(c->GetLoop(), nullptr);
  EXPECT_THROW(loop->GetCoEdge(2), QmStrongAssertFailed);

  loop.Reset();
  EXPECT_EQ(a->GetLoop(), nullptr);  // the loop is gone
}

TEST(QmLoop, PointLoopsAreMadeAndRecognised) {
  QmCstPtr<QmVertex> apex(new QmUniqueVertex({1, 2, 3}, 0.0));
  QmLoop* made = nullptr;
  ASSERT_EQ(QmLoop::CreateVertexLoop(apex.Get(), made), 0u);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetReferenceCount(), 0u);
  QmCstPtr<QmLoop> loop(made);
  QmgVector3d p;
  EXPECT_TRUE(loop->IsVertexLoop(&p));
  topotest::ExpectNear(p, 1, 2, 3);
  EXPECT_EQ(loop->GetCoEdge(0)->GetEdge()->GetStartVertex(), apex.Get());
  EXPECT_EQ(loop->GetCoEdge(0)->GetOrientation(), 2);
  EXPECT_EQ(QmLoop::CreateVertexLoop(nullptr, made), 200u);

  // Geometry on the co-edge or the edge: no point loop.
  QmCoEdge* c = loop->GetCoEdge(0);
  c->SetUVCurve(UVLine(0, 0, 1, 0).Get());
  EXPECT_FALSE(loop->IsVertexLoop());
  c->SetUVCurve(nullptr);
  c->GetEdge()->SetCurve(Line({0, 0, 0}, {1, 0, 0}).Get());
  EXPECT_FALSE(loop->IsVertexLoop());
  c->GetEdge()->SetCurve(nullptr);
  EXPECT_TRUE(loop->IsVertexLoop());
  // Different end vertices, or no vertex at all: no point loop.
  c->GetEdge()->SetEndVertex(new QmUniqueVertex);
  EXPECT_FALSE(loop->IsVertexLoop());
  c->GetEdge()->SetEndVertex(nullptr);
  c->GetEdge()->SetStartVertex(nullptr);
  EXPECT_FALSE(loop->IsVertexLoop());
  EXPECT_FALSE(loop->IsVertexLoop(&p));
}

TEST(QmLoop, EmptyLoopAndSelfAdjacency) {
  QmCstPtr<QmLoop> empty(new QmLoop);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_TRUE(empty->HasUVCurves());
  EXPECT_TRUE(empty->IsSelfAdjacent());

  // A slit: two co-edges of the same loop on one edge.
  QmCstPtr<QmLoop> slit(new QmLoop(1));
  QmCstPtr<QmCoEdge> a = UVCoEdge(0, 0, 1, 0), b = UVCoEdge(1, 0, 0, 0);
  slit->AddCoEdge(a.Get());
  slit->AddCoEdge(b.Get());
  EXPECT_TRUE(slit->HasUVCurves());
  EXPECT_FALSE(slit->IsSelfAdjacent());
  a->SetNeighbour(b.Get());
  EXPECT_TRUE(slit->IsSelfAdjacent());
  QmCstPtr<QmCoEdge> outside(new QmCoEdge);
  a->SetNeighbour(outside.Get());  // a -> outside -> b -> a
  EXPECT_FALSE(slit->IsSelfAdjacent());
  b->SetUVCurve(nullptr);
  EXPECT_FALSE(slit->HasUVCurves());
}

TEST(QmLoop, CylinderLoopClosesAcrossAPeriod) {
  QmCstPtr<QmgSurface> cylinder = Cylinder(10);
  // Bottom circle, seam at u = 360, top circle shifted by one period, seam
  // at u = 0.
  QmCstPtr<QmLoop> loop = UVLoop(cylinder.Get(), {{{0, 0}, {360, 0}},
                                                  {{360, 0}, {360, 10}},
                                                  {{720, 10}, {360, 10}},
                                                  {{0, 10}, {0, 0}}});
  const double period = 360;
  bool closed = false;
  bool shifted = true;
  QmgVector2d a, b;
  ASSERT_EQ(loop->CheckUVClosure(closed, &period, nullptr, &shifted, &a, &b), 0u);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(shifted);
  EXPECT_NEAR(a.m_dX, 0, 1e-9);  // start of the first co-edge
  EXPECT_NEAR(b.m_dY, 0, 1e-9);  // end of the last

  // Without the period the shifted circle opens the loop at that junction.
  ASSERT_EQ(loop->CheckUVClosure(closed, nullptr, nullptr, &shifted, &a, &b), 0u);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(shifted);
  EXPECT_NEAR(a.m_dX, 360, 1e-9);
  EXPECT_NEAR(b.m_dX, 720, 1e-9);
}

TEST(QmLoop, ClosureToleratesBelowHalfAPeriodExceptAtTheClosingJunction) {
  QmCstPtr<QmgSurface> cylinder = Cylinder(10);  // periods 360 and 10
  struct Case {
    const char* what;
    std::vector<std::pair<QmgVector2d, QmgVector2d>> runs;
    bool closed;
    bool shifted;
  };
  const Case cases[] = {
      {"gap of 0.3 period inside",
       {{{0, 0}, {100, 0}}, {{208, 0}, {208, 5}}, {{208, 5}, {0, 5}}, {{0, 5}, {0, 0}}},
       true,
       false},
      {"gap of 0.3 period at the close",
       {{{0, 0}, {100, 0}}, {{100, 0}, {100, 5}}, {{100, 5}, {0, 5}}, {{0, 5}, {-108, 0}}},
       false,
       true},
      {"gap in v at the close",
       {{{0, 0}, {100, 0}}, {{100, 0}, {100, 5}}, {{100, 5}, {0, 5}}, {{0, 5}, {0, 3}}},
       false,
       false},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmLoop> loop = UVLoop(cylinder.Get(), c.runs);
    bool closed = !c.closed;
    bool shifted = !c.shifted;
    ASSERT_EQ(loop->CheckUVClosure(closed, nullptr, nullptr, &shifted, nullptr, nullptr), 0u) << c.what;
    EXPECT_EQ(closed, c.closed) << c.what;
    EXPECT_EQ(shifted, c.shifted) << c.what;
  }
}

TEST(QmLoop, ClosureNeedsSurfaceCoEdgesAndUVCurves) {
  bool closed = true;
  QmCstPtr<QmLoop> detached(new QmLoop);
  detached->AddCoEdge(UVCoEdge(0, 0, 1, 0).Get());
  EXPECT_EQ(detached->CheckUVClosure(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 200u);
  EXPECT_FALSE(closed);
  QmCstPtr<QmgSurface> cylinder = Cylinder(10);
  QmCstPtr<QmLoop> empty(new QmLoop);
  empty->AttachToSurface(cylinder.Get());
  EXPECT_EQ(empty->CheckUVClosure(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 0xFFFFFFFFu);
  QmCstPtr<QmLoop> bare = UVLoop(cylinder.Get(), {{{0, 0}, {1, 0}}});
  bare->AddCoEdge(QmCstPtr<QmCoEdge>(new QmCoEdge).Get());
  EXPECT_EQ(bare->CheckUVClosure(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 200u);
}

TEST(QmLoop, FatherSearchAnswersPerLevelAndRecordsThePath) {
  SquareBody square;
  QmLoop& loop = *square.loop;
  QmTArray<uint32_t> path;
  path.Append(7);
  QmTopoItem* father = nullptr;
  // For the loop type: an edge of the loop gives the loop, with the index
  // of the co-edge in front of the path.
  ASSERT_EQ(loop.FindFather(1000008, square.edges[2].Get(), father, &path), 0u);
  EXPECT_EQ(father, &loop);
  ASSERT_EQ(path.GetCount(), 2u);
  EXPECT_EQ(path[0], 2u);
  EXPECT_EQ(path[1], 7u);
  ASSERT_EQ(loop.FindFather(1000008, square.coEdges[3].Get(), father, nullptr), 0u);
  EXPECT_EQ(father, &loop);
  ASSERT_EQ(loop.FindFather(1000008, &loop, father, nullptr), 0u);
  EXPECT_EQ(father, &loop);
  // Deeper types pass down: the edge holding a vertex.
  ASSERT_EQ(loop.FindFather(1000006, square.vertices[1].Get(), father, nullptr), 0u);
  EXPECT_EQ(father, square.edges[0].Get());  // the first co-edge's edge has it
  ASSERT_EQ(loop.FindFather(1000007, square.edges[1].Get(), father, nullptr), 0u);
  EXPECT_EQ(father, square.coEdges[1].Get());
  // Nothing found, or a type no co-edge answers for.
  QmCstPtr<QmVertex> stranger(new QmUniqueVertex);
  ASSERT_EQ(loop.FindFather(1000008, stranger.Get(), father, nullptr), 0u);
  EXPECT_EQ(father, nullptr);
  EXPECT_EQ(loop.FindFather(1000009, square.edges[0].Get(), father, nullptr), 20u);
}

TEST(QmLoop, FaceComesFromTheBodyAndAttachingTakesItsSurface) {
  SquareBody square;
  QmFace* face = nullptr;
  ASSERT_EQ(square.loop->GetFace(square.body.Get(), face), 0u);
  EXPECT_EQ(face, square.face.Get());
  EXPECT_EQ(square.loop->GetFace(nullptr, face), 20u);
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(square.loop->GetSurface(), square.plane.Get());
  QmCstPtr<QmLoop> loose(new QmLoop);
  EXPECT_EQ(loose->AttachToFace(*square.face), 0u);
  EXPECT_EQ(loose->GetSurface(), square.plane.Get());
}

TEST(QmLoop, ComputedKindsAnswerTheirOwnTests) {
  QmCstPtr<QmLoop> plain(new QmLoop);
  QmCstPtr<QmLoop> computed(new QmComputedLoop);
  QmCstPtr<QmLoop> outer(new QmOuterLoop(1));
  EXPECT_FALSE(plain->IsComputedLoop());
  EXPECT_TRUE(plain->IsNotOuterLoop());
  EXPECT_TRUE(computed->IsComputedLoop());
  EXPECT_TRUE(computed->IsNotOuterLoop());
  EXPECT_TRUE(outer->IsComputedLoop());
  EXPECT_FALSE(outer->IsNotOuterLoop());
  EXPECT_EQ(outer->GetOrientation(), 1);
  EXPECT_EQ(outer->GetPRCType(), 140u);
  EXPECT_EQ(computed->GetPRCType(), 148u);
  // An outer loop never goes to PRC; the others are written.
  QmSerialization writer;
  EXPECT_EQ(outer->SerializePRC(writer), 0u);
  EXPECT_EQ(plain->SerializePRC(writer), 1u);
}

TEST(QmLoop, AcceptWalksTheCoEdgesAndStopsOnANonZeroAnswer) {
  using topotest::In;
  using topotest::Out;
  topotest::TopoVisitRecorder visitor;
  // The second edge's enter answers 9.
  visitor.answer = [](const topotest::TopoVisit& v, size_t before) {
    return v.enter && v.kind == QmTopoVisitKind::Edge && before > 4 ? 9u : 0u;
  };
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmEdge> e1(new QmEdge), e2(new QmEdge);
  loop->AddCoEdge(QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, nullptr, 1, e1.Get())).Get());
  loop->AddCoEdge(QmCstPtr<QmCoEdge>(new QmCoEdge(1, nullptr, nullptr, 1, e2.Get())).Get());
  EXPECT_EQ(loop->Accept(visitor), 9u);
  const QmTopoVisitKind L = QmTopoVisitKind::Loop, C = QmTopoVisitKind::CoEdge, E = QmTopoVisitKind::Edge;
  EXPECT_EQ(visitor.visits, (std::vector<topotest::TopoVisit>{In(L), In(C), In(E), Out(E), Out(C), In(C), In(E)}));
}

}  // namespace

namespace {

TEST(QmLoopOnSamples, EveryLoopKnowsItsFaceAndClosesInParameterSpace) {
  for (const topotest::SampleCase& sample : topotest::AllSamples()) {
    QmCstPtr<QmBrepData> body(sample.make());
    ASSERT_TRUE(body) << sample.name;
    uint32_t loops = 0;
    topotest::ForEachLoop(*body, [&](QmShell&, QmFace& face, QmLoop& loop) {
      ++loops;
      EXPECT_EQ(loop.GetSurface(), face.GetSurface()) << sample.name;
      QmFace* father = nullptr;
      EXPECT_EQ(loop.GetFace(body.Get(), father), 0u) << sample.name;
      EXPECT_EQ(father, &face) << sample.name;
      if (loop.IsVertexLoop()) {
        // The poles of the sphere: no UV curve, so no closure to check.
        EXPECT_FALSE(loop.HasUVCurves()) << sample.name;
        QmgVector3d pole;
        EXPECT_TRUE(loop.IsVertexLoop(&pole));
        EXPECT_NEAR(std::fabs(pole.m_dZ), 1.0, 1e-12) << sample.name;
        bool closed = true;
        EXPECT_EQ(loop.CheckUVClosure(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 200u);
        return;
      }
      EXPECT_TRUE(loop.HasUVCurves()) << sample.name;
      // Seams cross a whole period of a periodic direction.
      const QmgSurface& surface = *face.GetSurface();
      const double uPeriod = surface.GetPeriod(true);
      const double vPeriod = surface.GetPeriod(false);
      bool closed = false;
      QmgVector2d a, b;
      ASSERT_EQ(loop.CheckUVClosure(closed, surface.IsPeriodic(true) ? &uPeriod : nullptr,
                                    surface.IsPeriodic(false) ? &vPeriod : nullptr, nullptr, &a, &b),
                0u)
          << sample.name;
      EXPECT_TRUE(closed) << sample.name << ": gap (" << a.m_dX << ", " << a.m_dY << ") - (" << b.m_dX << ", "
                          << b.m_dY << ")";
      for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
        QmTopoItem* found = nullptr;
        QmTArray<uint32_t> path;
        ASSERT_EQ(loop.FindFather(1000008, loop.GetCoEdge(i)->GetEdge(), found, &path), 0u);
        EXPECT_EQ(found, &loop);
        ASSERT_EQ(path.GetCount(), 1u);
        // The first co-edge on that edge: a seam used twice answers with
        // its first use.
        EXPECT_LE(path[0], i);
        EXPECT_EQ(loop.GetCoEdge(path[0])->GetEdge(), loop.GetCoEdge(i)->GetEdge());
      }
    });
    EXPECT_GT(loops, 0u) << sample.name;
  }
}

TEST(QmLoopOnSamples, OnlySeamLoopsAreSelfAdjacent) {
  for (const topotest::SampleCase& sample : topotest::AllSamples()) {
    QmCstPtr<QmBrepData> body(sample.make());
    ASSERT_TRUE(body) << sample.name;
    // The torus loop runs on its two seams only; the sphere's seam loop on
    // its meridian (its poles are point loops without neighbours).
    const std::string name = sample.name;
    topotest::ForEachLoop(*body, [&](QmShell&, QmFace&, QmLoop& loop) {
      const bool seamsOnly = name == "torus" || (name == "sphere" && !loop.IsVertexLoop());
      EXPECT_EQ(loop.IsSelfAdjacent(), seamsOnly) << sample.name;
    });
  }
}

}  // namespace
