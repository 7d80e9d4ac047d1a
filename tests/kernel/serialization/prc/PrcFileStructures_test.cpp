// A model of two file structures written as PRC: the bench (structure 0)
// refers to the column pair (structure 1) through the external data of one
// of its occurrences. Both structures come back from the file with that
// link; the plan callback sees their records and dependencies and may send
// the pair into a file of its own, written beside the main file and
// readable alone; the written callback follows every structure written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "graphic/QmLayer.h"
#include "representation/QmRepresentationItem.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmEntitySnapshotChildren.h"
#include "serialization/stream/QmFileStructurePlan.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"

namespace {

using prctest::Utf8;

QmCstPtr<QmProductOccurrence> NewOccurrence(const char16_t* name, const char16_t* path = nullptr) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  o->SetNameW(name);
  if (path != nullptr) {
    QmCstPtr<QmProductInformationGeneric> information(new QmProductInformationGeneric);
    information->AssignFilePath(QmString(path));
    o->SetProductInformation(information.Get());
  }
  return o;
}

// Bench (structure 0): Base plate, Pair instance (external data: Column
// pair). Column pair (structure 1): Column A, Column B.
struct TwoStructureModel {
  QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> bench = NewOccurrence(u"Bench", u"C:\\models\\bench.prc");
  QmCstPtr<QmProductOccurrence> pair = NewOccurrence(u"Column pair", u"C:\\models\\column-pair.prc");

  TwoStructureModel() {
    QmCstPtr<QmProductOccurrence> plate = NewOccurrence(u"Base plate");
    plate->SetPartDefinition(sample.m_pBlockPart.Get());
    QmCstPtr<QmProductOccurrence> instance = NewOccurrence(u"Pair instance");
    instance->SetExternalData(pair.Get());
    bench->AddChild(plate.Get());
    bench->AddChild(instance.Get());
    for (const char16_t* name : {u"Column A", u"Column B"}) {
      QmCstPtr<QmProductOccurrence> column = NewOccurrence(name);
      column->SetPartDefinition(sample.m_pColumnPart.Get());
      pair->AddChild(column.Get());
    }
    model.SetNameW(u"Two structures");
    model.AddRootOccurrence(bench.Get(), true);
    model.GetFileStructures().Append(new QmFileStructure(bench));
    model.GetFileStructures().Append(new QmFileStructure(pair));
  }
};

// What the callbacks saw.
struct Seen {
  int plans = 0;
  std::vector<uint32_t> dependencies;
  std::vector<std::string> planPaths;
  std::vector<uint32_t> planStates;
  std::vector<std::pair<std::string, uint32_t>> written;
  // The states the plan callback gives the records, and their paths ("" keeps).
  std::vector<uint32_t> states;
  std::vector<const char16_t*> paths;
};
Seen g_seen;

void RecordPlan(QmFileStructurePlanRecord* records, uint32_t count, const QmTArray<uint32_t>& dependencies) {
  ++g_seen.plans;
  g_seen.dependencies.assign(dependencies.GetData(), dependencies.GetData() + dependencies.GetCount());
  for (uint32_t i = 0; i < count; ++i) {
    g_seen.planPaths.push_back(Utf8(records[i].m_oPath.GetText()));
    g_seen.planStates.push_back(records[i].m_uiState);
    if (i < g_seen.states.size()) records[i].m_uiState = g_seen.states[i];
    if (i < g_seen.paths.size() && g_seen.paths[i] != nullptr) records[i].m_oPath = QmString(g_seen.paths[i]);
  }
}

void RecordWritten(const QmString& path, const QmFileStructurePlanRecord& record) {
  g_seen.written.emplace_back(Utf8(path.GetText()), record.m_uiState);
}

int32_t g_iSteps = 0;
std::vector<int32_t> g_aPositions;
void CountSteps(int32_t steps) { g_iSteps = steps; }
void RecordPosition(int32_t position) { g_aPositions.push_back(position); }

// The uncompressed files after a file's header (their sizes).
std::vector<std::vector<uint8_t>> HeaderFiles(const std::vector<uint8_t>& bytes) {
  auto word = [&bytes](std::size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
  };
  std::size_t at = 43;
  const uint32_t structures = word(at);
  at += 4;
  for (uint32_t i = 0; i < structures; ++i) at += 24 + 4 * static_cast<std::size_t>(word(at + 20));
  at += 8;
  std::vector<std::vector<uint8_t>> files(word(at));
  at += 4;
  for (auto& file : files) {
    const uint32_t size = word(at);
    file.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
    at += 4 + size;
  }
  return files;
}

// The external mark of each structure in a file's header.
std::vector<uint32_t> ExternalMarks(const std::vector<uint8_t>& bytes) {
  auto word = [&bytes](std::size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
  };
  std::vector<uint32_t> marks;
  std::size_t at = 47;
  for (uint32_t i = 0; i < word(43); ++i) {
    marks.push_back(word(at + 16));
    at += 24 + 4 * static_cast<std::size_t>(word(at + 20));
  }
  return marks;
}

class PrcFileStructuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    g_seen = Seen();
    g_iSteps = 0;
    g_aPositions.clear();
  }
  void TearDown() override {
    QmSetFileStructurePlanCallback(nullptr);
    QmSetFileStructureWrittenCallback(nullptr);
    StopKernel();
  }

  // Written into the scratch folder as name; the bytes come back.
  int32_t WriteFile(QmModelFile& model, const std::string& name, std::vector<uint8_t>& bytes,
                    TPrintFunctions* progress = nullptr) {
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_pProgress = progress;
    Utf8ToQmString(m_oScratch.File(name).c_str(), writerData.m_oOutputPath);
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    const std::string content = ScratchDirectory::ReadFile(m_oScratch.File(name));
    bytes.assign(content.begin(), content.end());
    return status;
  }

  // Written into memory in the single-structure form; the bytes come back.
  static int32_t WriteSingleStructure(QmModelFile& model, std::vector<uint8_t>& bytes) {
    QmSerializationHelper data;
    data.m_ucSingleStructure = 1;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    const int32_t status = QmWriteModelFilePRC(model, writerData);
    bytes = writerData.m_aBytes;
    return status;
  }

  int32_t Load(const std::string& name, QmModelFile& model) {
    QmInfoLoadFile info;
    Utf8ToQmString(m_oScratch.File(name).c_str(), info.m_oFileName);
    return PrcLoad(info, model);
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(m_oScratch.File(name)); }

  ScratchDirectory m_oScratch{"prcfilestructures"};
};

QmProductOccurrence* Child(QmProductOccurrence* o, uint32_t i) {
  return o != nullptr && i < o->GetChildren().GetCount() ? o->GetChildren().GetAt(i) : nullptr;
}

}  // namespace

TEST_F(PrcFileStructuresTest, StructuresComeBackWithTheLinkBetweenThem) {
  TwoStructureModel built;
  TPrintFunctions progress;
  progress.m_progressSize = &CountSteps;
  progress.m_progressPosition = &RecordPosition;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes, &progress), 0);
  EXPECT_EQ(ExternalMarks(bytes), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(HeaderFiles(bytes).empty()) << "no dependency list without a plan callback";
  EXPECT_EQ(g_iSteps, 20) << "two structures: 20 steps";
  EXPECT_EQ(g_aPositions, (std::vector<int32_t>{10, 20}));

  QmModelFile read;
  ASSERT_EQ(Load("bench.prc", read), 0);
  ASSERT_EQ(read.GetFileStructures().GetCount(), 2u);
  ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* bench = read.GetRootOccurrences().GetAt(0);
  EXPECT_EQ(Utf8(bench->GetName()), "Bench");
  ASSERT_EQ(bench->GetChildren().GetCount(), 2u);
  QmProductOccurrence* instance = Child(bench, 1);
  ASSERT_NE(instance, nullptr);
  QmProductOccurrence* pair = instance->GetExternalData();
  ASSERT_NE(pair, nullptr) << "the link into the other structure is resolved";
  EXPECT_EQ(Utf8(pair->GetName()), "Column pair");
  ASSERT_EQ(pair->GetChildren().GetCount(), 2u);
  EXPECT_EQ(Child(pair, 0)->GetPartDefinition(), Child(pair, 1)->GetPartDefinition());
  EXPECT_NE(Child(pair, 0)->GetPartDefinition(), nullptr);
  // Each occurrence lives in one structure: the pair is the second one's
  // root, not a copy in the first.
  QmFileStructure* second = read.GetFileStructures().GetAt(1);
  ASSERT_EQ(second->m_aRootOccurrences.GetCount(), 1u);
  EXPECT_EQ(second->m_aRootOccurrences.GetAt(0), pair);

  // Written again, the model read keeps both structures.
  std::vector<uint8_t> again;
  ASSERT_EQ(WriteFile(read, "again.prc", again), 0);
  QmModelFile readAgain;
  ASSERT_EQ(Load("again.prc", readAgain), 0);
  EXPECT_EQ(readAgain.GetFileStructures().GetCount(), 2u);
  QmProductOccurrence* instanceAgain = Child(readAgain.GetRootOccurrences().GetAt(0), 1);
  ASSERT_NE(instanceAgain, nullptr);
  ASSERT_NE(instanceAgain->GetExternalData(), nullptr);
  EXPECT_EQ(instanceAgain->GetExternalData()->GetChildren().GetCount(), 2u);
}

// References between the structures, in both directions: the bench
// (structure 0, read first) refers to Column A and to the column's item,
// which lie in the pair's structure read after it; Column A refers back
// to the base plate. Every target is found on the read, and again after
// the model read is written and read once more.
TEST_F(PrcFileStructuresTest, ReferencesIntoAnotherStructureFindTheirTargets) {
  TwoStructureModel built;
  QmProductOccurrence* columnA = Child(built.pair.Get(), 0);
  ASSERT_NE(columnA, nullptr);
  built.bench->AddEntityReference(new QmStepEntityReference(columnA));
  built.bench->AddEntityReference(
      new QmStepEntityReference(built.sample.m_pColumnPart->m_aRepresentationItems.GetAt(0)));
  columnA->AddEntityReference(new QmStepEntityReference(Child(built.bench.Get(), 0)));

  QmModelFile models[2];
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "read" : "written again and read");
    const std::string name = round == 0 ? "bench.prc" : "again.prc";
    if (round == 1) {
      ASSERT_EQ(WriteFile(models[0], name, bytes), 0);
    }
    QmModelFile& read = models[round];
    ASSERT_EQ(Load(name, read), 0);
    QmProductOccurrence* bench = read.GetRootOccurrences().GetAt(0);
    ASSERT_NE(Child(bench, 1), nullptr);
    QmProductOccurrence* pair = Child(bench, 1)->GetExternalData();
    ASSERT_NE(pair, nullptr);
    QmProductOccurrence* readColumnA = Child(pair, 0);
    ASSERT_NE(readColumnA, nullptr);
    ASSERT_NE(readColumnA->GetPartDefinition(), nullptr);
    const struct {
      const char* what;
      QmProductOccurrence* holder;
      uint32_t index;
      const QmPRCAllBase* target;
    } cases[] = {
        {"bench to Column A (read later)", bench, 0, readColumnA},
        {"bench to the column item (read later)", bench, 1,
         readColumnA->GetPartDefinition()->m_aRepresentationItems.GetAt(0)},
        {"Column A to the base plate (read before)", readColumnA, 0, Child(bench, 0)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_NE(c.target, nullptr);
      const auto& references = c.holder->GetEntityReferences();
      ASSERT_GT(references.m_uiCount, c.index);
      EXPECT_EQ(references.m_pData[c.index]->GetTarget(), c.target);
    }
  }
}

TEST_F(PrcFileStructuresTest, PlanThatKeepsTheRecordsAddsOnlyTheDependencyList) {
  TwoStructureModel built;
  QmSetFileStructurePlanCallback(&RecordPlan);
  QmSetFileStructureWrittenCallback(&RecordWritten);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
  EXPECT_EQ(g_seen.plans, 1);
  EXPECT_EQ(g_seen.planPaths, (std::vector<std::string>{"C:\\models\\bench.prc", "C:\\models\\column-pair.prc"}));
  EXPECT_EQ(g_seen.planStates, (std::vector<uint32_t>{1, 1}));
  // Structure 0 refers to structure 1, which refers to none.
  const std::vector<uint32_t> dependencies{0, 1, 1, 1, 0};
  EXPECT_EQ(g_seen.dependencies, dependencies);
  const auto files = HeaderFiles(bytes);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(files[0].size(), 4 * dependencies.size());
  EXPECT_EQ(std::memcmp(files[0].data(), dependencies.data(), files[0].size()), 0);
  // The last structure written in full is told.
  ASSERT_EQ(g_seen.written.size(), 1u);
  EXPECT_EQ(g_seen.written[0], (std::pair<std::string, uint32_t>{"C:\\models\\column-pair.prc", 1}));
  QmModelFile read;
  ASSERT_EQ(Load("bench.prc", read), 0);
  ASSERT_NE(Child(read.GetRootOccurrences().GetAt(0), 1), nullptr);
  EXPECT_NE(Child(read.GetRootOccurrences().GetAt(0), 1)->GetExternalData(), nullptr);
}

TEST_F(PrcFileStructuresTest, StructureInItsOwnFileIsAStubInTheMainFile) {
  TwoStructureModel built;
  QmSetFileStructurePlanCallback(&RecordPlan);
  QmSetFileStructureWrittenCallback(&RecordWritten);
  // The bench holds the model's root: it stays in full whatever is asked.
  g_seen.states = {4, 4};
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
  EXPECT_EQ(ExternalMarks(bytes), (std::vector<uint32_t>{0, 2}));
  ASSERT_TRUE(Exists("column-pair.prc")) << "the plan path's file name, beside the main file";
  // The pair when its own file is written, then the bench.
  ASSERT_EQ(g_seen.written.size(), 2u);
  EXPECT_EQ(g_seen.written[0], (std::pair<std::string, uint32_t>{"C:\\models\\column-pair.prc", 5}));
  EXPECT_EQ(g_seen.written[1], (std::pair<std::string, uint32_t>{"C:\\models\\bench.prc", 1}));

  // The main file holds the bench; the pair's link stays open.
  QmModelFile main;
  ASSERT_EQ(Load("bench.prc", main), 0);
  ASSERT_EQ(main.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* bench = main.GetRootOccurrences().GetAt(0);
  EXPECT_EQ(Utf8(bench->GetName()), "Bench");
  ASSERT_NE(Child(bench, 1), nullptr);
  EXPECT_EQ(Child(bench, 1)->GetExternalData(), nullptr);

  // The own file reads alone and holds the pair in full.
  QmModelFile own;
  ASSERT_EQ(Load("column-pair.prc", own), 0);
  ASSERT_EQ(own.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* pair = own.GetRootOccurrences().GetAt(0);
  EXPECT_EQ(Utf8(pair->GetName()), "Column pair");
  ASSERT_EQ(pair->GetChildren().GetCount(), 2u);
  EXPECT_NE(Child(pair, 0)->GetPartDefinition(), nullptr);
}

// Structures read from another application's file, the pair sent into a
// file of its own: neither writes back a block of that application, so
// both files name the kernel and the layers added to the bench and the
// pair read back from each.
TEST_F(PrcFileStructuresTest, AnotherApplicationsStructuresInTheirOwnFileKeepKernelFields) {
  TwoStructureModel built;
  const uint32_t other[4] = {0x1234u, 0x5678u, 0x9ABCu, 0xDEF0u};
  ASSERT_FALSE(IsKernelApplicationId(QmPRCIdentifier::FromWords(other)));
  for (uint32_t i = 0; i < built.model.GetFileStructures().GetCount(); ++i)
    built.model.GetFileStructures().GetAt(i)->SetApplicationIdentifier(other);
  for (QmProductOccurrence* o : {built.bench.Get(), built.pair.Get()}) o->AddLayer(new QmLayer(o->GetName(), 4, nullptr));
  QmSetFileStructurePlanCallback(&RecordPlan);
  g_seen.states = {1, 4};
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
  ASSERT_TRUE(Exists("column-pair.prc"));
  for (const char* file : {"bench.prc", "column-pair.prc"}) {
    SCOPED_TRACE(file);
    // The kernel's user data blocks are parsed.
    QmReadPrcParameters parameters;
    parameters.m_aucPrcOptions[0] = 1;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString(m_oScratch.File(file).c_str(), info.m_oFileName);
    QmModelFile read;
    ASSERT_EQ(PrcLoad(info, read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    const QmProductOccurrence& root = *read.GetRootOccurrences().GetAt(0);
    ASSERT_EQ(root.GetLayers().GetCount(), 1u) << Utf8(root.GetName());
    EXPECT_EQ(Utf8(root.GetLayers().GetAt(0)->GetName()), Utf8(root.GetName()));
  }
}

// Plan paths name the own file only through their file-name part: a name
// in the data never leads the file out of the main file's folder.
TEST_F(PrcFileStructuresTest, OwnFilesStayBesideTheMainFile) {
  struct Case {
    const char16_t* path;
    const char* expected;  // the own file written, or null for none
  } cases[] = {
      {u"../../escape.prc", "escape.prc"},
      {u"/tmp/elsewhere/abs.prc", "abs.prc"},
      {u"..\\..\\back.prc", "back.prc"},
      {u"", nullptr},
      {u"..", nullptr},
      {u"sub/", nullptr},
      // The main file being written is never replaced.
      {u"D:\\elsewhere\\bench.prc", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.path));
    TwoStructureModel built;
    g_seen = Seen();
    QmSetFileStructurePlanCallback(&RecordPlan);
    QmSetFileStructureWrittenCallback(&RecordWritten);
    g_seen.states = {1, 4};
    g_seen.paths = {nullptr, c.path};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
    if (c.expected != nullptr) {
      EXPECT_TRUE(Exists(c.expected));
      std::filesystem::remove(m_oScratch.File(c.expected));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_oScratch.Path()))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"bench.prc"});
    EXPECT_FALSE(std::filesystem::exists(m_oScratch.Path() + "/../escape.prc"));
    // Without an own file the structure is still a stub, and told.
    EXPECT_EQ(ExternalMarks(bytes), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(g_seen.written.size(), 2u);
    QmModelFile read;
    EXPECT_EQ(Load("bench.prc", read), 0);
  }
}

// States 2 and 3 write neither the structure nor a stub; 5 a stub only.
TEST_F(PrcFileStructuresTest, StatesThatWriteNoContent) {
  for (uint32_t state : {2u, 3u, 5u}) {
    SCOPED_TRACE(state);
    TwoStructureModel built;
    g_seen = Seen();
    QmSetFileStructurePlanCallback(&RecordPlan);
    g_seen.states = {1, state};
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
    EXPECT_FALSE(Exists("column-pair.prc"));
    EXPECT_EQ(ExternalMarks(bytes), (std::vector<uint32_t>{0, state == 5 ? 2u : 0u}));
    QmModelFile read;
    ASSERT_EQ(Load("bench.prc", read), 0);
    ASSERT_EQ(read.GetRootOccurrences().GetCount(), 1u);
    EXPECT_EQ(Utf8(read.GetRootOccurrences().GetAt(0)->GetName()), "Bench");
  }
}

TEST_F(PrcFileStructuresTest, PlanNeedsAPathForEveryStructure) {
  TwoStructureModel built;
  built.pair->SetProductInformation(nullptr);
  QmSetFileStructurePlanCallback(&RecordPlan);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
  EXPECT_EQ(g_seen.plans, 0) << "a structure without product information path: no plan";
  EXPECT_EQ(ExternalMarks(bytes), (std::vector<uint32_t>{0, 0}));
}

// The structures put into a structure's own file: those it refers to
// first, each once, itself last; with per structure its position, its
// reference count and the positions of its references.
TEST(PrcFileStructurePlan, DependencyOrder) {
  struct Case {
    std::vector<std::vector<uint32_t>> references;
    uint32_t start;
    std::vector<uint32_t> order;
    std::vector<uint32_t> positions;
  } cases[] = {
      {{{}}, 0, {0}, {0, 0}},
      // Two structures that both refer to a third: it is placed once,
      // before the first of them.
      {{{1, 2}, {2}, {}}, 0, {2, 1, 0}, {0, 0, 1, 1, 0, 2, 2, 1, 0}},
      // A cycle: each once.
      {{{1}, {0}}, 0, {1, 0}, {0, 1, 0xFFFFFFFFu, 1, 1, 0}},
      {{{}, {0}}, 1, {0, 1}, {0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    QmSerializationHelper top;
    std::vector<QmCstPtr<QmFileStructure>> structures;
    for (const auto& references : c.references) {
      structures.emplace_back(new QmFileStructure);
      top.MakeFileStructureWriteData(structures.back().Get(), 0)->GetReferencedFileStructures() = references;
    }
    std::vector<uint32_t> order;
    std::vector<uint32_t> positions;
    ASSERT_EQ(QmFileStructurePlan::OrderDependencies(top, c.start, order, positions), 1u);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(positions, c.positions);
  }
  QmSerializationHelper top;
  QmCstPtr<QmFileStructure> fs(new QmFileStructure);
  top.MakeFileStructureWriteData(fs.Get(), 0)->GetReferencedFileStructures() = {7};
  std::vector<uint32_t> order;
  std::vector<uint32_t> positions;
  EXPECT_EQ(QmFileStructurePlan::OrderDependencies(top, 0, order, positions), 0u) << "a reference outside the list";
  EXPECT_EQ(QmFileStructurePlan::OrderDependencies(top, 1, order, positions), 0u) << "an index outside the list";
  EXPECT_TRUE(order.empty());
}

// The single-structure form: one structure whose tree section is the model
// file data with the tree lists, read back with the caller's flag.
TEST_F(PrcFileStructuresTest, SingleStructureFormKeepsTheTree) {
  TwoStructureModel built;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(WriteSingleStructure(built.model, bytes), 0);
  ASSERT_GT(bytes.size(), 51u);
  EXPECT_EQ(bytes[43], 0u) << "no file structure in the header's table";
  // The children caches kept on the occurrences while they were written
  // are gone (sons without product information leave theirs out).
  for (QmProductOccurrence* o : {built.bench.Get(), Child(built.bench.Get(), 0), Child(built.bench.Get(), 1),
                                 built.pair.Get(), Child(built.pair.Get(), 0)})
    EXPECT_EQ(o->FindAdditionalDataPointer(QmEntitySnapshotChildren::kKind), 0xFFFFFFFFu) << Utf8(o->GetName());

  auto read = [&bytes](QmModelFile& model, bool single) {
    QmDeserializationHelper readData;
    readData.m_ucSingleStructure = single ? 1 : 0;
    // (the form is the caller's: the stream does not record it)
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    QmgDataInputStream layer(&memory, bytes.size(), true);
    QmDeserialization reader(&layer, 0, false);
    if (reader.ReadHeader(&readData, &model) != 1) return 99u;
    return model.Deserialize(reader);
  };
  QmModelFile model;
  ASSERT_EQ(read(model, true), 0u);
  ASSERT_EQ(model.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* bench = model.GetRootOccurrences().GetAt(0);
  EXPECT_EQ(Utf8(bench->GetName()), "Bench");
  ASSERT_EQ(bench->GetChildren().GetCount(), 2u);
  EXPECT_EQ(Utf8(Child(bench, 0)->GetName()), "Base plate");
  EXPECT_NE(Child(bench, 0)->GetPartDefinition(), nullptr);
  ASSERT_NE(Child(bench, 1)->GetExternalData(), nullptr) << "one structure holds every occurrence";
  EXPECT_EQ(Child(bench, 1)->GetExternalData()->GetChildren().GetCount(), 2u);
  ASSERT_NE(model.GetMainFileStructure(), nullptr);
  EXPECT_EQ(model.GetMainFileStructure()->m_aRootOccurrences.GetCount(), 1u);
}

// Cut and damaged files of two structures and of the single-structure form,
// read as the kernel's own data in both forms: a status, never a crash (the
// sanitizers watch the rest).
TEST_F(PrcFileStructuresTest, DamagedFilesGiveAStatus) {
  std::vector<std::vector<uint8_t>> files;
  {
    TwoStructureModel built;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteFile(built.model, "bench.prc", bytes), 0);
    files.push_back(bytes);
  }
  {
    TwoStructureModel built;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(WriteSingleStructure(built.model, bytes), 0);
    files.push_back(bytes);
  }
  auto read = [](const std::vector<uint8_t>& bytes, bool single) {
    QmDeserializationHelper readData;
    readData.m_ucSingleStructure = single ? 1 : 0;
    readData.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    QmModelFile model;
    QmDeserialization reader(bytes.data(), bytes.size(), false);
    if (reader.ReadHeader(&readData, &model) != 1) return 99u;
    return model.Deserialize(reader);
  };
  for (const std::vector<uint8_t>& file : files) {
    EXPECT_EQ(read(file, file.size() > 0 && file[43] == 0), 0u) << "the sound file reads";
    for (std::size_t cut = 0; cut < file.size(); cut += 7) {
      const std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      for (bool single : {false, true}) read(part, single);
    }
    for (std::size_t at = 43; at < file.size(); at += 5) {
      std::vector<uint8_t> damaged = file;
      damaged[at] ^= static_cast<uint8_t>(0x5A);
      for (bool single : {false, true}) read(damaged, single);
    }
  }
}
