// The swap files of the out-of-core store hold the PRC form of a topology
// context: a context swapped out and released comes back equal when one of
// its bodies is touched; a damaged or removed file leaves the context as it
// was; a body destroyed while its context is swapped out is skipped by the
// reload its destruction causes; and the bits of a file copy into a writer.
// The same holds for the native swap files written for writers of versions
// below 6300. The graphics of the faces, which the files do not hold, stay
// with the context and come back with its content.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "QmSampleBodies.h"
#include "core/QmCountedArrays.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmSourceForQmg.h"
#include "core/QmWideText.h"
#include "graphic/QmCategory1LineStyles.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmos/File.h"
#include "qmos/Hooks.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/schema/QmSchemaInMemory.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopoContextSwapIO.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

qmos::MemoryStatus ShortOfMemory() {
  qmos::MemoryStatus s;
  s.totalPhysical = s.totalVirtual = 100;
  s.availablePhysical = s.availableVirtual = 35;
  return s;
}

qmos::Hooks WithShortMemory() {
  qmos::Hooks hooks = qmos::CurrentHooks();
  hooks.memoryStatus = &ShortOfMemory;
  return hooks;
}

// The store enabled with memory short and no minimum size, swap files in a
// scratch directory; the settings and hooks come back afterwards.
class TopoContextSwapIOTest : public ::testing::Test {
 protected:
  TopoContextSwapIOTest() : m_scratch("toposwapio"), m_hooks(WithShortMemory()) {}
  void SetUp() override {
    ResetSwapSettings();
    SetSwapMemoryThreshold(60);
    SetSwapMinimumSize(0);
    ASSERT_NE(SetSwapBaseDirectory(m_scratch.WidePath().c_str()), nullptr);
  }
  void TearDown() override { ResetSwapSettings(); }

  static std::string FileOf(const QmTopoContext& context) {
    return qmos::ToNativePath(context.GetSwapFilePath().GetText());
  }

  topotest::ScopedSwapSettings m_swapSettings;
  ScratchDirectory m_scratch;
  qmos::ScopedHooks m_hooks;
};

}  // namespace

TEST_F(TopoContextSwapIOTest, ASwappedContextComesBackEqualWhenABodyIsTouched) {
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleNonManifoldBody}) {
    QmCstPtr<QmBrepData> body(create());
    QmTopoContext* context = body->GetTopoContext();
    const std::string before = topoprc::Describe(*body);
    ASSERT_EQ(context->SwapToDisk(), 0);
    ASSERT_FALSE(context->IsInMemory());
    EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
    EXPECT_NE(context->m_pSerialData, nullptr);

    EXPECT_NE(body->GetConnexes().m_uiCount, 0u);
    EXPECT_TRUE(context->IsInMemory());
    EXPECT_EQ(topoprc::Describe(*body), before);
    // Unchanged since: a second swap keeps the file and releases the
    // content; the reload gives the same again.
    ASSERT_EQ(context->SwapToDisk(), 0);
    EXPECT_EQ(context->LoadFromDisk(), 0);
    EXPECT_EQ(topoprc::Describe(*body), before);
  }
}

TEST_F(TopoContextSwapIOTest, ADamagedOrRemovedFileFailsAndLeavesTheContextSwapped) {
  enum class Damage { Removed, Truncated, Overwritten, HugeCount };
  for (Damage damage : {Damage::Removed, Damage::Truncated, Damage::Overwritten, Damage::HugeCount}) {
    SCOPED_TRACE(static_cast<int>(damage));
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmTopoContext* context = body->GetTopoContext();
    ASSERT_EQ(context->SwapToDisk(), 0);
    const std::string file = FileOf(*context);
    if (damage == Damage::Removed) {
      ASSERT_EQ(std::remove(file.c_str()), 0);
    } else {
      std::FILE* f = std::fopen(file.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      if (damage == Damage::Truncated) {
        std::fclose(f);
        f = std::fopen(file.c_str(), "r+b");
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fclose(f);
        ASSERT_EQ(::truncate(file.c_str(), size / 2), 0);
      } else if (damage == Damage::Overwritten) {
        std::fseek(f, 12, SEEK_SET);
        const char junk[16] = {'\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f',
                               '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f'};
        std::fwrite(junk, 1, sizeof junk, f);
        std::fclose(f);
      } else {
        const unsigned char huge[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
        std::fwrite(huge, 1, sizeof huge, f);
        std::fclose(f);
      }
    }
    EXPECT_EQ(context->LoadFromDisk(), -1);
    EXPECT_FALSE(context->IsInMemory());
    EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
  }
}

TEST_F(TopoContextSwapIOTest, ABodyDestroyedWhileSwappedIsSkippedByTheReload) {
  QmCstPtr<QmBrepData> kept(CreateSampleUnitCube());
  QmCstPtr<QmTopoContext> context(kept->GetTopoContext());
  QmCstPtr<QmBrepData> dropped(CreateSampleOpenShell());
  ASSERT_EQ(dropped->SetTopoContext(context), 0u);
  const std::string before = topoprc::Describe(*kept);
  ASSERT_EQ(context->SwapToDisk(), 0);
  ASSERT_FALSE(context->IsInMemory());
  dropped = nullptr;  // its destruction leaves the context, which reloads
  EXPECT_EQ(context->GetNumberOfBodies(), 1);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_EQ(topoprc::Describe(*kept), before);
}

TEST_F(TopoContextSwapIOTest, TheBitsOfASwapFileCopyIntoAWriter) {
  QmCstPtr<QmBrepData> body(CreateSampleTorus());
  QmTopoContext* context = body->GetTopoContext();
  const std::string before = topoprc::Describe(*body);
  ASSERT_EQ(context->SwapToDisk(), 0);
  // Some bits first, so that the copy starts inside a byte.
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.WriteBit(true);
    writer.WriteBit(false);
    writer.WriteBit(true);
    std::FILE* f = std::fopen(FileOf(*context).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(CopySwapFileBitsToWriter(f, writer), 1);
    std::fclose(f);
    writer.Flush();
  }
  QmDeserializationHelper readData;
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization reader(&in, 0, false);
  reader.SetFileReadData(&readData);
  bool bit = false;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.ReadBit(&bit));
  QmCstPtr<QmContextSerialData> record(new QmContextSerialData(0, nullptr));
  readData.GetContextHelper().SetCurrentRecord(record.Get());
  ASSERT_EQ(record->DeserializeContext(reader), 1);
  readData.GetContextHelper().SetCurrentRecord(nullptr);
  ASSERT_EQ(record->GetBodyCount(), 1u);
  ASSERT_TRUE(record->GetBody(1)->IsKindOf(1000012));
  EXPECT_EQ(topoprc::Describe(static_cast<QmBrepData&>(*record->GetBody(1))), before);
  // No file, or a file that is not a swap file: nothing copied.
  QmSerialization writer;
  EXPECT_EQ(CopySwapFileBitsToWriter(nullptr, writer), 0);
}

// ---- old-version swap files ------------------------------------------------------------------

namespace {

// The topology without its context line.
std::string Topology(QmBrepData& body) {
  const std::string text = topoprc::Describe(body);
  return text.substr(text.find('\n') + 1);
}

// Writes the context's old-version swap file for a writer of the version.
int32_t WriteOldVersion(QmTopoContext& context, uint32_t version) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization writer(&out);
  writer.SetVersion(version);
  const int32_t written = context.WriteOldVersionSwapFile(writer);
  EXPECT_EQ(writer.HasError(), written != 1);
  return written;
}

}  // namespace

TEST_F(TopoContextSwapIOTest, AnOldVersionSwapFileHoldsTheNativeFormAndComesBackEqual) {
  for (QmBrepData* (*create)() : {&CreateSampleUnitCube, &CreateSampleTorus, &CreateSampleNonManifoldBody}) {
    for (const uint32_t version : {2300u, 3279u, 5000u, 6299u}) {
      SCOPED_TRACE(version);
      QmCstPtr<QmBrepData> body(create());
      QmTopoContext* context = body->GetTopoContext();
      const std::string before = Topology(*body);
      ASSERT_EQ(WriteOldVersion(*context, version), 1);
      EXPECT_FALSE(context->IsInMemory());
      EXPECT_FALSE(context->IsModified());
      EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
      std::FILE* f = std::fopen(FileOf(*context).c_str(), "rb");
      ASSERT_NE(f, nullptr);
      char mark[4] = {};
      EXPECT_EQ(std::fread(mark, 1, 4, f), 4u);
      std::fclose(f);
      EXPECT_EQ(std::string(mark, 4), "QMNV");

      // Touching a body brings it back.
      EXPECT_NE(body->GetConnexes().m_uiCount, 0u);
      EXPECT_TRUE(context->IsInMemory());
      EXPECT_EQ(Topology(*body), before);
      QmConsistencyReport report;
      EXPECT_EQ(body->CheckConsistency(0, &report), 0u);

      // Written again into the same file, and reloaded with read data of
      // another version.
      const QmString path = context->GetSwapFilePath();
      ASSERT_EQ(WriteOldVersion(*context, version), 1);
      EXPECT_EQ(context->GetSwapFilePath(), path);
      QmPRCFileReadData other(8137);
      EXPECT_EQ(context->LoadFromOldVersionSwapFile(other), 0);
      EXPECT_TRUE(context->IsInMemory());
      EXPECT_EQ(Topology(*body), before);
      // In memory: nothing to do.
      EXPECT_EQ(context->LoadFromOldVersionSwapFile(other), 0);
    }
  }
}

TEST_F(TopoContextSwapIOTest, ADamagedOldVersionSwapFileFailsAndLeavesTheContextSwapped) {
  enum class Damage { Removed, Truncated, Overwritten, HugeCount, NewVersion };
  for (Damage damage : {Damage::Removed, Damage::Truncated, Damage::Overwritten, Damage::HugeCount,
                        Damage::NewVersion}) {
    SCOPED_TRACE(static_cast<int>(damage));
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    QmTopoContext* context = body->GetTopoContext();
    ASSERT_EQ(WriteOldVersion(*context, 5000), 1);
    const std::string file = FileOf(*context);
    if (damage == Damage::Removed) {
      ASSERT_EQ(std::remove(file.c_str()), 0);
    } else if (damage == Damage::Truncated) {
      std::FILE* f = std::fopen(file.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      std::fclose(f);
      ASSERT_EQ(::truncate(file.c_str(), size / 2), 0);
    } else {
      std::FILE* f = std::fopen(file.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      if (damage == Damage::Overwritten) {
        std::fseek(f, 16, SEEK_SET);
        const std::string junk(24, '\x7f');
        std::fwrite(junk.data(), 1, junk.size(), f);
      } else if (damage == Damage::HugeCount) {
        std::fseek(f, 8, SEEK_SET);
        const unsigned char huge[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f};
        std::fwrite(huge, 1, sizeof huge, f);
      } else {
        std::fseek(f, 4, SEEK_SET);
        const unsigned char version[4] = {0xcc, 0x18, 0, 0};  // 6348
        std::fwrite(version, 1, sizeof version, f);
      }
      std::fclose(f);
    }
    EXPECT_EQ(context->LoadFromDisk(), -1);
    EXPECT_FALSE(context->IsInMemory());
    EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
    QmPRCFileReadData readData(5000);
    EXPECT_EQ(context->LoadFromOldVersionSwapFile(readData), -1);
    EXPECT_FALSE(context->IsInMemory());
  }
}

TEST_F(TopoContextSwapIOTest, ABodyDestroyedWhileInAnOldVersionSwapFileIsSkippedByTheReload) {
  QmCstPtr<QmBrepData> kept(CreateSampleUnitCube());
  QmCstPtr<QmTopoContext> context(kept->GetTopoContext());
  QmCstPtr<QmBrepData> dropped(CreateSampleOpenShell());
  ASSERT_EQ(dropped->SetTopoContext(context), 0u);
  const std::string before = Topology(*kept);
  ASSERT_EQ(WriteOldVersion(*context, 3279), 1);
  ASSERT_FALSE(context->IsInMemory());
  dropped = nullptr;  // its destruction leaves the context, which reloads
  EXPECT_EQ(context->GetNumberOfBodies(), 1);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_EQ(Topology(*kept), before);
}

// A context swapped out in the PRC form is brought in before it is written
// for an older writer; a context that must stay in memory keeps its
// content, and its file, being current, serves the next swap-out without a
// new write.
TEST_F(TopoContextSwapIOTest, OldVersionSwapFilesFollowTheContextsMemoryState) {
  QmCstPtr<QmBrepData> body(CreateSampleTorus());
  QmTopoContext* context = body->GetTopoContext();
  const std::string before = Topology(*body);
  ASSERT_EQ(context->SwapToDisk(), 0);
  ASSERT_FALSE(context->IsInMemory());
  ASSERT_EQ(WriteOldVersion(*context, 5000), 1);
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_EQ(context->LoadFromDisk(), 0);
  EXPECT_EQ(Topology(*body), before);

  SetSwapMemoryThreshold(-1);  // the store disabled: contexts stay in memory
  ASSERT_TRUE(context->MustStayInMemory());
  ASSERT_EQ(WriteOldVersion(*context, 3279), 1);
  EXPECT_TRUE(context->IsInMemory());
  EXPECT_FALSE(context->IsModified());
  EXPECT_NE(body->m_aConnexes.m_uiCount, 0u);

  SetSwapMemoryThreshold(60);
  ASSERT_EQ(context->SwapToDisk(), 0);
  EXPECT_FALSE(context->IsInMemory());
  EXPECT_EQ(body->m_aConnexes.m_uiCount, 0u);
  EXPECT_EQ(context->LoadFromDisk(), 0);
  EXPECT_EQ(Topology(*body), before);
}

// ---- writing a model whose context is swapped out --------------------------------------------

namespace {

QmEdge* FirstEdgeOf(QmBrepData& body) {
  if (body.m_aConnexes.m_uiCount == 0) return nullptr;
  QmConnex* connex = body.m_aConnexes.m_pData[0].Get();
  QmFace* face = connex->GetNumberOfShells() != 0 ? connex->GetShell(0)->GetFace(0) : nullptr;
  QmLoop* loop = face != nullptr && face->GetNumberOfLoops() != 0 ? face->GetLoop(0) : nullptr;
  QmCoEdge* coEdge = loop != nullptr && loop->GetCoEdgeCount() != 0 ? loop->GetCoEdge(0) : nullptr;
  return coEdge != nullptr ? coEdge->GetEdge() : nullptr;
}

}  // namespace

// The pre-pass of a write brings a swapped context back (its content is
// written from memory) and prepares the items that are then written: with
// a user-data sub-context the style of an edge is dropped in the model and
// in the file. An uncompressed write at the current version also declares
// the schema the swapped content was kept under.
TEST_F(TopoContextSwapIOTest, AWriteOfASwappedContextPreparesTheItemsItWrites) {
  for (const bool uncompressedCurrent : {true, false}) {
    SCOPED_TRACE(uncompressedCurrent ? "uncompressed, current version" : "compressed B-rep");
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmTopoContext* context = body->GetTopoContext();
    ASSERT_NE(FirstEdgeOf(*body), nullptr);
    FirstEdgeOf(*body)->GetOrCreateGraphics()->m_usStyle = 3;
    ASSERT_EQ(context->SwapToDisk(), 0);
    ASSERT_FALSE(context->IsInMemory());
    // The schema the swapped content is kept under: one description.
    delete context->m_pSchema;
    context->m_pSchema = new QmSchemaInMemory;
    context->m_pSchema->m_aTypeCodes.push_back(777);
    context->m_pSchema->m_aDescriptions.emplace_back();

    QmSerializationHelper data;
    data.GetOptions().m_uiVersion = QmKGeomGetCurrentPRCVersion();
    data.GetOptions().SetBrepCompressed(!uncompressedCurrent);
    ASSERT_EQ(data.IsUncompressedCurrentVersionWrite(), uncompressedCurrent);
    data.MakeNestedWriteData();
    const std::vector<uint8_t> bytes = topoprc::WriteGeometry({body.Get()}, &data);

    EXPECT_TRUE(context->IsInMemory());
    ASSERT_NE(FirstEdgeOf(*body), nullptr);
    ASSERT_NE(FirstEdgeOf(*body)->GetGraphics(), nullptr);
    EXPECT_EQ(FirstEdgeOf(*body)->GetGraphics()->m_usStyle, 0xFFFF);
    const topoprc::ReadResult read = topoprc::ReadGeometry(bytes);
    ASSERT_EQ(read.status, 1) << "stream error " << read.error;
    ASSERT_EQ(read.bodies.size(), 1u);
    QmEdge* edge = FirstEdgeOf(static_cast<QmBrepData&>(*read.bodies[0]));
    ASSERT_NE(edge, nullptr);
    if (edge->GetGraphics() != nullptr) {
      EXPECT_EQ(edge->GetGraphics()->m_usStyle, 0xFFFF);
    }

    EXPECT_EQ(QmgSchema::FindTypeEntry(&data.GetSchema(), 777) != nullptr, uncompressedCurrent);
  }
}

// ---- face graphics ----------------------------------------------------------------------------

namespace {

// Graphics given to the faces of a context, in its face order: none, or a
// layer, style and behaviour.
struct FaceGraphics {
  bool has = false;
  uint16_t layer = kQmNoLayer;
  uint16_t style = kQmNoStyle;
  uint16_t behaviour = 1;
  bool operator==(const FaceGraphics&) const = default;
};

std::vector<FaceGraphics> GraphicsOf(QmTopoContext& context) {
  QmArrayBase<QmCstPtr<QmFace>> faces;
  EXPECT_EQ(context.BuildFaceIndexMap(faces, false, nullptr), 0u);
  std::vector<FaceGraphics> out;
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmGraphics* g = faces.m_pData[i]->GetGraphics();
    out.push_back(g == nullptr ? FaceGraphics{} : FaceGraphics{true, g->m_usLayer, g->m_usStyle, g->m_usBehaviour});
  }
  ClearCountedPtrArray(faces);
  return out;
}

void GiveGraphics(QmTopoContext& context, const std::vector<FaceGraphics>& wanted) {
  QmArrayBase<QmCstPtr<QmFace>> faces;
  ASSERT_EQ(context.BuildFaceIndexMap(faces, false, nullptr), 0u);
  ASSERT_EQ(faces.m_uiCount, wanted.size());
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    if (!wanted[i].has) continue;
    QmGraphics* g = faces.m_pData[i]->GetOrCreateGraphics();
    g->m_usLayer = wanted[i].layer;
    g->m_usStyle = wanted[i].style;
    g->m_usBehaviour = wanted[i].behaviour;
  }
  ClearCountedPtrArray(faces);
}

}  // namespace

// The faces go with the content of a swapped-out context; their layer,
// style and behaviour come back with it, in both swap forms, also when a
// second swap-out reuses the file. A context without face graphics keeps
// nothing and its faces come back without graphics.
TEST_F(TopoContextSwapIOTest, FaceGraphicsComeBackAfterASwapInBothForms) {
  const FaceGraphics none;
  const FaceGraphics standard{true};
  const FaceGraphics red{true, 3, 7, 0x21};
  const FaceGraphics hidden{true, 12, 0, 0x2000};
  const std::vector<std::vector<FaceGraphics>> tables = {
      {red, standard, red, none, hidden, red},  // changes, repeats and faces without graphics
      {standard, standard, none, standard, none, standard},  // only the default block
      {none, none, none, none, none, none},
  };
  enum class Form { Prc, OldVersion3279, OldVersion5000 };
  for (Form form : {Form::Prc, Form::OldVersion3279, Form::OldVersion5000}) {
    for (std::size_t t = 0; t < tables.size(); ++t) {
      SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " table " << t);
      QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
      QmTopoContext* context = body->GetTopoContext();
      GiveGraphics(*context, tables[t]);
      ASSERT_EQ(GraphicsOf(*context), tables[t]);
      for (int round = 0; round < 2; ++round) {
        if (form == Form::Prc) {
          ASSERT_EQ(context->SwapToDisk(), 0);
        }
        else
          ASSERT_EQ(WriteOldVersion(*context, form == Form::OldVersion3279 ? 3279 : 5000), 1);
        ASSERT_FALSE(context->IsInMemory());
        EXPECT_EQ(context->m_pFaceGraphics != nullptr, t != 2);
        EXPECT_NE(body->GetConnexes().m_uiCount, 0u);  // touching a body reloads
        ASSERT_TRUE(context->IsInMemory());
        EXPECT_EQ(context->m_pFaceGraphics, nullptr);
        EXPECT_EQ(GraphicsOf(*context), tables[t]);
      }
    }
  }
}

// ---- graphics of curves and surfaces ------------------------------------------------------------

namespace {

// The graphics holder of a curve or surface: none, or its layer, style,
// identifier and name.
struct HolderGraphics {
  bool has = false;
  uint16_t layer = kQmNoLayer;
  uint16_t style = kQmNoStyle;
  uint32_t identifier = 0;
  std::u16string name;
  bool operator==(const HolderGraphics&) const = default;
};

HolderGraphics HolderOf(const QmgObjectWithAdditionalData* geometry) {
  const auto* holder = geometry != nullptr ? dynamic_cast<const QmSourceForQmg*>(GetPointerAttribute10000(geometry)) : nullptr;
  if (holder == nullptr) return {};
  const QmGraphics& g = holder->m_oGraphics;
  return {true, g.m_usLayer, g.m_usStyle, g.m_uiCADPersistentIdentifier, g.GetName() != nullptr ? g.GetName() : u""};
}

void GiveHolder(QmgObjectWithAdditionalData* geometry, const HolderGraphics& wanted) {
  ASSERT_NE(geometry, nullptr);
  QmgCountedPtr<QmSourceForQmg> holder(new QmSourceForQmg);
  holder->m_oGraphics.m_usLayer = wanted.layer;
  holder->m_oGraphics.m_usStyle = wanted.style;
  holder->m_oGraphics.m_uiCADPersistentIdentifier = wanted.identifier;
  if (!wanted.name.empty()) AssignWideText(holder->m_oGraphics.m_pName, wanted.name.c_str());
  ASSERT_EQ(SetPointerAttribute10000(geometry, holder.Get()), 0u);
}

QmFace* FirstFaceOf(QmBrepData& body) {
  if (body.m_aConnexes.m_uiCount == 0) return nullptr;
  QmConnex* connex = body.m_aConnexes.m_pData[0].Get();
  return connex->GetNumberOfShells() != 0 ? connex->GetShell(0)->GetFace(0) : nullptr;
}

// A started kernel (its session's line styles) for one test.
class StartedKernel {
 public:
  StartedKernel() { EXPECT_EQ(StartKernel(0, nullptr), 0u); }
  StartedKernel(const StartedKernel&) = delete;
  StartedKernel& operator=(const StartedKernel&) = delete;
  ~StartedKernel() { StopKernel(); }
};

}  // namespace

// The graphics holders of the geometry go with the content of a swapped
// context, and the swap files keep at most their name and identifier: the
// whole blocks stay with the context and come back, in both swap forms,
// also when a second swap-out reuses the file.
TEST_F(TopoContextSwapIOTest, GraphicsOfCurvesAndSurfacesComeBackAfterASwap) {
  ASSERT_EQ(GetGlobalSession(), nullptr);
  const StartedKernel kernel;
  QmStepSession* session = GetGlobalSession();
  ASSERT_NE(session, nullptr);
  // The kernel's start sets the store up anew.
  SetUp();
  QmCategory1LineStyle thin;
  thin.m_fWidth = 0.5f;
  QmCategory1LineStyle wide;
  wide.m_fWidth = 2.0f;
  const HolderGraphics curve{true, 3, session->m_oLineStyles.AddLineStyle(thin), 0, u""};
  const HolderGraphics surface{true, 4, session->m_oLineStyles.AddLineStyle(wide), 42, u"top"};
  enum class Form { Prc, OldVersion3279, OldVersion5000 };
  for (Form form : {Form::Prc, Form::OldVersion3279, Form::OldVersion5000}) {
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form));
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmTopoContext* context = body->GetTopoContext();
    ASSERT_NE(FirstEdgeOf(*body), nullptr);
    ASSERT_NE(FirstFaceOf(*body), nullptr);
    GiveHolder(FirstEdgeOf(*body)->GetCurve(), curve);
    GiveHolder(FirstFaceOf(*body)->GetSurface(), surface);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      if (form == Form::Prc)
        ASSERT_EQ(context->SwapToDisk(), 0);
      else
        ASSERT_EQ(WriteOldVersion(*context, form == Form::OldVersion3279 ? 3279 : 5000), 1);
      ASSERT_FALSE(context->IsInMemory());
      EXPECT_NE(body->GetConnexes().m_uiCount, 0u);  // touching a body reloads
      ASSERT_TRUE(context->IsInMemory());
      EXPECT_EQ(context->m_pFaceGraphics, nullptr);
      EXPECT_EQ(HolderOf(FirstEdgeOf(*body)->GetCurve()), curve);
      EXPECT_EQ(HolderOf(FirstFaceOf(*body)->GetSurface()), surface);
      EXPECT_FALSE(HolderOf(FirstFaceOf(*body)->GetLoop(0)->GetCoEdge(0)->GetUVCurve()).has)
          << "geometry without graphics gets none";
    }
  }
}
