// Native product definitions compress their content in their own unit and
// at the largest scale at which they are used: the values the compressed
// curve coder and the topology-context table meet while each definition is
// written and prepared, and the write data's values afterwards, also when
// the write stops half way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "QmSampleBodies.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmOldBrep.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "serialization/topology/QmCompressionParameters.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopoContextTable.h"
#include "topology/QmBrepData.h"
#include "topology/QmCompressedBrepServices.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

using gfxtest::Reader;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

constexpr uint32_t kVersion = 6100;
constexpr double kTolerance = 0.1;
constexpr double kInch = 25.4;

// What the compressed curve coder met at each call.
struct Seen {
  const QmCurve* curve;
  double tolerance;
  QmCompressionParameters parameters;
};
std::vector<Seen> g_seen;
std::size_t g_failAt = 0;  // the call (from 1) at which the stream fails

// Writes nothing, so that the plain curve follows.
int32_t Probe(QmSerialization& writer, QmCurve& item) {
  const QmSerializationHelper* data = writer.GetFileWriteData();
  g_seen.push_back({&item, writer.GetBodyCompressionTolerance(),
                    data != nullptr ? data->GetCompressionParameters() : QmCompressionParameters{}});
  if (g_seen.size() == g_failAt) writer.SetError(1);
  return 0;
}

class NativeDefinitionCompressionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_oSaved = CompressedBrepServices();
    CompressedBrepServices().writeCompressedCurve = &Probe;
    g_seen.clear();
    g_failAt = 0;
  }
  void TearDown() override {
    CompressedBrepServices() = m_oSaved;
    g_seen.clear();
    g_failAt = 0;
    SessionTest::TearDown();
  }

 protected:
  QmCompressedBrepServices m_oSaved;  // the registered coder
};

QmCstPtr<QmCurve> CurveItem(double placementScale) {
  QmgCountedPtr<QmgCurve> segment;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(4, 2, 0), 3, &segment), 0u);
  QmCstPtr<QmCurve> item(new QmCurve);
  EXPECT_EQ(item->SetCurve(segment.Get()), 0u);
  if (placementScale != 1.0) {
    QmCstPtr<QmCoordinateSystem> cs(new QmCoordinateSystem);
    cs->SetTransformation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, placementScale));
    item->SetCoordinateSystem(cs.Get());
  }
  return item;
}

// top (no product information: unit 1) uses part (inch) placed at scale 2;
// top holds a plain curve and one placed at scale 4, part one curve. With
// an outsider, top also uses a definition that the model does not list,
// which leaves the definitions to the fallback order (and makes top's
// relationships, written after its items, fail).
struct Assembly {
  explicit Assembly(bool outsider) {
    top = new QmProductDefinition;
    part = new QmProductDefinition;
    auto* inch = new QmProductInformationGeneric(0.1, 0.2, kInch, 2.0, 0.3, 500.0, 7);
    inch->SetDefined(kQmProductKeyUnit, true);
    part->SetProductInformation(inch);
    topCurve = CurveItem(1.0);
    placedCurve = CurveItem(4.0);
    partCurve = CurveItem(1.0);
    top->AddRepresentationItem(topCurve.Get());
    top->AddRepresentationItem(placedCurve.Get());
    part->AddRepresentationItem(partCurve.Get());
    top->AddRelationship(
        new QmProductRelationship(part.Get(), new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0), nullptr));
    model.AddProductDefinition(top.Get());
    model.AddProductDefinition(part.Get());
    if (outsider) {
      other = new QmProductDefinition;
      top->AddRelationship(new QmProductRelationship(other.Get(), nullptr, nullptr));
    }
  }
  QmModelFile model;
  QmCstPtr<QmProductDefinition> top, part, other;
  QmCstPtr<QmCurve> topCurve, placedCurve, partCurve;
};

void ExpectDefaults(const QmSerializationHelper& data) {
  const QmCompressionParameters& p = data.GetCompressionParameters();
  EXPECT_EQ(p.m_dUnit, 1.0);
  EXPECT_EQ(p.m_dScale, 1.0);
  EXPECT_EQ(p.m_dCurrentScale, 1.0);
}

// Each curve is offered to the coder at the writer's tolerance divided by
// its definition's unit, its definition's scale and its placement's
// scale; the write data and the writer's factors are as before afterwards.
TEST_F(NativeDefinitionCompressionTest, CurvesMeetTheirDefinitionsUnitAndScale) {
  const struct {
    bool outsider;
    double partScale;  // 1 in the fallback order
    uint32_t status;
  } cases[] = {{false, 2.0, 0}, {true, 1.0, kQmgStreamCorrupt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outsider);
    g_seen.clear();
    Assembly a(c.outsider);
    QmSerializationHelper writeData(kVersion);
    writeData.GetOptions().SetBrepCompressed(true);
    double factors[2] = {};
    Write(writeData, [&](QmSerialization& w) {
      w.SetBrepCompressionTolerance(kTolerance);
      w.SetBodyScaleFactors(3.0, 5.0);
      ASSERT_TRUE(w.IsBrepCompressed());
      EXPECT_EQ(QmNativeModelFile::Write(a.model, w), c.status);
      factors[0] = w.GetBodyScaleFactor();
      factors[1] = w.GetSharedScaleFactor();
    });
    ASSERT_EQ(g_seen.size(), 3u);
    const struct {
      const QmCurve* curve;
      double unit, scale, current;
    } expected[] = {{a.partCurve.Get(), kInch, c.partScale, 1.0},
                    {a.topCurve.Get(), 1.0, 1.0, 1.0},
                    {a.placedCurve.Get(), 1.0, 1.0, 4.0}};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const Seen& seen = g_seen[i];
      EXPECT_EQ(seen.curve, expected[i].curve) << "the part is written before its user";
      EXPECT_DOUBLE_EQ(seen.parameters.m_dUnit, expected[i].unit);
      EXPECT_DOUBLE_EQ(seen.parameters.m_dScale, expected[i].scale);
      EXPECT_DOUBLE_EQ(seen.parameters.m_dCurrentScale, expected[i].current);
      EXPECT_DOUBLE_EQ(seen.tolerance, kTolerance / (expected[i].unit * expected[i].scale * expected[i].current));
    }
    ExpectDefaults(writeData);
    EXPECT_EQ(factors[0], 3.0);
    EXPECT_EQ(factors[1], 5.0);
  }
}

// A write that fails at a curve (the part's, or the placed one of its
// user) reports the failure and leaves the write data's unit, scale and
// current scale as they were.
TEST_F(NativeDefinitionCompressionTest, AFailedWriteRestoresTheParameters) {
  for (const std::size_t failAt : {std::size_t{1}, std::size_t{3}}) {
    SCOPED_TRACE(failAt);
    g_seen.clear();
    g_failAt = failAt;
    Assembly a(false);
    QmSerializationHelper writeData(kVersion);
    writeData.GetOptions().SetBrepCompressed(true);
    uint32_t status = 0;
    Write(writeData, [&](QmSerialization& w) {
      w.SetBrepCompressionTolerance(kTolerance);
      status = QmNativeModelFile::Write(a.model, w);
    });
    EXPECT_NE(status, 0u);
    EXPECT_EQ(g_seen.size(), failAt) << "nothing is written after the failure";
    ExpectDefaults(writeData);
  }
}

// The pre-pass registers an old B-rep's body with the scale of its item
// times its definition's unit and scale, in the write data that takes the
// definition's content (that of its referenced file when the list of the
// options gives one); the values of both return afterwards.
TEST_F(NativeDefinitionCompressionTest, BodiesArePreparedWithTheirDefinitionsUnitAndScale) {
  for (const bool referenced : {false, true}) {
    SCOPED_TRACE(referenced);
    Assembly a(false);
    QmCstPtr<QmOldBrep> item(new QmOldBrep(CreateSampleUnitCube()));
    const double own = 1.5;
    ASSERT_EQ(item->SetScale(&own), 0u);
    a.part->AddRepresentationItem(item.Get());
    QmSerializationHelper writeData(kVersion);
    writeData.GetOptions().SetBrepCompressed(true);
    auto partData = std::make_shared<QmSerializationHelper>(kVersion);
    if (referenced) {
      auto files = std::make_shared<QmPRCReferencedFileList>();
      files->AddFile(QmString(u"part.prc"), a.part.Get(), partData);
      writeData.GetOptions().m_pReferencedFiles = files;
    }
    Write(writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Prepare(a.model, w), 0u); });
    const QmTopoContextTable& table = (referenced ? *partData : writeData).GetTopoContextTable();
    ASSERT_EQ(table.GetRecordCount(), 1u);
    const QmTopoContextSerialData* record = table.GetRecord(0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetBodyCount(), 1u);
    EXPECT_DOUBLE_EQ(record->GetBodyScale(true, 0), own * kInch * 2.0);
    EXPECT_DOUBLE_EQ(record->GetSharedScale(), 1.0);
    ExpectDefaults(writeData);
    ExpectDefaults(*partData);
  }
}

// The registered coder quantises the curve at the writer's tolerance in
// the curve's units (the tolerance over the body and shared factors): its
// grid factor (the tolerance over the model's unit, 1 to 100) follows.
TEST_F(NativeDefinitionCompressionTest, TheCoderTakesTheToleranceInTheCurvesUnits) {
  ASSERT_NE(m_oSaved.writeCompressedCurve, nullptr);
  const struct {
    double body, shared;
    uint32_t factor;
  } cases[] = {{1.0, 1.0, 10}, {2.5, 1.0, 4}, {2.0, 2.5, 2}, {50.0, 1.0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body * c.shared);
    QmCstPtr<QmCurve> item = CurveItem(1.0);
    QmSerializationHelper writeData(kVersion);
    int32_t result = 0;
    const Written bytes = Write(writeData, [&](QmSerialization& w) {
      w.SetBrepCompressionTolerance(10.0);
      w.SetBodyScaleFactors(c.body, c.shared);
      result = m_oSaved.writeCompressedCurve(w, *item);
    });
    ASSERT_EQ(result, 1);
    QmDeserializationHelper readData(kVersion);
    Reader r(bytes, readData);
    bool compressed = false;
    uint32_t factor = 0;
    ASSERT_TRUE(r.reader.ReadBoolean(&compressed));
    EXPECT_TRUE(compressed);
    ASSERT_TRUE(r.reader.ReadUnsignedInteger(&factor));
    EXPECT_EQ(factor, c.factor);
  }
}

}  // namespace
