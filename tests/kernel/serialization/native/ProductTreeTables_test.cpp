// The product-tree tables: the occurrence records of a native write, the
// process-wide occurrence map and the size of the files a model refers to.
#include <gtest/gtest.h>

#include <string>

#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "serialization/prc/QmOccurrenceMap.h"
#include "serialization/native/QmOccurrenceRecordTable.h"
#include "serialization/native/QmReferencedFiles.h"
#include "support/ScratchDirectory.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

// The map is process-wide: every test leaves it deleted.
class OccurrenceMapTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a map left by one test can't reach the next. The test
  // below has already deleted the map when this runs, so Delete has to accept being called with no
  // map present.
  void TearDown() override { QmOccurrenceMap::Delete(); }
};

}  // namespace

TEST_F(OccurrenceMapTest, FirstUserOfEachPrototypeDepthFirst) {
  QmModelFile model;
  // The tree is root -> (a -> deep, b). Both deep and b use prototype, and other, a second root,
  // uses root itself as its prototype.
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence), a(new QmProductOccurrence),
      b(new QmProductOccurrence), deep(new QmProductOccurrence), prototype(new QmProductOccurrence),
      other(new QmProductOccurrence);
  deep->SetPrototype(prototype.Get());
  a->AddChild(deep.Get());
  b->SetPrototype(prototype.Get());
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  other->SetPrototype(root.Get());
  model.AddRootOccurrence(root.Get(), false);
  model.AddRootOccurrence(other.Get(), false);

  // Fill before Create must leave the map absent; only Create brings it into being.
  QmOccurrenceMap::Fill(model);
  EXPECT_FALSE(QmOccurrenceMap::Exists()) << "nothing without the map";
  QmOccurrenceMap::Create();
  QmOccurrenceMap::Fill(model);
  // The walk goes root, a, deep, b. The entry made at deep has to survive the later visit to b; a
  // breadth-first walk would reach b first and give b here.
  EXPECT_EQ(QmOccurrenceMap::Find(prototype.Get()), deep.Get()) << "met before b, depth first";
  // An occurrence can be a tree root and a prototype at once, and a user that is itself a root
  // counts too.
  EXPECT_EQ(QmOccurrenceMap::Find(root.Get()), other.Get());
  // The key is the prototype, not the user: a has a child but nobody names it as prototype, so it
  // has no entry.
  EXPECT_EQ(QmOccurrenceMap::Find(a.Get()), nullptr);
  EXPECT_EQ(QmOccurrenceMap::Find(nullptr), nullptr);
  QmOccurrenceMap::Delete();
  // The same lookup gave deep before the deletion. Without a map, Find answers null, so callers
  // need no Exists check first.
  EXPECT_EQ(QmOccurrenceMap::Find(prototype.Get()), nullptr);
}

TEST(ReferencedFiles, EachExistingFileCountedOnce) {
  ScratchDirectory dir("reffiles");
  ASSERT_TRUE(dir.WriteFile("a.prt", std::string(100, 'a')));
  ASSERT_TRUE(dir.WriteFile("b.prt", std::string(7, 'b')));
  QmModelFile model;
  // Each call makes a new definition, so adding a.prt twice gives two definitions that share only
  // their path.
  auto add = [&model](const std::string& path) {
    QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
    definition->GetProductInformation()->AssignFilePath(QmString(path.c_str()));
    model.GetProductDefinitions().Append(definition.Get());
  };
  EXPECT_EQ(GetReferencedFilesSize(model), 0u);
  add(dir.File("a.prt"));
  add(dir.File("b.prt"));
  add(dir.File("a.prt"));
  add(dir.File("missing.prt"));
  // 100 bytes for a.prt plus 7 for b.prt. The second a.prt adds nothing, and the missing file
  // counts as 0 instead of spoiling the total.
  EXPECT_EQ(GetReferencedFilesSize(model), 107u);
}


// Two occurrences of one part definition: two records, the second naming
// the first as the part's first user; roots without prototype first; the
// scales the largest products of the locations' scales.
TEST(OccurrenceRecordTable, RecordsPartsAndScales) {
  QmModelFile model;
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> withPrototype(new QmProductOccurrence), assembly(new QmProductOccurrence),
      small(new QmProductOccurrence), big(new QmProductOccurrence);
  small->SetPartDefinition(part.Get());
  big->SetPartDefinition(part.Get());
  big->SetLocation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0));
  assembly->SetLocation(new QmCartesianTransformation3d(QmgAxis2Placement(), false, 1.5));
  assembly->AddChild(small.Get());
  assembly->AddChild(big.Get());
  withPrototype->SetPrototype(assembly.Get());
  // Added ahead of assembly on purpose: the records must come out in the other order, which
  // insertion order alone would not give.
  model.AddRootOccurrence(withPrototype.Get(), false);
  model.AddRootOccurrence(assembly.Get(), false);

  QmOccurrenceRecordTable table;
  ASSERT_EQ(table.Build(model, true), 0u);
  // Fatal, because the checks below index the records directly.
  ASSERT_EQ(table.m_aRecords.size(), 4u);
  // small, big, assembly (first root without prototype), then the other root.
  EXPECT_EQ(table.m_aRecords[0].m_pOccurrence.Get(), small.Get());
  EXPECT_EQ(table.m_aRecords[1].m_pOccurrence.Get(), big.Get());
  EXPECT_EQ(table.m_aRecords[2].m_pOccurrence.Get(), assembly.Get());
  EXPECT_EQ(table.m_aRecords[3].m_pOccurrence.Get(), withPrototype.Get());
  EXPECT_EQ(table.m_aRecords[0].m_ucFirstUser, 1);
  EXPECT_EQ(table.m_aRecords[1].m_ucFirstUser, 0);
  // Both small and big carry part index 0; only the first-user flag tells them apart.
  EXPECT_EQ(table.m_aRecords[1].m_uiPart, 0u);
  EXPECT_EQ(table.m_aRecords[2].m_uiPart, QmOccurrenceRecord::kNone) << "no part definition";
  // Sons are indices into m_aRecords. Children are recorded before their parent, so they are lower
  // than the parent's own index, 2.
  EXPECT_EQ(table.m_aRecords[2].m_aSons, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(table.m_aRecords[3].m_uiPrototype, 2u) << "the assembly's record, not a new one";
  EXPECT_EQ(table.m_aRecords[2].m_ucRoot, 1);
  EXPECT_EQ(table.m_aRecords[3].m_ucRoot, 1);
  EXPECT_EQ(table.m_aRecords[0].m_ucRoot, 0);
  ASSERT_EQ(table.m_aScales.size(), 4u);
  EXPECT_DOUBLE_EQ(table.m_aScales[0], 1.5);
  // The scales multiply down the tree: 1.5 from assembly times 2.0 from big. The entry before it
  // stays at 1.5, since small has no location of its own.
  EXPECT_DOUBLE_EQ(table.m_aScales[1], 3.0);
  EXPECT_DOUBLE_EQ(table.m_aScales[2], 1.5) << "the larger of its two uses";
}

// A prototype chain that comes back to itself ends instead of looping.
TEST(OccurrenceRecordTable, PrototypeCycleEnds) {
  QmModelFile model;
  QmCstPtr<QmProductOccurrence> a(new QmProductOccurrence), b(new QmProductOccurrence);
  a->SetPrototype(b.Get());
  b->SetPrototype(a.Get());
  model.AddRootOccurrence(a.Get(), false);
  QmOccurrenceRecordTable table;
  EXPECT_EQ(table.Build(model, false), 0u);
  // One record for each of a and b: coming back to a must not add a third.
  EXPECT_EQ(table.m_aRecords.size(), 2u);
  // Both links are cleared while a and b are still held, so the cycle is gone before the pointers
  // and the model are destroyed.
  a->SetPrototype(nullptr);
  b->SetPrototype(nullptr);
}
