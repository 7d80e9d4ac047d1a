// The model-file server's road of a B-rep body: written by the server's
// writer it becomes a client record (the body joins the served items; the
// record carries the delayed index, the face count and the faces'
// graphics); the client body read from it registers its delayed item; the
// server's geometry answers then give the client the faces' surfaces
// (mode 3), the topology without surfaces (mode 4) or the whole body
// (mode 6). Also the current file structure of the write and read data and
// the delayed-item table's bounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmSourceForQmg.h"
#include "model/QmDelayedItem.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileServer.h"
#include "model/QmServerSerializations.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "representation/QmOldSurface.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopoContextSerialData.h"
#include "serialization/topology/QmTopologyNative.h"
#include "topology/QmBrepData.h"
#include "topology/QmClientBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

struct Buffer {
  uint8_t* data = nullptr;
  uint32_t count = 0;
  ~Buffer() { QmKGeomFree(data); }
};

// The faces of a body in the order of its face collection.
std::vector<QmFace*> FacesOf(QmBrepData& body) {
  QmArrayBase<QmCstPtr<QmFace>> faces;
  body.GetTopoContext()->CollectFaces(faces, &body, true);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) out.push_back(faces.m_pData[i].Get());
  ClearCountedPtrArray(faces);
  return out;
}

class ServedBodyTest : public ::testing::Test {
 protected:
  ServedBodyTest() : m_pServer(new QmModelFileServer(m_pModel.Get())), m_pBody(CreateSampleUnitCube()) {
    QmGraphics* graphics = FacesOf(*m_pBody)[2]->GetOrCreateGraphics();
    graphics->m_uiCADPersistentIdentifier = 4711;
  }

  // The client record of the body, written by the server's writer.
  std::vector<uint8_t> WriteClientRecord(double bodyFactor = 1.0, double sharedFactor = 1.0) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream memory(bytes);
    QmgDataOutputStream layer(&memory, 1000000, true);
    QmServerSerialization writer(m_pServer.Get(), true);
    writer.SetStream(&layer);
    EXPECT_EQ(writer.BeginFile(&m_pServer->m_oWriteData, m_pModel.Get(), nullptr), 1);
    writer.SetBodyScaleFactors(bodyFactor, sharedFactor);
    EXPECT_EQ(m_pBody->Serialize(writer), 1u);
    EXPECT_TRUE(writer.Flush());
    writer.SetStream(nullptr);
    return bytes;
  }

  // A reader over the bytes with the client's read data, inside a unit of
  // the client's topology context.
  struct ClientReader {
    ClientReader(const uint8_t* data, size_t count, QmPRCFileReadData& readData, QmTopoContext* context)
        : reader(data, count, false), unit(0, context) {
      reader.SetFileReadData(&readData);
      readData.GetContextHelper().SetCurrentUnit(&unit);
      helper = &readData.GetContextHelper();
    }
    ~ClientReader() { helper->SetCurrentUnit(nullptr); }
    QmDeserialization reader;
    QmTopoContextSerialData unit;
    QmContextSerializationHelper* helper = nullptr;
  };

  QmCstPtr<QmModelFile> m_pModel{new QmModelFile};
  QmCstPtr<QmModelFileServer> m_pServer;
  QmCstPtr<QmBrepData> m_pBody;
  QmPRCFileReadData m_oClientData;
  QmCstPtr<QmTopoContext> m_pClientContext{new QmTopoContext(0)};
};

TEST_F(ServedBodyTest, ClientRecordsAndGeometryAnswersDeliverTheBody) {
  const std::vector<uint8_t> record = WriteClientRecord();
  ASSERT_EQ(m_pServer->GetServedItemCount(), 1u);
  EXPECT_EQ(m_pServer->GetServedItem(0).m_pEntity.Get(), m_pBody.Get());

  // The client record becomes a client body with its delayed item.
  QmCstPtr<QmTopoItem> read;
  {
    ClientReader client(record.data(), record.size(), m_oClientData, m_pClientContext.Get());
    ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, read), 1);
    EXPECT_FALSE(client.reader.HasError());
  }
  auto* body = dynamic_cast<QmClientBrepData*>(read.Get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetDelayedItemIndex(), 0u);
  EXPECT_EQ(body->GetAnnouncedFaceCount(), 6u);
  EXPECT_EQ(body->GetTopoContext(), m_pClientContext.Get());
  ASSERT_EQ(body->m_aSecondEntries.m_uiCount, 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    auto* source = dynamic_cast<QmSourceForQmg*>(body->m_aSecondEntries.m_pData[i].Get());
    ASSERT_EQ(source != nullptr, i == 2) << i;
    if (source != nullptr) { EXPECT_EQ(source->m_oGraphics.m_uiCADPersistentIdentifier, 4711u); }
  }
  ASSERT_EQ(m_oClientData.GetDelayedItemCount(), 1u);
  EXPECT_EQ(m_oClientData.GetDelayedItem(0)->m_pItem, body);
  EXPECT_EQ(body->CountFaces(), 0u);
  EXPECT_FALSE(body->IsClosed());

  // Mode 3: the faces' surfaces, by face index.
  {
    Buffer answer;
    answer.count = m_pServer->SerializeItem(0, kQmServeGeometryMode1, nullptr, 0.0, &answer.data);
    ASSERT_NE(answer.data, nullptr);
    ClientReader client(answer.data, answer.count, m_oClientData, m_pClientContext.Get());
    ASSERT_EQ(body->ReadFaces(client.reader), 0u);
  }
  EXPECT_TRUE(body->AreFacesRead());
  EXPECT_FALSE(body->IsTopologyLoaded());
  EXPECT_EQ(body->CountFaces(), 6u);
  const std::vector<QmFace*> faces = FacesOf(*m_pBody);
  ASSERT_EQ(body->m_aSurfaces.GetCount(), 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    ASSERT_NE(body->m_aSurfaces[i], nullptr);
    EXPECT_EQ(body->m_aSurfaces[i]->GetType(), faces[i]->GetSurface()->GetType());
  }

  // Mode 6: the whole body; the client then answers as a B-rep body.
  {
    Buffer answer;
    answer.count = m_pServer->SerializeItem(0, kQmServeGeometryMode0, nullptr, 0.0, &answer.data);
    ASSERT_NE(answer.data, nullptr);
    ClientReader client(answer.data, answer.count, m_oClientData, m_pClientContext.Get());
    int32_t index = -1;
    ASSERT_TRUE(client.reader.ReadInteger(&index));
    EXPECT_EQ(index, 0);
    ASSERT_EQ(body->ReadTopology(client.reader), 0u);
  }
  EXPECT_TRUE(body->IsTopologyLoaded());
  EXPECT_EQ(body->QmBrepData::CountFaces(), 6u);
  EXPECT_TRUE(body->IsClosed());
  for (QmFace* face : FacesOf(*body)) EXPECT_NE(face->GetSurface(), nullptr);
}

TEST_F(ServedBodyTest, TopologyWithoutSurfacesAndBrokenAnswers) {
  const std::vector<uint8_t> record = WriteClientRecord();
  QmCstPtr<QmTopoItem> read;
  {
    ClientReader client(record.data(), record.size(), m_oClientData, m_pClientContext.Get());
    ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, read), 1);
  }
  auto* body = static_cast<QmClientBrepData*>(read.Get());

  // Mode 4: the topology, its faces without surfaces.
  Buffer answer;
  answer.count = m_pServer->SerializeItem(0, kQmServeGeometryMode2, nullptr, 0.0, &answer.data);
  ASSERT_NE(answer.data, nullptr);
  {
    QmCstPtr<QmClientBrepData> other(new QmClientBrepData);
    ASSERT_EQ(other->SetTopoContext(m_pClientContext.Get()), 0u);
    ClientReader client(answer.data, answer.count, m_oClientData, m_pClientContext.Get());
    int32_t index = -1;
    ASSERT_TRUE(client.reader.ReadInteger(&index));
    ASSERT_EQ(other->ReadTopology(client.reader), 0u);
    const std::vector<QmFace*> faces = FacesOf(*other);
    EXPECT_EQ(faces.size(), 6u);
    for (QmFace* face : faces) EXPECT_EQ(face->GetSurface(), nullptr);
  }
  // Every cut of an answer or of the record fails cleanly (the last word
  // of a stream may hold only padding).
  for (uint32_t cut = 0; cut + 4 < answer.count; cut += 3) {
    QmCstPtr<QmClientBrepData> other(new QmClientBrepData);
    ClientReader client(answer.data, cut, m_oClientData, m_pClientContext.Get());
    int32_t index = -1;
    if (!client.reader.ReadInteger(&index)) continue;
    EXPECT_EQ(other->ReadTopology(client.reader), 0xFFFFFFFFu) << cut;
    EXPECT_FALSE(other->IsTopologyLoaded());
  }
  // A cut record fails with the stream marked, or (when the cut took only
  // zero padding) gives the whole record.
  for (size_t cut = 0; cut < record.size(); ++cut) {
    ClientReader client(record.data(), cut, m_oClientData, m_pClientContext.Get());
    QmCstPtr<QmTopoItem> partial;
    if (QmTopologyNative::ReadNativeTopologyEntity(client.reader, partial) == 0) {
      EXPECT_TRUE(client.reader.HasError()) << cut;
      continue;
    }
    auto* whole = dynamic_cast<QmClientBrepData*>(partial.Get());
    ASSERT_NE(whole, nullptr) << cut;
    EXPECT_EQ(whole->GetAnnouncedFaceCount(), 6u) << cut;
    EXPECT_EQ(whole->m_aSecondEntries.m_uiCount, 6u) << cut;
    EXPECT_GE(cut + 8, record.size()) << cut;
  }
  // Without a current topology context the client record is refused.
  {
    QmDeserialization reader(record.data(), record.size(), false);
    reader.SetFileReadData(&m_oClientData);
    QmCstPtr<QmTopoItem> none;
    EXPECT_EQ(QmTopologyNative::ReadNativeTopologyEntity(reader, none), 0);
    EXPECT_TRUE(reader.HasError());
  }
  EXPECT_NE(body, nullptr);
}

// The served item keeps the scale factors the writer had for the body, so
// the content written later by the server is scaled as the body would have
// been in place.
TEST_F(ServedBodyTest, ServedItemsKeepTheWritersScaleFactors) {
  WriteClientRecord(2.5, 0.125);
  ASSERT_EQ(m_pServer->GetServedItemCount(), 1u);
  EXPECT_EQ(m_pServer->GetServedItem(0).m_adReals[0], 2.5);
  EXPECT_EQ(m_pServer->GetServedItem(0).m_adReals[1], 0.125);
}

TEST_F(ServedBodyTest, AServerWriterWithoutServerWritesNoItem) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory(bytes);
  QmgDataOutputStream layer(&memory, 1000000, true);
  QmServerSerialization writer(1);  // the flag without a server
  writer.SetStream(&layer);
  QmPRCFileWriteData data;
  writer.BeginFile(&data, m_pModel.Get(), nullptr);
  EXPECT_EQ(m_pBody->Serialize(writer), 1u);
  writer.Flush();
  writer.SetStream(nullptr);
  EXPECT_EQ(m_pServer->GetServedItemCount(), 0u);
  ClientReader client(bytes.data(), bytes.size(), m_oClientData, m_pClientContext.Get());
  QmCstPtr<QmTopoItem> read;
  ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, read), 1);
  auto* body = dynamic_cast<QmClientBrepData*>(read.Get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->m_iClientIndex, -1);
  EXPECT_EQ(m_oClientData.GetDelayedItemCount(), 0u);
}

// A body held by a legacy surface item stays out of the served items when
// the item is void (no wrappers, or a first wrapper for a face without
// surface): the server's writer writes it whole. Any other owner's body is
// served.
TEST_F(ServedBodyTest, BodiesOfVoidLegacySurfacesAreWrittenWhole) {
  enum Owner { kNone, kSurfaceWithoutWrappers, kSurfaceOnAVoidFace, kSurfaceOnPlanes };
  const struct {
    const char* name;
    Owner owner;
    bool served;
  } cases[] = {
      {"no owner", kNone, true},
      {"legacy surface without wrappers", kSurfaceWithoutWrappers, false},
      {"legacy surface whose first face has no surface", kSurfaceOnAVoidFace, false},
      {"legacy surface on planes", kSurfaceOnPlanes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_pServer = new QmModelFileServer(m_pModel.Get());
    m_pBody = CreateSampleUnitCube();
    QmCstPtr<QmOldTrimmedSurface> surface;
    if (c.owner != kNone) {
      surface = new QmOldTrimmedSurface;
      surface->SetBrepData(m_pBody.Get());
      if (c.owner == kSurfaceOnAVoidFace) FacesOf(*m_pBody)[0]->SetSurface(nullptr);
      if (c.owner == kSurfaceWithoutWrappers)
        ClearCountedPtrArray(surface->GetPureFaces());
      else
        surface->RebuildPureFaces(0xFFFFFFFFu);
      ASSERT_EQ(surface->IsVoid(), !c.served);
    }
    const std::vector<uint8_t> record = WriteClientRecord();
    EXPECT_EQ(m_pServer->GetServedItemCount(), c.served ? 1u : 0u);
    ClientReader client(record.data(), record.size(), m_oClientData, m_pClientContext.Get());
    QmCstPtr<QmTopoItem> read;
    ASSERT_EQ(QmTopologyNative::ReadNativeTopologyEntity(client.reader, read), 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(dynamic_cast<QmClientBrepData*>(read.Get()) != nullptr, c.served);
    if (!c.served) {
      ASSERT_TRUE(read->IsKindOf(1000012));
      EXPECT_EQ(static_cast<QmBrepData&>(*read).GetNumberOfFaces(), 6u) << "the whole body";
    }
  }
}

TEST(ServedFileStructures, CurrentFileStructureAndDelayedItemBounds) {
  QmPRCFileWriteData write;
  QmSerializationHelper* first = write.MakeFileStructureWriteData(nullptr, 0);
  QmSerializationHelper* second = write.MakeFileStructureWriteData(nullptr, 0);
  ASSERT_NE(first, nullptr);
  struct Step {
    uint32_t index;
    int32_t current;
  };
  for (const Step& step : {Step{1, 1}, Step{2, 1}, Step{0, 0}, Step{0xFFFFFFFFu, -1}, Step{7, -1}}) {
    write.SetCurrentFileStructureIndex(step.index);
    EXPECT_EQ(write.GetCurrentFileStructureIndex(), step.current) << step.index;
  }
  write.SetCurrentFileStructureIndex(1);
  EXPECT_EQ(write.GetCurrentFileStructureWriteData(), second);
  // A writer bound to the data writes with the selected file structure's.
  QmCstPtr<QmModelFile> model(new QmModelFile);
  QmSerialization writer;
  writer.BeginFile(&write, model.Get(), nullptr);
  EXPECT_EQ(writer.GetCurrentWriteData(), second);
  write.SetCurrentFileStructureIndex(0xFFFFFFFFu);
  EXPECT_EQ(write.GetCurrentFileStructureWriteData(), &write);

  QmPRCFileReadData read;
  QmDeserializationHelper* child = read.MakeFileStructureReadData();
  read.SetCurrentFileStructureIndex(3);
  EXPECT_EQ(read.GetCurrentFileStructureIndex(), -1);
  read.SetCurrentFileStructureIndex(0);
  EXPECT_EQ(read.GetCurrentFileStructureReadData(), child);

  // Delayed items: placed at their index (replacing an earlier one),
  // refused (and deleted) past the bound or when null.
  EXPECT_EQ(read.RegisterDelayedItem(4, new QmDelayedItem), 0u);
  EXPECT_EQ(read.GetDelayedItemCount(), 5u);
  EXPECT_EQ(read.GetDelayedItem(2), nullptr);
  EXPECT_EQ(read.RegisterDelayedItem(4, new QmDelayedItem), 0u);
  EXPECT_EQ(read.RegisterDelayedItem(QmDeserializationHelper::kMaxDelayedItems, new QmDelayedItem), 200u);
  EXPECT_EQ(read.RegisterDelayedItem(0, nullptr), 200u);
  EXPECT_EQ(read.GetDelayedItemCount(), 5u);
  EXPECT_EQ(read.GetDelayedItem(99), nullptr);
}

}  // namespace
