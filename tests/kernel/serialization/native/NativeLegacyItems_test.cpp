// The native records of the legacy items: old B-reps and surfaces with
// their body by pair or inline, the scale, the plane record, the one-part
// solid and surface models and CSG solids, old poly-lines back from the
// compressed coder, the write statistics by kind of item, and the pre-pass
// that registers bodies with their scales and their geometry.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../GraphicsStreamSupport.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "product/QmStepSession.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgPolyline.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldFeatureBasedSolid.h"
#include "representation/QmOldPolyLine.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmOldSurface.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/native/QmNativeLegacyItems.h"
#include "serialization/native/QmNativeRepresentationItems.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmCoEdge.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "topology/QmBrepData.h"
#include "topology/QmCompressedBrepServices.h"
#include "writers/QmWriteLogManager.h"
#include "writers/QmWriterData.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

class NativeLegacyItemsTest : public SessionTest {};

// Pre-pass, the topology-context table, then the entity's record; the
// reader reads the table and the entity.
Written WriteWithTable(QmSerializationHelper& data, QmStep& entity, bool withTable = true) {
  return Write(data, [&](QmSerialization& s) {
    QmNativeEntityFactory::Prepare(entity, s);
    if (withTable) {
      EXPECT_EQ(data.GetTopoContextTable().Write(s), 1u);
    } else {
      data.GetTopoContextTable().Clear();
    }
    EXPECT_EQ(QmNativeEntityFactory::Write(entity, s), 1u);
  });
}

int ReadWithTable(QmDeserialization& r, QmCstPtr<QmStep>& out, bool withTable = true) {
  QmDeserializationHelper* data = r.GetFileReadData();
  if (withTable && !data->GetTopoContextTable().Read(r)) return 0;
  return r.ReadNewEntity(out);
}

uint32_t FacesOf(const QmStep* entity) {
  if (const auto* model = dynamic_cast<const QmBrepModel*>(entity))
    return model->GetBrepData() != nullptr ? model->GetBrepData()->GetNumberOfFaces() : 0;
  if (const auto* pure = dynamic_cast<const QmOldPureBrep*>(entity))
    return pure->GetBrepData() != nullptr ? pure->GetBrepData()->GetNumberOfFaces() : 0;
  return 0;
}

}  // namespace

// From 3279 the body goes by its pair, or inline when the table does not
// hold it; from 5272 the face count follows. (Bodies of streams below 3279
// are not read by the topology records.)
TEST_F(NativeLegacyItemsTest, OldBrepCarriesItsBodyByPairOrInline) {
  struct Case {
    uint32_t version;
    bool withTable;
  };
  const Case cases[] = {{3279, true}, {3279, false}, {5272, true}, {6299, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.withTable);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmCstPtr<QmOldBrep> item(new QmOldBrep(body.Get()));
    QmSerializationHelper writeData(c.version);
    const Written w = WriteWithTable(writeData, *item, c.withTable);
    QmDeserializationHelper readData(c.version);
    QmCstPtr<QmStep> read;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read, c.withTable); }), 1);
    auto* old = dynamic_cast<QmOldBrep*>(read.Get());
    ASSERT_NE(old, nullptr);
    ASSERT_NE(old->GetBrepData(), nullptr);
    EXPECT_EQ(FacesOf(old), body->GetNumberOfFaces());
    EXPECT_EQ(old->GetPureFaces().m_uiCount, body->GetNumberOfFaces());
    if (c.withTable) {
      EXPECT_EQ(old->GetBrepData(), readData.GetTopoContextTable().GetBody(0, 0)) << "the table's body";
    }
    EXPECT_EQ(AcceptedPrefixes(w, c.version,
                               [&](QmDeserialization& r) {
                                 QmCstPtr<QmStep> out;
                                 return ReadWithTable(r, out, c.withTable);
                               }),
              0);
  }
}

// Scale 1.0 is one true; another scale is false and the double, which the
// item read has again.
TEST_F(NativeLegacyItemsTest, ScaleOneIsOneBoolAndOtherScalesTravel) {
  uint64_t bits[2] = {};
  const double scales[2] = {1.0, 2.5};
  for (int i = 0; i < 2; ++i) {
    QmCstPtr<QmOldBrep> item(new QmOldBrep(CreateSampleUnitCube()));
    ASSERT_EQ(item->SetScale(&scales[i]), 0u);
    QmSerializationHelper writeData(5000);
    const Written w = WriteWithTable(writeData, *item, false);
    bits[i] = w.bits;
    QmDeserializationHelper readData(5000);
    QmCstPtr<QmStep> read;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read, false); }), 1);
    auto* old = dynamic_cast<QmOldBrep*>(read.Get());
    ASSERT_NE(old, nullptr);
    EXPECT_DOUBLE_EQ(old->GetScale(), scales[i]);
  }
  // Only the double differs (its width in the stream depends on the value).
  QmSerializationHelper alone(5000);
  const Written d = Write(alone, [&](QmSerialization& s) { s.WriteDouble(scales[1]); }, false);
  EXPECT_EQ(bits[1] - bits[0], d.bits);
}

// The surfaces come back as B-rep models with one pure face per face; the
// flag bit after the content is 0 below 6300.
TEST_F(NativeLegacyItemsTest, OldSurfacesReadAsBrepModels) {
  for (uint32_t version : {5000u, 5300u}) {
    for (bool trimmed : {false, true}) {
      SCOPED_TRACE(testing::Message() << version << " " << trimmed);
      QmCstPtr<QmOldSurface> item;
      if (trimmed)
        item = new QmOldTrimmedSurface;
      else
        item = new QmOldUntrimmedSurface;
      QmCstPtr<QmBrepData> body(CreateSampleCylinder());
      item->SetBrepData(body.Get());
      QmSerializationHelper writeData(version);
      const Written w = WriteWithTable(writeData, *item);
      QmDeserializationHelper readData(version);
      QmCstPtr<QmStep> read;
      ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
      auto* model = dynamic_cast<QmBrepModel*>(read.Get());
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(FacesOf(model), body->GetNumberOfFaces());
      EXPECT_EQ(model->GetLegacyTypeId(), trimmed ? 1000058u : 1000057u);
      EXPECT_EQ(AcceptedPrefixes(w, version,
                                 [&](QmDeserialization& r) {
                                   QmCstPtr<QmStep> out;
                                   return ReadWithTable(r, out);
                                 }),
                0);
    }
  }
}

// A geometric set's surfaces are legacy surface records: they come back as
// B-rep models of their bodies; another record there is status 1.
TEST_F(NativeLegacyItemsTest, GeometricSetSurfacesReadAsBrepModels) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmOldTrimmedSurface> surface(new QmOldTrimmedSurface);
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  surface->SetBrepData(body.Get());
  ASSERT_EQ(set->AddSurface(surface.Get(), false), 0u);
  QmSerializationHelper writeData(5000);
  const Written w = WriteWithTable(writeData, *set);
  QmDeserializationHelper readData(5000);
  QmCstPtr<QmStep> read;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
  // The geometric set comes back as the set that stands for it.
  auto* back = dynamic_cast<QmSet*>(read.Get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->m_aItems.GetCount(), 1u);
  auto* model = dynamic_cast<QmBrepModel*>(back->m_aItems.GetAt(0));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(FacesOf(model), body->GetNumberOfFaces());

  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmGeometricSet> wrong(new QmGeometricSet);
  ASSERT_EQ(wrong->AddSurface(point.Get(), false), 0u);
  QmSerializationHelper wrongData(5000);
  const Written bad = WriteWithTable(wrongData, *wrong);
  QmDeserializationHelper badData(5000);
  gfxtest::Reader r(bad, badData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(ReadWithTable(r.reader, out), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
}

// The plane record carries its body as an old plane does, so a plane
// written reads back as a plane with its face.
TEST_F(NativeLegacyItemsTest, APlaneReadsBackWithItsBody) {
  QmCstPtr<QmPlane> plane(new QmPlane(CreateSampleFaceWithHole()));
  plane->RebuildPureFaces(0xFFFFFFFFu);
  QmSerializationHelper writeData(5000);
  const Written w = WriteWithTable(writeData, *plane);
  QmDeserializationHelper readData(5000);
  QmCstPtr<QmStep> read;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
  auto* back = dynamic_cast<QmPlane*>(read.Get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetLegacyTypeId(), 1000055u);
  EXPECT_EQ(FacesOf(back), FacesOf(plane.Get()));
  EXPECT_NE(back->GetSingleSurface(), nullptr);
}

// A manifold solid and a shell-based surface model with an old B-rep part
// become B-rep models of the part's body.
TEST_F(NativeLegacyItemsTest, OnePartModelsBecomeBrepModels) {
  QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
  solid->m_pBrep = new QmOldBrep(CreateSampleUnitCube());
  QmCstPtr<QmOldShellBasedSurfaceModel> shell(new QmOldShellBasedSurfaceModel);
  shell->m_pShell = new QmOldBrep(CreateSampleOpenShell());
  for (QmRepresentationItem* item : {static_cast<QmRepresentationItem*>(solid.Get()),
                                     static_cast<QmRepresentationItem*>(shell.Get())}) {
    SCOPED_TRACE(item->GetType());
    QmSerializationHelper writeData(5000);
    const Written w = WriteWithTable(writeData, *item);
    QmDeserializationHelper readData(5000);
    QmCstPtr<QmStep> read;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
    auto* model = dynamic_cast<QmBrepModel*>(read.Get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(FacesOf(model), FacesOf(item == solid.Get() ? static_cast<QmStep*>(solid->m_pBrep.Get())
                                                          : static_cast<QmStep*>(shell->m_pShell.Get())));
  }
}

// A feature-based solid keeps its base part, which it converts to; an
// entry of its feature list that is not a feature is status 1.
TEST_F(NativeLegacyItemsTest, FeatureBasedSolidsBecomeTheirBase) {
  QmCstPtr<QmOldFeatureBasedSolid> solid(new QmOldFeatureBasedSolid);
  solid->SetOldBrep(QmCstPtr<QmRepresentationItem>(new QmOldBrep(CreateSampleUnitCube())));
  QmSerializationHelper writeData(5000);
  const Written w = WriteWithTable(writeData, *solid);
  QmDeserializationHelper readData(5000);
  QmCstPtr<QmStep> read;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
  auto* model = dynamic_cast<QmBrepModel*>(read.Get());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(FacesOf(model), FacesOf(solid->GetOldBrep()));
  EXPECT_EQ(AcceptedPrefixes(w, 5000,
                             [](QmDeserialization& r) {
                               QmCstPtr<QmStep> out;
                               return ReadWithTable(r, out);
                             }),
            0);

  // One entry: a coordinate-system record where a feature belongs.
  QmCstPtr<QmPoint> content(new QmPoint);
  const Written bad = Write(writeData, [&](QmSerialization& s) {
    s.WriteTypeId(1000200);
    QmNativeRepresentationItems::WriteItemContent(*content, s);
    s.WriteBoolean(false);
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000062);
  }, false);
  QmDeserializationHelper badData(5000);
  gfxtest::Reader r(bad, badData);
  QmCstPtr<QmStep> out;
  EXPECT_EQ(r.reader.ReadNewEntity(out), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
}

// A faceted model's part must be a legacy faceted B-rep (1000087): another
// id is status 1; a faceted B-rep whose record is cut fails with the
// stream's status.
TEST_F(NativeLegacyItemsTest, AFacetedModelsPartOfAnotherTypeFails) {
  for (uint32_t typeId : {1000029u, 1000030u}) {
    for (uint32_t partId : {1000032u, 1000087u}) {
      SCOPED_TRACE(testing::Message() << typeId << " " << partId);
      QmCstPtr<QmPoint> content(new QmPoint);  // a bare item content
      QmSerializationHelper writeData(5000);
      const Written w = Write(writeData, [&](QmSerialization& s) {
        s.WriteTypeId(typeId);
        QmNativeRepresentationItems::WriteItemContent(*content, s);
        s.WriteBoolean(true);
        s.WriteTypeId(partId);
      }, false);
      QmDeserializationHelper readData(5000);
      gfxtest::Reader r(w, readData);
      QmCstPtr<QmStep> out;
      EXPECT_EQ(r.reader.ReadNewEntity(out), 0);
      if (partId == 1000087u) {
        EXPECT_NE(r.reader.GetError(), 0u);
      }
      else
        EXPECT_EQ(r.reader.GetError(), 1u);
    }
  }
}

TEST_F(NativeLegacyItemsTest, ReadOldSurfaceRecordRefusesOtherIds) {
  QmSerializationHelper writeData(5000);
  for (uint32_t typeId : {0u, 1000051u, 1000026u}) {
    const Written w = Write(writeData, [&](QmSerialization& s) { s.WriteTypeId(typeId); }, false);
    QmDeserializationHelper readData(5000);
    gfxtest::Reader r(w, readData);
    QmCstPtr<QmStep> out;
    uint32_t read = 0;
    EXPECT_EQ(r.reader.ReadOldSurfaceRecord(out, read) != 0, typeId == 0) << typeId;
    EXPECT_EQ(out.Get(), nullptr);
  }
}

// ---- old poly-lines from the compressed coder ------------------------------------------------

namespace {

QmgCountedPtr<QmgCurve> Cubic(uint32_t degree, uint32_t count) {
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < count; ++i) points.push_back(QmgVector3d(i, i * i, 0));
  std::vector<double> knots;
  for (uint32_t i = 0; i < count + degree + 1; ++i)
    knots.push_back(i <= degree ? 0.0 : (i >= count ? 1.0 : double(i - degree) / double(count - degree)));
  QmgCountedPtr<QmgBSplineCurve> spline;
  EXPECT_EQ(QmgBSplineCurve::CreateWithFullKnots(points.data(), count, nullptr, knots.data(),
                                                 static_cast<uint32_t>(knots.size()), degree, 3, &spline),
            0u);
  return QmgCountedPtr<QmgCurve>(spline.Get());
}

QmgCountedPtr<QmgCurve> g_oDecoded;

int32_t DecodeInto(QmDeserialization&, QmCurve& item) { return item.SetCurve(g_oDecoded.Get()) == 0 ? 1 : 0; }

struct CompressedCurveReader {
  CompressedCurveReader() : saved(CompressedBrepServices()) { CompressedBrepServices().readCompressedCurve = &DecodeInto; }
  ~CompressedCurveReader() {
    CompressedBrepServices() = saved;
    g_oDecoded = QmgCountedPtr<QmgCurve>();
  }
  QmCompressedBrepServices saved;
};

}  // namespace

// The coder gives a poly-line back as a line or a cubic: the old poly-line
// gets its points again (control points 0, 3, 6); another degree fails;
// a plain curve item keeps what the coder gave.
TEST_F(NativeLegacyItemsTest, DecompressedOldPolyLinesGetTheirPointsAgain) {
  const CompressedCurveReader reader;  // hands back chosen curve forms in place of the coder
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(4, 0, 0), 3, &line), 0u);
  struct Case {
    const char* name;
    QmgCountedPtr<QmgCurve> decoded;
    bool oldPolyLine;
    bool accepted;
    uint32_t points;  // of the poly-line read; 0: the decoded curve kept
  };
  const Case cases[] = {{"cubic of 7", Cubic(3, 7), true, true, 3},
                        {"line", line, true, true, 2},
                        {"quadratic", Cubic(2, 5), true, false, 0},
                        {"cubic in a plain curve", Cubic(3, 7), false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_oDecoded = c.decoded;
    QmCstPtr<QmCurve> item(new QmCurve);
    QmSerializationHelper writeData(6200);
    const Written w = Write(writeData, [&](QmSerialization& s) {
      s.WriteTypeId(c.oldPolyLine ? 1000063 : 1000052);
      QmNativeRepresentationItems::WriteItemContent(*item, s);
      s.WriteBoolean(true);  // has curve
      s.WriteBoolean(true);  // compressed
    }, false);
    QmDeserializationHelper readData(6200);
    gfxtest::Reader r(w, readData);
    QmCstPtr<QmStep> out;
    EXPECT_EQ(r.reader.ReadNewEntity(out) != 0, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(r.reader.GetError(), 1u);
      continue;
    }
    auto* curve = dynamic_cast<QmCurve*>(out.Get());
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetCurve(), nullptr);
    if (c.points == 0) {
      EXPECT_EQ(curve->GetCurve(), c.decoded.Get());
      continue;
    }
    ASSERT_EQ(curve->GetCurve()->GetType(), static_cast<uint32_t>(kQmgTypePolyline));
    QmgArray<QmgVector3d> points;
    static_cast<const QmgPolyline*>(curve->GetCurve())->GetPointsInInterval(nullptr, &points);
    ASSERT_EQ(points.Count(), c.points);
    if (c.points == 3) {
      EXPECT_DOUBLE_EQ(points[2].m_dY, 36.0) << "control point 6";
    }
  }
}

// A curve item written with compressed B-rep below 6300 travels in the
// compressed coder's form (on the grid of the unit) and comes back on the
// curve.
TEST_F(NativeLegacyItemsTest, CompressedCurveItemsComeBackThroughTheCoder) {
  QmgCountedPtr<QmgCurve> segment;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(4, 2, 0), 3, &segment), 0u);
  QmCstPtr<QmCurve> item(new QmCurve);
  ASSERT_EQ(item->SetCurve(segment.Get()), 0u);
  QmSerializationHelper writeData(6200);
  writeData.GetOptions().SetBrepCompressed(true);
  const Written w = Write(writeData, [&](QmSerialization& s) {
    s.SetBrepCompressionTolerance(0.01);
    ASSERT_TRUE(s.IsBrepCompressed());
    ASSERT_EQ(QmNativeEntityFactory::Write(*item, s), 1u);
  });
  QmDeserializationHelper readData(6200);
  ASSERT_NE(Read(w, readData, [&](QmDeserialization& r) {
    QmCstPtr<QmStep> out;
    if (!r.ReadNewEntity(out)) return 0;
    auto* curve = dynamic_cast<QmCurve*>(out.Get());
    EXPECT_NE(curve, nullptr);
    if (curve == nullptr || curve->GetCurve() == nullptr) return 0;
    const QmgInterval range = curve->GetCurve()->GetInterval();
    QmgVector3d start, end;
    curve->GetCurve()->EvaluatePoint(range.m_dMin, &start);
    curve->GetCurve()->EvaluatePoint(range.m_dMax, &end);
    EXPECT_LT((start - QmgVector3d(0, 0, 0)).SquaredLength(), 4e-4);
    EXPECT_LT((end - QmgVector3d(4, 2, 0)).SquaredLength(), 4e-4);
    return 1;
  }), 0);
}

// ---- write statistics ----------------------------------------------------------------------

TEST_F(NativeLegacyItemsTest, WrittenItemsAreCountedByKind) {
  QmCstPtr<QmPoint> point(new QmPoint);
  QmCstPtr<QmCurve> curve(new QmCurve);
  QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
  QmCstPtr<QmPlane> plane(new QmPlane(CreateSampleFaceWithHole()));
  QmCstPtr<QmBrepModel> solid(new QmBrepModel);
  solid->SetBrepData(CreateSampleUnitCube());
  QmCstPtr<QmOldBrep> legacy(new QmOldBrep);  // not counted
  QmWriterData writerData;
  QmWriteLogManager log;
  QmSerializationHelper data(5000);
  QmSerialization writer;
  writer.SetFileWriteData(&data);
  writer.SetWriterData(&writerData, &log);
  writer.CountWrittenItem(*point);
  EXPECT_EQ(log.GetCount(6), nullptr) << "the file write data has no nested data yet";
  data.MakeNestedWriteData();
  for (const QmStep* item : {static_cast<const QmStep*>(point.Get()), static_cast<const QmStep*>(curve.Get()),
                             static_cast<const QmStep*>(curve.Get()), static_cast<const QmStep*>(cs.Get()),
                             static_cast<const QmStep*>(plane.Get()), static_cast<const QmStep*>(solid.Get()),
                             static_cast<const QmStep*>(legacy.Get())})
    writer.CountWrittenItem(*item);
  struct Row {
    uint32_t kind, entities;
    uint64_t subItems;
  };
  const Row rows[] = {{6, 1, 0}, {5, 2, 0}, {7, 1, 0}, {8, 1, 0}, {0, 1, solid->GetNumberOfFaces()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    const QmLogManager::Count* count = log.GetCount(row.kind);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_uiEntities, row.entities);
    EXPECT_EQ(count->m_uiSubItems, row.subItems);
    ASSERT_NE(log.GetTypeCount(row.kind, row.kind), nullptr);
    EXPECT_EQ(log.GetTypeCount(row.kind, row.kind)->m_uiEntities, row.entities);
  }
  for (uint32_t kind : {1u, 2u, 3u, 4u, 9u}) EXPECT_EQ(log.GetCount(kind), nullptr) << kind;
  // Without a write log nothing is counted (and nothing breaks).
  QmSerialization bare;
  bare.CountWrittenItem(*point);
}

namespace {

// The distinct face surfaces and edge curves of a body.
void DistinctGeometry(QmBrepData& body, std::set<const void*>& surfaces, std::set<const void*>& curves) {
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      for (uint32_t f = 0; f < connex->GetShell(s)->GetNumberOfFaces(); ++f) {
        QmFace* face = connex->GetShell(s)->GetFace(f);
        surfaces.insert(face->GetSurface());
        for (uint32_t l = 0; l < face->GetLoops().m_uiCount; ++l) {
          const QmLoop* loop = face->GetLoops().m_pData[l].Get();
          for (uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e)
            if (const QmEdge* edge = loop->GetCoEdge(e)->GetEdge(); edge != nullptr && edge->GetCurve() != nullptr)
              curves.insert(edge->GetCurve());
        }
      }
  }
}

}  // namespace

// The pre-pass of an old B-rep enters its face surfaces and edge curves in
// its body's unit, which writes them after the bodies; the reader keeps
// them in the unit.
TEST_F(NativeLegacyItemsTest, ThePrePassRegistersFaceSurfacesAndEdgeCurves) {
  for (const uint32_t version : {3279u, 5300u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    std::set<const void*> surfaces, curves;
    DistinctGeometry(*body, surfaces, curves);
    ASSERT_FALSE(surfaces.empty());
    ASSERT_FALSE(curves.empty());
    QmCstPtr<QmOldBrep> item(new QmOldBrep(body.Get()));
    QmSerializationHelper writeData(version);
    const Written w = WriteWithTable(writeData, *item);
    const QmTopoContextSerialData* unit = writeData.GetTopoContextTable().GetRecord(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetSurfaceCount(), surfaces.size());
    EXPECT_EQ(unit->GetCurveCount(), curves.size());

    QmDeserializationHelper readData(version);
    QmCstPtr<QmStep> read;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return ReadWithTable(r, read); }), 1);
    const QmTopoContextSerialData* back = readData.GetTopoContextTable().GetRecord(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSurfaceCount(), surfaces.size());
    EXPECT_EQ(back->GetCurveCount(), curves.size());
    EXPECT_EQ(FacesOf(read.Get()), body->GetNumberOfFaces());
  }
}

// The pre-pass of an old B-rep also prepares the body's edges, so that the
// style an edge is drawn with is in the file's tables like the faces'.
TEST_F(NativeLegacyItemsTest, ThePrePassRegistersTheStylesOfFacesAndEdges) {
  for (const uint32_t version : {3279u, 5300u}) {
    SCOPED_TRACE(version);
    QmCategory1LineStyle faceStyle, edgeStyle;
    faceStyle.m_fWidth = 1.5f;
    edgeStyle.m_fWidth = 3.0f;
    const uint16_t faceIndex = session->m_oLineStyles.AddLineStyle(faceStyle);
    const uint16_t edgeIndex = session->m_oLineStyles.AddLineStyle(edgeStyle);
    ASSERT_NE(faceIndex, edgeIndex);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmFace* face = body->m_aConnexes.m_pData[0]->GetShell(0)->GetFace(0);
    face->GetOrCreateGraphics()->m_usStyle = faceIndex;
    face->GetLoops().m_pData[0]->GetCoEdge(0)->GetEdge()->GetOrCreateGraphics()->m_usStyle = edgeIndex;
    QmCstPtr<QmOldBrep> item(new QmOldBrep(body.Get()));
    QmSerializationHelper writeData(version);
    Write(writeData, [&](QmSerialization& s) { QmNativeEntityFactory::Prepare(*item, s); });
    QmFileGraphicsTables& tables = writeData.GetGraphicsTables();
    tables.BuildWrittenTables();
    EXPECT_GE(tables.GetWrittenStyleIndex(faceIndex), 0);
    EXPECT_GE(tables.GetWrittenStyleIndex(edgeIndex), 0);
  }
}

// Parts are prepared and written under their scale guard: the body of a
// part placed with scale 2 is registered with the shared scale 2 and its
// item's own scale; the current scale is 1 again afterwards.
TEST_F(NativeLegacyItemsTest, PartsArePreparedUnderTheScaleOfTheirPlacement) {
  QmCstPtr<QmOldManifoldSolidBrep> solid(new QmOldManifoldSolidBrep);
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  solid->m_pBrep = new QmOldBrep(body.Get());
  const double own = 2.5;
  ASSERT_EQ(solid->m_pBrep->SetScale(&own), 0u);
  QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
  cs->SetTransformation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0));
  solid->m_pBrep->SetCoordinateSystem(cs.Get());
  ASSERT_NE(solid->m_pBrep->GetCoordinateSystem(), nullptr);

  QmSerializationHelper writeData(5000);
  writeData.SetCurrentScale(3.0);
  const Written w = WriteWithTable(writeData, *solid);
  EXPECT_EQ(writeData.GetCurrentScale(), 3.0);
  const QmTopoContextSerialData* unit = writeData.GetTopoContextTable().GetRecord(0);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(unit->GetBodyCount(), 1u);
  EXPECT_DOUBLE_EQ(unit->GetSharedScale(), 6.0);
  EXPECT_DOUBLE_EQ(unit->GetBodyScale(true, 0), 2.5);
  EXPECT_GT(w.bits, 0u);
}
