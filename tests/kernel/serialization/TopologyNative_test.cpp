// The native records of the topology: a unit of one context written and
// read back at the current version and at a version below 6300 (legacy
// doubles) gives the same topology and geometry for every sample body, two
// bodies sharing a connex share it again, and without the native base
// content's writer nothing is written. The base content of a QmStep belongs
// to the serialization core, which does not write it yet: a double stands
// in for it (no graphics, no additional data).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedArrays.h"
#include "core/QmEntityRootServices.h"
#include "core/QmFatherList.h"
#include "core/QmSourceForQmg.h"
#include "core/QmStep.h"
#include "kernel/serialization/TopologyPRCTestSupport.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/QmContextSerializationHelper.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmSerializationHelper.h"
#include "serialization/QmTopoContextSerialData.h"
#include "serialization/QmTopologyNative.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// The topology without its context line (the native context record keeps
// only the behaviour and the tolerance).
std::string Topology(QmBrepData& body) {
  // Describe starts with a line for the context, and the cut falls just after the first newline. A
  // text without a newline is kept whole, because npos + 1 wraps to 0.
  const std::string text = topoprc::Describe(body);
  return text.substr(text.find('\n') + 1);
}

// Replaces two entries of the global entity root services for the length of one test. RoundTrip
// depends on both: the unit's steps are written through the first and read through the second, so
// the two doubles must agree on the layout, a boolean followed by an unsigned integer.
class TopologyNativeTest : public ::testing::Test {
 protected:
  // The initialiser list runs before the constructor body, so m_restore is given the services
  // before either entry is replaced.
  TopologyNativeTest() : m_restore(EntityRootServices()) {
    EntityRootServices().stepSerializeBaseContent = [](QmStep&, QmSerialization& w) -> uint32_t {
      w.WriteBoolean(false);
      w.WriteUnsignedInteger(0);
      return 1;
    };
    EntityRootServices().stepDeserialize = [](QmStep&, QmDeserialization& r) -> uint32_t {
      // Both start at the opposite of what the writer double stores, so a read that reports
      // success without filling them still returns 0.
      bool graphics = true;
      uint32_t count = 1;
      return r.ReadBoolean(&graphics) && !graphics && r.ReadUnsignedInteger(&count) && count == 0 ? 1u : 0u;
    };
  }

  // The unit of the bodies written at the version (legacy stream below
  // 6300) and read back.
  static std::vector<QmCstPtr<QmBody>> RoundTrip(const std::vector<QmBody*>& bodies, uint32_t version, int& status) {
    std::vector<uint8_t> bytes;
    {
      // The inner block ends the life of the writer, its streams and its helper before the bytes
      // are read.
      QmSerializationHelper data(version);
      QmgMemoryOutputStream out(bytes);
      QmSerialization writer;
      // The legacy stream needs the writer's address and the writer needs a stream, so the writer
      // is made without one and connected on the next line.
      QmgLegacyOutputStream legacy(&writer, &out);
      // Version 5000 goes through the legacy stream, 8137 straight to the memory stream, and so
      // would 6300 itself. The cast gives both arms of the conditional one pointer type.
      writer.SetStream(version < 6300 ? static_cast<QmgOutputStream*>(&legacy) : &out);
      writer.SetFileWriteData(&data);
      // The unit takes its context from the first body, so the list must not be empty and its
      // bodies must share that context.
      QmTopoContextSerialData unit(1, bodies.front()->GetTopoContext());
      for (QmBody* body : bodies) unit.AddBody(body);
      // An ASSERT cannot be used in a function that returns a value, so after a failed write the
      // read below still runs and reports its own status.
      EXPECT_EQ(unit.Serialize(writer), 1u);
      // Flushed while the stream is still connected, so that pending bits reach the bytes. The
      // stream is then detached because legacy, declared after the writer, is destroyed before it.
      writer.Flush();
      writer.SetStream(nullptr);
    }
    QmDeserializationHelper data(version);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    // The stream and the reader must both use the writer's threshold of 6300, or doubles would be
    // read in another form than they were written.
    in.SetLegacyDoubles(version < 6300);
    QmDeserialization reader(&in, 0, version < 6300);
    reader.SetFileReadData(&data);
    QmTopoContextSerialData unit(0, nullptr);
    status = unit.Deserialize(reader);
    // Filled whatever the status is, so callers check the status before they index the result.
    std::vector<QmCstPtr<QmBody>> out;
    for (uint32_t i = 0; i < unit.GetBodyCount(); ++i) out.emplace_back(unit.GetBody(i));
    return out;
  }

  // GoogleTest builds a new fixture for each test, so a test may change the services further
  // without affecting the next one.
  topotest::ScopedRestore<QmEntityRootServices> m_restore;
};

}  // namespace

TEST_F(TopologyNativeTest, EverySampleBodyReadsBackTheSameAtBothVersionFamilies) {
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleSphere,
                                  &CreateSampleTorus, &CreateSampleFaceWithHole, &CreateSampleNonManifoldBody,
                                  &CreateSampleOpenShell}) {
    for (const uint32_t version : {5000u, 8137u}) {
      QmCstPtr<QmBrepData> body(create());
      SCOPED_TRACE(version);
      int status = 0;
      const std::vector<QmCstPtr<QmBody>> back = RoundTrip({body.Get()}, version, status);
      ASSERT_EQ(status, 1);
      ASSERT_EQ(back.size(), 1u);
      // Must hold before the static_cast below, which checks nothing itself.
      ASSERT_TRUE(back[0]->IsKindOf(1000012));
      auto& read = static_cast<QmBrepData&>(*back[0]);
      // Guards the comparison below: two descriptions without any co-edge could be equal and prove
      // nothing.
      EXPECT_NE(Topology(*body).find("co-edge"), std::string::npos);
      EXPECT_EQ(Topology(read), Topology(*body));
      // Compared separately because Topology drops the context line. The equality is exact, so the
      // double must survive the legacy form unchanged too.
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
  // The twin receives the cube's connex object itself, not a copy.
  twin->AddConnex(cube->m_aConnexes.m_pData[0]);
  int status = 0;
  const std::vector<QmCstPtr<QmBody>> back = RoundTrip({cube.Get(), twin.Get()}, 8137, status);
  ASSERT_EQ(status, 1);
  ASSERT_EQ(back.size(), 2u);
  auto& first = static_cast<QmBrepData&>(*back[0]);
  auto& second = static_cast<QmBrepData&>(*back[1]);
  // Compares addresses within the read result, so two equal copies of the connex would fail here.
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
  // No bit may precede the refusal, otherwise the caller would be left with half a record.
  EXPECT_EQ(writer.CurrentBits().BitCount(), 0u);
}

TEST_F(TopologyNativeTest, DamagedUnitsFailCleanly) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper data;
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetFileWriteData(&data);
    QmTopoContextSerialData unit(1, body->GetTopoContext());
    unit.AddBody(body.Get());
    unit.Serialize(writer);
    writer.Flush();
  }
  // Writing size + 1 on the left avoids an unsigned wrap for empty bytes. With 10 bytes the cuts
  // are 0 to 8 long, so at least two bytes are missing.
  for (std::size_t size = 0; size + 1 < bytes.size(); ++size) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    for (int flip = 0; flip < 2; ++flip) {
      // The second pass damages the cut that the first pass read intact, so their order matters. A
      // cut of 5 bytes changes at index 2.
      if (flip == 1 && !cut.empty()) cut[cut.size() / 2] ^= 0x5A;
      QmDeserializationHelper data;
      QmgMemoryInputStream in(cut.data(), cut.size());
      QmDeserialization reader(&in, 0, false);
      reader.SetFileReadData(&data);
      QmTopoContextSerialData unit(0, nullptr);
      // Only the plain cut has a fixed answer. With a changed byte the call merely has to return.
      if (flip == 0) EXPECT_EQ(unit.Deserialize(reader), 0) << size;
      else (void)unit.Deserialize(reader);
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
    // Both arrays are used again below for the faces and co-edges of the read body.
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
    // The cast gives null for a surface without a linked source, so the count of 1 below also
    // proves that no other surface gained graphics.
    for (uint32_t i = 0; i < faces.m_uiCount; ++i)
      if (auto* s = dynamic_cast<QmSourceForQmg*>(GetPointerAttribute10000(faces.m_pData[i]->GetSurface())))
        surfaceGraphics.push_back(&s->m_oGraphics);
    read.GetTopoContext()->CollectCoEdges(coEdges, &read, nullptr);
    // An edge shared by two faces is met once per co-edge, so its curve's graphics are kept once,
    // by address.
    for (uint32_t i = 0; i < coEdges.m_uiCount; ++i)
      if (auto* c = dynamic_cast<QmSourceForQmg*>(GetPointerAttribute10000(coEdges.m_pData[i]->GetEdge()->GetCurve())))
        if (std::find(curveGraphics.begin(), curveGraphics.end(), &c->m_oGraphics) == curveGraphics.end())
          curveGraphics.push_back(&c->m_oGraphics);
    // The collected graphics pointers stay usable, since back still holds the body.
    ClearCountedPtrArray(coEdges);
    ClearCountedPtrArray(faces);
    ASSERT_EQ(surfaceGraphics.size(), 1u);
    // The layers differ, 7 and 9, so graphics swapped between surface and curve would show.
    EXPECT_EQ(surfaceGraphics[0]->m_usLayer, 7u);
    ASSERT_EQ(curveGraphics.size(), 1u);
    EXPECT_EQ(curveGraphics[0]->m_usLayer, 9u);
  }
}
