// Pruning the unloaded and empty branches of product trees: the sample
// assembly, corpus trees and hand-made trees.
#include "util/QmProductTreePruning.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "SharedSubAssemblyTree.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"

namespace {

// Checks the pruning by turning a model into lines of text before and after and comparing them, so
// a changed name, place, part, item count or style shows as well as a missing occurrence. Describe
// writes the lines, Without derives the expected ones by dropping a path and all below it, and
// MarkAs makes an occurrence read as loaded to a given level. The main fixture starts the kernel,
// builds the sample assembly and adds it to a model, and takes this down in the opposite order.
// The corpus fixture starts only the kernel, because its models are loaded from PRC files.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// One line per occurrence, depth first through the own sons: its path of
// names, placement, part, item count and style.
void Describe(QmProductOccurrence& o, const std::string& path, std::vector<std::string>& out, int depth = 0) {
  // Depths 0 to 64 are described. Changes further down do not show in the text, so a test of
  // deeper trees has to look at the occurrences themselves.
  if (depth > 64) return;
  const std::string here = path + "/" + Narrow(o.FindName());
  const QmgVector3d at = LocationOrigin(o);
  // The call gives the address of a counted pointer, and the pointer in it may be null: the line
  // then reads "part -" with 0 items.
  const QmPartDefinition* part = o.FindPartDefinition()->Get();
  // An occurrence X at the origin without part or graphics gives "/X @0.000000,0.000000,0.000000
  // part - items 0 style 65535". The blank after the path is what Without looks for.
  out.push_back(here + " @" + std::to_string(at.m_dX) + "," + std::to_string(at.m_dY) + "," +
                std::to_string(at.m_dZ) + " part " + (part ? Narrow(part->GetName()) : "-") + " items " +
                std::to_string(part ? part->m_aRepresentationItems.GetCount() : 0) + " style " +
                std::to_string(o.GetGraphics() ? o.GetGraphics()->m_usStyle : 65535));
  // Sons are written in their stored order, so a reordering changes the description too.
  for (uint32_t i = 0; i < o.GetChildren().GetCount(); ++i) Describe(*o.GetChildren().GetAt(i), here, out, depth + 1);
}

std::vector<std::string> Describe(QmModelFile& model) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
    Describe(*model.GetRootOccurrences().GetAt(i), "", out);
  // Always the last line, and without a leading slash, so Without never drops it. A test that
  // expects another count replaces it by hand.
  out.push_back("structures " + std::to_string(model.GetFileStructures().GetCount()));
  return out;
}

// The lines of the description without those at or below the path.
std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& path) {
  std::vector<std::string> out;
  // The path must be followed by a blank (the occurrence itself) or a slash (something below it),
  // so dropping /Bench/Lid leaves /Bench/Lids alone.
  for (const std::string& line : lines)
    if (line.compare(0, path.size() + 1, path + " ") != 0 && line.compare(0, path.size() + 1, path + "/") != 0)
      out.push_back(line);
  return out;
}

void AddRoot(QmModelFile& model, QmProductOccurrence* root) {
  model.AddRootOccurrence(root, true);
  // The root is entered twice, in the model's own list and in a file structure made for it, so
  // pruning a root has two places to clean up.
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  structure->GetRootOccurrences().Append(root);
  model.GetFileStructures().Append(structure.Get());
}

// The occurrence reads as a file of the format, loaded to that level.
void MarkAs(QmProductOccurrence& o, int32_t format, int32_t loadLevel, uint32_t flags = 0) {
  o.SetProductInformation(CreateProductInformationForFormat(format));
  o.m_sLoadState.m_iLoadLevel = loadLevel;
  // Flags are added to those already set, so an earlier container flag stays.
  o.m_sLoadState.m_uiFlags |= flags;
}

// This constant and the next are bits of m_sLoadState.m_uiFlags and can be set together.
constexpr uint32_t kContainer = 4;
constexpr uint32_t kConfiguration = 8;

class QmProductTreePruning : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is global. It is saved before the kernel starts and put back after it stops, so
    // that nothing set in between reaches later tests.
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_sample = BuildSampleAssembly();
    AddRoot(m_model, m_sample.m_pRoot.Get());
  }
  void TearDown() override {
    // The model and the sample let go of their objects while the kernel still runs; StopKernel has
    // to come after them.
    m_model.RemoveAllRootOccurrences();
    m_model.GetFileStructures().Clear();
    // Assigning an empty sample releases the counted pointers of the old one.
    m_sample = QmSampleAssembly();
    StopKernel();
    g_PrintFunctions = m_saved;
  }
  TPrintFunctions m_saved;
  QmSampleAssembly m_sample;
  QmModelFile m_model;
};

TEST_F(QmProductTreePruning, ALoadedTreeStaysAsItIs) {
  const std::vector<std::string> before = Describe(m_model);
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  EXPECT_EQ(Describe(m_model), before);
  // A null model counts as nothing to prune, not as an error.
  EXPECT_EQ(PruneProductTree(nullptr), 0u);
}

TEST_F(QmProductTreePruning, UnloadedOccurrencesGoTheRestStays) {
  struct Case {
    const char* what;
    // A function rather than a pointer, because the sample is rebuilt for each case and an
    // occurrence chosen beforehand would belong to an earlier one.
    std::function<QmProductOccurrence*(QmSampleAssembly&)> pick;
    int32_t format, level;
    bool goes;
    const char* path;
  };
  // The level that removes depends on the format: format 2 goes at -2, while format 22 goes at -1
  // and stays at -2. The path is used only by the cases that go.
  const Case cases[] = {
      {"format 2, level unknown", [](QmSampleAssembly& s) { return s.m_pColumnPair.Get(); }, 2, -2, true,
       "/Bench/Column pair"},
      {"format 2, loaded", [](QmSampleAssembly& s) { return s.m_pColumnPair.Get(); }, 2, 4, false, ""},
      {"format 22, not loaded", [](QmSampleAssembly& s) { return s.m_pColumnB.Get(); }, 22, -1, true,
       "/Bench/Column pair/Column B"},
      {"format 22, level unknown stays", [](QmSampleAssembly& s) { return s.m_pColumnB.Get(); }, 22, -2, false, ""},
      {"format 19 without the configuration flag", [](QmSampleAssembly& s) { return s.m_pLid.Get(); }, 19, -2,
       false, ""},
      {"another format", [](QmSampleAssembly& s) { return s.m_pBasePlate.Get(); }, 12, -2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp before the body, so each round takes that state down
    // first. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    const std::vector<std::string> before = Describe(m_model);
    // The description holds neither format nor load level, so marking alone changes no line.
    MarkAs(*c.pick(m_sample), c.format, c.level);
    EXPECT_EQ(PruneProductTree(&m_model), 0u);
    EXPECT_EQ(Describe(m_model), c.goes ? Without(before, c.path) : before);
  }
}

TEST_F(QmProductTreePruning, LaterSonsAreExaminedAfterARemoval) {
  const std::vector<std::string> before = Describe(m_model);
  // Both marked occurrences are sons of the same root. Removing one shifts the later sons down an
  // index, so a walk that stepped on regardless could pass over one.
  MarkAs(*m_sample.m_pColumnPair, 2, -2);
  MarkAs(*m_sample.m_pLid, 2, -2);
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  EXPECT_EQ(Describe(m_model), Without(Without(before, "/Bench/Column pair"), "/Bench/Lid"));
  // The removed sons let go of their parent and of their own sons.
  EXPECT_EQ(m_sample.m_pColumnPair->GetParent(), nullptr);
  // The sample's own counted pointer keeps the removed pair alive, so it can still be examined.
  EXPECT_EQ(m_sample.m_pColumnPair->GetChildren().GetCount(), 0u);
}

TEST_F(QmProductTreePruning, AnUnloadedRootGoesWithItsFileStructure) {
  QmCstPtr<QmProductOccurrence> other(new QmProductOccurrence);
  other->SetNameW(u"Missing");
  AddRoot(m_model, other.Get());
  const std::vector<std::string> before = Describe(m_model);
  MarkAs(*other, 2, -2);
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  ASSERT_EQ(m_model.GetRootOccurrences().GetCount(), 1u);
  EXPECT_EQ(m_model.GetRootOccurrences().GetAt(0), m_sample.m_pRoot.Get());
  ASSERT_EQ(m_model.GetFileStructures().GetCount(), 1u);
  // The count alone would not show which structure was removed; the one left must be the sample's.
  EXPECT_EQ(m_model.GetFileStructures().GetAt(0)->GetRootOccurrences().GetAt(0), m_sample.m_pRoot.Get());
  std::vector<std::string> want = Without(before, "/Missing");
  // The line read "structures 2" before, and Without leaves it as it is.
  want.back() = "structures 1";
  EXPECT_EQ(Describe(m_model), want);
}

TEST_F(QmProductTreePruning, EmptyBranchesGoOnlyWhenAConfigurationAsks) {
  // The column pair becomes a container whose sons carry nothing.
  m_sample.m_pColumnPair->m_sLoadState.m_uiFlags |= kContainer;
  // The flag is also put on occurrences that must stay, which shows that being a container is not
  // enough to be removed.
  m_sample.m_pBasePlate->m_sLoadState.m_uiFlags |= kContainer;
  m_sample.m_pLid->m_sLoadState.m_uiFlags |= kContainer;
  m_sample.m_pRoot->m_sLoadState.m_uiFlags |= kContainer;
  QmCstPtr<QmProductOccurrence> emptyA(new QmProductOccurrence), emptyB(new QmProductOccurrence);
  emptyA->SetNameW(u"Empty A");
  emptyB->SetNameW(u"Empty B");
  QmCstPtr<QmProductOccurrence> emptyPair(new QmProductOccurrence);
  emptyPair->SetNameW(u"Empty pair");
  // Only the pair carries the flag. Its two sons have none and go because they lie below it.
  emptyPair->m_sLoadState.m_uiFlags |= kContainer;
  emptyPair->AddChild(emptyA.Get());
  emptyPair->AddChild(emptyB.Get());
  m_sample.m_pRoot->AddChild(emptyPair.Get());
  // A configuration without content, which always stays.
  QmCstPtr<QmProductOccurrence> configuration(new QmProductOccurrence);
  configuration->SetNameW(u"Configuration");
  m_sample.m_pRoot->AddChild(configuration.Get());
  const std::vector<std::string> before = Describe(m_model);

  // The same tree is pruned twice. This first run must leave the empty pair, so its later removal
  // is due to the configuration alone.
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  EXPECT_EQ(Describe(m_model), before) << "no configuration asks for the second pass";

  // Format 19 with the configuration flag turns on the removal of empty branches for the tree. The
  // configuration has no content and level -1, yet it stays.
  MarkAs(*configuration, 19, -1, kConfiguration);
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  EXPECT_EQ(Describe(m_model), Without(before, "/Bench/Empty pair"));
}

TEST_F(QmProductTreePruning, ATreeDeeperThanTheLimitIsLeftBelowIt) {
  QmCstPtr<QmProductOccurrence> top(new QmProductOccurrence);
  QmProductOccurrence* last = top.Get();
  for (uint32_t i = 0; i < kQmPruneMaxDepth + 500; ++i) {
    QmCstPtr<QmProductOccurrence> next(new QmProductOccurrence);
    last->m_aChildren.Append(next.Get());
    next->m_pParent = last;
    last = next.Get();
  }
  // The unloaded occurrence lies about 500 levels past the limit, so the walk must end before it
  // and report the depth.
  MarkAs(*last, 2, -2);
  m_sample.m_pRoot->AddChild(top.Get());
  EXPECT_EQ(PruneProductTree(&m_model), kQmPruneTreeTooDeep);
  // Dismantled from the bottom, so that no release runs thousands deep.
  std::vector<QmProductOccurrence*> chain;
  // Follows what the tree holds after pruning. The last occurrence is left out of the chain, as it
  // has no sons to remove.
  for (QmProductOccurrence* o = top.Get(); o->GetChildren().GetCount() != 0; o = o->GetChildren().GetAt(0))
    chain.push_back(o);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->RemoveAllChildren();
}

class QmProductTreePruningCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = g_PrintFunctions;
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    // Each model is local to its round of the test loop, so it has been released by the time the
    // kernel stops.
    StopKernel();
    g_PrintFunctions = m_saved;
  }
  TPrintFunctions m_saved;
};

TEST_F(QmProductTreePruningCorpus, OneUnloadedBranchOfEachTreeGoesTheRestStays) {
  int trees = 0;
  for (const char* file : {"groups_nested.prc", "colours_transparency.prc", "labels_text.prc", "supp_curves.prc",
                           "mesh_triangles.prc"}) {
    SCOPED_TRACE(file);
    QmModelFile model;
    QmInfoLoadFile info;
    info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/" + file).c_str());
    ASSERT_EQ(PrcLoad(info, model), 0);
    const std::vector<std::string> before = Describe(model);
    // A tree fresh from its file must pass through unchanged before a branch of it is marked.
    EXPECT_EQ(PruneProductTree(&model), 0u);
    EXPECT_EQ(Describe(model), before);
    // The deepest own son of the first root, if any, is marked unloaded.
    if (model.GetRootOccurrences().GetCount() == 0) continue;
    QmProductOccurrence* root = model.GetRootOccurrences().GetAt(0);
    QmProductOccurrence* son = root;
    std::string path = "/" + Narrow(root->FindName());
    // Goes down the last son of each level to a leaf. The limit on the path's length ends the walk
    // on an extremely long chain.
    while (son->GetChildren().GetCount() != 0 && path.size() < 4096) {
      son = son->GetChildren().GetAt(son->GetChildren().GetCount() - 1);
      path += "/" + Narrow(son->FindName());
    }
    // A root without sons is skipped, since removing a root would also change the count of
    // structures.
    if (son == root) continue;
    MarkAs(*son, 2, -2);
    EXPECT_EQ(PruneProductTree(&model), 0u);
    EXPECT_EQ(Describe(model), Without(before, path));
    ++trees;
  }
  // Fails if every file was skipped, as the loop would then have shown no removal.
  EXPECT_GT(trees, 0);
}

}  // namespace

namespace {

// Sub-assemblies shared through prototypes are examined once, wherever
// they are met: 29 levels of two sons each (2^29 paths) over a part,
// beside an unloaded son of the top, which goes.
TEST_F(QmProductTreePruning, SharedSubAssembliesAreExaminedOnce) {
  // 29 levels give 30 entries, the last holding the part. One visit per path would mean 2^29 =
  // 536870912 visits, so finishing in reasonable time is part of the check.
  const auto levels = utiltest::BuildSharedLevels(
      29, [&](QmProductOccurrence& bottom) { bottom.SetPartDefinition(m_sample.m_pBlockPart.Get()); });
  QmCstPtr<QmProductOccurrence> unloaded(new QmProductOccurrence);
  MarkAs(*unloaded, 2, -2);
  levels[0]->AddChild(unloaded.Get());
  m_sample.m_pRoot->AddChild(levels[0].Get());
  EXPECT_EQ(PruneProductTree(&m_model), 0u);
  // The last entry is left out because it holds the part and no sons. Level 0 had three sons, so 2
  // also shows that the unloaded one went.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) EXPECT_EQ(levels[i]->GetChildren().GetCount(), 2u) << i;
  EXPECT_EQ(FindCountedPtrInArray(levels[0]->GetChildren(), unloaded.Get()), kQmIndexNotFound);
}

}  // namespace
