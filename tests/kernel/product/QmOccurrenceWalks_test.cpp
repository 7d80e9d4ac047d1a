/*
 * Builds small occurrence trees in memory, walks them through a model file, a file structure or a
 * single occurrence, and compares what the walks return by address and order. Walks leave
 * temporary marks on the entities themselves, so several tests also check that no mark remains for
 * a later walk to see. The fixture runs the kernel around a test body, while the sample assembly
 * tests start and stop it themselves and keep their objects in an inner scope that ends before the
 * stop. Expected positions come from the order in which sons are added to the tree.
 */
#include "product/QmOccurrenceWalks.h"

#include <gtest/gtest.h>

#include "QmSampleAssembly.h"
#include "base/QmStrongAssertFailed.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

namespace {

// Returns a new object that nobody counts yet, so the result has to go straight into a setter, as
// the constructor below does. Two calls with the same path give two separate objects, which is why
// the searches have to match on the path.
QmProductInformation* FromFile(const char16_t* path) {
  auto* information = new QmProductInformationGeneric();
  information->AssignFilePath(QmString(path));
  return information;
}

// A small assembly:
//   root (assembly.asm)
//   +- bolt1 --prototype--> boltProto (part: bolt)     [internal]
//   +- bolt2 --prototype--> boltProto
//   +- sub (sub.asm)
//   |  +- plate (part: plate, plate.prt)
//   |  +- bolt3 --prototype--> boltProto
//   +- ext  --external data--> extData (EXT.PRT, part: ext)
//      +- note (note.txt)
struct Assembly {
  // The counted pointers hold the nodes for the whole life of the struct. A test can therefore
  // detach a node, as when bolt1 loses its prototype, and still compare its address afterwards.
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmPartDefinition> bolt = new QmPartDefinition(), plate = new QmPartDefinition(),
                             ext = new QmPartDefinition();
  QmCstPtr<QmProductOccurrence> root = new QmProductOccurrence(), boltProto = new QmProductOccurrence(),
                                bolt1 = new QmProductOccurrence(), bolt2 = new QmProductOccurrence(),
                                sub = new QmProductOccurrence(), plateOcc = new QmProductOccurrence(),
                                bolt3 = new QmProductOccurrence(), extOcc = new QmProductOccurrence(),
                                extData = new QmProductOccurrence(), note = new QmProductOccurrence();

  Assembly() {
    root->SetProductInformation(FromFile(u"/data/assembly.asm"));
    boltProto->SetProductInformation(FromFile(u"/data/bolt.prt"));
    boltProto->SetPartDefinition(bolt.Get());
    // The flag decides whether the root tree walk enters this prototype. It is or-ed in so that
    // other flags stay as they are.
    boltProto->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagInternal;
    // The bolts get neither a file nor a part of their own. What they report comes from boltProto,
    // and the effective walk and the path search depend on that.
    for (QmProductOccurrence* b : {bolt1.Get(), bolt2.Get(), bolt3.Get()}) b->SetPrototype(boltProto.Get());
    sub->SetProductInformation(FromFile(u"/data/sub.asm"));
    plateOcc->SetProductInformation(FromFile(u"/data/plate.prt"));
    plateOcc->SetPartDefinition(plate.Get());
    extData->SetProductInformation(FromFile(u"/data/EXT.PRT"));
    extData->SetPartDefinition(ext.Get());
    // The suffix keeps this path different from the root's and from EXT.PRT, so a search for
    // either of those files cannot stop at ext.
    extOcc->SetProductInformation(FromFile(u"/data/assembly.asm#ext"));
    extOcc->SetExternalData(extData.Get());
    // With a son of its own, ext keeps its own product information (an
    // occurrence without sons would read its external data's).
    note->SetProductInformation(FromFile(u"/data/note.txt"));
    extOcc->AddChild(note.Get());
    sub->AddChild(plateOcc.Get());
    sub->AddChild(bolt3.Get());
    // The order of these calls is the order of the sons, and the position checks in the tests rely
    // on it. A new son placed before the last one shifts the later expected indices.
    root->AddChild(bolt1.Get());
    root->AddChild(bolt2.Get());
    root->AddChild(sub.Get());
    root->AddChild(extOcc.Get());
    model->AddRootOccurrence(root.Get(), true);
  }
};

// Asks only whether a mark exists; the null output pointer means that its value is not wanted.
bool HasMark(QmgObjectWithAdditionalData* entity) { return GetTraversalMark(entity, nullptr); }

// Locals of a test body are destroyed before TearDown runs, so trees built there are released
// while the kernel is still up. A fatal failure in SetUp skips the body.
class WalksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

}  // namespace

TEST(QmTraversalMark, SetGetRemove) {
  QmPartDefinition part;
  uint32_t value = 0;
  EXPECT_FALSE(GetTraversalMark(&part, &value));
  SetTraversalMark(&part, 7);
  SetTraversalMark(&part, 9);  // an existing mark stays
  EXPECT_TRUE(GetTraversalMark(&part, &value));
  EXPECT_EQ(value, 7u);
  RemoveIntegerListAttribute(&part);
  EXPECT_FALSE(GetTraversalMark(&part, nullptr));
  EXPECT_EQ(part.GetAdditionalData(), nullptr);  // no empty array left behind
  // Null is accepted by both calls. There is no result to compare, so getting past these lines is
  // the check.
  SetTraversalMark(nullptr, 1);
  RemoveIntegerListAttribute(nullptr);
}

// The walk goes depth first and takes an occurrence's prototype or external data before its sons:
// extData stands at 8 and note at 9. A shared prototype is listed once, behind its first user, so
// boltProto follows bolt1 and does not appear again after bolt2.
TEST_F(WalksTest, CollectionVisitsEachOccurrenceOnceAndLeavesNoMark) {
  Assembly a;
  QmCountedPtrArray<QmProductOccurrence> all;
  QmTArray<int> indices;
  a.model->CollectOccurrences(all, &indices, false);
  // root, bolt1, boltProto, bolt2, sub, plate, bolt3, ext, extData, note
  ASSERT_EQ(all.GetCount(), 10u);
  EXPECT_EQ(all.GetAt(0), a.root.Get());
  EXPECT_EQ(all.GetAt(1), a.bolt1.Get());
  EXPECT_EQ(all.GetAt(2), a.boltProto.Get());
  EXPECT_EQ(all.GetAt(3), a.bolt2.Get());
  EXPECT_EQ(all.GetAt(8), a.extData.Get());
  ASSERT_EQ(indices.GetCount(), 10u);
  // An entry is the position of the first occurrence that holds the same part, or -1 where the
  // occurrence has none itself. bolt1 at 1 gives -1 because its part sits on the prototype, while
  // boltProto at 2 gives 2.
  const int expected[10] = {-1, -1, 2, -1, -1, 5, -1, -1, 8, -1};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(indices[i], expected[i]) << i;
  for (uint32_t i = 0; i < all.GetCount(); ++i) EXPECT_FALSE(HasMark(all.GetAt(i))) << i;
  EXPECT_FALSE(HasMark(a.bolt.Get()));
  EXPECT_FALSE(HasMark(a.plate.Get()));

  // Effective: every bolt uses the bolt part, the first user gives the
  // index.
  QmCountedPtrArray<QmProductOccurrence> effective;
  QmTArray<int> effectiveIndices;
  a.model->CollectOccurrences(effective, &effectiveIndices, true);
  for (uint32_t i = 0; i < effective.GetCount(); ++i) {
    QmProductOccurrence* o = effective.GetAt(i);
    // bolt1 stands at position 1 and now reads its part through the prototype, so the later bolts
    // point back to 1 instead of giving -1 as in the first run.
    if (o == a.bolt2.Get() || o == a.bolt3.Get()) {
      EXPECT_EQ(effectiveIndices[i], 1) << i;
    }
    EXPECT_FALSE(HasMark(o));
  }
  EXPECT_FALSE(HasMark(a.bolt.Get()));
}

TEST_F(WalksTest, PartDefinitionsEachOnce) {
  Assembly a;
  QmCountedPtrArray<QmPartDefinition> parts;
  a.model->GetPartDefinitions(parts);
  ASSERT_EQ(parts.GetCount(), 3u);
  // The capacity equals the count, so the result keeps no spare slots.
  EXPECT_EQ(parts.GetCapacity(), 3u);
  EXPECT_EQ(parts.GetAt(0), a.bolt.Get());
  EXPECT_EQ(parts.GetAt(1), a.plate.Get());
  EXPECT_EQ(parts.GetAt(2), a.ext.Get());

  QmCountedPtrArray<QmPartDefinition> below;
  // The order depends on where the walk starts: below sub the plate is met first, and the bolt
  // part only afterwards through bolt3 and its prototype.
  CollectOccurrencePartDefinitions(a.sub.Get(), below);
  ASSERT_EQ(below.GetCount(), 2u);
  EXPECT_EQ(below.GetAt(0), a.plate.Get());
  EXPECT_EQ(below.GetAt(1), a.bolt.Get());

  // An uncounted occurrence is handed back uncounted and alive.
  auto* loose = new QmProductOccurrence();
  loose->SetPartDefinition(a.plate.Get());
  QmCountedPtrArray<QmPartDefinition> one;
  CollectOccurrencePartDefinitions(loose, one);
  EXPECT_EQ(one.GetCount(), 1u);
  EXPECT_EQ(loose->GetReferenceCount(), 0u);
  delete loose;
}

TEST_F(WalksTest, RootTreesFollowOnlyInternalPrototypes) {
  Assembly a;
  a.bolt1->SetPrototype(nullptr);
  QmCstPtr<QmProductOccurrence> externalProto = new QmProductOccurrence();  // no internal flag
  a.bolt1->SetPrototype(externalProto.Get());
  QmCountedPtrArray<QmProductOccurrence> all;
  CollectRootOccurrenceTrees(*a.model, all, nullptr);
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    EXPECT_NE(all.GetAt(i), externalProto.Get());
    EXPECT_NE(all.GetAt(i), a.extData.Get());  // external data is not entered
    EXPECT_FALSE(HasMark(all.GetAt(i)));
  }
  // bolt1 no longer leads to boltProto, but bolt2 and bolt3 still do, so the internal prototype
  // must turn up in the list.
  bool sawInternal = false;
  for (uint32_t i = 0; i < all.GetCount(); ++i) sawInternal |= all.GetAt(i) == a.boltProto.Get();
  EXPECT_TRUE(sawInternal);

  QmFileStructure fs(a.root);
  QmCountedPtrArray<QmProductOccurrence> fromStructure;
  CollectRootOccurrenceTrees(fs, fromStructure, nullptr);
  EXPECT_EQ(fromStructure.GetCount(), all.GetCount());
}

TEST_F(WalksTest, Descendants) {
  QmCstPtr<QmProductOccurrence> top = new QmProductOccurrence(), left = new QmProductOccurrence(),
                                right = new QmProductOccurrence(), shared = new QmProductOccurrence();
  left->AddChild(shared.Get());
  right->m_aChildren.Append(shared.Get());  // one grandchild under both
  top->AddChild(left.Get());
  top->AddChild(right.Get());
  const auto below = CollectOccurrenceDescendants(*top);
  // left, right and shared make three: the result is a set, so reaching shared by two ways counts
  // once, and the starting occurrence is not part of it.
  EXPECT_EQ(below.size(), 3u);
  EXPECT_TRUE(below.count(shared.Get()));
  EXPECT_FALSE(below.count(top.Get()));
  EXPECT_TRUE(CollectOccurrenceDescendants(*shared).empty());
  // Sons that come only from a prototype are not followed.
  QmCstPtr<QmProductOccurrence> instance = new QmProductOccurrence();
  instance->SetPrototype(top.Get());
  EXPECT_TRUE(CollectOccurrenceDescendants(*instance).empty());
}

TEST_F(WalksTest, SearchesBySourceFile) {
  Assembly a;
  struct Case {
    const char16_t* path;
    QmProductOccurrence* expected;
  };
  const Case cases[] = {
      {u"/data/assembly.asm", a.root.Get()},
      {u"/data/plate.prt", a.plateOcc.Get()},
      {u"/data/sub.asm", a.sub.Get()},
      {u"/data/bolt.prt", a.bolt1.Get()},  // the first son whose effective information matches
      {u"/data/ext.prt", a.extData.Get()},  // only the external data matches, in another case
      {u"/data/none.prt", nullptr},
  };
  for (const Case& c : cases) {
    // Declared anew for each case, so that a search without a match is seen as null and not as the
    // previous result.
    QmCstPtr<QmProductOccurrence> found;
    a.model->FindOccurrenceByFilePath(found, QmString(c.path), nullptr);
    EXPECT_EQ(found.Get(), c.expected);
  }
  QmCstPtr<QmProductOccurrence> none;
  a.model->FindOccurrenceByProductInformation(none, nullptr, nullptr);
  EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(WalksTest, DefaultOccurrence) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductOccurrence> out;
  model->GetDefaultOccurrence(out);
  EXPECT_EQ(out.Get(), nullptr);

  // Two loadable roots, the second a default container: its sons are
  // chosen from.
  QmCstPtr<QmProductOccurrence> first = new QmProductOccurrence(), container = new QmProductOccurrence(),
                                a = new QmProductOccurrence(), b = new QmProductOccurrence();
  container->m_sLoadState.m_uiFlags = kQmOccurrenceFlagContainer | kQmOccurrenceFlagDefault;
  b->m_sLoadState.m_uiFlags = kQmOccurrenceFlagDefault;
  container->AddChild(a.Get());
  container->AddChild(b.Get());
  model->AddRootOccurrence(first.Get(), true);
  model->AddRootOccurrence(container.Get(), true);
  if (first->IsLoadable() && container->IsLoadable()) {
    model->GetDefaultOccurrence(out);
    // first lacks the default flag, so the choice falls on container. Its son b carries the flag
    // and a does not, which makes b the answer rather than the container itself.
    EXPECT_EQ(out.Get(), b.Get());
  }
}

// ---- the sample assembly: start, build, walk, release, stop, start again ------------

TEST(WalksOnTheSampleAssembly, StartBuildWalkReleaseStopStart) {
  // The second round shows that a stopped kernel can be started again and that nothing from the
  // first round is carried over.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(StartKernel(1, nullptr), 0u);
    {
      // The block ends before StopKernel, so that the sample, the model and the arrays give up
      // their references while the session still exists.
      QmSampleAssembly sample = BuildSampleAssembly();
      QmCstPtr<QmModelFile> model = new QmModelFile();
      model->AddRootOccurrence(sample.m_pRoot.Get(), true);
      ASSERT_EQ(GetGlobalSession()->GetModelFileCount(), 1u);

      QmCountedPtrArray<QmProductOccurrence> all;
      QmTArray<int> indices;
      model->CollectOccurrences(all, &indices, false);
      ASSERT_EQ(all.GetCount(), 6u);
      // Positions are looked up by address, so the test does not depend on the walk order of the
      // sample. A value of -1 means not found and must be ruled out before it is used as an index.
      int columnA = -1, columnB = -1, base = -1, lid = -1;
      for (uint32_t i = 0; i < all.GetCount(); ++i) {
        if (all.GetAt(i) == sample.m_pColumnA.Get()) columnA = static_cast<int>(i);
        if (all.GetAt(i) == sample.m_pColumnB.Get()) columnB = static_cast<int>(i);
        if (all.GetAt(i) == sample.m_pBasePlate.Get()) base = static_cast<int>(i);
        if (all.GetAt(i) == sample.m_pLid.Get()) lid = static_cast<int>(i);
        EXPECT_FALSE(GetTraversalMark(all.GetAt(i), nullptr));
      }
      ASSERT_GE(columnA, 0);
      ASSERT_GE(columnB, 0);
      EXPECT_EQ(indices[columnB], indices[columnA]);  // the instanced part
      EXPECT_EQ(indices[lid], indices[base]);
      EXPECT_EQ(indices[0], -1);  // the root has no part

      QmCountedPtrArray<QmPartDefinition> parts;
      model->GetPartDefinitions(parts);
      EXPECT_EQ(parts.GetCount(), 2u);
      EXPECT_FALSE(GetTraversalMark(sample.m_pBlockPart.Get(), nullptr));

      QmCstPtr<QmProductOccurrence> found;
      // The case differs from the stored name and the search must still match. The same output
      // pointer is used again below, where the new result replaces this one.
      model->FindOccurrenceByFilePath(found, QmString(u"COLUMN-PAIR.ASM"), nullptr);
      EXPECT_EQ(found.Get(), sample.m_pColumnPair.Get());
      model->FindOccurrenceByFilePath(found, QmString(u"bench.asm"), nullptr);
      EXPECT_EQ(found.Get(), sample.m_pRoot.Get());

      const auto below = CollectOccurrenceDescendants(*sample.m_pRoot);
      // The six collected occurrences without the root.
      EXPECT_EQ(below.size(), 5u);
    }
    // Every model file is gone before the stop; the next round starts clean.
    EXPECT_EQ(GetGlobalSession()->GetModelFileCount(), 0u);
    StopKernel();
    EXPECT_EQ(GetGlobalSession(), nullptr);
    EXPECT_EQ(GetTessAlloc(), nullptr);
  }
}

TEST(WalksOnTheSampleAssembly, ModelBoxAndCounts) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    QmSampleAssembly sample = BuildSampleAssembly();
    QmCstPtr<QmModelFile> model = new QmModelFile();
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
    QmgBox box;
    model->ComputeBoundingBox(box);
    QmgBox parts;
    sample.m_pRoot->ComputePartBoxes(parts);
    // Two invalid boxes could also compare equal, so validity is checked before the comparison
    // means anything.
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box, parts);  // nothing hidden in the sample
    // One B-rep model per distinct part.
    EXPECT_EQ(model->GetNumberOfItems(), 2u);
    // Fails only if the model reports no geometry although the sample has bodies. Without bodies
    // either answer passes.
    EXPECT_FALSE(model->HasNoGeometry() && sample.m_bHasBodies);
  }
  StopKernel();
}
