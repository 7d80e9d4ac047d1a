#include "topology/QmClientBrepData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "model/QmDelayedItem.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmOldBrep.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmPRCFileReadData.h"
#include "serialization/QmSerialization.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmClientBrepDataServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"
#include "topology/QmTopologyItemServices.h"

namespace {

// ---- test doubles of the reader, the body read and the tessellators ------------------

QmPRCFileReadData g_oReadData;
std::vector<uint32_t> g_aSelected;    // file structures selected, in order
uint32_t g_uiBodyReadStatus = 1;      // the answer of the body read (1: read)
std::vector<QmGraphicParameters> g_aInteriorRequests;
std::vector<QmgSurface*> g_aInteriorSurfaces;
uint32_t g_uiExtendedCalls = 0;
std::vector<double> g_aDelaunayScales;
uint8_t g_aucOptions[2] = {0xAA, 0xAA};
std::vector<std::unique_ptr<QmDelayedItem>> g_aDelayed;
std::vector<uint32_t> g_aDelayedIndexes;

// Every test starts with nothing recorded by the doubles.
void ClearRecords() {
  g_aSelected.clear();
  g_uiBodyReadStatus = 1;
  g_aInteriorRequests.clear();
  g_aInteriorSurfaces.clear();
  g_uiExtendedCalls = 0;
  g_aDelaunayScales.clear();
  g_aucOptions[0] = g_aucOptions[1] = 0xAA;
  g_aDelayed.clear();
  g_aDelayedIndexes.clear();
}

QmPRCFileReadData* ReadDataOf(QmDeserialization&) { return &g_oReadData; }
void Select(QmPRCFileReadData& data, uint32_t index) {
  EXPECT_EQ(&data, &g_oReadData);
  g_aSelected.push_back(index);
}
// The body holds each of its face surfaces.
void HoldSurface(QmClientBrepData& body, uint32_t face, QmgSurface* surface) {
  surface->AddReference();
  body.m_aSurfaces[face] = surface;
}
// The body's native read: a count of faces, each a surface slot.
uint32_t ReadBody(QmPRCAllBase& entity, QmDeserialization& reader) {
  auto& body = dynamic_cast<QmClientBrepData&>(entity);
  uint32_t faces = 0;
  if (!reader.ReadUnsignedInteger(&faces)) return 1;
  for (uint32_t i = 0; i < faces; ++i) body.m_aSurfaces.Append(nullptr);
  return g_uiBodyReadStatus;
}
// A request: its chord height, then per face a triangle count (0xFFFFFFFF
// for a null entry).
uint32_t ReadRequest(QmGraphicParameters& request, QmDeserialization& reader) {
  if (!reader.ReadDouble(&request.m_dChordHeight)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return 0;
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t triangles = 0;
    if (!reader.ReadUnsignedInteger(&triangles)) return 0;
    if (triangles == 0xFFFFFFFFu) {
      request.GetFaceTessellations()->Add(nullptr);
      continue;
    }
    auto* face = new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF);
    face->m_uiTriangleCount = triangles;
    request.GetFaceTessellations()->Add(face);
  }
  return 1;
}
uint32_t Interior(QmSolidFaceTessData&, QmgSurface& surface, QmGraphicParameters& request) {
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
uint32_t TessellateFaces(QmBrepData&, QmGraphicParameters&, QmArrayOfTessData& faces) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  faces.Add(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  return 0;
}

// The doubles stand in for the reader and the tessellators; the tables
// as they were (the library's own entries) come back afterwards.
class ClientBrepDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecords();
    m_savedClient = ClientBrepDataServices();
    m_savedItems = TopologyItemServices();
    m_savedTessellators = BrepTessellators();
    QmClientBrepDataServices& s = ClientBrepDataServices();
    s.getReadData = &ReadDataOf;
    s.setCurrentFileStructure = &Select;
    s.deserializeRequest = &ReadRequest;
    s.tessellateFaceInterior = &Interior;
    s.tessellateFaceInteriorExtended = &Extended;
    s.delaunayTriangulate = &Delaunay;
    s.setInteriorTessellationOptions = &Options;
    TopologyItemServices().deserialize = &ReadBody;
    BrepTessellators().tessellateFaces = &TessellateFaces;
  }
  void TearDown() override {
    ClientBrepDataServices() = m_savedClient;
    TopologyItemServices() = m_savedItems;
    BrepTessellators() = m_savedTessellators;
    ClearRecords();
  }

  QmClientBrepDataServices m_savedClient;
  QmTopologyItemServices m_savedItems;
  QmBrepTessellators m_savedTessellators;
};

// Bytes written by a writer in memory through the data layer.
class Answer {
 public:
  Answer() : m_oMemory(m_aBytes), m_oData(&m_oMemory, 1000000, true), m_oWriter(&m_oData) {}
  QmSerialization& Writer() { return m_oWriter; }
  QmDeserialization& Reader() {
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

uint32_t ReadTessellation(QmClientBrepData& body, uint32_t status, std::vector<uint32_t> faces,
                          double* chord = nullptr) {
  Answer answer;
  WriteTessellationAnswer(answer.Writer(), status, 0.25, std::move(faces));
  double read = -1.0;
  const uint32_t r = body.ReadTessellation(answer.Reader(), read);
  if (chord != nullptr) *chord = read;
  return r;
}

uint32_t ReadFaces(QmClientBrepData& body, uint32_t faces) {
  Answer answer;
  answer.Writer().WriteInteger(9);
  answer.Writer().WriteTypeId(154);
  answer.Writer().WriteBoolean(1);
  answer.Writer().WriteUnsignedInteger(faces);
  return body.ReadFaces(answer.Reader());
}

uint32_t ReadTopology(QmClientBrepData& body) {
  Answer answer;
  answer.Writer().WriteTypeId(154);
  answer.Writer().WriteBoolean(0);
  answer.Writer().WriteUnsignedInteger(0);
  return body.ReadTopology(answer.Reader());
}

// Gives the received face tessellations points (shared pool) spanning the
// box from the origin to (3, 4, 12): diagonal 13.
void GivePoints(QmClientBrepData& body) {
  auto* pool = body.GetReceivedTessellation(0)->GetPoolOfPoints();
  for (float v : {0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 12.0f}) pool->GetOwnCoordinates().Append(v);
}

TEST_F(ClientBrepDataTest, WithoutTopologyEveryQueryAnswersNeutrally) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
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
  for (uint32_t r : {body->ComputeVertices(), body->OrientShells(), body->GetEdgeCurves(curves),
                     body->GetSurfaces(surfaces)})
    EXPECT_EQ(r, 0xFFFFFFFFu);
  QmGraphicParameters request;
  QmArrayOfTessData out;
  EXPECT_EQ(body->ComputeTessellation(request, out), 0xFFFFFFFFu);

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
  faces.Append(face.Get());
  EXPECT_EQ(body->GetCountedFacesIfLoaded(faces), 0xFFFFFFFFu);
  EXPECT_EQ(faces.GetCount(), 0u);
  EXPECT_EQ(face->GetReferenceCount(), 1u);

  ASSERT_EQ(ReadFaces(*body, 2), 0u);
  faces.Append(face.Get());
  EXPECT_EQ(body->GetCountedFacesIfLoaded(faces), 0xFFFFFFFFu);
  EXPECT_EQ(faces.GetCount(), 1u);
}

TEST_F(ClientBrepDataTest, ReadFacesCountsTheSurfacesWithinTheBodysFileStructure) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  body->m_iFirstIndex = 3;
  ASSERT_EQ(ReadFaces(*body, 4), 0u);
  EXPECT_TRUE(body->AreFacesRead());
  EXPECT_FALSE(body->IsTopologyLoaded());
  EXPECT_EQ(body->CountFaces(), 4u);
  EXPECT_EQ(g_aSelected, (std::vector<uint32_t>{3u, 0xFFFFFFFFu}));

  // Without a file structure only the clearing happens.
  g_aSelected.clear();
  QmCstPtr<QmClientBrepData> other(new QmClientBrepData);
  ASSERT_EQ(ReadFaces(*other, 1), 0u);
  EXPECT_EQ(g_aSelected, (std::vector<uint32_t>{0xFFFFFFFFu}));
}

TEST_F(ClientBrepDataTest, ReadsFailCleanly) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  // A body read that fails: nothing counts as read, the topology flag drops.
  g_uiBodyReadStatus = 0;
  body->m_aucFlags[0] = 1;
  EXPECT_EQ(ReadTopology(*body), 0xFFFFFFFFu);
  EXPECT_FALSE(body->IsTopologyLoaded());
  EXPECT_EQ(ReadFaces(*body, 1), 0xFFFFFFFFu);
  EXPECT_FALSE(body->AreFacesRead());
  g_uiBodyReadStatus = 1;

  // A reader without file read data.
  ClientBrepDataServices().getReadData = nullptr;
  EXPECT_EQ(ReadFaces(*body, 1), 0xFFFFFFFFu);
  EXPECT_EQ(ReadTopology(*body), 0xFFFFFFFFu);
  ClientBrepDataServices().getReadData = &ReadDataOf;

  // A truncated answer.
  Answer empty;
  double chord = 0.0;
  EXPECT_EQ(body->ReadTessellation(empty.Reader(), chord), 0xFFFFFFFFu);
  Answer noTopology;
  EXPECT_EQ(body->ReadTopology(noTopology.Reader()), 0xFFFFFFFFu);

  // No request reader registered.
  ClientBrepDataServices().deserializeRequest = nullptr;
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
  EXPECT_EQ(first->GetReferenceCount(), 1u);  // the request is gone

  QmGraphicParameters request;
  QmArrayOfTessData out;
  ASSERT_EQ(body->ComputeTessellation(request, out), 0u);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_EQ(out.GetAt(0), first);
  EXPECT_EQ(first->GetReferenceCount(), 2u);
  EXPECT_EQ(out.GetPoolOfPoints(), first->GetPoolOfPoints());

  // Topology read and tessellated: the received ones are dropped.
  ASSERT_EQ(ReadTopology(*body), 0u);
  EXPECT_TRUE(body->IsTopologyLoaded());
  QmArrayOfTessData computed;
  ASSERT_EQ(body->ComputeTessellation(request, computed), 0u);
  ASSERT_EQ(computed.GetCount(), 1u);
  EXPECT_EQ(computed.GetPoolOfPoints(), computed.GetAt(0)->GetPoolOfPoints());
  ASSERT_EQ(body->GetReceivedTessellationCount(), 2u);
  EXPECT_EQ(body->GetReceivedTessellation(0), nullptr);
  EXPECT_EQ(body->GetReceivedTessellation(1), nullptr);
  QmArrayOfTessData again;
  ASSERT_EQ(body->ComputeTessellation(request, again), 0u);
  EXPECT_NE(again.GetAt(0), first);
  EXPECT_THROW(body->GetReceivedTessellation(2), QmStrongAssertFailed);
}

TEST_F(ClientBrepDataTest, ATessellationAnswerWithAFailureStatusDropsTheReceivedOnes) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  ASSERT_EQ(ReadTessellation(*body, 0, {2}), 0u);
  EXPECT_EQ(ReadTessellation(*body, 7, {2}), 0xFFFFFFFFu);
  EXPECT_EQ(body->GetReceivedTessellationCount(), 0u);
  EXPECT_EQ(body->m_aFirstEntries.m_uiCapacity, 0u);
}

TEST_F(ClientBrepDataTest, UsableTessellation) {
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
    if (!c.faces.empty()) {
      ASSERT_EQ(ReadTessellation(*body, 0, c.faces), 0u);
    }
    EXPECT_EQ(body->HasUsableTessellation(), c.usable);
  }
  // A last entry of another kind.
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  body->m_uiClientValue = 1;
  AddToCountedPtrArray(body->m_aFirstEntries, static_cast<QmgCountedObject*>(new QmTessData));
  EXPECT_FALSE(body->HasUsableTessellation());
  // Usable without the received flag: still answered from them.
  QmCstPtr<QmClientBrepData> usable(new QmClientBrepData);
  usable->m_uiClientValue = 1;
  auto* face = new QmSolidFaceTessData;
  face->m_uiStripCount = 1;
  AddToCountedPtrArray(usable->m_aFirstEntries, static_cast<QmgCountedObject*>(face));
  QmGraphicParameters request;
  QmArrayOfTessData out;
  EXPECT_EQ(usable->ComputeTessellation(request, out), 0u);
  EXPECT_EQ(out.GetCount(), 1u);
}

TEST_F(ClientBrepDataTest, RefineNeedsFacesAndReceivedTessellations) {
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(ReadFaces(*body, 1), 0u);
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(ReadTessellation(*body, 0, {1}), 0u);
  // No points: no valid box.
  EXPECT_FALSE(body->RefineFaceTessellations(0, 0, 0, 0));
  EXPECT_TRUE(g_aInteriorRequests.empty());
}

TEST_F(ClientBrepDataTest, RefineUsesDefaultsAndTheReceivedBox) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  ASSERT_EQ(ReadFaces(*body, 3), 0u);
  HoldSurface(*body, 0, plane.Get());
  HoldSurface(*body, 2, plane.Get());
  ASSERT_EQ(ReadTessellation(*body, 0, {1, 0xFFFFFFFFu, 1}), 0u);
  GivePoints(*body);

  EXPECT_TRUE(body->RefineFaceTessellations(0, 0, 0, 0));
  ASSERT_EQ(g_aInteriorRequests.size(), 2u);  // the null entry is skipped
  const QmGraphicParameters& used = g_aInteriorRequests[0];
  EXPECT_DOUBLE_EQ(used.m_dDivisor, 50.0);
  EXPECT_DOUBLE_EQ(used.m_dAngle, 40.0);
  EXPECT_EQ(used.m_uiFlags, 6u);
  EXPECT_DOUBLE_EQ(used.m_dChordHeight, 13.0 / 50.0);
  EXPECT_DOUBLE_EQ(used.m_oReferenceBox.m_max.m_dZ, 12.0);
  EXPECT_EQ(used.m_aucOptions[0], 0);
  EXPECT_EQ(g_uiExtendedCalls, 0u);
  EXPECT_EQ(g_aucOptions[0], 0);  // handed over in every case
  EXPECT_EQ(g_aInteriorSurfaces[0], plane.Get());
  EXPECT_EQ(g_aDelaunayScales, (std::vector<double>{1.0, 1.0}));

  g_aInteriorRequests.clear();
  EXPECT_TRUE(body->RefineFaceTessellations(10, 15, 1, 2));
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
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  ASSERT_EQ(body->SetTopoContext(context), 0u);
  ASSERT_EQ(body->SetScale(2.0), 0u);
  ASSERT_EQ(ReadFaces(*body, 1), 0u);
  HoldSurface(*body, 0, plane.Get());
  ASSERT_EQ(ReadTessellation(*body, 0, {1}), 0u);
  GivePoints(*body);
  EXPECT_TRUE(body->RefineFaceTessellations(0, 0, 0, 0));
  EXPECT_EQ(g_aDelaunayScales, (std::vector<double>{2.0}));
  ASSERT_EQ(g_aInteriorSurfaces.size(), 1u);
  EXPECT_NE(g_aInteriorSurfaces[0], plane.Get());
  EXPECT_EQ(plane->GetPlacement().m_scale.m_dX, 1.0);  // the body's surface is untouched
}

uint32_t ReadContext(QmClientBrepData&, QmDeserialization& reader) {
  uint32_t mark = 0;
  return reader.ReadUnsignedInteger(&mark) && mark == 141 ? 0 : 1;
}
uint32_t Register(QmPRCFileReadData& data, uint32_t index, QmDelayedItem* item) {
  EXPECT_EQ(&data, &g_oReadData);
  g_aDelayed.emplace_back(item);
  g_aDelayedIndexes.push_back(index);
  return 0;
}

TEST_F(ClientBrepDataTest, NativeReadRegistersTheDelayedItem) {
  // The client record: delayed index, face count, context and body
  // indexes, then what the context reader reads.
  auto write = [](Answer& answer) {
    answer.Writer().WriteInteger(6);
    for (uint32_t v : {3u, 1u, 8u, 141u}) answer.Writer().WriteUnsignedInteger(v);
  };
  QmCstPtr<QmClientBrepData> body(new QmClientBrepData);
  {
    // Without the context reader: a failed read.
    ClientBrepDataServices().readContextAndSources = nullptr;
    Answer answer;
    write(answer);
    EXPECT_EQ(body->Deserialize(answer.Reader()), 0u);
  }
  ClientBrepDataServices().readContextAndSources = &ReadContext;
  ClientBrepDataServices().registerDelayedItem = &Register;
  Answer answer;
  write(answer);
  ASSERT_EQ(body->Deserialize(answer.Reader()), 1u);
  EXPECT_EQ(body->GetDelayedItemIndex(), 6u);
  EXPECT_EQ(body->GetAnnouncedFaceCount(), 3u);
  EXPECT_EQ(body->GetFileStructureIndex(), 1u);
  EXPECT_EQ(body->m_iSecondIndex, 8);
  EXPECT_FALSE(body->IsTopologyLoaded());
  EXPECT_FALSE(body->AreFacesRead());
  ASSERT_EQ(g_aDelayed.size(), 1u);
  EXPECT_EQ(g_aDelayedIndexes[0], 6u);
  EXPECT_EQ(g_aDelayed[0]->m_pItem, body.Get());
  EXPECT_DOUBLE_EQ(g_aDelayed[0]->m_dScale, 1.0);
  EXPECT_DOUBLE_EQ(g_aDelayed[0]->m_dUnit, 1.0);
  g_aDelayed.clear();

  Answer truncated;
  truncated.Writer().WriteUnsignedInteger(6);
  QmCstPtr<QmClientBrepData> other(new QmClientBrepData);
  QmDeserialization& cut = truncated.Reader();
  EXPECT_EQ(other->Deserialize(cut), 0u);
  EXPECT_TRUE(cut.HasError());
  EXPECT_TRUE(g_aDelayed.empty());

  // A server without served items wrote -1: nothing follows, nothing is
  // registered.
  Answer unserved;
  unserved.Writer().WriteInteger(-1);
  EXPECT_EQ(other->Deserialize(unserved.Reader()), 1u);
  EXPECT_TRUE(g_aDelayed.empty());
}

}  // namespace
