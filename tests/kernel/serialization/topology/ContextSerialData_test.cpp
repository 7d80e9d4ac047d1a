// The bodies of a file structure's geometry section as the reader gives
// them back: compressed single wire bodies read through the compressed
// coder (in the section and in a whole file), the face-check flag of the
// read contexts, and compressed bodies written with the scale factors they
// were registered with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleBodies.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCurve.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "serialization/compressedbrep/QmVJWriterHelpers.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

namespace id = qm::ident;

namespace {

class ContextSerialDataTest : public prctest::StartedKernelTest {};

// A circle arc of radius 5 in the xy plane (off the coder's grid at its
// ends), as a single wire body of a context of its own.
QmgCountedPtr<QmgCurve> Arc() {
  QmgCountedPtr<QmgCurve> circle;
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.1234, -0.4321, 0.25);
  EXPECT_EQ(QmKGeomCreateCircleCurve(placement, 5.0, &circle), 0u);
  return circle;
}

QmCstPtr<QmSingleWireBody> ArcBody() {
  QmSingleWireBody* raw = nullptr;
  EXPECT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(Arc().Get(), QmgInterval(0.3, 2.1))));
  return body;
}

// The largest distance between the two wire bodies' curves at nine
// parameters spread over each edge's interval.
double WireDeviation(QmSingleWireBody& a, QmSingleWireBody& b) {
  QmWireEdge* ea = a.GetWireEdge();
  QmWireEdge* eb = b.GetWireEdge();
  if (ea == nullptr || eb == nullptr || ea->GetCurve() == nullptr || eb->GetCurve() == nullptr) return 1e30;
  const QmgInterval ia = ea->GetInterval(), ib = eb->GetInterval();
  double worst = 0.0;
  for (int k = 0; k <= 8; ++k) {
    const double f = k / 8.0;
    QmgVector3d pa, pb;
    if (ea->GetCurve()->EvaluatePoint(ia.m_dMin + f * (ia.m_dMax - ia.m_dMin), &pa) != 0 ||
        eb->GetCurve()->EvaluatePoint(ib.m_dMin + f * (ib.m_dMax - ib.m_dMin), &pb) != 0)
      return 1e30;
    worst = std::fmax(worst, std::sqrt((pa - pb).SquaredLength()));
  }
  return worst;
}

std::vector<uint8_t> WriteCompressed(const std::vector<QmBody*>& bodies, double tolerance) {
  QmSerializationHelper data;
  data.GetOptions().SetBrepCompressed(true);
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  writer.SetFileWriteData(&data);
  writer.SetBrepCompressionTolerance(tolerance);
  for (QmBody* body : bodies) body->PrepareSerializationPRC(writer);
  data.GetContextHelper().SerializeGeometry(writer);
  writer.Flush();
  writer.SetFileWriteData(nullptr);
  return bytes;
}

}  // namespace

// A single wire body written compressed (serial type 155) reads back
// through the compressed coder: a single wire body on the same arc, its
// context marked compressed.
TEST_F(ContextSerialDataTest, CompressedSingleWireBodyReadsBackInTheSection) {
  QmCstPtr<QmSingleWireBody> body = ArcBody();
  const std::vector<uint8_t> bytes = WriteCompressed({body.Get()}, 0.01);
  const topoprc::ReadResult read = topoprc::ReadGeometry(bytes);
  ASSERT_EQ(read.status, 1) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  ASSERT_TRUE(read.bodies[0]);
  ASSERT_TRUE(read.bodies[0]->IsKindOf(1000018));
  auto& back = static_cast<QmSingleWireBody&>(*read.bodies[0]);
  ASSERT_NE(back.GetTopoContext(), nullptr);
  EXPECT_TRUE(back.GetTopoContext()->IsCompressed());
  EXPECT_LE(WireDeviation(*body, back), 0.01);
}

// A whole file whose curve item holds its body in the compressed form:
// written with compressed B-rep and read back by the PRC reader, the item
// has its wire body again, on the arc, in a compressed context.
TEST_F(ContextSerialDataTest, FileWithCompressedCurveBodyReadsBack) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCurve* rawCurve = nullptr;
  const QmgInterval interval(0.3, 2.1);
  ASSERT_EQ(QmCurve::Create(Arc().Get(), &interval, nullptr, rawCurve), 0u);
  QmCstPtr<QmCurve> item(rawCurve);
  ASSERT_NE(item->GetBody(), nullptr);
  part->AddRepresentationItem(item.Get());
  root->SetPartDefinition(part.Get());
  model.AddRootOccurrence(root.Get(), true);

  QmSerializationHelper data;
  data.GetOptions().SetBrepCompressed(true);
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  writerData.m_adCompression[2] = 0.01;
  ASSERT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  ScratchDirectory scratch("compressedwire");
  ASSERT_TRUE(scratch.WriteFile("wire.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));

  QmModelFile read;
  QmInfoLoadFile info;
  Utf8ToQmString(scratch.File("wire.prc").c_str(), info.m_oFileName);
  ASSERT_EQ(PrcLoad(info, read), 0);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  QmPartDefinition* readPart = read.GetRootOccurrences().GetAt(0)->GetPartDefinition();
  ASSERT_NE(readPart, nullptr);
  ASSERT_EQ(readPart->m_aRepresentationItems.GetCount(), 1u);
  QmRepresentationItem* readItem = readPart->m_aRepresentationItems.GetAt(0);
  ASSERT_TRUE(readItem->IsKindOf(id::TypeOf<id::QmCurve>()));
  QmSingleWireBody* body = static_cast<QmCurve*>(readItem)->GetBody();
  ASSERT_NE(body, nullptr) << "the item is linked to its compressed body";
  ASSERT_NE(body->GetTopoContext(), nullptr);
  EXPECT_TRUE(body->GetTopoContext()->IsCompressed());
  EXPECT_LE(WireDeviation(*item->GetBody(), *body), 0.01);
}

// The face-check flag of a read context: set when a face of a body has a
// surface other than a B-spline surface or a plane, or a parameter curve
// that is not a B-spline; clear otherwise.
TEST_F(ContextSerialDataTest, ReadContextsKeepTheFaceCheckFlagOnlyWhenAFaceNeedsIt) {
  auto withoutUVCurves = [] {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmTArray<QmFace*> faces;
    cube->GetFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.m_uiCount; ++f)
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l)
        for (uint32_t c = 0; c < faces[f]->GetLoop(l)->GetCoEdgeCount(); ++c)
          faces[f]->GetLoop(l)->GetCoEdge(c)->SetUVCurve(nullptr);
    return cube;
  };
  const struct {
    const char* name;
    QmCstPtr<QmBrepData> body;
    bool flag;
  } cases[] = {
      {"cylinder: a cylindrical face", QmCstPtr<QmBrepData>(CreateSampleCylinder()), true},
      {"cube: planes with line parameter curves", QmCstPtr<QmBrepData>(CreateSampleUnitCube()), true},
      {"cube: planes without parameter curves", withoutUVCurves(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.body);
    const topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry({c.body.Get()}));
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 1u);
    auto& back = static_cast<QmBrepData&>(*read.bodies[0]);
    ASSERT_NE(back.GetTopoContext(), nullptr);
    EXPECT_EQ(back.GetTopoContext()->HasNonNurbs(), c.flag);
    EXPECT_EQ(back.HasNonNurbsGeometry(), c.flag);
  }
}

// The flag of a context with several bodies: one body that needs it keeps
// it for the whole context, whatever its position.
TEST_F(ContextSerialDataTest, OneBodyThatNeedsTheFaceCheckFlagKeepsItForTheContext) {
  QmCstPtr<QmBrepData> plain(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  plain->GetFaces(faces, nullptr);
  for (uint32_t f = 0; f < faces.m_uiCount; ++f)
    for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops(); ++l)
      for (uint32_t c = 0; c < faces[f]->GetLoop(l)->GetCoEdgeCount(); ++c)
        faces[f]->GetLoop(l)->GetCoEdge(c)->SetUVCurve(nullptr);
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  // The cylinder joins the cube's context.
  cylinder->SetTopoContext(plain->GetTopoContext());
  for (const bool cylinderFirst : {false, true}) {
    SCOPED_TRACE(cylinderFirst);
    const std::vector<QmBody*> bodies =
        cylinderFirst ? std::vector<QmBody*>{cylinder.Get(), plain.Get()} : std::vector<QmBody*>{plain.Get(), cylinder.Get()};
    const topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry(bodies));
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 2u);
    ASSERT_NE(read.bodies[0]->GetTopoContext(), nullptr);
    EXPECT_TRUE(read.bodies[0]->GetTopoContext()->HasNonNurbs());
  }
}

// A multi-face body read from a file passes the old-version compression
// test again: its context has the face-check flag it needs.
TEST_F(ContextSerialDataTest, ReadMultiFaceBodyCanBeCompressedForOldVersions) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  // The test asks for outer loops first.
  QmTopoContext* context = cube->GetTopoContext();
  context->SetBehaviour(static_cast<uint8_t>((context->GetBehaviour() | kQmTopoContextOuterLoopFirst) &
                                             ~(kQmTopoContextNoClamp | kQmTopoContextNoSplit)));
  const topoprc::ReadResult read = topoprc::ReadGeometry(topoprc::WriteGeometry({cube.Get()}));
  ASSERT_EQ(read.status, 1) << "stream error " << read.error;
  ASSERT_EQ(read.bodies.size(), 1u);
  EXPECT_TRUE(CanCompressBodyForOldVersion(static_cast<QmBrepData&>(*read.bodies[0])));
}

// A body whose context has scale s, written compressed at the requested
// tolerance 0.1 (model units): its grid is the largest multiple of the
// context tolerance 0.001 within 0.1 / s, the request in the body's own
// units.
TEST_F(ContextSerialDataTest, CompressedBodiesUseTheToleranceInTheirOwnUnits) {
  const struct {
    double scale;
    double grid;
  } cases[] = {{1.0, 0.1}, {10.0, 0.01}, {0.5, 0.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    const double values[4] = {0.001, 0.001, 0.001, c.scale};
    cube->GetTopoContext()->SetTolerances(values);
    const topoprc::ReadResult read = topoprc::ReadGeometry(WriteCompressed({cube.Get()}, 0.1));
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 1u);
    ASSERT_NE(read.bodies[0]->GetTopoContext(), nullptr);
    EXPECT_TRUE(read.bodies[0]->GetTopoContext()->IsCompressed());
    EXPECT_NEAR(read.bodies[0]->GetTolerance(), c.grid, 1e-9);
  }
}

// The extra-geometry data of a context: from version 7045 the geometry
// summary (serial types, the tolerance of compressed ones) comes before
// the context graphics; below 7045 there is no summary.
TEST_F(ContextSerialDataTest, TheGeometrySummaryIsReadFromVersion7045) {
  // One context: summary of two bodies (156 with its tolerance, 154), no
  // context graphics.
  std::vector<uint8_t> withSummary, withoutSummary;
  {
    QmgMemoryOutputStream out(withSummary);
    QmSerialization writer(&out);
    writer.WriteUnsignedInteger(1);
    writer.WriteUnsignedInteger(2);
    writer.WriteUnsignedInteger(156);
    writer.WriteDouble(0.25);
    writer.WriteUnsignedInteger(154);
    writer.WriteUnsignedInteger(0);
    writer.WriteUnsignedInteger(0xABCD);
    writer.Flush();
  }
  {
    QmgMemoryOutputStream out(withoutSummary);
    QmSerialization writer(&out);
    writer.WriteUnsignedInteger(1);
    writer.WriteUnsignedInteger(0);
    writer.WriteUnsignedInteger(0xABCD);
    writer.Flush();
  }
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;
    uint32_t version;
    std::vector<uint32_t> serialTypes;
  } cases[] = {
      {"7045 with summary", &withSummary, 7045, {156, 154}},
      {"7044 without summary", &withoutSummary, 7044, {}},
      {"8137 with summary", &withSummary, 8137, {156, 154}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmDeserializationHelper readData(c.version);
    QmgMemoryInputStream in(c.bytes->data(), c.bytes->size());
    QmDeserialization reader(&in, 0, false);
    reader.SetFileReadData(&readData);
    ASSERT_EQ(reader.GetVersion(), c.version);
    QmContextSerializationHelper& helper = readData.GetContextHelper();
    ASSERT_NE(helper.DeserializeExtraGeometry(reader), 0) << "stream error " << reader.GetError();
    uint32_t tail = 0;
    ASSERT_TRUE(reader.ReadUnsignedInteger(&tail));
    EXPECT_EQ(tail, 0xABCDu) << "the reader took exactly the data written";
    ASSERT_EQ(helper.GetRecordCount(), 1u);
    EXPECT_EQ(helper.GetRecord(0)->GetSerialTypes(), c.serialTypes);
    uint32_t type = 0;
    double tolerance = 0.0;
    ASSERT_EQ(helper.GetRecord(0)->GetBodySerialInfo(1, type, tolerance), 1);
    EXPECT_EQ(type, c.serialTypes.empty() ? 0u : 156u);
    EXPECT_EQ(tolerance, c.serialTypes.empty() ? -1.0 : 0.25);
  }
}

// Met where a topology entity is read, a compressed single wire body is
// read through the compressed coder into the reader's current context,
// which becomes compressed.
TEST_F(ContextSerialDataTest, CompressedSingleWireBodyAsATopologyEntity) {
  QmCstPtr<QmSingleWireBody> body = ArcBody();
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.WriteBoolean(false);  // not read before
    ASSERT_EQ(WriteCompressedWireBodyToStream(writer, 8137, *body, 0.01), 1);
    writer.WriteUnsignedInteger(0xABCD);
    writer.Flush();
  }
  QmDeserializationHelper readData;
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&readData);
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  QmContextSerialData record(0, context.Get());
  readData.GetContextHelper().SetCurrentRecord(&record);
  QmCstPtr<QmTopoItem> read;
  const int status = QmTopologyPRC::ReadTopologyEntity(reader, read);
  readData.GetContextHelper().SetCurrentRecord(nullptr);
  ASSERT_EQ(status, 1) << "stream error " << reader.GetError();
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->IsKindOf(1000018));
  auto& back = static_cast<QmSingleWireBody&>(*read);
  EXPECT_EQ(back.GetTopoContext(), context.Get());
  EXPECT_TRUE(context->IsCompressed());
  EXPECT_LE(WireDeviation(*body, back), 0.01);
  uint32_t tail = 0;
  ASSERT_TRUE(reader.ReadUnsignedInteger(&tail));
  EXPECT_EQ(tail, 0xABCDu);
}

namespace {

// The number of reserved compression-error attributes of the body.
uint32_t CompressionErrorMarks(QmBody& body) {
  QmArrayOfModellerAttributes* attributes = body.GetAttributes();
  if (attributes == nullptr) return 0;
  uint32_t marks = 0;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    QmString title;
    attributes->GetAt(i).GetTitle(title);
    if (!title.IsNull() && std::u16string_view(title.GetText()) == kQmCompressionErrorAttributeTitle) ++marks;
  }
  return marks;
}

}  // namespace

// A body that the coder cannot compress (a cube with an edge without
// curve between its two vertices) is written plainly. When its context was
// compressed, the body carries the reserved attribute in the file, and the
// reader takes it off and marks the read context compressed again.
TEST_F(ContextSerialDataTest, BodiesThatFailToCompressKeepTheirContextsCompressedState) {
  const struct {
    const char* name;
    bool contextCompressed;
    bool optionCompressed;
  } cases[] = {
      {"compressed context", true, false},
      {"compressed context, compressed write", true, true},
      {"compressed write only", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleCubeWithCurvelessEdge());
    body->GetTopoContext()->SetCompressed(c.contextCompressed ? 1 : 0);
    QmSerializationHelper data;
    data.GetOptions().SetBrepCompressed(c.optionCompressed);
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream out(bytes);
      QmSerialization writer(&out);
      writer.SetFileWriteData(&data);
      writer.SetBrepCompressionTolerance(0.01);
      body->PrepareSerializationPRC(writer);
      data.GetContextHelper().SerializeGeometry(writer);
      writer.Flush();
      writer.SetFileWriteData(nullptr);
    }
    ASSERT_EQ(data.GetContextHelper().GetRecord(0)->GetSerialTypes(), std::vector<uint32_t>{154}) << "written plainly";
    EXPECT_EQ(CompressionErrorMarks(*body), c.contextCompressed ? 1u : 0u);
    const topoprc::ReadResult read = topoprc::ReadGeometry(bytes);
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 1u);
    EXPECT_EQ(CompressionErrorMarks(*read.bodies[0]), 0u) << "the mark is taken off";
    ASSERT_NE(read.bodies[0]->GetTopoContext(), nullptr);
    EXPECT_EQ(read.bodies[0]->GetTopoContext()->IsCompressed(), c.contextCompressed);
  }
}
