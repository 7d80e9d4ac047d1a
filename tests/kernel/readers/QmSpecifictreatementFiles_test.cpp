// Moved referenced files found again through the search directories, file
// structures per referenced sub-file, and the pruning of hidden, removed
// and empty occurrences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "model/QmFileStructure.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSpecifictreatement.h"
#include "support/ScratchDirectory.h"

using namespace treatment_trees;

namespace {

// Records the searches asked for.
class RecordingSearch : public QmAssemblySearchData {
 public:
  mutable std::vector<std::string> m_aAsked;
  std::string m_sAnswer;
  int32_t FindFile(const QmString& path, QmString& result) const override {
    m_aAsked.push_back(Narrow(path));
    if (m_sAnswer.empty()) return -1;
    result = Wide(m_sAnswer);
    return 0;
  }
};

TEST(SpecificTreatmentFiles, AMovedFileIsFoundAndBothRecordsTakeTheNewPath) {
  ScratchDirectory dir("treatment-paths");
  ASSERT_TRUE(dir.WriteFile("here.prt", "x"));
  QmSpecifictreatement t;
  {
    // An existing file is kept and the search is not asked.
    Occurrence o = Node("o", dir.File("here.prt").c_str());
    RecordingSearch search;
    EXPECT_EQ(t.ResolveFilePath(o.Get(), search), 0);
    EXPECT_TRUE(search.m_aAsked.empty());
  }
  {
    // A missing file: the search gets the path with '\' separators; the
    // occurrence's record and its prototype's take the found path.
    Occurrence prototype = Node("p", "old/dir/part.prt");
    Occurrence o = Node("o", "old/dir/part.prt");
    o->SetPrototype(prototype.Get());
    RecordingSearch search;
    search.m_sAnswer = dir.File("here.prt");
    EXPECT_EQ(t.ResolveFilePath(o.Get(), search), 0);
    EXPECT_EQ(search.m_aAsked, (std::vector<std::string>{"old\\dir\\part.prt"}));
    EXPECT_EQ(Narrow(o->GetProductInformation()->GetFilePath()), dir.File("here.prt"));
    EXPECT_EQ(Narrow(prototype->GetProductInformation()->GetFilePath()), dir.File("here.prt"));
    EXPECT_EQ(o->GetProductInformation()->GetFileSize(), 1u);
  }
  {
    Occurrence none = Node("none"), lost = Node("lost", "gone.prt");
    RecordingSearch search;
    EXPECT_EQ(t.ResolveFilePath(none.Get(), search), -1);
    EXPECT_EQ(t.ResolveFilePath(lost.Get(), search), -1);
    EXPECT_EQ(Narrow(lost->GetProductInformation()->GetFilePath()), "gone.prt");
  }
}

TEST(SpecificTreatmentFiles, ResolveFilePathsSearchesUnderEachRootButNeverResolvesTheRoot) {
  ScratchDirectory dir("treatment-resolve");
  ASSERT_TRUE(dir.WriteFile("top.asm", "t"));
  ASSERT_TRUE(dir.WriteFile("sub.prt", "s"));
  // The root's path is missing too; the child's file lies in the root's
  // directory under another name of directory.
  Occurrence root = Node("root", (dir.Path() + "/missing-root.asm").c_str());
  Occurrence child = Node("child", "/elsewhere/sub.prt");
  root->AddChild(child.Get());
  auto model = Model(35, {root});
  QmSpecifictreatement t;
  t.m_pModelFile = model.Get();
  EXPECT_EQ(t.ResolveFilePaths(), 0);
  EXPECT_EQ(Narrow(child->GetProductInformation()->GetFilePath()), dir.File("sub.prt"));
  EXPECT_EQ(Narrow(root->GetProductInformation()->GetFilePath()), dir.Path() + "/missing-root.asm");
}

TEST(SpecificTreatmentFiles, OneFileStructurePerReferencedSubFile) {
  Occurrence root = Node("root", "r.asm"), a = Node("a"), b = Node("b"), sub = Node("sub", "s.asm");
  a->SetPrototype(sub.Get());
  b->SetPrototype(sub.Get());
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  auto model = Model(35, {root});
  QmSpecifictreatement t;
  t.m_pModelFile = model.Get();
  t.CreateFileStructures();  // without read parameters nothing happens
  EXPECT_EQ(model->GetFileStructures().GetCount(), 0u);
  QmReadParameters parameters;
  t.m_pReadParameters = &parameters;
  t.CreateFileStructures();
  ASSERT_EQ(model->GetFileStructures().GetCount(), 1u);
  EXPECT_EQ(model->GetFileStructures().GetAt(0)->GetRootOccurrences().GetAt(0), sub.Get());
  t.CreateFileStructures();
  EXPECT_EQ(model->GetFileStructures().GetCount(), 1u);
}

TEST(SpecificTreatmentFiles, PruningHiddenRemovedAndEmptyOccurrences) {
  struct Case {
    const char* name;
    uint16_t parentBehaviour;
    uint16_t childBehaviour;
    bool parentLoaded;
    bool removeEmptyLeaves;
    bool childHasPart;
    bool parentKept;
    bool childKept;
    bool result;  // of the pruning from the parent down
  };
  const Case cases[] = {
      {"shown and imposed under a hidden parent", 0x0000, 0x0003, true, false, true, true, true, true},
      {"hidden without a kept descendant", 0x0001, 0x0000, true, false, true, true, false, false},
      {"removed", 0x0001, 0x2001, true, false, true, true, false, false},
      {"shown empty leaf without the flag", 0x0001, 0x0001, true, false, false, true, true, false},
      // The parent left without children is an empty leaf in its turn.
      {"shown empty leaf with the flag", 0x0001, 0x0001, true, true, false, false, false, false},
      {"under a parent not loaded", 0x0001, 0x0000, false, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    Occurrence root = Node("root"), parent = Node("parent"), child = Node("child"), sub = Node("sub", "s.prt");
    root->AddChild(parent.Get());
    parent->AddChild(child.Get());
    child->SetPrototype(sub.Get());
    if (c.childHasPart) child->SetPartDefinition(new QmPartDefinition);
    SetBehaviour(parent.Get(), c.parentBehaviour);
    SetBehaviour(child.Get(), c.childBehaviour);
    QmSpecifictreatement::SetOccurrenceLoadStatus(root.Get(), true);
    QmSpecifictreatement::SetOccurrenceLoadStatus(parent.Get(), c.parentLoaded);
    auto model = Model(35, {root});
    QmCstPtr<QmFileStructure> structure(new QmFileStructure(sub));
    model->GetFileStructures().Append(structure.Get());
    QmSpecifictreatement t;
    t.m_pModelFile = model.Get();
    QmFileStructureSet removed;
    t.RemoveHiddenOccurrences(root.Get(), nullptr, removed, c.removeEmptyLeaves, false);
    EXPECT_EQ(root->GetChildren().GetCount() == 1, c.parentKept) << c.name;
    EXPECT_EQ(parent->GetChildren().GetCount() == 1, c.childKept) << c.name;
    // The file structure of a removed subtree (rooted in its prototype) is
    // handed back.
    EXPECT_EQ(removed.count(structure), c.childKept ? 0u : 1u) << c.name;
    QmFileStructureSet again;
    EXPECT_EQ(t.RemoveHiddenOccurrences(parent.Get(), nullptr, again, false, false), c.result) << c.name;
  }
}

}  // namespace
