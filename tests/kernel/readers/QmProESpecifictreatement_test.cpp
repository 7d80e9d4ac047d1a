// The ProE treatment's search for a missing file: the newest numbered
// version of the file ("model.prt.10" before "model.prt.2") among the files
// of the search directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmProESpecifictreatement.h"
#include "support/ScratchDirectory.h"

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

}  // namespace
