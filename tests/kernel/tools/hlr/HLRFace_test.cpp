// The hidden-line elements: their kinds, the edges a model's faces make
// from its wires (shared, taken over by a flagged face, or rebuilt from the
// triangles), and whose tag an edge of two faces carries.
#include "tools/hlr/HLRFace.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/tools/hlr/HLRTestSupport.h"
#include "kernel/tools/metric/MetricTessellationTestSupport.h"
#include "tools/hlr/HLREdgeNI.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRObjectData.h"

namespace {

using namespace QmKernelTools::HLR;
using metrictest::Face;
using metrictest::Mesh;
using metrictest::V;

class HLRFaceTest : public hlrtest::HLRTest {
 protected:
  // Faces of the mesh made one after another with one shared edge map and
  // the given wire ids.
  std::vector<HLRFace*> MakeFaces(Qm3DTessData& mesh, const QmTArray<uint32_t>& ids, HLREdgeMap& edges,
                                  QmKernelTools::Map::FaceEdgeIndex* index = nullptr) {
    HLRObjectData* object = nullptr;
    EXPECT_EQ(HLRObjectData::Create(m_oMap, &mesh, nullptr, 0, false, QmTArray<int>(), object), 0);
    object->m_pIndex = index;
    std::vector<HLRFace*> faces;
    uint32_t counter = 0;
    for (uint32_t f = 0; f < mesh.GetNumberOfFaces(); ++f) {
      HLRFace* face = nullptr;
      EXPECT_EQ(HLRFace::Create(object, f, edges, ids, counter, face), 0);
      m_oMap.m_aElements.push_back(face);
      faces.push_back(face);
    }
    return faces;
  }
  HLRMap m_oMap;
};

QmTArray<uint32_t> Ids(std::initializer_list<uint32_t> values) {
  QmTArray<uint32_t> out;
  for (uint32_t v : values) out.Append(v);
  return out;
}

TEST_F(HLRFaceTest, KindsOfTheElements) {
  HLRFace face(nullptr, 0);
  HLREdge edge;
  HLREdgeNI wireEdge(0, 0);
  HLRCurve curve;
  HLRElement root;
  const struct {
    const HLRElement* element;
    uint32_t type;
    const char* name;
    int32_t depths[4];  // for 100, 101, 103, 104
  } cases[] = {{&root, 100, "HLRElement", {0, -1, -1, -1}},
               {&face, 101, "HLRFace", {1, 0, -1, -1}},
               {&curve, 103, "HLRCurve", {1, -1, 0, -1}},
               {&edge, 104, "HLREdge", {2, -1, 1, 0}},
               {&wireEdge, 104, "HLREdge", {2, -1, 1, 0}}};
  const uint32_t ids[4] = {100, 101, 103, 104};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.element->GetType(), c.type);
    EXPECT_STREQ(c.element->GetClassName(), c.name);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(c.element->GetKindOfDepth(ids[k]), c.depths[k]) << ids[k];
      EXPECT_EQ(c.element->IsKindOf(ids[k]), c.depths[k] >= 0) << ids[k];
    }
  }
  // The curve kinds take no part in the face stages.
  EXPECT_EQ(curve.PrepareForHLR(), -1);
  EXPECT_EQ(edge.ComputeVisibilityAgainst(&face), -1);
  EXPECT_EQ(edge.ClassifyEdges(m_oMap), -1);
  EXPECT_FALSE(edge.CanHide());
}

// The cube's six faces share each of their twelve edges, one edge object
// with both faces.
TEST_F(HLRFaceTest, FacesOfOneBrepEdgeShareOneEdge) {
  QmCstPtr<QmBrepModel> cube = hlrtest::Meshed(CreateSampleUnitCube());
  ASSERT_EQ(m_oMap.AddModel(cube.Get(), nullptr, 0, QmTArray<int>()), 0);
  ASSERT_EQ(m_oMap.m_aElements.size(), 6u);
  std::set<const HLREdge*> edges;
  for (const HLRElement* element : m_oMap.m_aElements) {
    const HLRFace& face = *static_cast<const HLRFace*>(element);
    EXPECT_EQ(face.m_aEdges.size(), 4u);
    for (const HLREdge* edge : face.m_aEdges) {
      edges.insert(edge);
      EXPECT_NE(edge->m_pFace1, nullptr);
      EXPECT_NE(edge->m_pFace2, nullptr);
      EXPECT_TRUE(edge->m_pFace1 == &face || edge->m_pFace2 == &face);
      EXPECT_NE(edge->m_uWireId, kHLRNone);
    }
  }
  EXPECT_EQ(edges.size(), 12u);
}

// Three faces whose wires carry one id: the second shares the first's
// edge, the third gets a new one that the edge map then holds; a flagged
// face takes the edge over with its own wire.
TEST_F(HLRFaceTest, WireIdsShareTakeOverOrRenewEdges) {
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)};
  auto mesh = Mesh(points, {Face{{{0, 1, 2}}, {{0, 1}}}, Face{{{1, 3, 2}}, {{1, 0}}}, Face{{{1, 3, 2}}, {{0, 1}}}});
  {
    HLREdgeMap edges;
    const std::vector<HLRFace*> faces = MakeFaces(*mesh, Ids({7, 7, 7}), edges);
    ASSERT_EQ(faces.size(), 3u);
    HLREdge* shared = faces[0]->m_aEdges.at(0);
    EXPECT_EQ(faces[1]->m_aEdges.at(0), shared);
    EXPECT_EQ(shared->m_pFace1, faces[0]);
    EXPECT_EQ(shared->m_pFace2, faces[1]);
    ASSERT_EQ(faces[2]->m_aEdges.size(), 1u);
    EXPECT_NE(faces[2]->m_aEdges[0], shared);
    EXPECT_EQ(edges.at(7), faces[2]->m_aEdges[0]);
  }
  {
    QmCstPtr<QmKernelTools::Map::FaceEdgeIndex> index(new QmKernelTools::Map::FaceEdgeIndex);
    QmFace* none[3] = {nullptr, nullptr, nullptr};
    index->m_oFaces.SetObjects(3, none);
    index->m_oFaces.m_aFlags[1] = 1;
    HLREdgeMap edges;
    const std::vector<HLRFace*> faces = MakeFaces(*mesh, Ids({7, 7, 7}), edges, index.Get());
    HLREdge* shared = faces[0]->m_aEdges.at(0);
    EXPECT_EQ(faces[1]->m_aEdges.at(0), shared);
    EXPECT_EQ(shared->m_pFace1, faces[1]);
    EXPECT_EQ(shared->m_pFace2, faces[0]);
    EXPECT_EQ(shared->m_bOfFlaggedFace, 1);
    // The indices follow the flagged face's wire (1 then 0).
    ASSERT_EQ(shared->FillIndices(), 0);
    EXPECT_EQ(shared->GetPointIndices(), (std::vector<uint32_t>{3, 0}));
  }
}

// A face without wires is bounded by the sides of its triangles that no
// other triangle shares, chained into one closed polyline.
TEST_F(HLRFaceTest, FaceWithoutWiresIsBoundedByItsTriangles) {
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
  auto mesh = Mesh(points, {Face{{{0, 1, 2}, {0, 2, 3}}, {}}});
  HLREdgeMap edges;
  const std::vector<HLRFace*> faces = MakeFaces(*mesh, QmTArray<uint32_t>(), edges);
  ASSERT_EQ(faces[0]->m_aEdges.size(), 1u);
  const HLREdge& boundary = *faces[0]->m_aEdges[0];
  EXPECT_EQ(boundary.m_pFace1, faces[0]);
  EXPECT_EQ(boundary.m_pFace2, nullptr);
  EXPECT_EQ(boundary.m_uWireId, kHLRNone);
  const std::vector<uint32_t>& ring = boundary.GetPointIndices();
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_EQ(std::set<uint32_t>(ring.begin(), ring.end()), (std::set<uint32_t>{0, 3, 6, 9}));
}

// An edge of two faces carries the tag of the face whose box reaches
// nearer to the viewer; equal reaches give the second face's tag.
TEST_F(HLRFaceTest, EdgeTagIsTheNearerFacesTag) {
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
  auto mesh = Mesh(points, {Face{{{0, 1, 2}}, {{0, 1}}}, Face{{{0, 1, 2}}, {{0, 1}}}});
  HLREdgeMap edges;
  std::vector<HLRFace*> faces = MakeFaces(*mesh, Ids({3, 3}), edges);
  m_oMap.m_aObjectData[0]->m_aFaceTags.Append(10);
  m_oMap.m_aObjectData[0]->m_aFaceTags.Append(20);
  const HLREdge& edge = *faces[0]->m_aEdges.at(0);
  const struct {
    double z1, z2;
    int32_t tag;
  } cases[] = {{2, 1, 10}, {1, 2, 20}, {1, 1, 20}};
  for (const auto& c : cases) {
    faces[0]->m_sBox = QmgBox(0, 0, 0, 1, 1, c.z1);
    faces[1]->m_sBox = QmgBox(0, 0, 0, 1, 1, c.z2);
    EXPECT_EQ(edge.GetTag(), c.tag) << c.z1 << " " << c.z2;
  }
  // Past the tags a face takes the first one; without tags 0.
  HLRObjectData& object = *m_oMap.m_aObjectData[0];
  EXPECT_EQ(object.GetTag(5), 10);
  object.m_aFaceTags = QmTArray<int>();
  EXPECT_EQ(object.GetTag(0), 0);
}

}  // namespace
