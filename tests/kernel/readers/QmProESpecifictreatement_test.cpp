// The ProE treatment: the search for a missing file (the newest numbered
// version, "model.prt.10" before "model.prt.2", among the files of the
// search directories), the removal of hidden occurrences unless the read
// keeps them, and the removed views of sub-assemblies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmProESpecifictreatement.h"
#include "readers/QmReadParameters.h"
#include "support/ScratchDirectory.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

struct VersionCase {
  std::vector<std::string> files;
  const char* name;
  const char* extension;
  const char* expected;  // the file chosen; null for none
};

TEST(ProETreatment, TheNewestNumberedVersionOfAFileIsChosen) {
  const std::vector<VersionCase> cases = {
      {{"name.prt", "name.prt.2", "name.prt.10", "name.prt.abc"}, "name", ".prt", "name.prt.10"},
      {{"name.prt"}, "name", ".prt", "name.prt"},
      {{"name.prt.abc", "name.prt.3x", "name.prt."}, "name", ".prt", nullptr},
      // The case of the names does not matter; another kind or a longer
      // name is not the file.
      {{"NAME.PRT.4", "name.asm.9", "name2.prt.8"}, "Name", ".prt", "NAME.PRT.4"},
      {{"name.asm.9", "name.prt.8"}, "name", ".asm", "name.asm.9"},
      {{"name.prt.2"}, "name", "", nullptr},
      {{"name.prt.2"}, "", ".prt", nullptr},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + c.extension + " among " + c.files.front());
    ScratchDirectory dir("proe-versions");
    for (const std::string& file : c.files) ASSERT_TRUE(dir.WriteFile(file, "x"));
    QmAssemblySearchData search;
    ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
    QmString path(u"unchanged");
    const int32_t result = FindVersionedFile(path, search, Wide(c.name), Wide(c.extension));
    if (c.expected == nullptr) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(Narrow(path), "unchanged");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(std::filesystem::path(Narrow(path)), std::filesystem::path(dir.File(c.expected)));
    }
  }
}

TEST(ProETreatment, AMissingFileIsReplacedByItsNewestVersion) {
  ScratchDirectory dir("proe-missing");
  ASSERT_TRUE(dir.WriteFile("bolt.prt.3", "x"));
  ASSERT_TRUE(dir.WriteFile("bolt.prt.12", "x"));
  ASSERT_TRUE(dir.WriteFile("frame.asm.1", "x"));
  QmAssemblySearchData search;
  ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
  QmProESpecifictreatement t;

  // The record names an older version, which is gone.
  Occurrence bolt = Node("bolt", "/gone/bolt.prt.2");
  EXPECT_EQ(t.ResolveFilePath(bolt.Get(), search), 0);
  EXPECT_EQ(std::filesystem::path(Narrow(bolt->GetProductInformation()->GetFilePath())),
            std::filesystem::path(dir.File("bolt.prt.12")));

  Occurrence frame = Node("frame", "/gone/frame.asm");
  EXPECT_EQ(t.ResolveFilePath(frame.Get(), search), 0);
  EXPECT_EQ(std::filesystem::path(Narrow(frame->GetProductInformation()->GetFilePath())),
            std::filesystem::path(dir.File("frame.asm.1")));

  // A drawing has no kind to look for; a part without any version stays
  // missing.
  for (const char* missing : {"/gone/bolt.drw", "/gone/nut.prt"}) {
    SCOPED_TRACE(missing);
    Occurrence o = Node("o", missing);
    EXPECT_EQ(t.ResolveFilePath(o.Get(), search), -1);
    EXPECT_EQ(Narrow(o->GetProductInformation()->GetFilePath()), missing);
  }
  Occurrence bare = Node("bare");
  EXPECT_EQ(t.ResolveFilePath(bare.Get(), search), -1);
}

TEST(ProETreatment, HiddenOccurrencesGoUnlessTheReadKeepsThem) {
  struct Case {
    const char* name;
    bool withParameters;
    bool readHidden;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"hidden objects not read", true, false, {"shown"}},
      {"hidden objects read", true, true, {"shown", "hidden"}},
      {"no read parameters", false, false, {"shown", "hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence root = Node("root"), shown = Node("shown"), hidden = Node("hidden");
    root->AddChild(shown.Get());
    root->AddChild(hidden.Get());
    for (const Occurrence* o : {&shown, &hidden}) (*o)->SetPartDefinition(new QmPartDefinition);
    SetBehaviour(root.Get(), 0x0001);
    SetBehaviour(shown.Get(), 0x0001);
    SetBehaviour(hidden.Get(), 0x0000);
    QmSpecifictreatement::SetOccurrenceLoadStatus(root.Get(), true);
    auto model = Model(16, {root});
    QmReadParameters parameters;
    parameters.m_bReadHidden = c.readHidden;
    QmProESpecifictreatement t;
    t.m_pModelFile = model.Get();
    if (c.withParameters) t.m_pReadParameters = &parameters;
    EXPECT_EQ(t.UpdateTree(), 0);
    EXPECT_EQ(ChildNames(root.Get()), c.kept);
  }
  QmProESpecifictreatement unbound;
  EXPECT_EQ(unbound.UpdateTree(), -1);
  EXPECT_EQ(unbound.PostTreatOccurrences(), -1);
}

TEST(ProETreatment, TheViewsOfSubAssembliesAreRemovedAndTheRootsKept) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    Occurrence root = Node("root"), sub = Node("sub"), leaf = Node("leaf");
    root->AddChild(sub.Get());
    sub->AddChild(leaf.Get());
    QmCstPtr<QmView> rootView(new QmView()), subView(new QmView()), leafView(new QmView());
    root->AddView(rootView.Get());
    sub->AddView(subView.Get());
    leaf->AddView(leafView.Get());
    for (QmView* v : {rootView.Get(), subView.Get(), leafView.Get()}) v->GetOrCreateGraphics();
    auto model = Model(16, {root});
    QmProESpecifictreatement t;
    t.m_pModelFile = model.Get();
    EXPECT_EQ(t.PostTreatOccurrences(), 0);
    EXPECT_EQ(rootView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
    EXPECT_NE(subView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
    EXPECT_NE(leafView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  }
  StopKernel();
}

}  // namespace
