// A native unit of one topology context: its two body sets, its surface and
// curve sets and their positions, the scale factors kept per body, the
// reachable map, the in-memory flag of the context record, and what a
// cancelled read keeps.
#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCountedArrays.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

// No count or null is checked on the way down, so the body must be in memory and have at least one
// connex with a shell and a face. The pointer belongs to the body and must not outlive it.
QmFace* FirstFace(QmBrepData& body) { return body.m_aConnexes.m_pData[0]->GetShell(0)->GetFace(0); }

// Walks by position (first loop, first coedge), so the same call on a written body and on the one
// read back reaches corresponding edges, as long as the order of faces, loops and coedges is kept.
QmEdge* FirstEdge(QmBrepData& body) { return FirstFace(body)->GetLoops().m_pData[0]->GetCoEdge(0)->GetEdge(); }

// The unit's bytes at the version (legacy stream below 6300); the writer
// is handed to inspect before it goes.
template <class Inspect>
std::vector<uint8_t> WriteUnit(QmTopoContextSerialData& unit, uint32_t version, Inspect inspect) {
  std::vector<uint8_t> bytes;
  QmSerializationHelper data(version);
  QmgMemoryOutputStream out(bytes);
  // The writer starts without a stream because the legacy stream needs the writer's address first;
  // the stream is then chosen by version, e.g. 5000 takes the legacy one and 8137 writes straight
  // to memory.
  QmSerialization writer;
  QmgLegacyOutputStream legacy(&writer, &out);
  writer.SetStream(version < 6300 ? static_cast<QmgOutputStream*>(&legacy) : &out);
  writer.SetFileWriteData(&data);
  EXPECT_EQ(unit.Serialize(writer), 1u);
  // Runs after Serialize but before the flush and the detaching, so the callback sees the state
  // the last written body left in the writer.
  inspect(writer);
  writer.Flush();
  // Locals are destroyed in reverse order, so the legacy stream goes before the writer; detaching
  // keeps the writer from holding a pointer to a dead stream.
  writer.SetStream(nullptr);
  return bytes;
}

std::vector<uint8_t> WriteUnit(QmTopoContextSerialData& unit, uint32_t version) {
  return WriteUnit(unit, version, [](QmSerialization&) {});
}

// The status starts at -1, which differs from the 1 of a complete read and the 0 of a failed one.
struct ReadBack {
  int status = -1;
  uint32_t error = 0;
};

// The version must be the one the bytes were written at: below 6300 both the stream's legacy
// doubles and the reader's legacy flag are switched on, matching the choice made in WriteUnit. The
// error is copied out before the reader goes, and the unit keeps what was read even when the
// status is 0.
ReadBack ReadUnit(const std::vector<uint8_t>& bytes, uint32_t version, QmTopoContextSerialData& unit,
                  TPrintFunctions* callbacks = nullptr) {
  QmDeserializationHelper data(version);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  in.SetLegacyDoubles(version < 6300);
  QmDeserialization reader(&in, 0, version < 6300);
  reader.SetFileReadData(&data);
  reader.SetCallbacks(callbacks);
  ReadBack result;
  result.status = unit.Deserialize(reader);
  result.error = reader.GetError();
  return result;
}

}  // namespace

TEST(TopoContextSerialData, AVertexSharedByTwoBodiesIsWrittenOnceAndSharedAgain) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleUnitCube());
  // A unit covers one topology context, so the second cube has to move into the first one's
  // context before both can be added.
  ASSERT_EQ(second->SetTopoContext(first->GetTopoContext()), 0u);
  QmVertex* shared = FirstEdge(*first)->GetStartVertex();
  ASSERT_NE(shared, nullptr);
  // The last argument selects the start vertex. The end vertices stay separate, which lets the
  // checks below tell real sharing from a reader that merges too much.
  ASSERT_EQ(second->SetEdgeVertex(FirstEdge(*second), shared, true), 0u);
  for (const uint32_t version : {3279u, 5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmTopoContextSerialData unit(1, first->GetTopoContext());
    unit.AddBody(first.Get());
    unit.AddBody(second.Get());
    // The unit to read into gets no context; the read supplies one, and the bodies must belong to
    // it.
    QmTopoContextSerialData read(0, nullptr);
    ASSERT_EQ(ReadUnit(WriteUnit(unit, version), version, read).status, 1);
    ASSERT_EQ(read.GetBodyCount(), 2u);
    auto* a = static_cast<QmBrepData*>(read.GetEntity(1000012, 0));
    auto* b = static_cast<QmBrepData*>(read.GetEntity(1000012, 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(FirstEdge(*b)->GetStartVertex(), FirstEdge(*a)->GetStartVertex());
    EXPECT_NE(FirstEdge(*b)->GetEndVertex(), FirstEdge(*a)->GetEndVertex());
    EXPECT_EQ(a->GetTopoContext(), read.GetContext());
    // Faces are counted per body, 6 + 6 = 12; the shared vertex does not reduce the number.
    EXPECT_EQ(read.GetNumberOfFaces(), 12u);
  }
}

TEST(TopoContextSerialData, AUnitWithoutBodiesHoldsTheContextRecordAndFourZeroCounts) {
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  QmTopoContextSerialData unit(1, context.Get());
  const uint32_t version = 5300;
  const std::vector<uint8_t> bytes = WriteUnit(unit, version);

  // The reader is set up by hand instead of through ReadUnit, so that the context record and the
  // counts can be read one field at a time. 5300 is below 6300, hence the legacy settings.
  QmDeserializationHelper data(version);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  in.SetLegacyDoubles(true);
  QmDeserialization reader(&in, 0, true);
  reader.SetFileReadData(&data);
  QmCstPtr<QmTopoContext> back(new QmTopoContext(0));
  ASSERT_EQ(QmTopologyNative::ReadContext(*back, reader), 1);
  for (int i = 0; i < 4; ++i) {
    // Starts at a nonzero value, so a read that succeeds without storing anything is noticed.
    uint32_t count = 7;
    ASSERT_TRUE(reader.ReadUnsignedInteger(&count));
    EXPECT_EQ(count, 0u);
  }
  // Nothing else: the same bytes as the record and the counts alone.
  std::vector<uint8_t> expected;
  {
    // Uses the same version and stream set-up as WriteUnit, so a difference in the bytes can only
    // come from what the unit writes. Comparing whole buffers also catches extra data after the
    // fourth count.
    QmSerializationHelper writeData(version);
    QmgMemoryOutputStream out(expected);
    QmSerialization writer;
    QmgLegacyOutputStream legacy(&writer, &out);
    writer.SetStream(&legacy);
    writer.SetFileWriteData(&writeData);
    QmTopologyNative::WriteContext(*context, writer);
    for (int i = 0; i < 4; ++i) writer.WriteUnsignedInteger(0);
    writer.Flush();
    writer.SetStream(nullptr);
  }
  EXPECT_EQ(bytes, expected);

  QmTopoContextSerialData read(0, nullptr);
  EXPECT_EQ(ReadUnit(bytes, version, read).status, 1);
  EXPECT_EQ(read.GetBodyCount(), 0u);
  EXPECT_NE(read.GetContext(), nullptr);
}

TEST(TopoContextSerialData, ACancelledReadFailsAndKeepsTheBodiesReadBefore) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleCylinder());
  ASSERT_EQ(second->SetTopoContext(first->GetTopoContext()), 0u);
  QmTopoContextSerialData unit(1, first->GetTopoContext());
  unit.AddBody(first.Get());
  unit.AddBody(second.Get());
  const std::vector<uint8_t> bytes = WriteUnit(unit, 5000);

  // The table keeps only the address of this flag, so the variable must live as long as the table
  // is used. It is set before the read starts, yet the first body still arrives: one of two bodies
  // is kept, with status 0 and error 1.
  uint32_t stop = 1;
  TPrintFunctions table;
  table.m_stopFlag = &stop;
  QmTopoContextSerialData read(0, nullptr);
  const ReadBack back = ReadUnit(bytes, 5000, read, &table);
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.error, 1u);
  ASSERT_EQ(read.GetBodyCount(), 1u);
  EXPECT_NE(read.GetEntity(1000012, 0), nullptr);

  // A cancelled writer stops before the first body.
  QmTopoContextSerialData stopped(1, first->GetTopoContext());
  stopped.AddBody(first.Get());
  std::vector<uint8_t> shortBytes;
  {
    QmSerializationHelper data(8137);
    QmgMemoryOutputStream out(shortBytes);
    // Declared after the stream, the writer is destroyed first, so it needs no detaching here.
    QmSerialization writer(&out);
    writer.SetFileWriteData(&data);
    writer.SetCallbacks(&table);
    // Cancelling does not show in the return value, which is still 1. Only the shorter output
    // reveals it, hence the size comparison with an uncancelled write of the same unit.
    EXPECT_EQ(stopped.Serialize(writer), 1u);
    writer.Flush();
  }
  EXPECT_LT(shortBytes.size(), WriteUnit(stopped, 8137).size());
}

TEST(TopoContextSerialData, BodiesKeepTheirFirstSetAndPositionsAndTheirScales) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_EQ(torus->SetTopoContext(cube->GetTopoContext()), 0u);
  QmTopoContextSerialData unit(1, cube->GetTopoContext());
  // The second argument picks the body set, the fourth is the shared scale and the last is the
  // body's own scale.
  unit.AddEntity(cube.Get(), true, true, 4.0, 2.0);
  unit.AddEntity(torus.Get(), false, false, 5.0, 3.0);
  // Registered again, into the other set: it stays where it was.
  unit.AddEntity(cube.Get(), false, false, 6.0, 9.0);
  unit.AddEntity(nullptr, false, true, 1.0, 1.0);
  EXPECT_EQ(unit.GetBodyCount(true), 1u);
  EXPECT_EQ(unit.GetBodyCount(false), 1u);
  EXPECT_EQ(unit.GetBodyIndex(cube.Get()), 0);
  // Positions run through the true set first and then the false one: the cube is 0 and the torus
  // is 1 + 0 = 1. GetBodyScale instead counts within one set, so the torus is (false, 0) there,
  // and a position past the end gives 1.0.
  EXPECT_EQ(unit.GetBodyIndex(torus.Get()), 1);
  EXPECT_EQ(unit.GetBody(1), torus.Get());
  EXPECT_EQ(unit.GetBody(2), nullptr);
  EXPECT_EQ(unit.GetBodyScale(true, 0), 2.0);
  EXPECT_EQ(unit.GetBodyScale(false, 0), 3.0);
  EXPECT_EQ(unit.GetBodyScale(false, 1), 1.0);
  // The unit has one shared scale: the torus replaced 4.0 with 5.0, while the repeated cube (6.0)
  // and the null entity (1.0) changed nothing.
  EXPECT_EQ(unit.GetSharedScale(), 5.0);
  EXPECT_EQ(unit.GetNumberOfFaces(), cube->GetNumberOfFaces() + torus->GetNumberOfFaces());

  // The writer's factors are the body's and the shared one, set before
  // each body: the last body's remain.
  int32_t cubeIndex = -1;
  const std::vector<uint8_t> bytes = WriteUnit(unit, 8137, [&](QmSerialization& writer) {
    EXPECT_EQ(writer.GetBodyScaleFactor(), 3.0);
    EXPECT_EQ(writer.GetSharedScaleFactor(), 5.0);
    cubeIndex = unit.GetBodyIndex(cube.Get());
  });
  EXPECT_EQ(cubeIndex, 0);
  QmTopoContextSerialData read(0, nullptr);
  ASSERT_EQ(ReadUnit(bytes, 8137, read).status, 1);
  EXPECT_EQ(read.GetBodyCount(true), 1u);
  EXPECT_EQ(read.GetBodyCount(false), 1u);
  ASSERT_NE(read.GetEntity(1000012, 1), nullptr);
  EXPECT_EQ(read.GetBodyIndex(read.GetEntity(1000012, 1)), 1);
  // A body is given only for its own kind.
  EXPECT_EQ(read.GetEntity(1000019, 0), nullptr);
  EXPECT_EQ(read.GetEntity(1000012, 2), nullptr);
}

TEST(TopoContextSerialData, SurfacesAndCurvesUsedDirectlyTravelInTheirSets) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmgSurface* surface = FirstFace(*cube)->GetSurface();
  QmgCurve* curve = FirstEdge(*cube)->GetCurve();
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(curve, nullptr);
  for (const uint32_t version : {5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmTopoContextSerialData unit(1, cube->GetTopoContext());
    unit.AddBody(cube.Get());
    unit.AddEntity(surface, false, true, 1.0, 1.0);
    unit.AddEntity(curve, false, true, 1.0, 1.0);
    unit.AddEntity(surface, false, true, 1.0, 1.0);
    EXPECT_EQ(unit.GetSurfaceCount(), 1u);
    // Surfaces and curves are numbered within their own sets, so both are 0 although the body is
    // also at 0. The second registration of the surface added nothing.
    EXPECT_EQ(unit.GetBodyIndex(surface), 0);
    EXPECT_EQ(unit.GetBodyIndex(curve), 0);

    // Everything the body and the sets reach, until the unit is written.
    unit.PrepareEntities();
    EXPECT_TRUE(unit.IsReachable(cube.Get()));
    EXPECT_TRUE(unit.IsReachable(FirstFace(*cube)));
    EXPECT_TRUE(unit.IsReachable(FirstEdge(*cube)->GetStartVertex()));
    EXPECT_TRUE(unit.IsReachable(surface));
    EXPECT_TRUE(unit.IsReachable(curve));
    const std::vector<uint8_t> bytes = WriteUnit(unit, version);
    // Writing the unit empties the reachable map but keeps the sets, so IsReachable answers are
    // useful only between PrepareEntities and the write.
    EXPECT_EQ(unit.GetReachableCount(), 0u);
    EXPECT_EQ(unit.GetSurfaceCount(), 1u);

    QmTopoContextSerialData read(0, nullptr);
    ASSERT_EQ(ReadUnit(bytes, version, read).status, 1);
    ASSERT_EQ(read.GetSurfaceCount(), 1u);
    ASSERT_EQ(read.GetCurveCount(), 1u);
    QmgObjectWithAdditionalData* readSurface = read.GetEntity(1000053, 0);
    QmgObjectWithAdditionalData* readCurve = read.GetEntity(1000052, 0);
    ASSERT_NE(readSurface, nullptr);
    ASSERT_NE(readCurve, nullptr);
    // The geometry read back consists of new objects, so types are compared, not pointers.
    EXPECT_EQ(readSurface->GetType(), surface->GetType());
    EXPECT_EQ(readCurve->GetType(), curve->GetType());
    EXPECT_EQ(read.GetBodyIndex(readSurface), 0);
    EXPECT_EQ(read.GetEntity(1000053, 1), nullptr);
    EXPECT_EQ(read.GetEntity(1000001, 0), nullptr);

    // A set that announces more than it holds fails the unit; what was
    // read stays.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 8);
    QmTopoContextSerialData damaged(0, nullptr);
    const ReadBack back = ReadUnit(cut, version, damaged);
    EXPECT_EQ(back.status, 0);
    EXPECT_NE(back.error, 0u);
    EXPECT_EQ(damaged.GetBodyCount(), 1u);
  }
}

TEST(TopoContextSerialData, TheContextRecordCarriesTheInMemoryFlagFrom5272) {
  struct Case {
    uint32_t version;
    bool inMemory;
    bool expected;
  };
  // At 5000 the flag is not carried and the context comes back as in memory even though it was
  // written with false; at 5272 both values survive.
  for (const Case& c : {Case{5000, false, true}, Case{5272, false, false}, Case{5272, true, true},
                        Case{8137, false, false}}) {
    SCOPED_TRACE(c.version);
    QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
    context->SetInMemory(c.inMemory);
    QmTopoContextSerialData unit(1, context.Get());
    QmTopoContextSerialData read(0, nullptr);
    ASSERT_EQ(ReadUnit(WriteUnit(unit, c.version), c.version, read).status, 1);
    EXPECT_EQ(read.GetContext()->IsInMemory(), c.expected);
    EXPECT_EQ(read.IsContextInMemory(), c.expected);
  }
}

TEST(TopoContextSerialData, MapsAreSizedForTheExpectedCount) {
  struct Case {
    uint64_t count;
    bool oneForOne;
    uint32_t buckets;
  };
  // The counts sit on both sides of the limits: 10 gives 13 buckets and 11 gives 133, 100 gives
  // 133 and 101 gives 4099. Zero gets the largest table, not the smallest. For a count of 1 the
  // flag decides between 1 bucket and 13.
  for (const Case& c : {Case{0, true, 4099}, Case{1, true, 1}, Case{1, false, 13}, Case{2, true, 13},
                        Case{10, false, 13}, Case{11, true, 133}, Case{100, false, 133}, Case{101, true, 4099},
                        Case{5000, false, 4099}}) {
    QmMapPtrToPtr map;
    ReserveMapForCount(map, c.count, c.oneForOne);
    EXPECT_EQ(map.GetHashTableSize(), c.buckets) << c.count << " " << c.oneForOne;
  }
  // A one-bucket map still holds many entries.
  QmMapPtrToPtr map;
  ReserveMapForCount(map, 1, true);
  // Twenty distinct addresses land in the single bucket, so lookups must tell entries apart by
  // key. Each address is also its own value, which exposes a lookup that returns a neighbour's
  // entry.
  int keys[20] = {};
  for (int& key : keys) map.SetAt(&key, &key);
  for (int& key : keys) EXPECT_EQ(map.GetValueAt(&key), &key);
}
