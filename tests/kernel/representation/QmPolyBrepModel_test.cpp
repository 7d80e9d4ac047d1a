#include "representation/QmPolyBrepModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmBrepModelTestSupport.h"
#include "accessor/ZRVQVisitor.h"
#include "core/QmPointerAttribute.h"
#include "extract/QmExtractParameters.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmSet.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPolyFace.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace {

// What the job's entries (stand-ins: their subsystem is not built yet)
// were given.
struct Record {
  std::vector<QmAnyTessData*> produced;
  uint32_t form = 0;
};
Record g_record;

// Over the library's own tessellation entries; only the job's entries
// that wait for the standard tessellator stand in.
class PolyBrepModelWithServices : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = RepresentationItemServices();
    g_record = Record{};
    QmRepresentationItemServices& s = RepresentationItemServices();
    s.addProducedTessellation = [](QmProductTessellation&, QmAnyTessData& t) { g_record.produced.push_back(&t); };
    s.tessellationForm = [](const QmProductTessellation&) { return g_record.form; };
  }
  void TearDown() override { RepresentationItemServices() = m_saved; }
  QmRepresentationItemServices m_saved;
};

QmCstPtr<Qm3DTessData> Surface(uint16_t flags, uint32_t records) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  t->m_usFlags = flags;
  t->m_uiFaceRecordCount = records;  // only counted here, no records behind it
  return t;
}

// A computed surface tessellation the library builds from that many face
// records of one triangle each (points spanning (0, 0, 0)-(1, 2, 3)), with
// the flags given.
QmCstPtr<Qm3DTessData> BuiltSurface(uint32_t records, uint16_t flags) {
  QmCstPtr<QmArrayOfTessData> faces(new QmArrayOfTessData);
  breptest::AddFaceRecords(*faces, records);
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  EXPECT_EQ(BrepTessellators().buildOutput(*faces, *t), 0u);
  t->m_usFlags = flags;
  return t;
}

// Poly-B-rep data of one triangle over a pool of three points with the
// normal +Z (the data holds a counted reference to the pool).
QmCstPtr<QmPolyBrepData> OneTrianglePolyBrepData() {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (const QmgVector3d& p : {QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)}) {
    pool->AddPoint(p);
    for (float n : {0.0f, 0.0f, 1.0f}) pool->m_oNormalizedCoordinates.Append(n);
  }
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.01));
  QmPolyBrepTriangle triangle;
  for (int k = 0; k < 3; ++k) triangle.m_aVertices[k] = QmPolyFaceIndexPair{3 * k, 3 * k};
  data->m_aTriangles.Append(triangle);
  return data;
}

}  // namespace

TEST(QmPolyBrepModel, LegacyTypesAndKinds) {
  QmPolyBrepModel model;
  EXPECT_FALSE(model.IsShell());
  EXPECT_FALSE(model.IsSolid());
  model.SetLegacyType(1000139);  // only the legacy conversion writes it
  EXPECT_EQ(model.m_uiLegacyType, 0u);
  model.SetLegacyType(1000030);
  EXPECT_TRUE(model.IsShell());
  model.SetLegacyType(7);
  EXPECT_EQ(model.m_uiLegacyType, 1000030u);
  model.SetLegacyType(1000029);
  EXPECT_TRUE(model.IsSolid());
  EXPECT_TRUE(model.HasNoGeometry());
  QmgBox box;
  EXPECT_EQ(model.ComputeBoundingBox(box, 1), 0xFFFFFFFFu);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(model.GetNumberOfGeometricEntities(), 0u);
  EXPECT_EQ(model.ComputeTessellationStyles(nullptr, 0), 200u);
  QmProductTessellation job;
  EXPECT_EQ(model.Tessellate(0, job), 0u);
}

TEST(QmPolyBrepModel, TessellationKindsAndRemoval) {
  QmCstPtr<Qm3DTessData> surface = Surface(0, 0);
  QmCstPtr<Qm3DWireTessData> wire(new Qm3DWireTessData);
  QmPolyBrepModel model;
  EXPECT_EQ(model.SetTessellation(wire.Get()), 200u);
  EXPECT_EQ(model.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(model.SetTessellation(surface.Get()), 0u);
  EXPECT_EQ(surface->GetReferenceCount(), 2u);
  EXPECT_EQ(model.SetTessellation(nullptr), 200u);  // would leave none
  EXPECT_EQ(model.RemoveTessellation(false), 200u);
  EXPECT_EQ(model.GetTessellation(), surface.Get());
  // A copy shares both tessellations and keeps the legacy type.
  model.SetLegacyType(1000030);
  QmCstPtr<QmAnyTessData> stored(new QmStoredSRawTessData);
  model.ShareStoredTessellation(stored);
  QmCstPtr<QmPolyBrepModel> copy(model.Clone());
  EXPECT_EQ(copy->GetTessellation(), surface.Get());
  EXPECT_EQ(copy->GetStoredTessellation(), stored.Get());
  EXPECT_EQ(copy->m_uiLegacyType, 1000030u);
  EXPECT_EQ(copy->RemoveTessellation(false), 0u);  // the stored form stays
  EXPECT_EQ(copy->GetTessellation(), nullptr);
  EXPECT_EQ(model.GetTessellation(), surface.Get());
  EXPECT_EQ(surface->GetReferenceCount(), 2u);
}

TEST(QmPolyBrepModel, PolyBrepModelsOfSetsAndModels) {
  QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel);
  QmTArray<QmPolyBrepModel*> models;
  EXPECT_EQ(a->GetPolyBrepModels(models), 0u);
  ASSERT_EQ(models.GetCount(), 1u);
  EXPECT_EQ(models[0], a.Get());
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  QmCstPtr<QmSet> inner(new QmSet);
  inner->AddItem(QmCstPtr<QmRepresentationItem>(b.Get()));
  QmSet outer;
  outer.AddItem(QmCstPtr<QmRepresentationItem>(a.Get()));
  outer.AddItem(QmCstPtr<QmRepresentationItem>(inner.Get()));
  EXPECT_EQ(outer.GetPolyBrepModels(models), 0u);
  ASSERT_EQ(models.GetCount(), 2u);
  EXPECT_EQ(models[0], a.Get());
  EXPECT_EQ(models[1], b.Get());
}

TEST_F(PolyBrepModelWithServices, TessellateHandsOverTheStoredForm) {
  QmProductTessellation job;
  QmCstPtr<QmPolyBrepModel> stored;
  ASSERT_EQ(QmPolyBrepModel::Create(breptest::StoredFromRecords(4), 1000029, stored), 0u);
  EXPECT_EQ(stored->m_uiLegacyType, 1000029u);
  EXPECT_EQ(stored->Tessellate(0, job), 0u);
  ASSERT_EQ(g_record.produced.size(), 1u);
  EXPECT_EQ(g_record.produced[0], stored->GetStoredTessellation());
  QmgBox box;
  EXPECT_EQ(stored->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 2, 3));
  EXPECT_EQ(stored->GetNumberOfGeometricEntities(), 4u);  // the stored face records

  // Only a computed form: with a non-zero tessellation form nothing changes.
  QmPolyBrepModel computed;
  computed.SetTessellation(BuiltSurface(1, 0).Get());
  g_record.form = 1;
  EXPECT_EQ(computed.Tessellate(0, job), 0u);
  EXPECT_NE(computed.GetTessellation(), nullptr);
  EXPECT_EQ(computed.GetStoredTessellation(), nullptr);
  EXPECT_EQ(computed.ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 2, 3));
  // With form 0 the computed form is replaced by a stored one.
  g_record.form = 0;
  EXPECT_EQ(computed.Tessellate(0, job), 0u);
  EXPECT_EQ(computed.GetTessellation(), nullptr);
  ASSERT_NE(computed.GetStoredTessellation(), nullptr);
  ASSERT_EQ(g_record.produced.size(), 2u);
  EXPECT_EQ(g_record.produced[1], computed.GetStoredTessellation());
}

TEST_F(PolyBrepModelWithServices, TheStoredClassFollowsTheComputedForm) {
  struct Case {
    uint16_t flags;
    uint32_t records;
    uint32_t type;
  };
  const Case cases[] = {
      {0x00, 1, 1000217},  // one record, no faces flag: raw
      {0x00, 2, 1000216},  // two records: an array of solid faces
      {0x01, 1, 1000216},
      {0x03, 1, 1000213},  // calculated faces
  };
  for (const Case& c : cases) {
    g_record.produced.clear();
    QmPolyBrepModel model;
    model.SetTessellation(BuiltSurface(c.records, c.flags).Get());
    QmProductTessellation job;
    EXPECT_EQ(model.Tessellate(0, job), 0u);
    ASSERT_NE(model.GetStoredTessellation(), nullptr);
    EXPECT_EQ(model.GetStoredTessellation()->GetType(), c.type) << c.flags << " " << c.records;
    EXPECT_EQ(model.GetStoredTessellation()->GetNumberOfFaceTessData(), c.records);
  }
}

TEST_F(PolyBrepModelWithServices, ConvertTessellation) {
  QmPolyBrepModel model;
  QmTessellationRequest request;
  EXPECT_EQ(model.ConvertTessellation(request), 0xFFFFFFFFu);
  QmCstPtr<QmAnyTessData> stored = breptest::StoredFromRecords(3);
  ASSERT_TRUE(stored);
  model.ShareStoredTessellation(stored);
  request.m_ucKeepStoredForm = 1;
  EXPECT_EQ(model.ConvertTessellation(request), 0u);
  ASSERT_NE(model.GetTessellation(), nullptr);
  EXPECT_EQ(model.GetTessellation()->GetReferenceCount(), 1u);
  EXPECT_EQ(model.GetStoredTessellation(), stored.Get());
  EXPECT_EQ(model.GetNumberOfGeometricEntities(), 3u);
  EXPECT_EQ(model.ConvertTessellation(request), 0u);  // already computed
  QmPolyBrepModel dropping;
  dropping.ShareStoredTessellation(stored);
  request.m_ucKeepStoredForm = 0;
  EXPECT_EQ(dropping.ConvertTessellation(request), 0u);
  EXPECT_EQ(dropping.GetStoredTessellation(), nullptr);
  // A computed form of the wrong kind (a stored wire form gives wires) is
  // refused and the stored one kept.
  QmCstPtr<QmAnyTessData> wires(new QmStoredWTessData);
  QmPolyBrepModel refusing;
  refusing.ShareStoredTessellation(wires);
  EXPECT_EQ(refusing.ConvertTessellation(request), 200u);
  EXPECT_EQ(refusing.GetStoredTessellation(), wires.Get());
  EXPECT_EQ(refusing.GetTessellation(), nullptr);
}

TEST_F(PolyBrepModelWithServices, CreateTriangulatesPolyFaces) {
  // A poly-face store with one triangle of poly-B-rep data pending.
  QmCstPtr<QmPolyBrepData> data = OneTrianglePolyBrepData();
  data->UpdateEntityFlags();
  QmCstPtr<QmStoredArrayOfSolidFaceTessDataPolyFace> pending(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  ASSERT_EQ(pending->SetFromPolyBrepData(data), 0);
  QmCstPtr<QmAnyTessData> polyFaces(pending.Get());
  QmCstPtr<QmPolyBrepModel> out;
  ASSERT_EQ(QmPolyBrepModel::Create(polyFaces, 1000030, out), 0u);
  EXPECT_TRUE(out->IsShell());
  EXPECT_TRUE(pending->m_aPending.empty());  // triangulated into the store
  // A poly-face store with nothing to triangulate fails; no model.
  QmCstPtr<QmAnyTessData> empty(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  EXPECT_EQ(QmPolyBrepModel::Create(empty, 1000030, out), 0xFFFFFFFFu);
  EXPECT_FALSE(out);
  EXPECT_EQ(empty->GetReferenceCount(), 1u);
}

TEST(QmPolyBrepModel, ParsedDataPointerAttribute) {
  QmPolyBrepModel model;
  EXPECT_FALSE(model.HasPointerAttributeKind2013());
  model.AddAdditionalData(new QmPointerAttribute(10000, nullptr, 1, 0));
  EXPECT_FALSE(model.HasPointerAttributeKind2013());
  model.AddAdditionalData(new QmPointerAttribute(2013, nullptr, 1, 0));
  EXPECT_TRUE(model.HasPointerAttributeKind2013());
  QmBrepExtractParameters brep;  // kind 1
  QmExtractParameters common;    // kind 3
  QmArrayBase<QmCstPtr<QmRepresentationItem>> result;
  EXPECT_EQ(model.ExtractParametersByKind(brep, result), 0u);
  EXPECT_EQ(model.ExtractParametersByKind(common, result), 0u);
  common.m_iLevel = 2;
  EXPECT_EQ(model.ExtractParametersByKind(common, result), 0xFFFFFFFFu);
  EXPECT_EQ(result.m_uiCount, 0u);
}

using breptest::BoxTessellation;

TEST_F(PolyBrepModelWithServices, PhysicalPropertiesFromTheFaceRecords) {
  QmPolyBrepModel model;
  const double one[3] = {1.0, 1.0, 1.0};
  double cog[3], centroid[3], area = -5, volume = -5, si[6], vi[6];
  bool closed = false;
  uint32_t triangles = 99;
  EXPECT_EQ(model.ComputeTessellationPhysicalProperties(one, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            0xFFFFFFFFu);
  EXPECT_EQ(area, -5.0);  // nothing written

  QmCstPtr<Qm3DTessData> cube = BoxTessellation();
  model.SetTessellation(cube.Get());
  model.SetLegacyType(1000030);
  EXPECT_EQ(model.GetNumberOfGeometricEntities(), 6u);
  struct Case {
    const char* name;
    double scale[3];
    bool openSurface;
    bool closed;
    double area, volume;
    double centre[3];
  };
  const Case cases[] = {
      {"closed", {1, 1, 1}, false, true, 10.0, 2.0, {1.0, 0.5, 0.5}},
      {"an open surface has no volume", {1, 1, 1}, true, false, 10.0, -1.0, {1.0, 0.5, 0.5}},
      // Scaled to [0, 2] x [0, 2] x [0, 1].
      {"scaled", {1, 2, 1}, false, true, 16.0, 4.0, {1.0, 1.0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(model.ComputeTessellationPhysicalProperties(c.scale, cog, centroid, area, volume, closed, si, vi,
                                                          &triangles, c.openSurface),
              0u);
    EXPECT_EQ(closed, c.closed);
    EXPECT_NEAR(area, c.area, 1e-12);
    EXPECT_NEAR(volume, c.volume, 1e-12);
    EXPECT_EQ(triangles, 12u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(centroid[k], c.centre[k], 1e-12) << k;
      if (!c.openSurface) {
        EXPECT_NEAR(cog[k], c.centre[k], 1e-12) << k;
      }
    }
  }
  // The solid's moments of inertia about its centre of gravity, those of a
  // box 2 x 1 x 1 of volume 2: V (b^2 + c^2) / 12 and so on.
  ASSERT_EQ(model.ComputeTessellationPhysicalProperties(one, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            0u);
  EXPECT_NEAR(vi[0], 2.0 * 2.0 / 12.0, 1e-12);
  EXPECT_NEAR(vi[1], 2.0 * 5.0 / 12.0, 1e-12);
  EXPECT_NEAR(vi[2], 2.0 * 5.0 / 12.0, 1e-12);
  // A failed face record, or one left without tessellation by the
  // assembly of a body's tessellation: 404, the triangle count 0, nothing
  // else.
  for (uint8_t QmFaceTessData::*failure : {&QmFaceTessData::m_ucFailed, &QmFaceTessData::m_ucNoTessellation}) {
    cube->m_pFaceRecords[1].*failure = 1;
    area = -5;
    triangles = 7;
    EXPECT_EQ(model.ComputeTessellationPhysicalProperties(one, cog, centroid, area, volume, closed, si, vi,
                                                          &triangles, false),
              404u);
    EXPECT_EQ(triangles, 0u);
    cube->m_pFaceRecords[1].*failure = 0;
  }
  // Without the face entry: not available.
  RepresentationItemServices().accumulateFaceProperties = nullptr;  // the fixture restores it
  EXPECT_NE(model.ComputeTessellationPhysicalProperties(one, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            0u);
}

TEST_F(PolyBrepModelWithServices, PhysicalPropertiesOfARealCubeTessellation) {
  // The cube [0, 2] x [0, 1] x [0, 1], outward, one face record of two
  // triangles per side.
  QmCstPtr<Qm3DTessData> cube = BoxTessellation();
  QmPolyBrepModel model;
  model.SetTessellation(cube.Get());
  model.SetLegacyType(1000030);
  EXPECT_EQ(model.GetNumberOfGeometricEntities(), 6u);
  const double scale[3] = {1.0, 1.0, 1.0};
  double cog[3], centroid[3], area = 0, volume = 0, si[6], vi[6];
  bool closed = false;
  uint32_t triangles = 0;
  ASSERT_EQ(model.ComputeTessellationPhysicalProperties(scale, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            0u);
  EXPECT_NEAR(area, 10.0, 1e-12);
  EXPECT_NEAR(volume, 2.0, 1e-12);
  EXPECT_EQ(triangles, 12u);
  const double centre[3] = {1.0, 0.5, 0.5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(cog[k], centre[k], 1e-12) << k;
    EXPECT_NEAR(centroid[k], centre[k], 1e-12) << k;
  }
}

TEST_F(PolyBrepModelWithServices, CreateFromPolyBrepData) {
  static int triangulated = 0;
  QmCstPtr<QmPolyBrepModel> out;
  QmCstPtr<QmPolyBrepData> data = OneTrianglePolyBrepData();
  {
    const QmRepresentationItemServices saved = RepresentationItemServices();
    RepresentationItemServices().addRawTessData = nullptr;
    EXPECT_EQ(QmPolyBrepModel::Create(*data, 1000029, out), 22u);  // without the raw storage service
    EXPECT_FALSE(out);
    RepresentationItemServices() = saved;
  }
  // The triangulation of poly faces waits for its subsystem: a stand-in.
  RepresentationItemServices().triangulatePolyBrepData = [](QmPolyBrepData&) -> uint32_t {
    ++triangulated;
    return 7;  // not looked at
  };
  // The entity word decides whether poly faces are triangulated first; the
  // data's triangle reaches the raw stored form in every case.
  for (uint8_t flags : {uint8_t{0x02}, uint8_t{0x03}, uint8_t{0x12}, uint8_t{0x06}}) {
    data->m_ucEntityFlags = flags;
    ASSERT_EQ(QmPolyBrepModel::Create(*data, 1000029, out), 0u);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsSolid());
    ASSERT_NE(out->GetStoredTessellation(), nullptr);
    EXPECT_EQ(out->GetStoredTessellation()->GetType(), 1000217u);
    EXPECT_EQ(out->GetStoredTessellation()->GetNumberOfTriangles(), 1u) << int(flags);
  }
  EXPECT_EQ(triangulated, 2);
  // Any other tessellation is not supported: the out model is cleared.
  const Qm3DTessData computed;
  ASSERT_TRUE(out);
  QmKGeomClearTrace();
  EXPECT_EQ(QmPolyBrepModel::Create(computed, 1000029, out), 0xFFFFFFFFu);
  EXPECT_FALSE(out);
  QmKGeomTraceEntry last;
  ASSERT_TRUE(QmKGeomLastTrace(&last));
  EXPECT_EQ(last.status, 0xFFFFFFFFu);
}
