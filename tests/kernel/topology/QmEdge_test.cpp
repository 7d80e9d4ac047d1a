// Edges: vertices as children, the father search, the co-edges and
// surfaces found through the body, the curve computed from a co-edge, the
// visitor order.
#include "topology/QmEdge.h"

#include <gtest/gtest.h>

#include "TopoVisitRecorder.h"
#include "kernel/topology/TopoTestEnvironment.h"

#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "topology/QmTopologyItemServices.h"

namespace {

using topotest::Line;
using topotest::SquareBody;

TEST(QmEdge, EmptyMeansBothVerticesSetAndVerticesAreItsChildren) {
  QmCstPtr<QmVertex> v(new QmUniqueVertex);
  QmCstPtr<QmVertex> w(new QmUniqueVertex);
  QmCstPtr<QmEdge> none(new QmEdge);
  // IsEmpty looks at the vertices here: none or one gives false, and only two give true. The
  // missing curve plays no part, as none of these edges has one.
  EXPECT_FALSE(none->IsEmpty());
  QmCstPtr<QmEdge> one(new QmEdge(v.Get(), nullptr, nullptr, QmgInterval(), 0.0));
  EXPECT_FALSE(one->IsEmpty());
  QmCstPtr<QmEdge> both(new QmEdge(v.Get(), w.Get(), nullptr, QmgInterval(), 0.5));
  EXPECT_TRUE(both->IsEmpty());
  EXPECT_EQ(both->GetTolerance(), 0.5);
  // Three holders: the local pointer v, the edge with one vertex and the edge with both.
  EXPECT_EQ(v->GetReferenceCount(), 3u);

  // A vertex used at both ends: the start goes first, then the end.
  QmCstPtr<QmEdge> closed(new QmEdge(v.Get(), v.Get(), nullptr, QmgInterval(), 0.0));
  EXPECT_EQ(closed->RemoveChild(v.Get()), 0u);
  EXPECT_EQ(closed->GetStartVertex(), nullptr);
  EXPECT_EQ(closed->GetEndVertex(), v.Get());
  EXPECT_EQ(closed->RemoveChild(v.Get()), 0u);
  EXPECT_EQ(closed->GetEndVertex(), nullptr);
  // Both ends are clear by now, so there is nothing left to remove. The null argument below also
  // gives 20, meaning that it is not matched against the empty ends.
  EXPECT_EQ(closed->RemoveChild(v.Get()), 20u);
  EXPECT_EQ(closed->RemoveChild(nullptr), 20u);
  // The edges have to go before the final count. Back at 1, it shows that RemoveChild and the
  // destructors gave up each reference exactly once.
  closed.Reset();
  both.Reset();
  one.Reset();
  EXPECT_EQ(v->GetReferenceCount(), 1u);
}

TEST(QmEdge, FindFatherAnswersOnlyForTheEdgeType) {
  QmCstPtr<QmVertex> v(new QmUniqueVertex);
  QmCstPtr<QmVertex> other(new QmUniqueVertex);
  QmCstPtr<QmEdge> edge(new QmEdge(nullptr, v.Get(), nullptr, QmgInterval(), 0.0));
  // Starts out non-null so that the reset to null by the refused call can be seen.
  QmTopoItem* father = edge.Get();
  EXPECT_EQ(edge->FindFather(1000007, v.Get(), father), 20u);
  EXPECT_EQ(father, nullptr);
  EXPECT_EQ(edge->FindFather(1000006, v.Get(), father), 0u);
  EXPECT_EQ(father, edge.Get());
  // Asked for itself, the edge answers with itself.
  EXPECT_EQ(edge->FindFather(1000006, edge.Get(), father), 0u);
  EXPECT_EQ(father, edge.Get());
  // An item not found is no error: the status is 0 and only the null pointer tells. Callers must
  // test the pointer as well as the status.
  EXPECT_EQ(edge->FindFather(1000006, other.Get(), father), 0u);
  EXPECT_EQ(father, nullptr);
}

TEST(QmEdge, InterfaceGivesTheSameAnswers) {
  QmCstPtr<QmgCurve> curve = Line({0, 0, 0}, {4, 0, 0});
  QmCstPtr<QmVertex> v(new QmUniqueVertex);
  QmCstPtr<QmEdge> edge(new QmEdge(v.Get(), nullptr, curve.Get(), QmgInterval(1, 3), 0.0));
  Kernel::Topology::IEdge& face = *edge;
  EXPECT_EQ(face.GetCurve(), curve.Get());
  EXPECT_EQ(face.GetInterval(), QmgInterval(1, 3));
  EXPECT_EQ(face.GetStartVertexRef().Get(), v.Get());
  // The call returns a reference to the edge's own member, so this assignment changes the edge, as
  // the next line confirms.
  face.GetEndVertexRef() = v.Get();
  EXPECT_EQ(edge->GetEndVertex(), v.Get());
}

TEST(QmEdge, BodyQueriesNeedABody) {
  QmCstPtr<QmEdge> edge(new QmEdge);
  QmCountedPtrArray<QmCoEdge> coEdges;
  QmTArray<QmgSurface*> surfaces;
  QmgCurve* curve = nullptr;
  EXPECT_EQ(edge->GetCoEdges(nullptr, coEdges), 20u);
  EXPECT_EQ(edge->GetSurfaces(nullptr, surfaces), 20u);
  // Has to run while the edge has no curve; once one is set, the same call with a null body
  // succeeds.
  EXPECT_EQ(edge->GetOrComputeCurve(nullptr, curve), 20u);
  // With a curve no body is needed.
  QmCstPtr<QmgCurve> line = Line({0, 0, 0}, {1, 0, 0});
  edge->SetCurve(line.Get());
  EXPECT_EQ(edge->GetOrComputeCurve(nullptr, curve), 0u);
  EXPECT_EQ(curve, line.Get());
}

TEST(QmEdge, CoEdgesAndSurfacesComeFromTheBody) {
  SquareBody square;
  QmCountedPtrArray<QmCoEdge> coEdges;
  ASSERT_EQ(square.edges[2]->GetCoEdges(square.body.Get(), coEdges), 0u);
  ASSERT_EQ(coEdges.GetCount(), 1u);
  EXPECT_EQ(coEdges.GetAt(0), square.coEdges[2].Get());

  QmTArray<Kernel::Topology::ICoEdge*> interfaces;
  ASSERT_EQ(square.edges[2]->GetCoEdges(square.body.Get(), interfaces), 0u);
  ASSERT_EQ(interfaces.GetCount(), 1u);
  // The cast is needed for a correct comparison, since the address of a base class part can differ
  // from that of the whole object.
  EXPECT_EQ(interfaces[0], static_cast<Kernel::Topology::ICoEdge*>(square.coEdges[2].Get()));

  QmTArray<QmgSurface*> surfaces;
  ASSERT_EQ(square.edges[2]->GetSurfaces(square.body.Get(), surfaces), 0u);
  ASSERT_EQ(surfaces.GetCount(), 1u);
  EXPECT_EQ(surfaces[0], square.plane.Get());
}

// Edge 1 of the square runs from (1, 0) to (1, 1), and the height of 2 becomes z, hence the
// expected ends (1, 0, 2) and (1, 1, 2).
TEST(QmEdge, MissingCurveIsComputedFromTheFirstCoEdgeAndCachedThere) {
  SquareBody square(/*withEdgeCurves=*/false, /*height=*/2.0);
  QmgCurve* curve = nullptr;
  ASSERT_EQ(square.edges[1]->GetOrComputeCurve(square.body.Get(), curve), 0u);
  ASSERT_NE(curve, nullptr);
  // The result is the co-edge's cached curve itself, so the caller gets a pointer it does not own.
  EXPECT_EQ(square.coEdges[1]->GetCached3DCurvePointer(), curve);
  QmgVector3d start;
  QmgVector3d end;
  ASSERT_EQ(curve->GetEndPoints(&start, &end), 0u);
  topotest::ExpectNear(start, 1, 0, 2);
  topotest::ExpectNear(end, 1, 1, 2);
  // Asked again: the same cached curve.
  QmgCurve* again = nullptr;
  ASSERT_EQ(square.edges[1]->GetOrComputeCurve(square.body.Get(), again), 0u);
  EXPECT_EQ(again, curve);
}

TEST(QmEdge, AcceptVisitsTheEndVertexOnlyAfterAStartVertex) {
  using topotest::In;
  using topotest::Out;
  const QmTopoVisitKind edge = QmTopoVisitKind::Edge, vertex = QmTopoVisitKind::UniqueVertex;
  QmCstPtr<QmVertex> v(new QmUniqueVertex);
  {
    // The recorder lives in its own block, so these visits do not mix with those of the second
    // edge.
    topotest::TopoVisitRecorder visitor;
    QmCstPtr<QmEdge> endOnly(new QmEdge(nullptr, v.Get(), nullptr, QmgInterval(), 0.0));
    EXPECT_EQ(endOnly->Accept(visitor), 0u);
    // The end vertex is set but not reported, because the edge has no start vertex.
    EXPECT_EQ(visitor.visits, (std::vector<topotest::TopoVisit>{In(edge), Out(edge)}));
  }
  topotest::TopoVisitRecorder visitor;
  QmCstPtr<QmEdge> startOnly(new QmEdge(v.Get(), nullptr, nullptr, QmgInterval(), 0.0));
  EXPECT_EQ(startOnly->Accept(visitor), 0u);
  // Visits nest: the vertex is entered and left before the edge is left.
  EXPECT_EQ(visitor.visits, (std::vector<topotest::TopoVisit>{In(edge), In(vertex), Out(vertex), Out(edge)}));
}

}  // namespace
