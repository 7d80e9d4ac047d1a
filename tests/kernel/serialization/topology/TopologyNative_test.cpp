// The native records of the topology: a unit of one context written and
// read back at the current version and at versions below 6300 (legacy
// doubles; below 3279 children inline and face orientations in the face
// records, below 2309 no box) gives the same topology and geometry for
// every sample body, two bodies sharing a connex share it again, bodies
// travel compressed inside their record, and without the native base
// content's writer nothing is written. The base content is the kernel's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedArrays.h"
#include "core/QmEntityRootServices.h"
#include "core/QmFatherList.h"
#include "core/QmSourceForQmg.h"
#include "core/QmStep.h"
#include "base/TPrintFunctions.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// The topology without its context line (the native context record keeps
// only the behaviour and the tolerance).
std::string Topology(QmBrepData& body) {
  const std::string text = topoprc::Describe(body);
  return text.substr(text.find('\n') + 1);
}

class TopologyNativeTest : public ::testing::Test {
 protected:
  TopologyNativeTest() : m_restore(EntityRootServices()) {}

  // The bytes of a unit of the bodies written at the version (legacy stream
  // below 6300), compressed when asked.
  static std::vector<uint8_t> WriteUnit(const std::vector<QmBody*>& bodies, uint32_t version, bool compressed = false,
                                        TPrintFunctions* callbacks = nullptr) {
    std::vector<uint8_t> bytes;
    QmSerializationHelper data(version);
    data.GetOptions().SetBrepCompressed(compressed);
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer;
    QmgLegacyOutputStream legacy(&writer, &out);
    writer.SetStream(version < 6300 ? static_cast<QmgOutputStream*>(&legacy) : &out);
    writer.SetFileWriteData(&data);
    if (callbacks != nullptr) {
      writer.SetCallbacks(callbacks);
      uint32_t faces = 0;
      for (QmBody* body : bodies) faces += static_cast<QmBrepData*>(body)->GetNumberOfFaces();
      writer.GetProgress().Start(faces);
    }
    QmTopoContextSerialData unit(1, bodies.front()->GetTopoContext());
    for (QmBody* body : bodies) unit.AddBody(body);
    EXPECT_EQ(unit.Serialize(writer), 1u);
    EXPECT_FALSE(writer.IsCancelledOrFailed());
    writer.Flush();
    writer.SetStream(nullptr);
    return bytes;
  }

  // The unit read back from the bytes (its status in status).
  static std::vector<QmCstPtr<QmBody>> ReadUnit(const std::vector<uint8_t>& bytes, uint32_t version, int& status,
                                               bool compressed = false, TPrintFunctions* callbacks = nullptr) {
    QmDeserializationHelper data(version);
    // A file with compressed bodies names the version that wrote them.
    data.GetOptions().SetBrepCompressed(compressed);
    if (compressed) data.GetOptions().m_uiLegacyAuthoringVersion = QmKGeomGetCurrentPRCVersion();
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    in.SetLegacyDoubles(version < 6300);
    QmDeserialization reader(&in, 0, version < 6300);
    reader.SetFileReadData(&data);
    reader.SetCallbacks(callbacks);
    QmTopoContextSerialData unit(0, nullptr);
    status = unit.Deserialize(reader);
    std::vector<QmCstPtr<QmBody>> out;
    for (uint32_t i = 0; i < unit.GetBodyCount(); ++i) out.emplace_back(unit.GetBody(i));
    return out;
  }

  static std::vector<QmCstPtr<QmBody>> RoundTrip(const std::vector<QmBody*>& bodies, uint32_t version, int& status,
                                                bool compressed = false) {
    return ReadUnit(WriteUnit(bodies, version, compressed), version, status, compressed);
  }

  topotest::ScopedRestore<QmEntityRootServices> m_restore;
};

}  // namespace

TEST_F(TopologyNativeTest, EverySampleBodyReadsBackTheSameAtBothVersionFamilies) {
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere,
                                  &CreateSampleTorus, &CreateSampleFaceWithHole, &CreateSampleNonManifoldBody,
                                  &CreateSampleOpenShell}) {
    for (const uint32_t version : {2300u, 3000u, 3279u, 5000u, 8137u}) {
      QmCstPtr<QmBrepData> body(create());
      SCOPED_TRACE(version);
      int status = 0;
      const std::vector<QmCstPtr<QmBody>> back = RoundTrip({body.Get()}, version, status);
      ASSERT_EQ(status, 1);
      ASSERT_EQ(back.size(), 1u);
      ASSERT_TRUE(back[0]->IsKindOf(1000012));
      auto& read = static_cast<QmBrepData&>(*back[0]);
      EXPECT_NE(Topology(*body).find("co-edge"), std::string::npos);
      EXPECT_EQ(Topology(read), Topology(*body));
      EXPECT_EQ(read.GetTopoContext()->GetTolerance(), body->GetTopoContext()->GetTolerance());
      QmConsistencyReport report;
      EXPECT_EQ(read.CheckConsistency(0, &report), 0u);
    }
  }
}

TEST_F(TopologyNativeTest, BodiesOfOneUnitShareWhatTheyShare) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> twin(new QmBrepData());
  ASSERT_EQ(twin->SetTopoContext(cube->GetTopoContext()), 0u);
  twin->AddConnex(cube->m_aConnexes.m_pData[0]);
  int status = 0;
  const std::vector<QmCstPtr<QmBody>> back = RoundTrip({cube.Get(), twin.Get()}, 8137, status);
  ASSERT_EQ(status, 1);
  ASSERT_EQ(back.size(), 2u);
  auto& first = static_cast<QmBrepData&>(*back[0]);
  auto& second = static_cast<QmBrepData&>(*back[1]);
  EXPECT_EQ(second.m_aConnexes.m_pData[0].Get(), first.m_aConnexes.m_pData[0].Get());
  EXPECT_EQ(first.GetTopoContext(), second.GetTopoContext());
  EXPECT_EQ(Topology(first), Topology(*cube));
}

TEST_F(TopologyNativeTest, WithoutTheBaseContentWriterNothingIsWritten) {
  EntityRootServices().stepSerializeBaseContent = nullptr;
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  EXPECT_EQ(QmTopologyNative::Write(*body, writer), 22u);
  EXPECT_EQ(writer.CurrentBits().BitCount(), 0u);
}

TEST_F(TopologyNativeTest, DamagedUnitsFailCleanly) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  for (const uint32_t version : {2300u, 3000u, 8137u}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = WriteUnit({body.Get()}, version);
    for (std::size_t size = 0; size + 1 < bytes.size(); ++size) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      for (int flip = 0; flip < 2; ++flip) {
        if (flip == 1 && !cut.empty()) cut[cut.size() / 2] ^= 0x5A;
        int status = -1;
        (void)ReadUnit(cut, version, status);
        if (flip == 0) {
          EXPECT_EQ(status, 0) << size;
        }
      }
    }
  }
}

// Curves and surfaces carry the graphics of the entity they come from (their
// link): a surface and a curve with graphics and the others without come
// back that way, at both version families.
TEST_F(TopologyNativeTest, GraphicsOfCurvesAndSurfacesComeBack) {
  for (const uint32_t version : {5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmArrayBase<QmCstPtr<QmFace>> faces;
    body->GetTopoContext()->CollectFaces(faces, body.Get(), true);
    ASSERT_GT(faces.m_uiCount, 1u);
    QmgSurface* surface = faces.m_pData[0]->GetSurface();
    QmgCountedPtr<QmSourceForQmg> surfaceSource(new QmSourceForQmg);
    surfaceSource->m_oGraphics.m_usLayer = 7;
    surfaceSource->m_oGraphics.m_uiCADIdentifier = 31;
    SetPointerAttribute10000(surface, surfaceSource.Get());
    QmArrayBase<QmCstPtr<QmCoEdge>> coEdges;
    body->GetTopoContext()->CollectCoEdges(coEdges, body.Get(), nullptr);
    ASSERT_GT(coEdges.m_uiCount, 0u);
    QmgCurve* curve = coEdges.m_pData[0]->GetEdge()->GetCurve();
    QmgCountedPtr<QmSourceForQmg> curveSource(new QmSourceForQmg);
    curveSource->m_oGraphics.m_usLayer = 9;
    SetPointerAttribute10000(curve, curveSource.Get());
    ClearCountedPtrArray(coEdges);
    ClearCountedPtrArray(faces);

    int status = 0;
    const std::vector<QmCstPtr<QmBody>> back = RoundTrip({body.Get()}, version, status);
    ASSERT_EQ(status, 1);
    ASSERT_EQ(back.size(), 1u);
    auto& read = static_cast<QmBrepData&>(*back[0]);
    EXPECT_EQ(Topology(read), Topology(*body));
    std::vector<const QmGraphics*> surfaceGraphics, curveGraphics;
    read.GetTopoContext()->CollectFaces(faces, &read, true);
    for (uint32_t i = 0; i < faces.m_uiCount; ++i)
      if (auto* s = dynamic_cast<QmSourceForQmg*>(GetPointerAttribute10000(faces.m_pData[i]->GetSurface())))
        surfaceGraphics.push_back(&s->m_oGraphics);
    read.GetTopoContext()->CollectCoEdges(coEdges, &read, nullptr);
    for (uint32_t i = 0; i < coEdges.m_uiCount; ++i)
      if (auto* c = dynamic_cast<QmSourceForQmg*>(GetPointerAttribute10000(coEdges.m_pData[i]->GetEdge()->GetCurve())))
        if (std::find(curveGraphics.begin(), curveGraphics.end(), &c->m_oGraphics) == curveGraphics.end())
          curveGraphics.push_back(&c->m_oGraphics);
    ClearCountedPtrArray(coEdges);
    ClearCountedPtrArray(faces);
    ASSERT_EQ(surfaceGraphics.size(), 1u);
    EXPECT_EQ(surfaceGraphics[0]->m_usLayer, 7u);
    ASSERT_EQ(curveGraphics.size(), 1u);
    EXPECT_EQ(curveGraphics[0]->m_usLayer, 9u);
  }
}

namespace {

// The messages and progress positions a host hears.
struct HostLog {
  static inline std::vector<std::u16string> messages;
  static inline std::vector<int32_t> positions;
  static int Message(const char16_t*, ...);
  static void Position(int32_t position) { positions.push_back(position); }
  static TPrintFunctions Table() {
    TPrintFunctions table;
    table.m_message = &Message;
    table.m_progressPosition = &Position;
    table.m_progressSize = [](int32_t) {};
    return table;
  }
  HostLog() {
    messages.clear();
    positions.clear();
  }
  ~HostLog() {
    messages.clear();
    positions.clear();
  }
};

int HostLog::Message(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const char16_t* text = va_arg(args, const char16_t*);
  va_end(args);
  messages.emplace_back(text != nullptr ? text : u"");
  return 0;
}

// A body read alone from one native B-rep data record.
QmCstPtr<QmTopoItem> ReadAlone(const std::vector<uint8_t>& bytes, uint32_t version, int& status) {
  QmDeserializationHelper data(version);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  in.SetLegacyDoubles(version < 6300);
  QmDeserialization reader(&in, 0, version < 6300);
  reader.SetFileReadData(&data);
  QmCstPtr<QmTopoItem> out;
  status = QmTopologyNative::ReadNativeTopologyEntity(reader, out);
  if (status == 0) {
    EXPECT_NE(reader.GetError(), 0u);
  }
  return out;
}

std::vector<uint8_t> WriteAlone(QmBrepData& body, uint32_t version) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper data(version);
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer;
  QmgLegacyOutputStream legacy(&writer, &out);
  writer.SetStream(version < 6300 ? static_cast<QmgOutputStream*>(&legacy) : &out);
  writer.SetFileWriteData(&data);
  EXPECT_EQ(QmTopologyNative::Write(body, writer), 1u);
  writer.Flush();
  writer.SetStream(nullptr);
  return bytes;
}

}  // namespace

// Below 3279 a body read alone gets a context of its own with the tolerance
// its record carries and the behaviour OR-ed with its context's; below 2309
// the record has no box and the box bits of the behaviour are dropped.
TEST_F(TopologyNativeTest, OlderRecordsCarryToleranceBehaviourAndBox) {
  const double box[6] = {-1.0, -2.0, -3.0, 4.0, 5.0, 6.0};
  struct Case {
    uint32_t version;
    bool contextTolerance;  // the context takes the body's tolerance
    bool boxKept;
    bool contextBits;       // the context's behaviour bits join the body's
  };
  for (const Case c : {Case{2300, true, false, true}, Case{3000, true, true, true}, Case{3279, false, true, false},
                       Case{5000, false, true, false}}) {
    SCOPED_TRACE(c.version);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    body->GetTopoContext()->m_dTolerance = 0.25;
    body->GetTopoContext()->SetBehaviour(static_cast<uint8_t>(body->GetTopoContext()->GetBehaviour() | 0x04));
    ASSERT_EQ(body->SetBoundingBox(0x10, box), 0u);
    int status = 0;
    QmCstPtr<QmTopoItem> read = ReadAlone(WriteAlone(*body, c.version), c.version, status);
    ASSERT_EQ(status, 1);
    ASSERT_TRUE(read && read->IsKindOf(1000012));
    auto& back = static_cast<QmBrepData&>(*read);
    ASSERT_NE(back.GetTopoContext(), nullptr);
    EXPECT_EQ(back.GetTopoContext()->GetTolerance() == 0.25, c.contextTolerance);
    EXPECT_EQ((back.GetFlags() & 0x04) != 0, c.contextBits);
    EXPECT_EQ(back.HasBoundingBox(), c.boxKept);
    if (c.boxKept) {
      for (int i = 0; i < 6; ++i) EXPECT_EQ(back.m_afBox[i], static_cast<float>(box[i]));
    }
    EXPECT_EQ(back.GetNumberOfFaces(), body->GetNumberOfFaces());
    QmConsistencyReport report;
    EXPECT_EQ(back.CheckConsistency(0, &report), 0u);
  }
}

// Below 3279 children stand inline wherever they are held: a connex shared
// by two bodies is written twice, where from 3279 the second body refers to
// it by its number.
TEST_F(TopologyNativeTest, OlderStreamsHoldChildrenInlineAndUnnumbered) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> twin(new QmBrepData());
  ASSERT_EQ(twin->SetTopoContext(cube->GetTopoContext()), 0u);
  twin->AddConnex(cube->m_aConnexes.m_pData[0]);
  const std::size_t older = WriteUnit({cube.Get(), twin.Get()}, 3000).size();
  const std::size_t olderAlone = WriteUnit({cube.Get()}, 3000).size();
  const std::size_t newer = WriteUnit({cube.Get(), twin.Get()}, 3279).size();
  const std::size_t newerAlone = WriteUnit({cube.Get()}, 3279).size();
  // The second body repeats the whole connex below 3279, only a number from 3279.
  EXPECT_GT(older - olderAlone, (older - olderAlone + newer - newerAlone) / 2 + 40);
  EXPECT_LT(newer - newerAlone, 16u);
  // Read back, the older stream gives the second body a connex of its own
  // over the same co-edges, which a co-edge cannot join twice: the unit
  // fails with a status and keeps the first body.
  int status = -1;
  const std::vector<QmCstPtr<QmBody>> back = ReadUnit(WriteUnit({cube.Get(), twin.Get()}, 3000), 3000, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Topology(static_cast<QmBrepData&>(*back[0])), Topology(*cube));
}

// Bodies travel compressed inside their native record when the writer asks
// for it: below 6174 the reader reads the compressed flag when its options
// say the stream holds compressed bodies, from 6174 always. A body the
// coder refuses is written plain in the same record (one flag), so every
// sample body reads back. (Below 3098 the coder takes only the bodies its
// old-version acceptance test lets through.)
TEST_F(TopologyNativeTest, CompressedBodiesTravelInTheirRecord) {
  for (const uint32_t version : {5000u, 6200u, 3100u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    int status = 0;
    std::vector<QmCstPtr<QmBody>> back = RoundTrip({cube.Get()}, version, status, true);
    ASSERT_EQ(status, 1);
    ASSERT_EQ(back.size(), 1u);
    auto& read = static_cast<QmBrepData&>(*back[0]);
    ASSERT_NE(read.GetTopoContext(), nullptr);
    EXPECT_TRUE(read.GetTopoContext()->IsCompressed());
    EXPECT_EQ(read.GetNumberOfFaces(), cube->GetNumberOfFaces());
    EXPECT_LT(WriteUnit({cube.Get()}, version, true).size(), WriteUnit({cube.Get()}, version).size());

    for (QmBrepData* (*create)() : {&CreateSampleCylinder, &CreateSampleSphere, &CreateSampleTorus,
                                    &CreateSampleFaceWithHole, &CreateSampleNonManifoldBody, &CreateSampleOpenShell}) {
      QmCstPtr<QmBrepData> body(create());
      back = RoundTrip({body.Get()}, version, status, true);
      ASSERT_EQ(status, 1);
      ASSERT_EQ(back.size(), 1u);
      auto& other = static_cast<QmBrepData&>(*back[0]);
      EXPECT_EQ(other.GetNumberOfFaces(), body->GetNumberOfFaces());
      if (!other.GetTopoContext()->IsCompressed()) {
        EXPECT_EQ(Topology(other), Topology(*body));
      }
    }
  }
}

// A damaged compressed body fails its record with a status and tells the
// host "Unexpected internal error"; a truncated one likewise.
TEST_F(TopologyNativeTest, DamagedCompressedBodiesFailWithAMessage) {
  HostLog log;
  TPrintFunctions table = HostLog::Table();
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<uint8_t> bytes = WriteUnit({cube.Get()}, 5000, true);
  std::size_t failures = 0, messages = 0;
  for (std::size_t size = 0; size + 1 < bytes.size(); ++size) {
    for (int flip = 0; flip < 2; ++flip) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      if (flip == 1) {
        cut = bytes;
        cut[size] ^= 0xA5;
      }
      int status = 0;
      HostLog::messages.clear();
      (void)ReadUnit(cut, 5000, status, true, &table);
      if (flip == 0) {
        EXPECT_EQ(status, 0) << size;
      }
      if (status == 0) ++failures;
      for (const std::u16string& m : HostLog::messages) messages += m == u"Unexpected internal error\n" ? 1 : 0;
    }
  }
  EXPECT_GE(failures, bytes.size() - 1);
  EXPECT_GT(messages, 0u);
}

// The face records advance the writer's and the reader's counting
// progress: 20 steps over the faces of the unit, each position once and in
// order.
TEST_F(TopologyNativeTest, FaceRecordsAdvanceTheCountingProgress) {
  HostLog log;
  TPrintFunctions table = HostLog::Table();
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  for (QmBrepData* body : {torus.Get(), cube.Get()}) {
    const uint32_t faces = body->GetNumberOfFaces();
    ASSERT_GT(faces, 0u);
    std::vector<int32_t> expected;
    for (uint32_t i = 0; i < faces; ++i)
      if ((i + 1) * 20 / faces != i * 20 / faces) expected.push_back(static_cast<int32_t>((i + 1) * 20 / faces));
    HostLog::positions.clear();
    const std::vector<uint8_t> bytes = WriteUnit({body}, 5000, false, &table);
    EXPECT_EQ(HostLog::positions, expected);
    EXPECT_EQ(HostLog::positions.back(), 20);

    HostLog::positions.clear();
    QmDeserializationHelper data(5000);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    in.SetLegacyDoubles(true);
    QmDeserialization reader(&in, 0, true);
    reader.SetFileReadData(&data);
    reader.SetCallbacks(&table);
    reader.GetProgress().Start(faces);
    QmTopoContextSerialData unit(0, nullptr);
    EXPECT_EQ(unit.Deserialize(reader), 1);
    EXPECT_EQ(HostLog::positions, expected);
  }
}

// The native factory: wire edges have no native record (reading one
// fails), a wire body has no content, unknown ids fail; all with a status.
TEST_F(TopologyNativeTest, FactoryMakesOnlyTheClassesWithNativeRecords) {
  struct Case {
    uint32_t typeId;
    int status;
  };
  for (const Case c : {Case{1000017, 0}, Case{1000019, 1}, Case{1000018, 0}, Case{1000020, 0}, Case{77, 0}}) {
    SCOPED_TRACE(c.typeId);
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream out(bytes);
      QmSerialization writer(&out);
      writer.WriteTypeId(c.typeId);
      writer.Flush();
    }
    int status = -1;
    QmCstPtr<QmTopoItem> read = ReadAlone(bytes, 8137, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(static_cast<bool>(read), c.status == 1);
    if (read) {
      EXPECT_TRUE(read->IsKindOf(1000019));
    }
  }
}
