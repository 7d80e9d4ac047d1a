// The face and edge index of a body's tessellation: every face record names
// its B-rep face, every wire its edge; the id maps, their re-keying and the
// counted references the index keeps.
#include "tools/map/FaceEdgeIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmPointerAttribute.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "QmSampleBodies.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

namespace {

using QmKernelTools::Map::FaceEdgeIndex;

class FaceEdgeIndexTest : public prctest::StartedKernelTest {};

QmTArray<uint32_t> Ids(std::initializer_list<uint32_t> values) {
  QmTArray<uint32_t> out;
  for (uint32_t v : values) out.Append(v);
  return out;
}

// A tessellation of count empty face records.
QmCstPtr<Qm3DTessData> EmptyRecords(uint32_t count) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  tess->SetNumberOfFaces(count);
  return tess;
}

double Distance(const float* p, const QmgVector3d& q) {
  return std::hypot(p[0] - q.m_dX, p[1] - q.m_dY, p[2] - q.m_dZ);
}

// The default mesh of every sample body: face record f names the body's
// f-th face, and each wire's two ends are the vertices of the edge that the
// co-edge positions give it.
TEST_F(FaceEdgeIndexTest, SampleBodiesDefaultMeshesNameTheirFacesAndEdges) {
  using Make = QmBrepData* (*)();
  const struct {
    const char* name;
    Make make;
  } bodies[] = {{"cube", CreateSampleUnitCube},         {"cylinder", CreateSampleCylinder},
                {"sphere", CreateSampleSphere},         {"torus", CreateSampleTorus},
                {"face with hole", CreateSampleFaceWithHole}, {"open shell", CreateSampleOpenShell},
                {"non-manifold", CreateSampleNonManifoldBody}, {"trimmed patch", CreateSampleTrimmedPatch}};
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(b.make());
    ASSERT_NE(model->GetBrepData(), nullptr);
    QmTessellationRequest request;
    QmCstPtr<Qm3DTessData> mesh(new Qm3DTessData);
    const uint32_t meshed = model->TessellateBody(request, mesh.Get());
    ASSERT_TRUE(meshed == 0 || meshed == kQmTessRequestUnmet) << meshed;

    QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
    index->SetItem(QmCstPtr<QmRepresentationItem>(model.Get()), nullptr);
    ASSERT_EQ(index->Build(model->GetBrepData(), mesh.Get()), 0);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(model->GetBrepData()->GetFaces(faces, nullptr), 0u);
    ASSERT_EQ(mesh->GetNumberOfFaces(), faces.GetCount());
    for (uint32_t f = 0; f < faces.GetCount(); ++f) EXPECT_EQ(index->GetFace(f), faces[f]) << f;
    EXPECT_EQ(index->GetFace(faces.GetCount()), nullptr);

    const float* xyz = mesh->GetCoordinatesForWrite().GetData();
    const QmTArray<unsigned int>& wireIndexes = mesh->m_aWireIndexes;
    uint32_t wire = 0;
    for (uint32_t f = 0; f < mesh->GetNumberOfFaces(); ++f) {
      QmTessDataIteratorWire wires(*mesh->GetFaceTessData(f), *mesh);
      uint32_t w[5];
      while (wires.GetNextWire(w) == 0) {
        ASSERT_LT(wire, index->m_aCoEdgeEdgePositions.GetCount()) << "face " << f;
        const QmEdge* edge = index->GetEdge(index->m_aCoEdgeEdgePositions[wire]);
        ASSERT_NE(edge, nullptr);
        ASSERT_GE(w[2], 2u);
        QmgVector3d start, end;
        edge->GetStartVertex()->GetPoint(start);
        edge->GetEndVertex()->GetPoint(end);
        for (const uint32_t at : {w[1], w[1] + w[2] - 1}) {
          const float* p = xyz + wireIndexes[at];
          EXPECT_LT(std::fmin(Distance(p, start), Distance(p, end)), 1e-4) << "face " << f << " wire " << wire;
        }
        ++wire;
      }
    }
    EXPECT_EQ(wire, index->m_aCoEdgeEdgePositions.GetCount());

    // The item carries its index as a pointer attribute; a copy of the item
    // shares it.
    model->AddAdditionalData(new QmPointerAttribute(kQmKindFaceEdgeIndex, index.Get(), 1, 0));
    QmCstPtr<QmRepresentationItem> copy(model->Clone());
    for (const QmRepresentationItem* item : {static_cast<QmRepresentationItem*>(model.Get()), copy.Get()}) {
      QmgCountedPtr<QmgAdditionalData> found = item->FindAdditionalData(kQmKindFaceEdgeIndex);
      ASSERT_TRUE(found.Get() != nullptr);
      EXPECT_EQ(static_cast<QmPointerAttribute*>(found.Get())->GetObject(), index.Get());
    }
    QmMatrix placement;
    EXPECT_EQ(index->GetItem(placement), model.Get());
    index->SetItem(nullptr, nullptr);  // no cycle between the item and its index
  }
}

// The lists outlive the body: the index keeps counted references.
TEST_F(FaceEdgeIndexTest, FacesAndEdgesOutliveTheirBody) {
  QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
  {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    ASSERT_EQ(index->Build(cube.Get(), EmptyRecords(6).Get()), 0);
  }
  EXPECT_EQ(index->m_oFaces.GetCount(), 6u);
  EXPECT_EQ(index->m_oEdges.GetCount(), 12u);  // each shared edge listed once
  EXPECT_EQ(index->m_aCoEdgeEdgePositions.GetCount(), 24u);
  std::vector<int> uses(12, 0);
  for (uint32_t k = 0; k < 24; ++k) ++uses.at(index->m_aCoEdgeEdgePositions[k]);
  EXPECT_EQ(uses, std::vector<int>(12, 2));
  for (uint32_t e = 0; e < 12; ++e) {
    ASSERT_NE(index->GetEdge(e), nullptr);
    EXPECT_NE(index->GetEdge(e)->GetStartVertex(), nullptr);
  }
}

// Loops that add no edge: the sphere's pole loops are vertex loops; its seam
// loop lists the seam twice, as one edge.
TEST_F(FaceEdgeIndexTest, VertexLoopsAddNoEdge) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  FaceEdgeIndex index;
  index.AddReference();
  ASSERT_EQ(index.Build(sphere.Get(), EmptyRecords(1).Get()), 0);
  EXPECT_EQ(index.m_oEdges.GetCount(), 1u);
  EXPECT_EQ(index.m_aCoEdgeEdgePositions.GetCount(), 2u);
  EXPECT_EQ(index.m_aCoEdgeEdgePositions[0], 0u);
  EXPECT_EQ(index.m_aCoEdgeEdgePositions[1], 0u);
}

// One face record over four points whose wires are given as point lists
// (coordinate numbers): a wire of one repeated point stands for a pole.
QmCstPtr<Qm3DTessData> RecordWithWires(std::initializer_list<std::vector<uint32_t>> wires) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& points = tess->GetCoordinatesForWrite();
  for (const float p : {0.f, 0.f, -1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, -1.f, 0.f, 0.f}) points.Append(p);
  QmFaceTessData& record = *tess->SetNumberOfFaces(1);
  record.m_uiStartWire = 0;
  for (const std::vector<uint32_t>& wire : wires) {
    for (const uint32_t point : wire) tess->m_aWireIndexes.Append(3 * point);
    record.m_aSizesWire.Append(static_cast<uint32_t>(wire.size()));
  }
  return tess;
}

// The sphere's face: a seam loop of two co-edges, then the two pole loops.
// Where the mesh gives each pole a wire of one point after the seam's two
// wires, those wires take the position of a null edge, so that a wire's
// position is its own co-edge's: every segment id of the wires names the
// edge the segment lies on, or none for a pole. Where the counts or places
// do not fit, the pole loops take no position, as without wires.
TEST_F(FaceEdgeIndexTest, PoleWiresNameNoEdge) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  const struct {
    const char* name;
    QmCstPtr<Qm3DTessData> mesh;
    std::vector<uint32_t> positions;  // 9: the null edge's position
  } cases[] = {
      {"pole wires after the seam", RecordWithWires({{0, 2, 1}, {1, 3, 0}, {1, 1}, {0, 0}}), {0, 0, 9, 9}},
      {"no pole wires", RecordWithWires({{0, 2, 1}, {1, 3, 0}}), {0, 0}},
      {"a point wire where a seam wire stands", RecordWithWires({{0, 0}, {1, 3, 0}, {1, 1}, {0, 2}}), {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
    ASSERT_EQ(index->Build(sphere.Get(), c.mesh.Get()), 0);
    const bool poles = c.positions.size() == 4;
    ASSERT_EQ(index->m_oEdges.GetCount(), poles ? 2u : 1u);
    ASSERT_EQ(index->m_aCoEdgeEdgePositions.GetCount(), c.positions.size());
    for (uint32_t k = 0; k < c.positions.size(); ++k)
      EXPECT_EQ(index->m_aCoEdgeEdgePositions[k], c.positions[k] == 9 ? 1u : c.positions[k]) << k;
    EXPECT_NE(index->GetEdge(0), nullptr);
    if (poles) {
      EXPECT_EQ(index->GetEdge(1), nullptr);
    }
  }
}

TEST_F(FaceEdgeIndexTest, BuildStatuses) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<Qm3DTessData> six = EmptyRecords(6);
  QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
  EXPECT_EQ(index->Build(nullptr, six.Get()), 200);
  EXPECT_EQ(index->Build(cube.Get(), nullptr), 200);
  EXPECT_EQ(index->m_oFaces.GetCount(), 0u);
  // A face count other than the records': -1, both lists filled.
  EXPECT_EQ(index->Build(cube.Get(), EmptyRecords(5).Get()), -1);
  EXPECT_EQ(index->m_oFaces.GetCount(), 6u);
  EXPECT_EQ(index->m_oEdges.GetCount(), 12u);
  // A body without faces: the identity over the records, no face behind it.
  QmCstPtr<QmBrepData> empty(new QmBrepData);
  QmCstPtr<FaceEdgeIndex> bare(new FaceEdgeIndex);
  ASSERT_EQ(bare->Build(empty.Get(), EmptyRecords(3).Get()), 0);
  for (uint32_t id = 0; id < 3; ++id) EXPECT_EQ(bare->m_oFaces.GetPosition(id), static_cast<int32_t>(id));
  EXPECT_EQ(bare->m_oFaces.GetPosition(3), -1);
  EXPECT_EQ(bare->GetFace(0), nullptr);
}

TEST_F(FaceEdgeIndexTest, IdMapsAreReKeyed) {
  QmKernelTools::Map::BaseIndex map;
  map.SetIdentity(3);
  ASSERT_EQ(map.Remap(Ids({2, 0})), 0);
  EXPECT_EQ(map.GetPosition(0), 2);
  EXPECT_EQ(map.GetPosition(1), 0);
  EXPECT_EQ(map.GetPosition(2), -1);
  // An old id the map lacks: -1, the map unchanged.
  EXPECT_EQ(map.Remap(Ids({0, 7})), -1);
  EXPECT_EQ(map.m_aPositions.size(), 2u);
  EXPECT_EQ(map.GetPosition(0), 2);
  map.SetPositions(Ids({5, 5, 1}));
  EXPECT_EQ(map.GetPosition(1), 5);
  EXPECT_EQ(map.GetPosition(2), 1);
  ASSERT_EQ(map.Remap(QmTArray<uint32_t>()), 0);
  EXPECT_TRUE(map.m_aPositions.empty());
}

TEST_F(FaceEdgeIndexTest, ObjectListsShrinkAndCopy) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  ASSERT_EQ(cube->GetFaces(faces, nullptr), 0u);
  QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
  ASSERT_EQ(index->Build(cube.Get(), EmptyRecords(6).Get()), 0);
  index->m_oFaces.m_aFlags[5] = 1;
  // A position equal to the count gives null.
  index->m_oFaces.SetPositions(Ids({0, 6}));
  EXPECT_EQ(index->GetFace(0), faces[0]);
  EXPECT_EQ(index->GetFace(1), nullptr);

  QmCstPtr<FaceEdgeIndex> copy(new FaceEdgeIndex);
  copy->m_aCoEdgeEdgePositions.Append(9);
  copy->CopyIndexes(*index);
  EXPECT_EQ(copy->m_aCoEdgeEdgePositions.GetCount(), 0u);
  EXPECT_EQ(copy->GetFace(0), faces[0]);
  EXPECT_EQ(copy->m_oFaces.m_aFlags[5], 1);
  EXPECT_EQ(copy->m_oEdges.GetCount(), 12u);
  QmMatrix placement;
  EXPECT_EQ(copy->GetItem(placement), nullptr);

  // Onto itself: only the co-edge positions go.
  index->CopyIndexes(*index);
  EXPECT_EQ(index->m_aCoEdgeEdgePositions.GetCount(), 0u);
  EXPECT_EQ(index->m_oEdges.GetCount(), 12u);

  // Fewer objects: the count shrinks, the map holds only the new ids.
  index->m_oFaces.SetObjects(2, faces.GetData() + 3);
  EXPECT_EQ(index->m_oFaces.GetCount(), 2u);
  EXPECT_EQ(index->GetFace(1), faces[4]);
  EXPECT_EQ(index->m_oFaces.GetPosition(2), -1);
  EXPECT_EQ(index->m_oFaces.m_aFlags[1], 0);
}

TEST_F(FaceEdgeIndexTest, ItemAndPlacement) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  const uint32_t held = model->GetReferenceCount();
  QmCstPtr<FaceEdgeIndex> index(new FaceEdgeIndex);
  QmMatrix shifted;
  shifted.SetTranslation(1.0, 2.0, 3.0);
  index->SetItem(QmCstPtr<QmRepresentationItem>(model.Get()), &shifted);
  EXPECT_EQ(model->GetReferenceCount(), held + 1);
  QmMatrix out;
  EXPECT_EQ(index->GetItem(out), model.Get());
  double a[16], b[16];
  shifted.GetCoefficients(a);
  out.GetCoefficients(b);
  EXPECT_EQ(std::vector<double>(a, a + 16), std::vector<double>(b, b + 16));
  index->SetItem(nullptr, nullptr);  // the placement stays
  EXPECT_EQ(model->GetReferenceCount(), held);
  EXPECT_EQ(index->GetItem(out), nullptr);
  out.GetCoefficients(b);
  EXPECT_EQ(b[12] + b[13] + b[14] + b[3] + b[7] + b[11], 6.0);
}

}  // namespace
