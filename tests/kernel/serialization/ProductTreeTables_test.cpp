// The process-wide occurrence map and the size of the files a model refers
// to.
#include <gtest/gtest.h>

#include <string>

#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductOccurrence.h"
#include "serialization/QmOccurrenceMap.h"
#include "serialization/QmReferencedFiles.h"
#include "support/ScratchDirectory.h"

namespace {

// The map is process-wide: every test leaves it deleted.
class OccurrenceMapTest : public ::testing::Test {
 protected:
  // Runs even after a test that has already deleted the map, so Delete must accept a missing one.
  void TearDown() override { QmOccurrenceMap::Delete(); }
};

}  // namespace

// The tree is root with children a and b, and deep under a; other is a second root occurrence.
// Both deep and b use prototype, while other uses root as its prototype. A depth-first walk meets
// root, a, deep, b and then other, so deep is the first user of prototype.
TEST_F(OccurrenceMapTest, FirstUserOfEachPrototypeDepthFirst) {
  QmModelFile model;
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

  // Fill must not create the map by itself; filling takes effect only after Create.
  QmOccurrenceMap::Fill(model);
  EXPECT_FALSE(QmOccurrenceMap::Exists()) << "nothing without the map";
  QmOccurrenceMap::Create();
  QmOccurrenceMap::Fill(model);
  EXPECT_EQ(QmOccurrenceMap::Find(prototype.Get()), deep.Get()) << "met before b, depth first";
  EXPECT_EQ(QmOccurrenceMap::Find(root.Get()), other.Get());
  // No occurrence has a as its prototype, so being in the tree isn't enough to be found.
  EXPECT_EQ(QmOccurrenceMap::Find(a.Get()), nullptr);
  EXPECT_EQ(QmOccurrenceMap::Find(nullptr), nullptr);
  QmOccurrenceMap::Delete();
  EXPECT_EQ(QmOccurrenceMap::Find(prototype.Get()), nullptr);
}

TEST(ReferencedFiles, EachExistingFileCountedOnce) {
  ScratchDirectory dir("reffiles");
  // Asserted rather than expected, because the sizes checked below mean nothing without these
  // files.
  ASSERT_TRUE(dir.WriteFile("a.prt", std::string(100, 'a')));
  ASSERT_TRUE(dir.WriteFile("b.prt", std::string(7, 'b')));
  QmModelFile model;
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
  // a.prt counts 100 bytes once although two definitions name it, b.prt adds 7, and the missing
  // file adds nothing. Counting per definition would give 207.
  EXPECT_EQ(GetReferencedFilesSize(model), 107u);
}
