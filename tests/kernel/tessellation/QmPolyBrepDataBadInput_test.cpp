// Poly B-rep data with indexes past the pool, lying counts, empty entities
// or no pool: every operation answers its status (200 for the unusable
// input) and none aborts or reads outside its arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmGeometricSet.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmTriangleEntityGeometry.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "topology/QmBrepData.h"
#include "transformation/QmMatrix.h"
#include "qmkgeom/QmgAxis2Placement.h"

namespace {

using PB = QmPolyBrepData;

QmCstPtr<QmNormalizedPoolOfPoints> FourPoints() {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  // y follows x, so the four points alternate between (0, 0, 0) and (1, 1, 0) and coincide in
  // pairs. They start at offsets 0, 3, 6 and 9 of 12 floats, and the four normals likewise; these
  // offsets are the only valid ones.
  for (float x : {0.0f, 1.0f, 0.0f, 1.0f}) pool->AddPoint(x, x == 0.0f ? 0.0f : 1.0f, 0.0f);
  for (int i = 0; i < 4; ++i)
    for (float v : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(v);
  return pool;
}

struct BadCase {
  std::string what;
  // Adds one bad entity to data made over the four points; as a function it can run on new data
  // for each case.
  std::function<void(QmPolyBrepData&)> fill;
};

const std::vector<BadCase>& BadCases() {
  static const std::vector<BadCase> cases = {
      {"triangle index past the pool",
       [](PB& d) {
         QmPolyBrepTriangle t;
         // Each vertex is a point offset and a normal offset. 12 is the first offset past the
         // pool's 12 floats.
         t.m_aVertices[0] = {0, 0}, t.m_aVertices[1] = {3, 0}, t.m_aVertices[2] = {12, 0};
         d.m_aTriangles.Append(t);
       }},
      {"index inside the last point's floats",
       [](PB& d) {
         QmPolyBrepTriangleNoNormal t;
         // 10 is below the float count, but a point read there would need floats 10, 11 and 12,
         // and the last is outside. A test of the index alone against 12 would let it through.
         t.m_aiPoints[0] = 0, t.m_aiPoints[1] = 3, t.m_aiPoints[2] = 10;
         d.m_aTrianglesNoNormal.Append(t);
       }},
      {"negative index",
       [](PB& d) {
         QmTriangleFanNoNormal f;
         for (int p : {0, -3, 6}) f.m_aIndexes.Append(p);
         d.m_aFansNoNormal.Append(f);
       }},
      {"fan with an odd index count (a lying count)",
       [](PB& d) {
         QmTriangleFan f;
         // Point and normal offsets alternate, so five entries are two whole vertices and a point
         // whose normal is absent.
         for (int p : {0, 0, 3, 0, 6}) f.m_aIndexes.Append(p);
         d.m_aFans.Append(f);
       }},
      {"huge index in a strip",
       [](PB& d) {
         QmTriangleStripe s;
         // Four bytes times this index no longer fits in 32 bits, so a check must not compute a
         // byte offset in that width.
         s.AddVertex(0, 0), s.AddVertex(3, 0), s.AddVertex(0x7FFFFFF0, 0);
         d.m_aStripes.Append(s);
       }},
      {"poly face vertex past the pool",
       [](PB& d) {
         QmPolyFaceNoNormal f;
         f.m_aLoops.Resize(1);
         for (int p : {0, 3, 6, 99}) f.m_aLoops[0].Append(p);
         d.m_aPolyFacesNoNormal.Append(f);
       }},
  };
  return cases;
}

TEST(QmPolyBrepDataBadInput, IndexesPastThePoolGive200Everywhere) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmNormalizedPoolOfPoints> pool = FourPoints();
    QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
    c.fill(*data);
    // The entities were appended straight to the arrays, so the flags are brought up to date
    // before the operations run.
    data->UpdateEntityFlags();
    EXPECT_FALSE(data->HasValidIndexes());
    QmBrepData* body = nullptr;
    EXPECT_EQ(data->CreateBrepData(body), 200u);
    // A refused conversion leaves the output null, so there is nothing to release.
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(data->CreateWireframeSet(), nullptr);
    QmgBox box;
    EXPECT_EQ(data->ComputeEntitiesBoundingBox(box, nullptr), 200u);
    QmObjectArray<QmgBox> boxes;
    EXPECT_EQ(data->ComputeEntityBoxes(boxes, nullptr), 200u);
    QmTArray<int> list;
    list.Append(0);
    EXPECT_EQ(data->ComputeBoxesOfEntities(list, boxes, nullptr), 200u);
    QmObjectArray<QmPolyBrepTriangle> triangles;
    QmObjectArray<QmPolyBrepTriangleNoNormal> trianglesNoNormal;
    EXPECT_EQ(data->GetEntityTriangles(0, triangles, trianglesNoNormal), 200u);
    EXPECT_EQ(data->RecomputeOneNormals(), 200u);
    QmgVector3d hit;
    EXPECT_FALSE(data->IntersectEntityWithRay(0, QmgVector3d(0.2, 0.2, 5), QmgVector3d(0, 0, -1), nullptr, hit,
                                              nullptr));
    // Poly-face triangulation leaves a bad face without triangulation.
    EXPECT_EQ(data->TriangulatePolyFaces(pool.Get()), 0u);
    // Only the last case has a poly face, and the element may be read only when there is one.
    if (data->m_aPolyFacesNoNormal.GetCount() != 0) {
      EXPECT_FALSE(data->m_aPolyFacesNoNormal[0].m_pTriangulation);
    }
  }
}

TEST(QmPolyBrepDataBadInput, NoPoolEmptyEntitiesAndEntityNumbers) {
  QmCstPtr<PB> empty(new PB(nullptr, 0.001));
  QmPolyBrepData* copy = nullptr;
  EXPECT_EQ(empty->CloneWithPoolCopy(copy), 200u);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(empty->ScaleCoordinates(2, 2, 2), 200u);
  EXPECT_EQ(empty->TransformScaled(QmgAxis2Placement(), 2.0), 200u);
  QmgBox box;
  EXPECT_EQ(empty->ComputeBoundingSphere(box), 200u);
  QmBrepData* body = nullptr;
  EXPECT_EQ(empty->CreateBrepData(body), 200u);
  uint8_t kind = 0;
  uint32_t index = 0;
  EXPECT_EQ(empty->LocateEntity(0, kind, index), 0xFFFFFFFFu);

  // Empty entities are valid and give nothing.
  QmCstPtr<QmNormalizedPoolOfPoints> pool = FourPoints();
  QmCstPtr<PB> data(new PB(pool.Get(), 0.001));
  data->m_aFans.Append(QmTriangleFan());
  data->m_aStripesNoNormal.Append(QmTriangleStripeNoNormal());
  data->m_aPolyFaces.Append(QmPolyFace());
  data->UpdateEntityFlags();
  EXPECT_EQ(data->GetNumberOfTriangles(), 1u);  // the poly face counts as one
  QmObjectArray<QmPolyBrepTriangle> triangles;
  QmObjectArray<QmPolyBrepTriangleNoNormal> trianglesNoNormal;
  // Entity 0 is the poly face although it was appended last: numbers run by kind, not by order of
  // appending. The fan and the strip are 1 and 2, so 3 is already past the end.
  EXPECT_EQ(data->GetEntityTriangles(0, triangles, trianglesNoNormal), 0xFFFFFFFFu);  // untriangulable face
  EXPECT_EQ(data->GetEntityTriangles(1, triangles, trianglesNoNormal), 0u);
  EXPECT_EQ(triangles.GetCount(), 0u);
  EXPECT_EQ(data->GetEntityTriangles(3, triangles, trianglesNoNormal), 0xFFFFFFFFu);
  EXPECT_EQ(data->GetEntityTriangles(-1, triangles, trianglesNoNormal), 0xFFFFFFFFu);
  // Entities without triangles still give a body, with status 0; held takes it so that it is
  // released at the end of the test.
  ASSERT_EQ(data->CreateBrepData(body), 0u);
  QmCstPtr<QmBrepData> held(body);
  EXPECT_EQ(data->CreateWireframeSet(), nullptr);
  EXPECT_EQ(data->RecomputeOneNormals(), 0u);
}

TEST(QmPolyBrepDataBadInput, ComputedArrayWithIndexesPastItsPool) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool = FourPoints();
  QmCstPtr<QmArrayOfTessData> array(new QmArrayOfTessData);
  array->SetPoolOfPoints(pool.Get());
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  QmFaceTriangle t;
  // Only the point offset 30 is bad; the normal offset 6 beside it is valid.
  t.m_aVertices[0] = {0, 0}, t.m_aVertices[1] = {3, 3}, t.m_aVertices[2] = {30, 6};
  face->m_aTriangles.Append(t);
  array->Add(face.Get());
  QmCstPtr<PB> out;
  EXPECT_EQ(PB::CreateFromArrayOfTessData(*array, out), 200u);
  EXPECT_FALSE(out);
  // No triangle at all, or a pool without normals: 0xFFFFFFFF.
  QmCstPtr<QmArrayOfTessData> none(new QmArrayOfTessData);
  none->SetPoolOfPoints(pool.Get());
  EXPECT_EQ(PB::CreateFromArrayOfTessData(*none, out), 0xFFFFFFFFu);
  none->SetPoolOfPoints(new QmPoolOfPoints);
  EXPECT_EQ(PB::CreateFromArrayOfTessData(*none, out), 0xFFFFFFFFu);
}

TEST(QmPolyBrepDataBadInput, StoredFacesWithLyingSizesKeepOnlyTheEntitiesThatFit) {
  // A stored face claiming three triangles over the indexes of one, and a
  // second face whose triangle names a point past the coordinates.
  QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) stored->GetCoordinatesForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f}) stored->GetNormalsForWrite().Append(v);
  QmStoredFaceTessData* faces = stored->SetNumberOfFaces(4);
  QmTArray<uint32_t> indexes;
  // The stored order is normal offset, then point offset, with one normal at 0. These six entries
  // are one triangle over the points at 0, 3 and 6.
  for (uint32_t v : {0u, 0u, 0u, 3u, 0u, 6u}) indexes.Append(v);
  faces[0].m_usUsedEntities = 2;
  faces[0].m_uiTriangulatedStart = 0;
  // Three triangles would take 18 entries and only 12 are stored. The second would be read from
  // face 1's entries, where point offset 600 is past the nine floats, and the third lies past the
  // end, so one remains.
  faces[0].m_aTriangulatedSizes.Append(3);
  for (uint32_t v : {0u, 0u, 0u, 3u, 0u, 600u}) indexes.Append(v);
  faces[1].m_usUsedEntities = 2;
  faces[1].m_uiTriangulatedStart = 6;
  faces[1].m_aTriangulatedSizes.Append(1);
  // A third face claiming a fan of a billion vertices and a billion
  // triangles: nothing is reserved for them, nothing is read.
  faces[2].m_usUsedEntities = 0x2;
  // At six entries each, this many triangles come to about 6.4 billion entries, more than 32 bits
  // hold, so a size check must not wrap.
  faces[2].m_aTriangulatedSizes.Append(0x3FFFFFFFu);
  faces[3].m_usUsedEntities = 0x4;
  faces[3].m_aTriangulatedSizes.Append(1);
  // The sizes of a fan entity are the number of fans and then the vertex count of each.
  faces[3].m_aTriangulatedSizes.Append(0x3FFFFFFFu);
  for (uint32_t i = 0; i < indexes.GetCount(); ++i) stored->GetTriangulatedIndicesForWrite().Append(indexes[i]);
  QmPolyBrepData* data = nullptr;
  // Stored data is cut down to its usable entities and answers 0, where the computed array above
  // is refused as a whole with 200.
  ASSERT_EQ(PB::CreateFromStoredTessData(*stored, 0.001, data), 0u);
  QmCstPtr<PB> hold(data);
  // Face 0 keeps its one triangle that fits, face 1 none, the billion-
  // triangle face the one triangle at its start, the huge fan nothing.
  EXPECT_EQ(data->m_aTriangles.GetCount(), 2u);
  EXPECT_EQ(data->m_aFans.GetCount(), 0u);
  EXPECT_TRUE(data->HasValidIndexes());
}

}  // namespace
