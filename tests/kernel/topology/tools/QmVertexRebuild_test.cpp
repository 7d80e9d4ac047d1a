// The vertex rebuild: vertices taken off the edges and built again at the
// co-edge junctions, multiple vertices turned into unique ones with the
// edge tolerances, the old vertices' attributes carried across.
#include <gtest/gtest.h>

#include <string>

#include "BrepToolsTestSupport.h"
#include "base/QmString.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "topology/tools/QmTopoChangeRecord.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::Distance;
using breptoolstest::PointOf;
using breptoolstest::VertexNear;
using breptoolstest::VerticesOf;

constexpr uint32_t kMultipleVertexType = 1000003;
constexpr uint32_t kUniqueVertexType = 1000004;

std::u16string TitleOf(const QmgVector3d& p) {
  std::u16string title = u"corner";
  for (double c : {p.m_dX, p.m_dY, p.m_dZ}) title += c > 0.5 ? u'1' : u'0';
  return title;
}

void Tag(QmVertex& vertex) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(TitleOf(PointOf(vertex)).c_str()));
  attribute.AddString("x");
  AddModellerAttribute(&vertex, attribute);
}

// A consistent cube keeps eight vertices at the same places, each a new
// object carrying the attribute of the old vertex there.
TEST(VertexRebuild, CubeKeepsItsVerticesAndTheirAttributes) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  std::vector<QmCstPtr<QmVertex>> old;
  for (QmVertex* v : VerticesOf(*cube)) {
    Tag(*v);
    old.emplace_back(v);
  }
  ASSERT_EQ(old.size(), 8u);
  ASSERT_EQ(QmBrepDataTools::RecomputeVertices(cube.Get(), 1), 0u);
  const std::vector<QmVertex*> rebuilt = VerticesOf(*cube);
  ASSERT_EQ(rebuilt.size(), 8u);
  for (const QmCstPtr<QmVertex>& o : old) {
    QmVertex* v = VertexNear(*cube, PointOf(*o));
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v, o.Get());
    EXPECT_TRUE(v->IsKindOf(kUniqueVertexType));
    EXPECT_LT(Distance(PointOf(*v), PointOf(*o)), 1e-12);
    EXPECT_NE(FindModellerAttribute(v, TitleOf(PointOf(*o)).c_str()), nullptr);
  }
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

// An edge end that holds its own copy of a corner: the check sees the
// mismatch; after the rebuild the edges meet in one vertex again.
TEST(VertexRebuild, SplitCornerBecomesOneVertex) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmEdge* edge = CoEdgesOf(*cube).front()->GetEdge();
  QmCstPtr<QmVertex> twin(new QmUniqueVertex(PointOf(*edge->GetStartVertex()), 0.0));
  edge->SetStartVertex(twin.Get());
  cube->ClearEdgeCoEdgeMap();
  ASSERT_EQ(VerticesOf(*cube).size(), 9u);
  EXPECT_NE(cube->CheckConsistency(0, nullptr), 0u);
  ASSERT_EQ(QmBrepDataTools::RecomputeVertices(cube.Get(), 1), 0u);
  EXPECT_EQ(VerticesOf(*cube).size(), 8u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

// The vertex of a point loop stays the same object.
TEST(VertexRebuild, PointLoopKeepsItsVertex) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  ASSERT_TRUE(sphere);
  std::vector<std::pair<QmEdge*, QmCstPtr<QmVertex>>> poles;
  for (QmCoEdge* c : CoEdgesOf(*sphere))
    if (c->GetLoop()->IsVertexLoop()) poles.emplace_back(c->GetEdge(), c->GetEdge()->GetStartVertex());
  ASSERT_EQ(poles.size(), 2u);
  ASSERT_EQ(QmBrepDataTools::RecomputeVertices(sphere.Get(), 1), 0u);
  for (const auto& [edge, vertex] : poles) {
    EXPECT_EQ(edge->GetStartVertex(), vertex.Get());
    EXPECT_EQ(edge->GetEndVertex(), vertex.Get());
  }
}

// Without multiple vertices nothing changes and the record stays empty;
// each multiple vertex becomes one unique vertex whose tolerance is the
// largest of its computed tolerance and its edges' tolerances, named in
// the record, replaced and created in step.
TEST(VertexRebuild, MultipleVerticesBecomeUniqueWithEdgeTolerances) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  const std::vector<QmVertex*> before = VerticesOf(*cube);
  QmTopoChangeRecord none;
  none.m_uiKind = 99;
  ASSERT_EQ(QmBrepDataTools::ReplaceMultipleVertices(cube.Get(), &none), 0u);
  EXPECT_EQ(none.m_uiKind, kQmTopoChangeMultipleVerticesReplaced);
  EXPECT_TRUE(none.m_aRemoved.empty());
  EXPECT_TRUE(none.m_aCreated.empty());
  EXPECT_EQ(VerticesOf(*cube), before);

  ASSERT_EQ(QmBrepDataTools::RecomputeVertices(cube.Get(), 0), 0u);
  for (QmVertex* v : VerticesOf(*cube)) ASSERT_TRUE(v->IsKindOf(kMultipleVertexType));
  // Three edges meet at the origin; one of them gets a large tolerance.
  const QmgVector3d origin(0, 0, 0);
  QmVertex* corner = VertexNear(*cube, origin);
  const double computed = static_cast<QmMultipleVertex*>(corner)->ComputeTolerance();
  std::vector<QmEdge*> edges;
  for (QmCoEdge* c : CoEdgesOf(*cube)) {
    QmEdge* e = c->GetEdge();
    if ((e->GetStartVertex() == corner || e->GetEndVertex() == corner) &&
        std::find(edges.begin(), edges.end(), e) == edges.end())
      edges.push_back(e);
  }
  ASSERT_EQ(edges.size(), 3u);
  const double largest = 0.05;
  edges[0]->SetTolerance(0.01);
  edges[1]->SetTolerance(largest);
  QmTopoChangeRecord record;
  ASSERT_EQ(QmBrepDataTools::ReplaceMultipleVertices(cube.Get(), &record), 0u);
  ASSERT_EQ(record.m_aRemoved.size(), 8u);
  ASSERT_EQ(record.m_aCreated.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_TRUE(record.m_aRemoved[i]->IsKindOf(kMultipleVertexType));
    EXPECT_TRUE(record.m_aCreated[i]->IsKindOf(kUniqueVertexType));
    const auto& o = static_cast<const QmVertex&>(*record.m_aRemoved[i]);
    const auto& n = static_cast<const QmVertex&>(*record.m_aCreated[i]);
    EXPECT_LT(Distance(PointOf(o), PointOf(n)), 1e-12);
  }
  QmVertex* unique = VertexNear(*cube, origin);
  EXPECT_TRUE(unique->IsKindOf(kUniqueVertexType));
  EXPECT_DOUBLE_EQ(unique->GetTolerance(), std::max(largest, computed));
  // A corner whose edges carry no tolerance keeps its computed one.
  QmVertex* far = VertexNear(*cube, QmgVector3d(1, 1, 1));
  EXPECT_LT(far->GetTolerance(), 1e-9);
  for (QmVertex* v : VerticesOf(*cube)) EXPECT_TRUE(v->IsKindOf(kUniqueVertexType));
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

TEST(VertexRebuild, NullBodyIsABadArgument) {
  EXPECT_EQ(QmBrepDataTools::RemoveVertices(nullptr), 20u);
  EXPECT_EQ(QmBrepDataTools::ReplaceMultipleVertices(nullptr, nullptr), 20u);
  EXPECT_EQ(QmBrepDataTools::RecomputeVertices(nullptr, 1), 20u);
}

}  // namespace
