/*
 * Tests a client body that starts without topology and is filled from a server's answers: its
 * surfaces, its whole topology or its received tessellations. Most answers come from a real
 * QmModelFileServer and are read back through ClientReader. Tessellation answers are written by
 * hand and decoded by a double. The fixture puts recording doubles into two global service tables
 * and restores them after each test. What a body can answer depends on which reads came before, so
 * the order of reads is the point of many tests.
 */
#include "topology/QmClientBrepData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "QmSampleBodies.h"
#include "model/QmDelayedItem.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileServer.h"
#include "model/QmServerSerializations.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmTopoContext.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmOldBrep.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/stream/QmSerialization.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmClientBrepDataServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

namespace {

// ---- test doubles of the request reader and the tessellators -------------------------
// (the reader's own entries are the library's: the bodies come from the
// model-file server's real answers)

std::vector<QmGraphicParameters> g_aInteriorRequests;
// Holds bare addresses, for comparison only. A recorded surface may be a scaled copy that no
// longer exists when the test looks at the list.
std::vector<QmgSurface*> g_aInteriorSurfaces;
uint32_t g_uiExtendedCalls = 0;
std::vector<double> g_aDelaunayScales;
// Starts at 0xAA so that a call passing 0 can be told from no call at all.
uint8_t g_aucOptions[2] = {0xAA, 0xAA};

// Every test starts with nothing recorded by the doubles.
void ClearRecords() {
  g_aInteriorRequests.clear();
  g_aInteriorSurfaces.clear();
  g_uiExtendedCalls = 0;
  g_aDelaunayScales.clear();
  g_aucOptions[0] = g_aucOptions[1] = 0xAA;
}

// A request: its chord height, then per face a triangle count (0xFFFFFFFF
// for a null entry).
uint32_t ReadRequest(QmGraphicParameters& request, QmDeserialization& reader) {
  // Returns 1 on success and 0 as soon as a value is missing. The order has to match what
  // WriteTessellationAnswer puts after the status: chord height, face count, then one triangle
  // count per face.
  if (!reader.ReadDouble(&request.m_dChordHeight)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return 0;
  // All faces of one request share this pool, so points appended through any one of them are seen
  // by all.
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t triangles = 0;
    if (!reader.ReadUnsignedInteger(&triangles)) return 0;
    if (triangles == 0xFFFFFFFFu) {
      // The null entry is added and not left out, so that each later tessellation keeps the index
      // of its face.
      request.GetFaceTessellations()->Add(nullptr);
      continue;
    }
    auto* face = new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF);
    // Only the number is set and no triangles are made. That is enough for the checks that ask
    // whether a face has any.
    face->m_uiTriangleCount = triangles;
    request.GetFaceTessellations()->Add(face);
  }
  return 1;
}
uint32_t Interior(QmSolidFaceTessData&, QmgSurface& surface, QmGraphicParameters& request) {
  // Stores a copy, since the request is passed by reference and belongs to the caller, who may
  // change or destroy it after the call.
  g_aInteriorRequests.push_back(request);
  g_aInteriorSurfaces.push_back(&surface);
  return 0;
}
uint32_t Extended(QmSolidFaceTessData&, QmgSurface&, QmGraphicParameters&) {
  ++g_uiExtendedCalls;
  return 0;
}
uint32_t Delaunay(QmSolidFaceTessData&, QmgSurface&, double scale, double) {
  g_aDelaunayScales.push_back(scale);
  return 0;
}
void Options(uint8_t a, uint8_t b) {
  g_aucOptions[0] = a;
  g_aucOptions[1] = b;
}
// Gives one face whatever the body has. A result of one face for the cube of six therefore shows
// that this double ran and that the received tessellations were not used.
uint32_t TessellateFaces(QmBrepData&, QmGraphicParameters&, QmArrayOfTessData& faces) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  faces.Add(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  return 0;
}

// Owns bytes that the server allocated through the geometry kernel's memory functions, hence the
// matching free. Pass it by reference only: a copy would free the same bytes a second time.
struct Buffer {
  uint8_t* data = nullptr;
  uint32_t count = 0;
  ~Buffer() { QmKGeomFree(data); }
};

// A reader over the bytes with the client's read data, inside a unit of
// the client's topology context (none: outside any unit).
struct ClientReader {
  ClientReader(const uint8_t* data, size_t count, QmPRCFileReadData& readData, QmTopoContext* context)
      : reader(data, count, false), unit(0, context), helper(&readData.GetContextHelper()) {
    reader.SetFileReadData(&readData);
    // Without a context no unit becomes current, which is how a test gets a reader that stands
    // outside any topology context.
    if (context != nullptr) helper->SetCurrentUnit(&unit);
  }
  // The helper belongs to the read data, which outlives this reader, while the unit is a member
  // here. Clearing it keeps the helper from pointing at a destroyed unit.
  ~ClientReader() { helper->SetCurrentUnit(nullptr); }
  QmDeserialization reader;
  QmTopoContextSerialData unit;
  QmContextSerializationHelper* helper;
};

// The doubles stand in for the request reader and the tessellators, which
// are still to come; the tables as they were come back afterwards. The
// bodies' answers are written by a real model-file server.
class ClientBrepDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecords();
    // Both tables are global, so they are copied before the first change. Some tests also set
    // single entries to null, and without the copies that would carry over into the tests that
    // follow.
    m_savedClient = ClientBrepDataServices();
    m_savedTessellators = BrepTessellators();
    QmClientBrepDataServices& s = ClientBrepDataServices();
    s.deserializeRequest = &ReadRequest;
    s.tessellateFaceInterior = &Interior;
    s.tessellateFaceInteriorExtended = &Extended;
    s.delaunayTriangulate = &Delaunay;
    s.setInteriorTessellationOptions = &Options;
    BrepTessellators().tessellateFaces = &TessellateFaces;
  }
  void TearDown() override {
    ClientBrepDataServices() = m_savedClient;
    BrepTessellators() = m_savedTessellators;
    ClearRecords();
  }

  // The server's answer of the mode on the served body (served once).
  void ServeAnswer(QmBrepData& served, uint32_t mode, Buffer& out) {
    // Looks for the body among the served items and adds it only when the loop reaches the end.
    // Asking for the faces and then the whole of the same cube therefore uses one item, not two.
    uint32_t item = 0;
    while (item < m_pServer->GetServedItemCount() && m_pServer->GetServedItem(item).m_pEntity.Get() != &served) ++item;
    if (item == m_pServer->GetServedItemCount()) item = m_pServer->AddServedItem(&served, 0xFFFFFFFFu, 1.0, 1.0);
    out.count = m_pServer->SerializeItem(item, mode, nullptr, 0.0, &out.data);
    // ASSERT_NE can only be used in a function that returns void, so the bytes go out through a
    // parameter. On failure it leaves this helper only, and the calling test goes on.
    ASSERT_NE(out.data, nullptr);
  }
  // The faces answer of the served body read by the client body.
  uint32_t ReadFaces(QmClientBrepData& body, QmBrepData& served) {
    // Declared before the reader, so the bytes are freed after the reader is gone.
    Buffer answer;
    ServeAnswer(served, kQmServeGeometryMode1, answer);
    ClientReader client(answer.data, answer.count, m_oClientData, m_pClientContext.Get());
    return body.ReadFaces(client.reader);
  }
  // The whole-body answer of the served body (after its item index) read
  // as the client body's topology.
  uint32_t ReadTopology(QmClientBrepData& body, QmBrepData& served) {
    Buffer answer;
    ServeAnswer(served, kQmServeGeometryMode0, answer);
    ClientReader client(answer.data, answer.count, m_oClientData, m_pClientContext.Get());
    // The whole-body answer starts with the index of the served item. It has to be taken off the
    // stream here, because the body's ReadTopology expects to start right behind it.
    int32_t index = -1;
    EXPECT_TRUE(client.reader.ReadInteger(&index));
    return body.ReadTopology(client.reader);
  }
  // Defined further down, after the Answer class and the writer function that it uses.
  uint32_t ReadTessellation(QmClientBrepData& body, uint32_t status, std::vector<uint32_t> faces,
                            double* chord = nullptr);

  QmClientBrepDataServices m_savedClient;
  QmBrepTessellators m_savedTessellators;
  // The server is built on this model, so the model has to stay declared before it. Members are
  // constructed in declaration order and destroyed in reverse.
  QmCstPtr<QmModelFile> m_pModel{new QmModelFile};
  QmCstPtr<QmModelFileServer> m_pServer{new QmModelFileServer(m_pModel.Get())};
  QmCstPtr<QmBrepData> m_pCube{CreateSampleUnitCube()};           // 6 faces
  QmCstPtr<QmBrepData> m_pCylinder{CreateSampleCylinder()};       // 3 faces
  QmCstPtr<QmBrepData> m_pSquare{CreateSampleFaceWithHole()};     // 1 planar face
  QmPRCFileReadData m_oClientData;
  QmCstPtr<QmTopoContext> m_pClientContext{new QmTopoContext(0)};
};

// Bytes written by a writer in memory through the data layer.
class Answer {
 public:
  // Each layer is built on the one before: bytes, memory stream, data layer, writer. The members
  // have to keep this order, since each constructor is given the previous member.
  Answer() : m_oMemory(m_aBytes), m_oData(&m_oMemory, 1000000, true), m_oWriter(&m_oData) {}
  QmSerialization& Writer() { return m_oWriter; }
  QmDeserialization& Reader() {
    // The flush brings the buffered values into the vector. The address and size are taken only
    // after it, because writing can move the vector's storage. Call this when all values have been
    // written; another call replaces the earlier reader.
    EXPECT_TRUE(m_oWriter.Flush());
    m_pReader = std::make_unique<QmDeserialization>(m_aBytes.data(), m_aBytes.size(), false);
    return *m_pReader;
  }

 private:
  std::vector<uint8_t> m_aBytes;
  QmgMemoryOutputStream m_oMemory;
  QmgDataOutputStream m_oData;
  QmSerialization m_oWriter;
  std::unique_ptr<QmDeserialization> m_pReader;
};

// A tessellation answer with the status and per face a triangle count.
void WriteTessellationAnswer(QmSerialization& w, uint32_t status, double chord, std::vector<uint32_t> faces) {
  w.WriteInteger(4);
  w.WriteUnsignedInteger(status);
  w.WriteDouble(chord);
  w.WriteUnsignedInteger(static_cast<uint32_t>(faces.size()));
  for (uint32_t t : faces) w.WriteUnsignedInteger(t);
}

uint32_t ClientBrepDataTest::ReadTessellation(QmClientBrepData& body, uint32_t status, std::vector<uint32_t> faces,
                                              double* chord) {
  Answer answer;
  WriteTessellationAnswer(answer.Writer(), status, 0.25, std::move(faces));
  // Starts at -1, a value no answer here contains, so a caller can tell a chord height that was
  // read from one that was not.
  double read = -1.0;
  const uint32_t r = body.ReadTessellation(answer.Reader(), read);
  if (chord != nullptr) *chord = read;
  return r;
}

// Gives the received face tessellations points (shared pool) spanning the
// box from the origin to (3, 4, 12): diagonal 13.
void GivePoints(QmClientBrepData& body) {
  // Needs a non-null first entry. Its pool is shared with the other faces, so filling it once is
  // enough. The diagonal is the square root of 9 + 16 + 144 = 169, which is 13 and gives round
  // chord heights below.
  auto* pool = body.GetReceivedTessellation(0)->GetPoolOfPoints();
  for (float v : {0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 12.0f}) pool->GetOwnCoordinates().Append(v);
}

TEST_F(ClientBrepDataTest, WithoutTopologyEveryQueryAnswersNeutrally) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  // A body whose topology has not arrived does not call itself empty, although it counts no faces.
  // Empty would mean that there is nothing to fetch.
  EXPECT_FALSE(body->IsBodyEmpty());
  EXPECT_EQ(body->CountFaces(), 0u);
  EXPECT_FALSE(body->IsClosed());
  EXPECT_FALSE(body->HasSingleConnex());
  EXPECT_EQ(body->GetConnexes().m_uiCount, 0u);
  EXPECT_EQ(body->GetConnexArray().m_uiCount, 0u);
  const QmClientBrepData& constant = *body;
  EXPECT_EQ(constant.GetConnexArray().m_uiCount, 0u);
  QmTArray<QmgCurve*> curves;
  QmTArray<QmgSurface*> surfaces;
  // The list is built first, so all four calls have been made before the first result is checked.
  // Each of them needs topology and must fail.
  for (uint32_t r : {body->ComputeVertices(), body->OrientShells(), body->GetEdgeCurves(curves),
                     body->GetSurfaces(surfaces)})
    EXPECT_EQ(r, 0xFFFFFFFFu);
  QmGraphicParameters request;
  QmArrayOfTessData out;
  // There is neither topology to tessellate nor a received tessellation to hand out.
  EXPECT_EQ(body->ComputeTessellation(request, out), 0xFFFFFFFFu);

  // These variants answer from what is there already: false, null or the failure code when the
  // topology is absent.
  EXPECT_FALSE(body->GetCoEdgePairsIfLoaded());
  EXPECT_EQ(body->GetFacePointerIfLoaded(0), nullptr);
  QmCountedPtrArray<QmVertex> vertices;
  QmCountedPtrArray<QmEdge> edges;
  QmCountedPtrArray<QmCoEdge> coEdges;
  EXPECT_EQ(body->GetVerticesIfLoaded(vertices), 0xFFFFFFFFu);
  EXPECT_EQ(body->GetEdgesIfLoaded(edges), 0xFFFFFFFFu);
  EXPECT_EQ(body->GetCoEdgesIfLoaded(coEdges), 0xFFFFFFFFu);
}

TEST_F(ClientBrepDataTest, CountedFacesWithoutTopologyEmptyTheArrayUnlessTheFacesWereRead) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  QmCstPtr<QmFace> face(new QmFace);
  QmCountedPtrArray<QmFace> faces;
  // The array starts with a face that does not belong to the body, so that clearing it can be
  // seen. Appending raises the count of that face to 2, and the 1 checked below shows that the
  // array let go of it.
  faces.Append(face.Get());
  EXPECT_EQ(body->GetCountedFacesIfLoaded(faces), 0xFFFFFFFFu);
  EXPECT_EQ(faces.GetCount(), 0u);
  EXPECT_EQ(face->GetReferenceCount(), 1u);

  // With the faces read but no topology the call fails as before, yet this time it leaves the
  // caller's array alone, and the entry appended here is still in it.
  ASSERT_EQ(ReadFaces(*body, *m_pCube), 0u);
  faces.Append(face.Get());
  EXPECT_EQ(body->GetCountedFacesIfLoaded(faces), 0xFFFFFFFFu);
  EXPECT_EQ(faces.GetCount(), 1u);
}

TEST_F(ClientBrepDataTest, ReadFacesGivesTheSurfacesAndLeavesNoFileStructureSelected) {
  // Makes two file structures, so that index 1 is valid for the body and index 0 can be current
  // beforehand.
  m_oClientData.MakeFileStructureReadData();
  m_oClientData.MakeFileStructureReadData();
  // Runs once for a body with file structure 1 and once for a body without one. In both cases the
  // read must leave -1 as the current index, not the 0 that was selected before it.
  for (int32_t own : {1, -1}) {
    SCOPED_TRACE(own);
    QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
    body->m_iFirstIndex = own;
    m_oClientData.SetCurrentFileStructureIndex(0);
    ASSERT_EQ(ReadFaces(*body, *m_pCube), 0u);
    EXPECT_TRUE(body->AreFacesRead());
    EXPECT_FALSE(body->IsTopologyLoaded());
    EXPECT_EQ(body->CountFaces(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_NE(body->m_aSurfaces[i], nullptr) << i;
    // The body's file structure was current for the read only.
    EXPECT_EQ(m_oClientData.GetCurrentFileStructureIndex(), -1);
  }
}

TEST_F(ClientBrepDataTest, ReadsFailCleanly) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  // Cut answers: nothing counts as read, the topology flag drops.
  Buffer faces, whole;
  ServeAnswer(*m_pCube, kQmServeGeometryMode1, faces);
  ServeAnswer(*m_pCube, kQmServeGeometryMode0, whole);
  // Cuts from no bytes at all up to half the answer. The same body is used throughout, so a failed
  // read must not leave it counting as read for the next one.
  for (uint32_t cut : {0u, 4u, 9u, faces.count / 2}) {
    SCOPED_TRACE(cut);
    ClientReader client(faces.data, cut, m_oClientData, m_pClientContext.Get());
    EXPECT_EQ(body->ReadFaces(client.reader), 0xFFFFFFFFu);
    EXPECT_FALSE(body->AreFacesRead());
  }
  // Counts the cuts that really reach ReadTopology. A cut too short to hold the item index is
  // skipped, and the final check makes sure that enough cuts were left to prove something.
  uint32_t topologyCuts = 0;
  for (uint32_t cut : {4u, whole.count / 4, whole.count / 3, whole.count / 2}) {
    SCOPED_TRACE(cut);
    // Set by hand as if topology were loaded. The flag has to be false afterwards, which shows
    // that a failed read clears it and does not merely leave it unset.
    body->m_aucFlags[0] = 1;
    ClientReader topology(whole.data, cut, m_oClientData, m_pClientContext.Get());
    int32_t index = -1;
    if (!topology.reader.ReadInteger(&index)) continue;
    ++topologyCuts;
    EXPECT_EQ(body->ReadTopology(topology.reader), 0xFFFFFFFFu);
    EXPECT_FALSE(body->IsTopologyLoaded());
  }
  EXPECT_GE(topologyCuts, 3u);

  // A reader without file read data.
  {
    // These bytes are complete, so the missing file read data is the only reason left for the
    // failure.
    QmDeserialization bare(faces.data, faces.count, false);
    EXPECT_EQ(body->ReadFaces(bare), 0xFFFFFFFFu);
    EXPECT_FALSE(body->AreFacesRead());
  }
  {
    QmDeserialization bare(whole.data, whole.count, false);
    int32_t index = -1;
    ASSERT_TRUE(bare.ReadInteger(&index));
    EXPECT_EQ(body->ReadTopology(bare), 0xFFFFFFFFu);
    EXPECT_FALSE(body->IsTopologyLoaded());
  }

  // A truncated answer.
  Answer empty;
  double chord = 0.0;
  EXPECT_EQ(body->ReadTessellation(empty.Reader(), chord), 0xFFFFFFFFu);
  Answer noTopology;
  EXPECT_EQ(body->ReadTopology(noTopology.Reader()), 0xFFFFFFFFu);

  // No request reader registered.
  ClientBrepDataServices().deserializeRequest = nullptr;
  // The answer itself is well formed, and it fails only because no request reader is registered.
  // TearDown puts the saved table back.
  EXPECT_EQ(ReadTessellation(*body, 0, {3}), 0xFFFFFFFFu);
  EXPECT_FALSE(body->IsTessellationReceived());
}

TEST_F(ClientBrepDataTest, ReceivedTessellationsAnswerUntilTheTopologyIsTessellated) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  double chord = 0.0;
  ASSERT_EQ(ReadTessellation(*body, 0, {2, 5}, &chord), 0u);
  EXPECT_DOUBLE_EQ(chord, 0.25);
  EXPECT_TRUE(body->IsTessellationReceived());
  ASSERT_EQ(body->GetReceivedTessellationCount(), 2u);
  QmTessData* first = body->GetReceivedTessellation(0);
  // Only the body holds the tessellation now. A count of 2 would mean that the request which
  // brought it was still alive or had leaked its reference.
  EXPECT_EQ(first->GetReferenceCount(), 1u);  // the request is gone

  QmGraphicParameters request;
  QmArrayOfTessData out;
  ASSERT_EQ(body->ComputeTessellation(request, out), 0u);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(out.GetAt(0), first);
  // The output array shares the body's tessellation and makes no copy, so the count rises by
  // exactly one.
  EXPECT_EQ(first->GetReferenceCount(), 2u);
  EXPECT_EQ(out.GetPoolOfPoints(), first->GetPoolOfPoints());

  // Topology read and tessellated: the received ones are dropped.
  ASSERT_EQ(ReadTopology(*body, *m_pCube), 0u);
  EXPECT_TRUE(body->IsTopologyLoaded());
  EXPECT_EQ(body->CountFaces(), 6u);
  EXPECT_TRUE(body->IsClosed());
  QmArrayOfTessData computed;
  // Once topology is loaded it takes precedence over what was received. The single face is the one
  // made by the TessellateFaces double, where the received answer had two.
  ASSERT_EQ(body->ComputeTessellation(request, computed), 0u);
  ASSERT_EQ(computed.GetCount(), 1u);
  EXPECT_EQ(computed.GetPoolOfPoints(), computed.GetAt(0)->GetPoolOfPoints());
  // The received entries are released but their slots stay, so the count is still 2 and both read
  // as null. Code that walks them has to expect null.
  ASSERT_EQ(body->GetReceivedTessellationCount(), 2u);
  EXPECT_EQ(body->GetReceivedTessellation(0), nullptr);
  EXPECT_EQ(body->GetReceivedTessellation(1), nullptr);
  QmArrayOfTessData again;
  ASSERT_EQ(body->ComputeTessellation(request, again), 0u);
  // The comparison means something because the first output array still holds the old
  // tessellation. Its address cannot have been given to a new object.
  EXPECT_NE(again.GetAt(0), first);
  EXPECT_THROW(body->GetReceivedTessellation(2), QmStrongAssertFailed);
}

TEST_F(ClientBrepDataTest, ATessellationAnswerWithAFailureStatusDropsTheReceivedOnes) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  ASSERT_EQ(ReadTessellation(*body, 0, {2}), 0u);
  // The second answer carries a valid face as well, but status 7 makes the whole answer a failure.
  // The tessellation from the first answer goes too, and the array gives its memory back, so the
  // body keeps no outdated one.
  EXPECT_EQ(ReadTessellation(*body, 7, {2}), 0xFFFFFFFFu);
  EXPECT_EQ(body->GetReceivedTessellationCount(), 0u);
  EXPECT_EQ(body->m_aFirstEntries.m_uiCapacity, 0u);
}

TEST_F(ClientBrepDataTest, UsableTessellation) {
  // Usable means that there are entries, that they are no fewer than the announced faces, and that
  // the last one exists and has triangles. With two announced, {4, 4} passes while {4, 0} fails on
  // its last entry.
  struct Case {
    const char* name;
    uint32_t announced;
    std::vector<uint32_t> faces;  // triangle counts, 0xFFFFFFFF null
    bool usable;
  };
  const Case cases[] = {
      {"none", 0, {}, false},
      {"fewer than announced", 3, {4, 4}, false},
      {"as announced", 2, {4, 4}, true},
      {"last null", 2, {4, 0xFFFFFFFFu}, false},
      {"last without triangles", 2, {4, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
    body->m_uiClientValue = c.announced;
    // The case without faces reads no answer at all, so the body stays as it was constructed.
    if (!c.faces.empty()) {
      ASSERT_EQ(ReadTessellation(*body, 0, c.faces), 0u);
    }
    EXPECT_EQ(body->HasUsableTessellation(), c.usable);
  }
  // A last entry of another kind.
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  body->m_uiClientValue = 1;
  // A plain QmTessData is not a solid face tessellation, so it does not count as a usable last
  // entry even though the number of entries matches.
  AddToCountedPtrArray(body->m_aFirstEntries, static_cast<QmgCountedObject*>(new QmTessData));
  EXPECT_FALSE(body->HasUsableTessellation());
  // Usable without the received flag: still answered from them.
  QmCstPtr<QmClientBrepData> usable(new QmClientBrepData);
  usable->m_uiClientValue = 1;
  auto* face = new QmSolidFaceTessData;
  // A single strip is enough to make the entry usable without any triangle count. It is added
  // straight to the array, so no read has set the received flag.
  face->m_uiStripCount = 1;
  AddToCountedPtrArray(usable->m_aFirstEntries, static_cast<QmgCountedObject*>(face));
  QmGraphicParameters request;
  QmArrayOfTessData out;
  EXPECT_EQ(usable->ComputeTessellation(request, out), 0u);
  EXPECT_EQ(out.GetCount(), 1u);
}

TEST_F(ClientBrepDataTest, RefineNeedsFacesAndReceivedTessellations) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  // The conditions are added one at a time: nothing read, then the faces, then tessellations
  // without points. Each stage must still refuse, and no tessellator may have been called by the
  // end.
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(ReadFaces(*body, *m_pSquare), 0u);
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(ReadTessellation(*body, 0, {1}), 0u);
  // No points: no valid box.
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  EXPECT_TRUE(g_aInteriorRequests.empty());
}

TEST_F(ClientBrepDataTest, RefineUsesDefaultsAndTheReceivedBox) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  ASSERT_EQ(ReadFaces(*body, *m_pCylinder), 0u);
  ASSERT_EQ(body->m_aSurfaces.GetCount(), 3u);
  // The middle one of three faces has no tessellation. Surfaces and tessellations are matched by
  // index, so the gap must not shift the third face onto the second surface.
  ASSERT_EQ(ReadTessellation(*body, 0, {1, 0xFFFFFFFFu, 1}), 0u);
  GivePoints(*body);

  // Zero asks for the default: a divisor of 50 and an angle of 40. The chord height is the
  // diagonal of the received points divided by the divisor, 13 / 50 = 0.26.
  EXPECT_TRUE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(g_aInteriorRequests.size(), 2u);  // the null entry is skipped
  const QmGraphicParameters& used = g_aInteriorRequests[0];
  EXPECT_DOUBLE_EQ(used.m_dDivisor, 50.0);
  EXPECT_DOUBLE_EQ(used.m_dAngle, 40.0);
  EXPECT_EQ(used.m_uiFlags, 6u);
  EXPECT_DOUBLE_EQ(used.m_dChordHeight, 13.0 / 50.0);
  EXPECT_DOUBLE_EQ(used.m_oReferenceBox.m_max.m_dZ, 12.0);
  EXPECT_EQ(used.m_aucOptions[0], 0);
  // With both options 0 the extended tessellator is left out. The options are still handed over,
  // which shows in the recorded byte going from 0xAA to 0.
  EXPECT_EQ(g_uiExtendedCalls, 0u);
  EXPECT_EQ(g_aucOptions[0], 0);  // handed over in every case
  EXPECT_EQ(g_aInteriorSurfaces[0], body->m_aSurfaces[0]);
  // The second call belongs to face 2, so it must have been given surface 2 and not surface 1.
  EXPECT_EQ(g_aInteriorSurfaces[1], body->m_aSurfaces[2]);
  EXPECT_EQ(g_aDelaunayScales, (std::vector<double>{1.0, 1.0}));

  // Cleared so that index 0 means the first call of the second run. The extended counter was still
  // 0, so the 2 below comes from this run alone, one call per face.
  g_aInteriorRequests.clear();
  EXPECT_TRUE(body->RefineFaceTessellations(10, 15, 1, 2));
  // The given divisor of 10 replaces the default: 13 / 10 = 1.3.
  EXPECT_DOUBLE_EQ(g_aInteriorRequests[0].m_dChordHeight, 1.3);
  EXPECT_DOUBLE_EQ(g_aInteriorRequests[0].m_dAngle, 15.0);
  EXPECT_EQ(g_aInteriorRequests[0].m_aucOptions[0], 1);
  EXPECT_EQ(g_aInteriorRequests[0].m_aucOptions[1], 2);
  EXPECT_EQ(g_uiExtendedCalls, 2u);
  EXPECT_EQ(g_aucOptions[1], 2);

  // Without the tessellator: not available.
  ClientBrepDataServices().tessellateFaceInterior = nullptr;
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
}

TEST_F(ClientBrepDataTest, RefineWorksOnScaledCopiesOfTheSurfaces) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  // The scale is kept by the context, so the body has to be in one before SetScale can have an
  // effect.
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  ASSERT_EQ(body->SetTopoContext(context), 0u);
  ASSERT_EQ(body->SetScale(2.0), 0u);
  ASSERT_EQ(ReadFaces(*body, *m_pSquare), 0u);
  ASSERT_EQ(body->m_aSurfaces.GetCount(), 1u);
  QmgSurface* plane = body->m_aSurfaces[0];
  ASSERT_NE(plane, nullptr);
  const double scaleBefore = plane->GetPlacement().m_scale.m_dX;
  ASSERT_EQ(ReadTessellation(*body, 0, {1}), 0u);
  GivePoints(*body);
  EXPECT_TRUE(body->RefineFaceTessellations(0, 0, 0, 0));
  // The body's scale reaches the triangulation as 2, where an unscaled body passes 1.
  EXPECT_EQ(g_aDelaunayScales, (std::vector<double>{2.0}));
  ASSERT_EQ(g_aInteriorSurfaces.size(), 1u);
  // The tessellator has to work on another object than the body's own surface. Scaling that
  // surface in place would change the body and add up with each further call.
  EXPECT_NE(g_aInteriorSurfaces[0], plane);
  EXPECT_EQ(plane->GetPlacement().m_scale.m_dX, scaleBefore);  // the body's surface is untouched
}

// The client record of the body written by the server's writer.
std::vector<uint8_t> WriteClientRecord(QmModelFileServer* server, QmModelFile& model, QmBrepData& body) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  QmgDataOutputStream layer(&memory, 1000000, true);
  // Without a server: a server writer that has the flag only.
  auto writer = server != nullptr ? std::make_unique<QmServerSerialization>(server, true)
                                  : std::make_unique<QmServerSerialization>(1);
  writer->SetStream(&layer);
  QmPRCFileWriteData data;
  EXPECT_EQ(writer->BeginFile(server != nullptr ? &server->m_oWriteData : &data, &model, nullptr), 1);
  EXPECT_EQ(body.Serialize(*writer), 1u);
  // Flushed before the stream is detached, so that all bytes are in the vector when it is
  // returned. Detaching leaves the writer without a stream when it is destroyed.
  EXPECT_TRUE(writer->Flush());
  writer->SetStream(nullptr);
  return bytes;
}

TEST_F(ClientBrepDataTest, NativeReadRegistersTheDelayedItem) {
  // Six items come first and take the indices 0 to 5, so the cube gets index 6. This lets the test
  // tell a correct index from a default 0.
  for (int i = 0; i < 6; ++i) m_pServer->AddServedItem(m_pCylinder.Get(), 0xFFFFFFFFu, 1.0, 1.0);
  const std::vector<uint8_t> record = WriteClientRecord(m_pServer.Get(), *m_pModel, *m_pCube);
  {
    // Outside a topology context: a failed read, nothing registered.
    ClientReader client(record.data(), record.size(), m_oClientData, nullptr);
    QmCstPtr<QmTopoItem> none;
    EXPECT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, none), 0);
    EXPECT_TRUE(client.reader.HasError());
    // The failed read must not leave an entry behind, since the count of 7 checked below relies on
    // starting from an empty list.
    EXPECT_EQ(m_oClientData.GetDelayedItemCount(), 0u);
  }
  QmCstPtr<QmTopoItem> read;
  {
    ClientReader client(record.data(), record.size(), m_oClientData, m_pClientContext.Get());
    ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, read), 1);
    EXPECT_FALSE(client.reader.HasError());
  }
  auto* body = dynamic_cast<QmClientBrepData*>(read.Get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetDelayedItemIndex(), 6u);
  EXPECT_EQ(body->GetAnnouncedFaceCount(), 6u);
  EXPECT_EQ(body->GetFileStructureIndex(), 0xFFFFFFFFu);  // the cube is in no numbered context
  EXPECT_EQ(body->m_iSecondIndex, -1);
  EXPECT_EQ(body->GetTopoContext(), m_pClientContext.Get());
  EXPECT_FALSE(body->IsTopologyLoaded());
  EXPECT_FALSE(body->AreFacesRead());
  // Delayed items are stored at their served index. Registering index 6 extends the list to seven
  // entries and leaves the six before it null.
  ASSERT_EQ(m_oClientData.GetDelayedItemCount(), 7u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(m_oClientData.GetDelayedItem(i), nullptr) << i;
  const QmDelayedItem* item = m_oClientData.GetDelayedItem(6);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_pItem, body);
  EXPECT_DOUBLE_EQ(item->m_dScale, 1.0);
  EXPECT_DOUBLE_EQ(item->m_dUnit, 1.0);

  // A truncated record: the stream is marked, nothing more registered.
  QmPRCFileReadData other;
  {
    // Only the first 6 bytes are offered, so the record breaks off before it is complete.
    ClientReader client(record.data(), 6, other, m_pClientContext.Get());
    QmCstPtr<QmTopoItem> cut;
    EXPECT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, cut), 0);
    EXPECT_TRUE(client.reader.HasError());
  }
  EXPECT_EQ(other.GetDelayedItemCount(), 0u);

  // A writer without served items wrote -1: nothing follows, nothing is
  // registered.
  const std::vector<uint8_t> unserved = WriteClientRecord(nullptr, *m_pModel, *m_pCube);
  ClientReader client(unserved.data(), unserved.size(), other, m_pClientContext.Get());
  QmCstPtr<QmTopoItem> plain;
  // The read succeeds and still gives a client body. Its index of -1 says that no server item
  // stands behind it, so there is nothing to fetch later and nothing to register.
  ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, plain), 1);
  auto* placeholder = dynamic_cast<QmClientBrepData*>(plain.Get());
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->m_iClientIndex, -1);
  EXPECT_EQ(other.GetDelayedItemCount(), 0u);
}

}  // namespace
