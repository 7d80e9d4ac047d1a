#include "representation/QmPolyBrepModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "core/QmPointerAttribute.h"
#include "extract/QmExtractParameters.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmSet.h"
#include "representation/QmTessPhysicalAccumulator.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPolyBrepData.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// What the tessellation services were asked.
struct Record {
  std::vector<QmAnyTessData*> produced;
  std::vector<uint32_t> madeTypes;
  uint32_t form = 0;
  int triangulated = 0;
  uint32_t triangulateStatus = 0;
};
Record g_record;

class PolyBrepModelWithServices : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = RepresentationItemServices();
    g_record = Record{};
    QmRepresentationItemServices& s = RepresentationItemServices();
    s.addProducedTessellation = [](QmProductTessellation&, QmAnyTessData& t) { g_record.produced.push_back(&t); };
    s.tessellationForm = [](const QmProductTessellation&) { return g_record.form; };
    s.makeStoredTessData = [](uint32_t type, QmBaseTessData&, QmAnyTessData*& out) -> uint32_t {
      g_record.madeTypes.push_back(type);
      out = new QmStoredSRawTessData();
      return 0;
    };
    s.computedBox = [](QmBaseTessData&, QmgBox& box) -> uint32_t {
      box = QmgBox(0, 0, 0, 1, 1, 1);
      return 0;
    };
    s.storedBox = [](QmAnyTessData&, QmgBox& box) -> uint32_t {
      box = QmgBox(0, 0, 0, 2, 2, 2);
      return 0;
    };
    s.storedFaceRecordCount = [](const QmAnyTessData&) { return 4u; };
    s.computedFaceCount = [](const QmBaseTessData&) { return 3u; };
    s.storedToComputed = [](QmAnyTessData&, QmTessellationRequest&, QmBaseTessData*& out) -> uint32_t {
      out = new Qm3DTessData();
      return 0;
    };
    s.triangulatePolyFaces = [](QmAnyTessData&) {
      ++g_record.triangulated;
      return g_record.triangulateStatus;
    };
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
  ASSERT_EQ(QmPolyBrepModel::Create(QmCstPtr<QmAnyTessData>(new QmStoredSRawTessData), 1000029, stored), 0u);
  EXPECT_EQ(stored->m_uiLegacyType, 1000029u);
  EXPECT_EQ(stored->Tessellate(0, job), 0u);
  ASSERT_EQ(g_record.produced.size(), 1u);
  EXPECT_EQ(g_record.produced[0], stored->GetStoredTessellation());
  QmgBox box;
  EXPECT_EQ(stored->ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 2, 2, 2));
  EXPECT_EQ(stored->GetNumberOfGeometricEntities(), 4u);

  // Only a computed form: with a non-zero tessellation form nothing changes.
  QmPolyBrepModel computed;
  computed.SetTessellation(Surface(0, 1).Get());
  g_record.form = 1;
  EXPECT_EQ(computed.Tessellate(0, job), 0u);
  EXPECT_NE(computed.GetTessellation(), nullptr);
  EXPECT_EQ(computed.GetStoredTessellation(), nullptr);
  EXPECT_EQ(computed.ComputeBoundingBox(box, 0), 0u);
  EXPECT_EQ(box, QmgBox(0, 0, 0, 1, 1, 1));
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
    g_record.madeTypes.clear();
    QmPolyBrepModel model;
    model.SetTessellation(Surface(c.flags, c.records).Get());
    QmProductTessellation job;
    model.Tessellate(0, job);
    ASSERT_EQ(g_record.madeTypes.size(), 1u);
    EXPECT_EQ(g_record.madeTypes[0], c.type) << c.flags << " " << c.records;
  }
}

TEST_F(PolyBrepModelWithServices, ConvertTessellation) {
  QmPolyBrepModel model;
  QmTessellationRequest request;
  EXPECT_EQ(model.ConvertTessellation(request), 0xFFFFFFFFu);
  QmCstPtr<QmAnyTessData> stored(new QmStoredSRawTessData);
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
  // A computed form of the wrong kind is refused and the stored one kept.
  RepresentationItemServices().storedToComputed = [](QmAnyTessData&, QmTessellationRequest&,
                                                     QmBaseTessData*& out) -> uint32_t {
    out = new Qm3DWireTessData();
    return 0;
  };
  QmPolyBrepModel refusing;
  refusing.ShareStoredTessellation(stored);
  EXPECT_EQ(refusing.ConvertTessellation(request), 200u);
  EXPECT_EQ(refusing.GetStoredTessellation(), stored.Get());
  EXPECT_EQ(refusing.GetTessellation(), nullptr);
}

TEST_F(PolyBrepModelWithServices, CreateTriangulatesPolyFaces) {
  QmCstPtr<QmPolyBrepModel> out;
  QmCstPtr<QmAnyTessData> polyFaces(new QmStoredArrayOfSolidFaceTessDataPolyFace);
  ASSERT_EQ(QmPolyBrepModel::Create(polyFaces, 1000030, out), 0u);
  EXPECT_EQ(g_record.triangulated, 1);
  EXPECT_TRUE(out->IsShell());
  g_record.triangulateStatus = 0xFFFFFFFFu;
  EXPECT_EQ(QmPolyBrepModel::Create(polyFaces, 1000030, out), 0xFFFFFFFFu);
  EXPECT_FALSE(out);
  EXPECT_EQ(polyFaces->GetReferenceCount(), 1u);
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

namespace {
// Each face record adds a unit of area and two of volume, with relative
// centroids at (1, 0, 0) and moments that the move to the centroid
// cancels on x.
void AddUnitFace(const Qm3DTessData&, const QmFaceTessData&, const double[3], const double[3],
                 QmTessPhysicalAccumulator& sums) {
  sums.m_dArea += 1.0;
  sums.m_dVolume += 2.0;
  sums.m_adSurfaceCentroid[0] += 1.0;
  sums.m_adVolumeCentroid[0] += 2.0;
  sums.m_adSurfaceMoments[0][0] += 1.0;
  sums.m_adSurfaceMoments[1][1] += 3.0;
  sums.m_adSurfaceMoments[0][1] += 0.5;
  sums.m_adVolumeMoments[2][2] += 4.0;
  sums.m_uiTriangles += 2;
}
}  // namespace

TEST_F(PolyBrepModelWithServices, PhysicalPropertiesFromTheFaceRecords) {
  RepresentationItemServices().computedBox = [](QmBaseTessData&, QmgBox& box) -> uint32_t {
    box = QmgBox(0, 0, 0, 2, 4, 6);  // centre (1, 2, 3)
    return 0;
  };
  RepresentationItemServices().accumulateFaceProperties = &AddUnitFace;
  QmFaceTessData records[2];
  QmPolyBrepModel model;
  const double scale[3] = {1.0, 2.0, 1.0};
  double cog[3], centroid[3], area = -5, volume = -5, si[6], vi[6];
  bool closed = false;
  uint32_t triangles = 99;
  EXPECT_EQ(model.ComputeTessellationPhysicalProperties(scale, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            0xFFFFFFFFu);
  EXPECT_EQ(area, -5.0);  // nothing written

  QmCstPtr<Qm3DTessData> surface(new Qm3DTessData);
  surface->m_pFaceRecords = records;
  surface->m_uiFaceRecordCount = 2;
  model.SetTessellation(surface.Get());
  model.SetLegacyType(1000030);
  struct Case {
    bool openSurface;
    bool closed;
    double volume;
  };
  for (const Case& c : {Case{false, true, 4.0}, Case{true, false, -1.0}}) {
    ASSERT_EQ(model.ComputeTessellationPhysicalProperties(scale, cog, centroid, area, volume, closed, si, vi,
                                                          &triangles, c.openSurface),
              0u);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(area, 2.0);
    EXPECT_EQ(volume, c.volume);
    EXPECT_EQ(triangles, 4u);
    // Relative centroid (1, 0, 0) plus the scaled reference point (1, 4, 3).
    EXPECT_EQ(centroid[0], 2.0);
    EXPECT_EQ(centroid[1], 4.0);
    EXPECT_EQ(centroid[2], 3.0);
    EXPECT_EQ(cog[0], 2.0);
    // Surface moments (2, 6, 0; xy 1) moved by area 2 x (1, 0, 0): xx 0.
    EXPECT_EQ(si[0], 6.0);
    EXPECT_EQ(si[1], 0.0);
    EXPECT_EQ(si[2], 6.0);
    EXPECT_EQ(si[3], -1.0);
    // Volume moments (0, 0, 8) moved by volume 4 x (1, 0, 0): xx -4.
    EXPECT_EQ(vi[0], 8.0);
    EXPECT_EQ(vi[1], 4.0);
    EXPECT_EQ(vi[2], -4.0);
  }
  // A failed face record: 404, the triangle count 0, nothing else.
  records[1].m_ucFailed = 1;
  area = -5;
  EXPECT_EQ(model.ComputeTessellationPhysicalProperties(scale, cog, centroid, area, volume, closed, si, vi,
                                                        &triangles, false),
            404u);
  EXPECT_EQ(triangles, 0u);
  surface->m_pFaceRecords = nullptr;
  surface->m_uiFaceRecordCount = 0;
}

TEST_F(PolyBrepModelWithServices, PhysicalPropertiesOfARealCubeTessellation) {
  // The registered box and face-property entries, not the doubles.
  RepresentationItemServices().computedBox = m_saved.computedBox;
  RepresentationItemServices().accumulateFaceProperties = m_saved.accumulateFaceProperties;
  RepresentationItemServices().computedFaceCount = m_saved.computedFaceCount;
  ASSERT_NE(m_saved.accumulateFaceProperties, nullptr);
  // The cube [0, 2] x [0, 1] x [0, 1], outward, one face record of two
  // triangles per side.
  QmCstPtr<Qm3DTessData> cube(new Qm3DTessData);
  for (uint32_t i = 0; i < 8; ++i)
    for (float v : {2.0f * (i & 1), 1.0f * ((i >> 1) & 1), 1.0f * ((i >> 2) & 1)}) cube->GetCoordinatesForWrite().Append(v);
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  QmFaceTessData* records = cube->SetNumberOfFaces(6);
  for (uint32_t f = 0; f < 6; ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(2);
    records[f].m_uiStartTriangulated = cube->m_aTriangulatedIndexes.GetCount();
    for (uint32_t v : {0u, 1u, 2u, 0u, 2u, 3u}) {
      cube->m_aTriangulatedIndexes.Append(0);
      cube->m_aTriangulatedIndexes.Append(3 * quads[f][v]);
    }
  }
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
  static int added = 0;
  QmCstPtr<QmPolyBrepModel> out;
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData);
  RepresentationItemServices().addRawTessData = nullptr;
  EXPECT_EQ(QmPolyBrepModel::Create(*data, 1000029, out), 22u);  // without the raw storage service
  EXPECT_FALSE(out);
  RepresentationItemServices().triangulatePolyBrepData = [](QmPolyBrepData&) -> uint32_t {
    ++triangulated;
    return 7;  // not looked at
  };
  RepresentationItemServices().addRawTessData = [](QmAnyTessData&, QmPolyBrepData&, uint16_t style,
                                                   uint8_t flag) -> uint32_t {
    EXPECT_EQ(style, 0xFFFF);
    EXPECT_EQ(flag, 1);
    ++added;
    return 0;
  };
  for (uint8_t flags : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x10}, uint8_t{0x04}}) {
    data->m_ucEntityFlags = flags;
    ASSERT_EQ(QmPolyBrepModel::Create(*data, 1000029, out), 0u);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->IsSolid());
    ASSERT_NE(out->GetStoredTessellation(), nullptr);
    EXPECT_EQ(out->GetStoredTessellation()->GetType(), 1000217u);
  }
  EXPECT_EQ(triangulated, 2);
  EXPECT_EQ(added, 4);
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
