/*
 * Exercises a server that is itself a model file but answers for another one, which it holds by a
 * counted reference. Queries and native reads and writes are forwarded to the served file, and
 * most of them assert if there is none. The writing tests hand out the whole model or single
 * registered items as byte buffers that the caller frees. For an item, the mode number selects
 * tessellation, geometry or compressed bytes. The service table is shared state, so the fixture
 * saves it, installs its request writer and restores the table afterwards.
 */
#include "model/QmModelFileServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFileServerServices.h"
#include "model/QmModellerInformation.h"
#include "model/QmServerSerializations.h"
#include "QmSampleBodies.h"
#include "serialization/prc/QmPRCFileWriteData.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "representation/QmOldBrep.h"
#include "serialization/stream/QmDeserialization.h"
#include "QmSampleAssembly.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/stream/QmSerialization.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBrepData.h"

namespace {

// The object comes back without any reference counted on it. That matters below, because the
// server keeps an uncounted object itself but copies a counted one.
QmModellerInformation* NewInformation(std::initializer_list<int32_t> types, const char16_t* text) {
  auto* info = new QmModellerInformation;
  for (int32_t t : types) info->m_aModellerTypes.Append(static_cast<EModellerType>(t));
  info->m_oText = QmString(text);
  return info;
}

TEST(ModelFileServerTest, IdentityAndDefaults) {
  QmModelFileServer server;
  EXPECT_EQ(server.GetType(), 1000049u);
  EXPECT_TRUE(server.IsKindOf(1000047u));
  EXPECT_EQ(server.GetPRCType(), 301u);
  EXPECT_EQ(server.GetServedModelFile(), nullptr);
  EXPECT_EQ(server.m_oWriteData.m_ucServesModelFile, 0);
  EXPECT_EQ(server.m_oReadData.m_ucServesModelFile, 0);
  EXPECT_DOUBLE_EQ(server.m_oGraphicParameters.m_dDivisor, 600.0);
}

TEST(ModelFileServerTest, WithoutServedFileEveryOperationIsABrokenInvariant) {
  QmModelFileServer server;
  QmProductInformationGeneric info;
  // Null is an accepted argument when a file is served, so the throw comes from the absent file
  // and not from the argument.
  EXPECT_THROW(server.SetModellerInformation(nullptr), QmStrongAssertFailed);
  EXPECT_THROW(server.GetModellerInformationRef(), QmStrongAssertFailed);
  EXPECT_THROW(server.SetProductInformation(info), QmStrongAssertFailed);
  EXPECT_THROW(server.GetProductInformation(), QmStrongAssertFailed);
}

TEST(ModelFileServerTest, ServesTheModelFileItWasBuiltAround) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  {
    QmModelFileServer server(file.Get());
    // The test holds one reference and the server the other, which it gives back at the end of the
    // block.
    EXPECT_EQ(file->GetReferenceCount(), 2u);
    EXPECT_EQ(server.GetServedModelFile(), file.Get());
    EXPECT_EQ(server.m_oWriteData.m_ucServesModelFile, 1);
    EXPECT_EQ(server.m_oReadData.m_ucServesModelFile, 1);
    // The server returns the addresses of the served file's own members, so a change made through
    // them is a change to the file.
    EXPECT_EQ(server.GetProductInformation(), &file->m_oProductInformation);
    EXPECT_EQ(server.GetModellerInformationRef(), &file->m_pModellerInformation);
  }
  EXPECT_EQ(file->GetReferenceCount(), 1u);
}

TEST(ModelFileServerTest, ModellerInformationIsAdoptedOrCopiedAndOwnedExclusively) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  QmModelFileServer server(file.Get());

  QmModellerInformation* free = NewInformation({2, 24}, u"free");
  server.SetModellerInformation(free);
  EXPECT_EQ(file->m_pModellerInformation, free);  // nobody counted it: kept itself
  // The exclusive count marks the object as owned by the model file alone, outside normal
  // reference counting.
  EXPECT_EQ(free->GetReferenceCount(), kQmgExclusiveCount);
  // Setting the held object again has to be noticed before the old one is deleted, or the file
  // would keep a pointer to freed memory.
  server.SetModellerInformation(free);  // the one held: nothing changes
  EXPECT_EQ(file->m_pModellerInformation, free);

  QmCstPtr<QmModellerInformation> shared(NewInformation({3, 5, 16}, u"shared"));
  // Capacity 20 with 3 types in use lets the check below show that the copy's block is sized by
  // the count and not by the source's capacity.
  shared->m_aModellerTypes.SetCapacity(20);
  // The test's counted pointer already holds this object, so the file cannot own it exclusively
  // and receives a copy. From here on the pointer named free must not be used.
  server.SetModellerInformation(shared.Get());  // the first one is deleted
  QmModellerInformation* copy = file->m_pModellerInformation;
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shared.Get());
  EXPECT_EQ(copy->GetReferenceCount(), kQmgExclusiveCount);
  ASSERT_EQ(copy->m_aModellerTypes.GetCount(), 3u);
  EXPECT_EQ(copy->m_aModellerTypes.GetCapacity(), 3u);
  EXPECT_EQ(copy->m_aModellerTypes[2], static_cast<EModellerType>(16));
  EXPECT_EQ(copy->m_oText.GetText(), shared->m_oText.GetText());  // the text is shared
  // The server took no reference to the source, whose lifetime stays with the test.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);

  server.SetModellerInformation(nullptr);
  EXPECT_EQ(file->m_pModellerInformation, nullptr);
}

TEST(ModelFileServerTest, ProductInformationIsAssignedToTheServedFile) {
  QmCstPtr<QmModelFile> file(new QmModelFile);
  QmModelFileServer server(file.Get());
  QmProductInformationGeneric info;
  info.SetFilePath(QmString(u"/models/a.prc"));
  info.m_uiDefinedKeys = 0x41;
  info.m_oValues.m_adValues[0] = 25.4;
  info.m_oValues.m_usValue = 7;
  info.m_oText = QmString(u"text");
  // The base content: name, factors, the recorded time and size (which no
  // longer match the file, absent here), texts; and the format index.
  info.SetName(QmString(u"N"));
  info.m_dFactorA = 2.0;
  info.m_uFileTime = 123;
  info.m_uFileSize = 456;
  info.m_aStrings.push_back(QmString(u"line"));
  info.SetFormatIndex(7);
  server.SetProductInformation(info);
  // A reference to the served file's member and not a copy, so the checks after the second
  // assignment see the current state.
  const QmProductInformationGeneric& held = file->m_oProductInformation;
  EXPECT_EQ(held.GetFilePath().Compare(u"/models/a.prc"), 0);
  EXPECT_EQ(held.m_uiDefinedKeys, 0x41u);
  EXPECT_DOUBLE_EQ(held.m_oValues.m_adValues[0], 25.4);
  EXPECT_EQ(held.m_oValues.m_usValue, 7);
  EXPECT_EQ(held.m_oText.GetText(), info.m_oText.GetText());
  ASSERT_NE(held.GetName().GetText(), nullptr);
  EXPECT_EQ(held.GetName().Compare(u"N"), 0);
  EXPECT_DOUBLE_EQ(held.m_dFactorA, 2.0);
  EXPECT_EQ(held.GetFileTime(), 123u);
  EXPECT_EQ(held.GetFileSize(), 456u);
  EXPECT_EQ(held.GetFormatIndex(), 7);
  ASSERT_EQ(held.m_aStrings.size(), 1u);
  EXPECT_EQ(held.m_aStrings[0].Compare(u"line"), 0);
  EXPECT_EQ(server.GetWrappedProductInformation(), &held);
  // Source and target are the same object here, so the assignment must not clear its members
  // before reading them.
  server.SetProductInformation(*server.GetProductInformation());  // itself: nothing
  EXPECT_EQ(held.m_uiDefinedKeys, 0x41u);
}

// ---- piecewise writing, over the library's PRC writer -------------------------------
// (a test double stands in only for the request writer, still to come)

// A request: its chord height and the number of its face tessellations.
uint32_t WriteRequest(QmGraphicParameters& request, QmSerialization& writer) {
  writer.WriteDouble(request.m_dChordHeight);
  // The array is used without a null check. A request that comes without one can still be written,
  // because the server lends it an array for the time of the write; such a request reads back as 0
  // faces.
  writer.WriteUnsignedInteger(request.GetFaceTessellations()->GetCount());
  return 0;
}

// A model file whose native write is a model mark and notes the writer
// it was given; it counts the calls of its other stream slots.
class MarkedModelFile : public QmModelFile {
 public:
  uint32_t Serialize(QmSerialization& writer) override {
    // The writer's class reveals the mode: the whole-model test expects a server writer in server
    // mode and a different one otherwise.
    m_bServerWriter = dynamic_cast<QmServerSerialization*>(&writer) != nullptr;
    m_pRoot = writer.GetRoot();
    m_pWriteData = writer.GetFileWriteData();
    // A recognisable number that the whole-model test reads back from the start of the buffer.
    writer.WriteUnsignedInteger(77);
    return 0;
  }
  uint32_t Deserialize(QmDeserialization&) override {
    ++m_iNativeReads;
    return 0;
  }
  // An unusual result, so the forwarding test can tell that the answer came from the served file.
  int32_t WriteByPlugin(QmModelFileWriterData*) override { return 9; }
  uint32_t SerializePRC(QmSerialization&) override {
    ++m_iPRCWrites;
    return 0;
  }
  int m_iNativeReads = 0;
  int m_iPRCWrites = 0;
  bool m_bServerWriter = false;
  // The two addresses are kept for comparison and are not followed, since the writer they came
  // from is gone by the time a test looks at them.
  const void* m_pRoot = nullptr;
  const void* m_pWriteData = nullptr;
};

// A served body that notes the writer its native write was given (then
// written by the library), or whose write fails.
class ProbedBody : public QmBrepData {
 public:
  uint32_t Serialize(QmSerialization& writer) override {
    auto* geometry = dynamic_cast<QmGeomSerialization*>(&writer);
    // 0xFFFFFFFF says that the writer was not a geometry writer, which keeps that case apart from
    // the valid mode 0.
    m_uiGeometryMode = geometry != nullptr ? geometry->m_uiMode : 0xFFFFFFFFu;
    m_bGeometryOnly = geometry != nullptr && geometry->IsGeometryOnly();
    m_pCurrentWriteData = writer.GetCurrentWriteData();
    // For a body, 0 means that the write failed, while the model file above returns 0 on success.
    // SerializeItem turns this failure into 0xFFFFFFFF and a null buffer.
    return m_bFail ? 0u : QmBrepData::Serialize(writer);
  }
  uint32_t m_uiGeometryMode = 0xFFFFFFFFu;
  bool m_bGeometryOnly = false;
  const void* m_pCurrentWriteData = nullptr;
  bool m_bFail = false;
};

class ModelFileServerWritingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function returns a reference to the shared table, so the whole table is copied before
    // the entry below is changed.
    m_savedServer = ModelFileServerServices();
    m_pServer = std::make_unique<QmModelFileServer>(m_pFile.Get());
    ModelFileServerServices().serializeRequest = &WriteRequest;
  }
  // The request writer's double goes; the library's own entries stay.
  void TearDown() override {
    // Also brings the request writer back after the test that sets it to null, so that test does
    // not affect later ones.
    ModelFileServerServices() = m_savedServer;
    m_pServer.reset();
  }
  QmModelFileServerServices m_savedServer;

  // The bytes handed out, read back as unsigned integers and doubles by
  // the caller; the buffer is released.
  struct Bytes {
    uint8_t* data = nullptr;
    uint32_t count = 0;
    // The buffer is handed over to the caller and has to go back through this function, not
    // through delete or free.
    ~Bytes() { QmKGeomFree(data); }
    std::unique_ptr<QmDeserialization> Reader() const {
      return std::make_unique<QmDeserialization>(data, count, false);
    }
  };
  static uint32_t ReadUnsigned(QmDeserialization& reader) {
    // The starting value differs from every number the tests expect, so a failed read cannot pass
    // as a right answer.
    uint32_t v = 0xDEADu;
    EXPECT_TRUE(reader.ReadUnsignedInteger(&v));
    return v;
  }

  // Declared before the server because SetUp builds the server around this file.
  QmCstPtr<QmModelFile> m_pFile{new MarkedModelFile};
  std::unique_ptr<QmModelFileServer> m_pServer;
};

TEST_F(ModelFileServerWritingTest, KindAndForwardedOperations) {
  EXPECT_TRUE(m_pServer->IsKindOf(1000044u));
  EXPECT_EQ(m_pServer->GetKindOfDepth(1000049u), 0u);
  EXPECT_EQ(m_pServer->GetKindOfDepth(1000047u), 1u);
  // Own id 1000049 at depth 0, the model file 1000047 at 1 and 1000044 at 2: the server is a kind
  // of model file.
  EXPECT_EQ(m_pServer->GetKindOfDepth(1000044u), 2u);

  m_pFile->m_oProductInformation.m_oValues.m_adValues[2] = 25.4;
  m_pFile->m_oProductInformation.m_oValues.m_usValue = 3;
  // The unit is answered from the third double value and the short setting from the short value,
  // both read in the served file's product information.
  EXPECT_DOUBLE_EQ(m_pServer->GetUnit(), 25.4);
  EXPECT_EQ(m_pServer->GetShortSetting(), 3);
  // The server's own settings are not those answered.
  m_pServer->QmModelFile::m_oProductInformation.m_oValues.m_adValues[2] = 1.0;
  // The server inherits product information of its own. The 1.0 just written there must not show
  // in the answer, which stays at the served file's 25.4.
  EXPECT_DOUBLE_EQ(m_pServer->GetWrappedProductInformation()->m_oValues.m_adValues[2], 25.4);
  m_pServer->SetNameOrDefault(QmString(u"served"));
  EXPECT_EQ(QmString(m_pFile->GetModelName()).Compare(u"served"), 0);
  EXPECT_EQ(QmString(m_pServer->GetModelName()).Compare(u"served"), 0);
  // Comparing addresses proves that the server hands out the served file's arrays and not copies
  // of them.
  EXPECT_EQ(&m_pServer->GetProductDefinitions(), &m_pFile->GetProductDefinitions());
  EXPECT_EQ(&m_pServer->GetRootOccurrences(), &m_pFile->GetRootOccurrences());
  EXPECT_EQ(m_pServer->HasValidBoundingBoxes(), m_pFile->HasValidBoundingBoxes());

  QmModellerInformation* info = NewInformation({2}, u"m");
  m_pServer->SetWrappedModellerInformation(info);
  // Nobody had counted this object, so the same pointer comes back instead of a copy.
  EXPECT_EQ(m_pServer->GetWrappedModellerInformation(), info);

  // The native slots are the served file's; the PRC slots are the
  // server's own.
  auto& marked = static_cast<MarkedModelFile&>(*m_pFile);
  EXPECT_EQ(m_pServer->WriteByPlugin(nullptr), 9);
  // The reader has no bytes. That is enough here, because the served file's native read just
  // counts the call.
  QmDeserialization reader(nullptr, 0, false);
  EXPECT_EQ(m_pServer->Deserialize(reader), 0u);
  EXPECT_EQ(marked.m_iNativeReads, 1);
  QmSerialization writer;
  EXPECT_EQ(m_pServer->SerializePRC(writer), 0u);
  // The PRC write above succeeded without reaching the served file. A change that forwards this
  // slot as well would raise the counter.
  EXPECT_EQ(marked.m_iPRCWrites, 0);

  QmModelFileServer empty;
  EXPECT_THROW(empty.GetUnit(), QmStrongAssertFailed);
  QmgBox box;
  EXPECT_THROW(empty.ComputeBoundingBox(box), QmStrongAssertFailed);
  EXPECT_THROW(empty.IsEmpty(), QmStrongAssertFailed);
  EXPECT_THROW(empty.GetProductDefinitions(), QmStrongAssertFailed);
  uint8_t* out = nullptr;
  // The output pointer is valid, so what stops the call is the absent served file. With a null
  // output pointer the call would return 0, provided a file is served.
  EXPECT_THROW(empty.WriteToBuffer(false, &out), QmStrongAssertFailed);
}

TEST_F(ModelFileServerWritingTest, TheBoxAndTheEmptinessAreThoseOfTheServedFile) {
  QmSampleAssembly sample = BuildSampleAssembly();
  // The assembly goes into the served file directly, so the server can know the box only by asking
  // that file.
  m_pFile->AddRootOccurrence(sample.m_pRoot.Get(), true);
  QmgBox served, answered;
  m_pFile->ComputeBoundingBox(served);
  ASSERT_TRUE(served.IsValid());
  // The result is a reference to the caller's own box, which allows calls to be chained.
  EXPECT_EQ(&m_pServer->ComputeBoundingBox(answered), &answered);
  EXPECT_EQ(answered, served);
  // The server's own model-file part holds nothing.
  QmgBox own;
  // The qualified name goes past the server's override and computes the box of the server's
  // inherited part.
  m_pServer->QmModelFile::ComputeBoundingBox(own);
  EXPECT_FALSE(own.IsValid());

  EXPECT_EQ(m_pServer->HasNoGeometry(), m_pFile->HasNoGeometry());
  EXPECT_EQ(m_pServer->HasEmptyDrawings(), m_pFile->HasEmptyDrawings());
  EXPECT_EQ(m_pServer->IsEmpty(), m_pFile->IsEmpty());
  m_pFile->RemoveAllRootOccurrences();
  EXPECT_TRUE(m_pServer->IsEmpty());  // an empty served file
  QmCstPtr<QmProductDefinition> unloaded(new QmProductDefinition);  // level -2: not known to be empty
  // One unloaded definition is enough to change the answer from empty to not empty, because what
  // has not been loaded cannot be ruled out.
  m_pFile->AddProductDefinition(unloaded.Get());
  EXPECT_FALSE(m_pServer->HasEmptyDrawings());
  EXPECT_FALSE(m_pServer->IsEmpty());
}

TEST_F(ModelFileServerWritingTest, WholeModelIntoABuffer) {
  auto& marked = static_cast<MarkedModelFile&>(*m_pFile);
  for (bool serverMode : {false, true}) {
    SCOPED_TRACE(serverMode);
    Bytes bytes;
    // The byte count is the return value and the buffer comes through the pointer. Both are stored
    // in an object that frees the buffer at the end of each turn.
    bytes.count = m_pServer->WriteToBuffer(serverMode, &bytes.data);
    ASSERT_NE(bytes.data, nullptr);
    ASSERT_GT(bytes.count, 0u);
    // The writer was bound to the server's write data with the served
    // file as its root.
    EXPECT_EQ(marked.m_bServerWriter, serverMode);
    // The root is the served file and not the server, although the server is a model file too and
    // was the one asked to write.
    EXPECT_EQ(marked.m_pRoot, m_pFile.Get());
    EXPECT_EQ(marked.m_pWriteData, &m_pServer->m_oWriteData);
    auto reader = bytes.Reader();
    EXPECT_EQ(ReadUnsigned(*reader), 77u);
  }
  // Nowhere to hand the bytes to: nothing.
  EXPECT_EQ(m_pServer->WriteToBuffer(false, nullptr), 0u);
}

TEST_F(ModelFileServerWritingTest, ItemTableAndUnknownModes) {
  QmCstPtr<QmBrepData> body(new QmBrepData);
  // The return value is the item's index, counted from 0. The items added below are therefore 1 to
  // 6, each with its own index as file structure index.
  EXPECT_EQ(m_pServer->AddServedItem(body.Get(), 0xFFFFFFFFu, 1.0, 1.0), 0u);
  for (uint32_t i = 1; i < 7; ++i) EXPECT_EQ(m_pServer->AddServedItem(body.Get(), i, 1.0, 1.0), i);
  EXPECT_EQ(m_pServer->GetServedItemCount(), 7u);
  // The same body is accepted again and again: seven items hold one reference each and the test
  // holds one, which makes 8.
  EXPECT_EQ(body->GetReferenceCount(), 8u);
  EXPECT_EQ(m_pServer->GetServedItem(6).m_uiFileStructureIndex, 6u);

  for (uint32_t mode : {1u, 2u, 7u, 100u}) {
    // Starts as a non-null address that must not be followed, so the null seen afterwards proves
    // that the call clears the output even for a mode it does not know.
    uint8_t* out = reinterpret_cast<uint8_t*>(this);
    EXPECT_EQ(m_pServer->SerializeItem(0, mode, nullptr, 0.0, &out), 0u) << mode;
    EXPECT_EQ(out, nullptr);
  }
  uint8_t* out = nullptr;
  // Seven items end at index 6. Mode 3 is a valid one, so the assertion can come only from the
  // index.
  EXPECT_THROW(m_pServer->SerializeItem(7, 3, nullptr, 0.0, &out), QmStrongAssertFailed);
  // Destroying the server releases the references of all seven items, which takes the body from 8
  // back to 1.
  m_pServer.reset();
  EXPECT_EQ(body->GetReferenceCount(), 1u);
}

TEST_F(ModelFileServerWritingTest, GeometryModesSelectTheItemsFileStructure) {
  struct Case {
    uint32_t mode;
    uint32_t writerMode;
  };
  QmPRCFileWriteData& data = m_pServer->m_oWriteData;
  // Three file structures have to exist before an item may name index 2. The helper fetched next
  // is the one the body must see as current.
  for (int i = 0; i < 3; ++i) ASSERT_NE(data.MakeFileStructureWriteData(nullptr, 0), nullptr);
  QmSerializationHelper* third = data.GetFileStructureWriteData(2);
  QmCstPtr<ProbedBody> body(new ProbedBody);
  m_pServer->AddServedItem(body.Get(), 2, 1.0, 1.0);
  // Each pair gives the item mode and the geometry writer's mode it leads to: 3 gives 1, 4 gives 2
  // and 6 gives 0.
  for (const Case& c : {Case{3, 1}, Case{4, 2}, Case{6, 0}}) {
    SCOPED_TRACE(c.mode);
    Bytes bytes;
    bytes.count = m_pServer->SerializeItem(0, c.mode, nullptr, 0.0, &bytes.data);
    ASSERT_NE(bytes.data, nullptr);
    EXPECT_EQ(body->m_uiGeometryMode, c.writerMode);
    EXPECT_TRUE(body->m_bGeometryOnly);
    // The item's file structure was current for the write only.
    EXPECT_EQ(body->m_pCurrentWriteData, third);
    // -1 means that no file structure is current. The server has to put this back after each item,
    // or the next write would go on with the wrong one.
    EXPECT_EQ(data.GetCurrentFileStructureIndex(), -1);
    // The item index, then the body's record with the writer's mode.
    auto reader = bytes.Reader();
    int32_t index = -1;
    EXPECT_TRUE(reader->ReadInteger(&index));
    EXPECT_EQ(index, 0);
    uint32_t type = 0;
    bool full = false;
    int32_t mode = -1;
    // Behind the item index the record holds the type id, a flag for a full record and the
    // writer's mode. Reads must keep this order because the stream is read in sequence.
    EXPECT_TRUE(reader->ReadTypeId(&type));
    EXPECT_EQ(type, 1000012u);
    EXPECT_TRUE(reader->ReadBoolean(&full));
    EXPECT_TRUE(full);
    EXPECT_TRUE(reader->ReadInteger(&mode));
    EXPECT_EQ(mode, static_cast<int32_t>(c.writerMode));
  }
  // A body write that fails: no bytes.
  body->m_bFail = true;
  uint8_t* out = nullptr;
  // A failed write gives 0xFFFFFFFF, whereas an unknown mode gives 0. Callers have to treat both
  // as no bytes.
  EXPECT_EQ(m_pServer->SerializeItem(0, 3, nullptr, 0.0, &out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  // The current file structure is put back on the failing path too.
  EXPECT_EQ(data.GetCurrentFileStructureIndex(), -1);
}

TEST_F(ModelFileServerWritingTest, CompressedBodyIsMadeOnceAndServedAsCopies) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  m_pServer->AddServedItem(body.Get(), 0xFFFFFFFFu, 0.5, 2.5);
  QmGraphicParameters request;
  request.m_dChordHeight = 0.125;
  Bytes first;
  first.count = m_pServer->SerializeItem(0, 5, &request, 9.0, &first.data);
  ASSERT_NE(first.data, nullptr);
  ASSERT_GT(first.count, 4u);
  QmServedItem& item = m_pServer->GetServedItem(0);
  // The bytes are kept with the item as well as handed out, so the body needs compressing just
  // once.
  ASSERT_EQ(item.m_aCompressedBytes.GetCount(), first.count);
  EXPECT_EQ(std::memcmp(item.m_aCompressedBytes.GetData(), first.data, first.count), 0);
  // Served again from what was made: a mark put into the kept block shows
  // in the next copy.
  item.m_aCompressedBytes[first.count - 1] ^= 0x5Au;
  Bytes second;
  // No request is passed this time, and none is needed once the bytes have been made.
  second.count = m_pServer->SerializeItem(0, 5, nullptr, 9.0, &second.data);
  ASSERT_EQ(second.count, first.count);
  // Each call returns a block of its own. Handing out the kept block would let the caller free
  // memory that the item still owns.
  EXPECT_NE(first.data, second.data);
  // The changed last byte is left out here and compared separately on the next line.
  EXPECT_EQ(std::memcmp(first.data, second.data, first.count - 1), 0);
  EXPECT_EQ(second.data[first.count - 1], static_cast<uint8_t>(first.data[first.count - 1] ^ 0x5Au));

  // An item without body: nothing made, not available.
  m_pServer->AddServedItem(nullptr, 0xFFFFFFFFu, 1.0, 1.0);
  uint8_t* out = nullptr;
  // The failure is not kept as a result either: the item's block stays empty.
  EXPECT_EQ(m_pServer->SerializeItem(1, 5, nullptr, 0.0, &out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m_pServer->GetServedItem(1).m_aCompressedBytes.GetCount(), 0u);
}

TEST_F(ModelFileServerWritingTest, TessellationAnswers) {
  QmCstPtr<QmBrepData> body(new QmBrepData);
  m_pServer->AddServedItem(body.Get(), 0xFFFFFFFFu, 1.0, 1.0);
  // Reads an answer in the order it is written: item index, status, then the request as chord
  // height and face count. It expects item 0 and a chord height of 0.5, so every request checked
  // with it has to use that height.
  auto readAnswer = [this](const Bytes& bytes, uint32_t expectedStatus, uint32_t expectedFaces) {
    auto reader = bytes.Reader();
    int32_t index = -1;
    EXPECT_TRUE(reader->ReadInteger(&index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ReadUnsigned(*reader), expectedStatus);
    double chord = 0.0;
    EXPECT_TRUE(reader->ReadDouble(&chord));
    EXPECT_DOUBLE_EQ(chord, 0.5);
    EXPECT_EQ(ReadUnsigned(*reader), expectedFaces);
  };

  // A request that already carries tessellations: written unchanged.
  QmGraphicParameters carrying;
  carrying.m_dChordHeight = 0.5;
  carrying.GetFaceTessellations()->Add(new QmSolidFaceTessData);
  carrying.GetFaceTessellations()->Add(new QmSolidFaceTessData);
  Bytes a;
  a.count = m_pServer->SerializeItem(0, 0, &carrying, 0.0, &a.data);
  ASSERT_NE(a.data, nullptr);
  // Status 0 with two faces: the tessellations brought along are enough, and the body needs no
  // owner to make new ones.
  readAnswer(a, 0u, 2u);

  // A request without an array: status -1, and no array afterwards.
  QmGraphicParameters bare;
  bare.m_dChordHeight = 0.5;
  // Removes the array that a new request starts with. A null array and an empty one are different
  // cases: null is answered with status -1, while empty asks for a tessellation.
  bare.m_pFaceTessellations = nullptr;
  Bytes b;
  b.count = m_pServer->SerializeItem(0, 0, &bare, 0.0, &b.data);
  ASSERT_NE(b.data, nullptr);
  readAnswer(b, 0xFFFFFFFFu, 0u);
  EXPECT_EQ(bare.GetFaceTessellations(), nullptr);

  // An empty array on a body that no legacy pure B-rep owns: nothing.
  QmGraphicParameters empty;
  uint8_t* out = nullptr;
  // The request has its default, empty array, so the server looks for an owner to tessellate the
  // body. There is none, and no bytes are written.
  EXPECT_EQ(m_pServer->SerializeItem(0, 0, &empty, 0.0, &out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(m_pServer->SerializeItem(0, 0, nullptr, 0.0, &out), 0xFFFFFFFFu);

  // An empty array on a legacy pure B-rep's body: tessellated by the owner
  // now, its status written.
  QmCstPtr<QmBrepData> owned(new QmBrepData);
  // Building the legacy B-rep on the body makes it the owner that the server finds from the body.
  // It must stay alive during the call below.
  QmCstPtr<QmOldBrep> legacy(new QmOldBrep(owned.Get()));
  m_pServer->AddServedItem(owned.Get(), 0xFFFFFFFFu, 1.0, 1.0);
  QmGraphicParameters now;
  now.m_dChordHeight = 0.5;
  Bytes c;
  c.count = m_pServer->SerializeItem(1, 0, &now, 0.0, &c.data);
  ASSERT_NE(c.data, nullptr);
  auto reader = c.Reader();
  int32_t index = -1;
  EXPECT_TRUE(reader->ReadInteger(&index));
  EXPECT_EQ(index, 1);
  // The expected status comes from asking the owner directly with the same request, so the test
  // does not depend on what the status of an empty body is.
  EXPECT_EQ(ReadUnsigned(*reader), legacy->ComputeTessellation(now));
  EXPECT_NE(now.GetFaceTessellations(), nullptr);

  // Without the request writer: not available.
  ModelFileServerServices().serializeRequest = nullptr;
  // The same request was answered at the start of this test, so the refusal is due to the cleared
  // table entry alone.
  EXPECT_EQ(m_pServer->SerializeItem(0, 0, &carrying, 0.0, &out), 0xFFFFFFFFu);
  EXPECT_EQ(out, nullptr);
}

// A legacy pure B-rep whose tessellation gives two faces while its computed
// tessellation records three faces (a stand-in for the tessellator of
// legacy bodies).
class TessellatedLegacyBrep : public QmOldBrep {
 public:
  // Every field has its own number range, so a value copied from the wrong field or the wrong face
  // shows at once. Record 1, for example, has style 11, behaviour 0x2002 and identifiers 101, 201
  // and 301.
  explicit TessellatedLegacyBrep(QmBrepData* body) : QmOldBrep(body) {
    for (uint32_t i = 0; i < 3; ++i) {
      m_aRecords[i].m_usStyle = static_cast<uint16_t>(10 + i);
      m_aRecords[i].m_usBehaviour = static_cast<uint16_t>(0x2001 + i);
      m_aRecords[i].m_uiIdentifier = 100 + i;
      m_aRecords[i].m_uiPersistentIdentifier = 200 + i;
      m_aRecords[i].m_uiUniqueIdentifier = 300 + i;
    }
  }
  ~TessellatedLegacyBrep() override {
    // The tessellation points into the member array of this object, which was not allocated for
    // it. The pointer is taken back here, before the base class releases the tessellation.
    if (m_pTessellation) m_pTessellation->m_pFaceRecords = nullptr;  // the records are this object's
  }
  uint32_t ComputeTessellation(QmGraphicParameters& request) override {
    // Notes the flags as they arrive, so the test can compare them with those of the request it
    // passed in.
    m_uiRequestFlags = request.m_uiFlags;
    for (int i = 0; i < 2; ++i) request.GetFaceTessellations()->Add(new QmSolidFaceTessData);
    m_pTessellation = new Qm3DTessData;
    m_pTessellation->m_pFaceRecords = m_aRecords;
    // Three records against the two faces added above: the counts differ on purpose, so the test
    // can check where the server stops pairing them.
    m_pTessellation->m_uiFaceRecordCount = 3;
    return 0;
  }
  QmFaceTessData m_aRecords[3];
  uint32_t m_uiRequestFlags = 0;
};

TEST_F(ModelFileServerWritingTest, TessellatedFacesTakeTheGraphicsValuesOfTheirFaces) {
  QmCstPtr<QmBrepData> body(new QmBrepData);
  QmCstPtr<TessellatedLegacyBrep> legacy(new TessellatedLegacyBrep(body.Get()));
  m_pServer->AddServedItem(body.Get(), 0xFFFFFFFFu, 1.0, 1.0);
  QmGraphicParameters request;
  request.m_dChordHeight = 0.5;
  // Cleared so that the first bit seen by the owner can come only from the server.
  request.m_uiFlags = 0;
  Bytes bytes;
  bytes.count = m_pServer->SerializeItem(0, 0, &request, 0.0, &bytes.data);
  ASSERT_NE(bytes.data, nullptr);
  EXPECT_EQ(legacy->m_uiRequestFlags & 1u, 1u);  // the owner saw the copy with the first bit
  // The server sets the bit on a copy and leaves the caller's flags alone. The face array is not
  // separate, though, and the new faces appear in the caller's request below.
  EXPECT_EQ(request.m_uiFlags, 0u);
  QmArrayOfTessData* faces = request.GetFaceTessellations();
  ASSERT_NE(faces, nullptr);
  // With 2 faces and 3 records, pairs 0 and 1 are filled and the third record is left over. Going
  // by the record count would read past the last face.
  ASSERT_EQ(faces->GetCount(), 2u);  // the smaller of the two counts
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* face = dynamic_cast<QmSolidFaceTessData*>(faces->GetAt(i));
    ASSERT_NE(face, nullptr);
    // Faces and records are matched by position. Face 1 takes style 11 and behaviour 0x2002, and
    // its three identifiers 101, 201 and 301 come from the plain, persistent and unique ones in
    // that order.
    EXPECT_EQ(face->m_usStyle, 10 + i);
    EXPECT_EQ(face->m_usBehaviour, 0x2001 + i);
    EXPECT_EQ(face->m_auiIdentifiers[0], 100 + i);
    EXPECT_EQ(face->m_auiIdentifiers[1], 200 + i);
    EXPECT_EQ(face->m_auiIdentifiers[2], 300 + i);
  }
}

}  // namespace
