// The poly face maps over poly B-rep data and over stored tessellations: a
// table of one slot per entity or face, the entities' triangles listed
// once, each triangle as a planar one-face library B-rep at its corners
// (moved by the table's transformation), and the refusals for slots and
// triangles that are not there.
#include "zrlibwrapper/QmPolyFaceMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/QmCstPtr.h"
#include "kernel/tessellation/StoredTessFaces.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "zrlibwrapper/QmPolyFaceMapTable.h"

namespace {

using V = QmgVector3d;

// A pool of the points, and poly data over it: entity 0 a fan with
// normals over the unit square (two triangles), entity 1 a fan of two
// points (no triangle), entity 2 a single triangle with its own normal at
// z = 1 (the entities are numbered kind by kind).
QmCstPtr<QmPolyBrepData> MakeData() {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (const V& p : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 1), V(2, 0, 1), V(0, 3, 1)})
    pool->AddPoint(p);
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
  QmTriangleFan fan;
  for (int p : {0, 1, 2, 3}) fan.AddVertex(3 * p, 0);
  data->m_aFans.Append(fan);
  QmPolyBrepTriangleNoNormal single;
  for (int k = 0; k < 3; ++k) single.m_aiPoints[k] = 3 * (4 + k);
  data->m_aTrianglesNoNormal.Append(single);
  QmTriangleFan stub;
  for (int p : {0, 1}) stub.AddVertex(3 * p, 0);
  data->m_aFans.Append(stub);
  data->UpdateEntityFlags();
  return data;
}

GxExtent3d BoxOf(const GxBrep& brep) {
  GxExtent3d box;
  EXPECT_EQ(brep.GetBoundingBox(&box), kGxSuccess);
  return box;
}

void ExpectBox(const GxExtent3d& box, const V& lo, const V& hi) {
  EXPECT_NEAR(box.m_oMin.x, lo.m_dX, 1e-6);
  EXPECT_NEAR(box.m_oMin.y, lo.m_dY, 1e-6);
  EXPECT_NEAR(box.m_oMin.z, lo.m_dZ, 1e-6);
  EXPECT_NEAR(box.m_oMax.x, hi.m_dX, 1e-6);
  EXPECT_NEAR(box.m_oMax.y, hi.m_dY, 1e-6);
  EXPECT_NEAR(box.m_oMax.z, hi.m_dZ, 1e-6);
}

}  // namespace

TEST(QmPolyFaceMap, TheTableHandsOutEachTriangleAsAOneFaceBrep) {
  QmCstPtr<QmPolyBrepData> data = MakeData();
  QmPolyFaceMapTable table;
  ASSERT_EQ(table.InitFromPolyBrepData(data.Get(), 0.001, nullptr), 0);
  ASSERT_EQ(table.m_aMaps.size(), data->GetNumberOfEntities());

  // Before its triangles are asked for, an entity has no map.
  GxBrep* brep = nullptr;
  EXPECT_EQ(table.GetGxBrep(0, 0, brep), -1);
  EXPECT_EQ(brep, nullptr);

  const QmObjectArray<QmPolyBrepTriangle>* with = nullptr;
  const QmObjectArray<QmPolyBrepTriangleNoNormal>* without = nullptr;
  ASSERT_EQ(table.GetTriangles(0, with, without), 0);
  ASSERT_NE(with, nullptr);
  EXPECT_EQ(without, nullptr);
  EXPECT_EQ(with->GetCount(), 2u);
  ASSERT_EQ(table.GetTriangles(2, with, without), 0);
  EXPECT_EQ(with, nullptr);
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(without->GetCount(), 1u);

  struct Case {
    uint32_t entity, triangle;
    V lo, hi;
  };
  const Case cases[] = {{0, 0, V(0, 0, 0), V(1, 1, 0)}, {0, 1, V(0, 0, 0), V(1, 1, 0)}, {2, 0, V(0, 0, 1), V(2, 3, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entity << "/" << c.triangle);
    ASSERT_EQ(table.GetGxBrep(c.entity, c.triangle, brep), 0);
    ASSERT_NE(brep, nullptr);
    const std::unique_ptr<GxBrep> held(brep);
    EXPECT_EQ(held->GetFaceList()->GetChildCount(), 1u);
    EXPECT_EQ(held->Validate(), kGxSuccess);
    ExpectBox(BoxOf(*held), c.lo, c.hi);
  }
  // Triangles and slots that are not there.
  EXPECT_EQ(table.GetGxBrep(0, 2, brep), -1);
  EXPECT_EQ(brep, nullptr);
  EXPECT_EQ(table.GetGxBrep(7, 0, brep), -1);
  EXPECT_EQ(table.GetTriangles(7, with, without), -1);
  ASSERT_EQ(table.GetTriangles(1, with, without), 0);
  EXPECT_EQ(with, nullptr);
  EXPECT_EQ(without, nullptr);
  EXPECT_EQ(table.GetGxBrep(1, 0, brep), -1);

  // Made again, the table drops its maps.
  ASSERT_EQ(table.InitFromPolyBrepData(data.Get(), 0.001, nullptr), 0);
  EXPECT_EQ(table.GetGxBrep(0, 0, brep), -1);
}

TEST(QmPolyFaceMap, TheTablesTransformationMovesTheBreps) {
  QmCstPtr<QmPolyBrepData> data = MakeData();
  QmgAxis2Placement placement;
  placement.m_origin = V(5, 0, 0);
  QmCstPtr<QmCartesianTransformation3d> scaling(new QmCartesianTransformation3d(placement, false, 2.0));
  QmPolyFaceMapTable table;
  ASSERT_EQ(table.InitFromPolyBrepData(data.Get(), 0.001, scaling.Get()), 0);
  const QmObjectArray<QmPolyBrepTriangle>* with = nullptr;
  const QmObjectArray<QmPolyBrepTriangleNoNormal>* without = nullptr;
  ASSERT_EQ(table.GetTriangles(2, with, without), 0);
  GxBrep* brep = nullptr;
  ASSERT_EQ(table.GetGxBrep(2, 0, brep), 0);
  const std::unique_ptr<GxBrep> held(brep);
  ExpectBox(BoxOf(*held), V(5, 0, 2), V(9, 6, 2));
}

TEST(QmPolyFaceMap, AMapWithoutDataAnswersNothing) {
  QmCstPtr<QmPolyFaceMap> map(new QmPolyFaceMap);
  const QmObjectArray<QmPolyBrepTriangle>* with = nullptr;
  const QmObjectArray<QmPolyBrepTriangleNoNormal>* without = nullptr;
  EXPECT_EQ(map->GetTriangles(with, without), 0);
  EXPECT_EQ(with, nullptr);
  EXPECT_EQ(without, nullptr);
  GxBrep* brep = nullptr;
  EXPECT_EQ(map->GetGxBrep(0, nullptr, brep), -1);
  EXPECT_EQ(brep, nullptr);
  QmPolyFaceMapTable table;
  EXPECT_EQ(table.GetTriangles(0, with, without), -1);
  EXPECT_EQ(table.GetGxBrep(0, 0, brep), -1);
}

// Over a stored tessellation of two faces (the unit square as two
// triangles, a triangle at z = 1): each face's map made on its first
// request; over the second face alone, its map in slot 0.
TEST(QmPolyFaceMap, StoredFacesGiveTheirTrianglesWholeOrOneFaceAlone) {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (const V& p : {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0), V(0, 0, 1), V(2, 0, 1), V(0, 3, 1)})
    for (double c : {p.m_dX, p.m_dY, p.m_dZ}) t->GetCoordinatesForWrite().Append(static_cast<float>(c));
  for (float c : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(c);
  AppendTriangleFace(*t, {{0, 1, 2}, {0, 2, 3}});
  AppendTriangleFace(*t, {{4, 5, 6}});

  QmPolyFaceMapTable table;
  ASSERT_EQ(table.InitFromStoredTessellation(t.Get(), -1, 0.001, nullptr), 0);
  ASSERT_EQ(table.m_aMaps.size(), 2u);
  struct Case {
    uint32_t face, triangle;
    V lo, hi;
  };
  const Case cases[] = {{1, 0, V(0, 0, 1), V(2, 3, 1)}, {0, 0, V(0, 0, 0), V(1, 1, 0)}, {0, 1, V(0, 0, 0), V(1, 1, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << "/" << c.triangle);
    GxBrep* brep = nullptr;
    ASSERT_EQ(table.GetGxBrep(c.face, c.triangle, brep), 0);
    const std::unique_ptr<GxBrep> held(brep);
    EXPECT_EQ(held->GetFaceList()->GetChildCount(), 1u);
    ExpectBox(BoxOf(*held), c.lo, c.hi);
    ASSERT_TRUE(table.m_aMaps[c.face]);
    EXPECT_EQ(table.m_aMaps[c.face]->GetStoredFace(), t->GetFace(static_cast<int32_t>(c.face)));
  }
  GxBrep* brep = nullptr;
  EXPECT_EQ(table.GetGxBrep(0, 2, brep), -1);
  EXPECT_EQ(brep, nullptr);
  EXPECT_EQ(table.GetGxBrep(2, 0, brep), -1);

  ASSERT_EQ(table.InitFromStoredTessellation(t.Get(), 1, 0.001, nullptr), 0);
  ASSERT_EQ(table.m_aMaps.size(), 1u);
  ASSERT_EQ(table.GetGxBrep(0, 0, brep), 0);
  const std::unique_ptr<GxBrep> held(brep);
  ExpectBox(BoxOf(*held), V(0, 0, 1), V(2, 3, 1));
  ASSERT_TRUE(table.m_aMaps[0]);
  EXPECT_EQ(table.m_aMaps[0]->GetStoredFace(), t->GetFace(1));
  EXPECT_EQ(table.GetGxBrep(1, 0, brep), -1);
  // A face past the tessellation's: no slot.
  ASSERT_EQ(table.InitFromStoredTessellation(t.Get(), 5, 0.001, nullptr), 0);
  EXPECT_EQ(table.m_aMaps.size(), 0u);
  EXPECT_EQ(table.GetGxBrep(0, 0, brep), -1);
}
