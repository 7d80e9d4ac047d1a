// Search directories over a real folder tree: the order of the items,
// recursive search, the one-time file list of FindFilesContaining (items
// inside recursive items listed once), case rules, and a tree that loops
// through a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qmos/Text.h"
#include "readers/QmAssemblySearchData.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

QmString Wide(const std::string& s) { return QmString(qmos::Utf8ToUtf16(s).c_str()); }
std::string Narrow(const QmString& s) {
  return s.IsNull() ? std::string() : qmos::Utf16ToUtf8(std::u16string_view(s.GetText()));
}

// root/a/{GEAR_01.CATPart, a1/bevelgear.prt, a1/deep/part.prt}, root/b/part.prt,
// root/a/a1/loop -> root/a (a link back up).
class SearchTree : public ::testing::Test {
 protected:
  SearchTree() : m_oScratch("assemblysearch"), m_root(m_oScratch.Path() + "/tree") {
    for (const char* dir : {"a/a1/deep", "b"}) fs::create_directories(m_root + "/" + dir);
    for (const char* file : {"a/GEAR_01.CATPart", "a/a1/bevelgear.prt", "a/a1/deep/part.prt", "b/part.prt"})
      std::ofstream(m_root + "/" + file) << "x";
    std::error_code ignored;
    fs::create_directory_symlink(m_root + "/a", m_root + "/a/a1/loop", ignored);
  }
  ~SearchTree() override {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  QmString Dir(const std::string& tail) { return Wide(m_root + "/" + tail + "/"); }
  std::string Find(const QmAssemblySearchData& data, const std::string& name) {
    QmString found(u"none");
    if (data.FindFile(Wide(name), found) != 0) return "none";
    return Narrow(found).substr(m_root.size());
  }

  ScratchDirectory m_oScratch;
  std::string m_root;
};

TEST_F(SearchTree, ItemsAreKeptOnceAndTheLastAddedIsSearchedFirst) {
  QmAssemblySearchData data;
  AddSearchDirectory(data, Dir("a"), QmString(u""), false);
  AddSearchDirectory(data, Dir("a"), QmString(u""), false);
  EXPECT_EQ(data.m_aItems.size(), 1u);
  AddSearchDirectory(data, Dir("a"), QmString(u"LOGICAL"), false);
  EXPECT_EQ(data.m_aItems.size(), 2u);
  AddSearchDirectory(data, Wide(m_root + "/b/part.prt"), QmString(u""), false);  // through a file in it
  ASSERT_EQ(data.m_aItems.size(), 3u);
  EXPECT_EQ(Narrow(data.m_aItems[0].m_oDirectory), m_root + "/b");
  EXPECT_EQ(Find(data, "elsewhere/part.prt"), "/b/part.prt");
  EXPECT_EQ(Find(data, "elsewhere/GEAR_01.CATPart"), "/a/GEAR_01.CATPart");
  // Not recursive: the file below a is not found; a file that exists where
  // its path points is taken as it is.
  EXPECT_EQ(Find(data, "elsewhere/bevelgear.prt"), "none");
  EXPECT_EQ(Find(data, m_root + "/a/a1/deep/part.prt"), "/a/a1/deep/part.prt");
  EXPECT_EQ(Find(data, ""), "none");
}

TEST_F(SearchTree, RecursiveItemsSearchTheirSubtreeParentsFirstAndEndOnALoop) {
  QmAssemblySearchData data;
  AddSearchDirectory(data, Dir("a"), QmString(u""), true);
  EXPECT_EQ(Find(data, "x/bevelgear.prt"), "/a/a1/bevelgear.prt");
  EXPECT_EQ(Find(data, "x/part.prt"), "/a/a1/deep/part.prt");
  std::vector<QmString> directories;
  GetSearchDirectories(data, directories);
  std::vector<std::string> names;
  for (const QmString& d : directories) names.push_back(Narrow(d).substr(m_root.size()));
  // The link back up is not followed.
  const std::vector<std::string> expected = {"/a", "/a/a1", "/a/a1/deep"};
  EXPECT_EQ(names, expected);
}

TEST_F(SearchTree, FilesContainingATextAreListedOnceAndMatchedByCase) {
  QmAssemblySearchData data;
  AddSearchDirectory(data, Dir("a/a1"), QmString(u""), false);
  AddSearchDirectory(data, Dir("a"), QmString(u""), true);  // covers a/a1
  std::vector<QmString> found;
  FindFilesContaining(data, QmString(u"gear"), found, false);
  std::vector<std::string> names;
  for (const QmString& f : found) names.push_back(Narrow(f).substr(m_root.size()));
  std::sort(names.begin(), names.end());
  const std::vector<std::string> both = {"/a/GEAR_01.CATPart", "/a/a1/bevelgear.prt"};
  EXPECT_EQ(names, both);
  found.clear();
  FindFilesContaining(data, QmString(u"gear"), found, true);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Narrow(found[0]), m_root + "/a/a1/bevelgear.prt");
  // The list was made once: a file added later is not seen.
  std::ofstream(m_root + "/a/newgear.prt") << "x";
  found.clear();
  FindFilesContaining(data, QmString(u"newgear"), found, false);
  EXPECT_TRUE(found.empty());
  // A copy keeps the list.
  QmAssemblySearchData copy;
  copy = data;
  EXPECT_EQ(copy.m_aFilePaths.size(), data.m_aFilePaths.size());
  EXPECT_EQ(copy.m_aItems.size(), 2u);
}

TEST_F(SearchTree, AnItemBelowANonRecursiveItemIsListedToo) {
  QmAssemblySearchData data;
  AddSearchDirectory(data, Dir("a"), QmString(u""), false);
  AddSearchDirectory(data, Dir("a/a1"), QmString(u""), true);
  std::vector<QmString> found;
  FindFilesContaining(data, QmString(u"PART"), found, false);
  std::vector<std::string> names;
  for (const QmString& f : found) names.push_back(Narrow(f).substr(m_root.size()));
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"/a/GEAR_01.CATPart", "/a/a1/deep/part.prt"};
  EXPECT_EQ(names, expected);
}

TEST_F(SearchTree, EveryListedDirectoryIsSearchedByName) {
  // gearbox only begins like the recursive item gear; lib/link is a link the
  // recursive walk of lib does not enter.
  for (const char* dir : {"gearbox", "gear/inner", "lib", "other"}) fs::create_directories(m_root + "/" + dir);
  for (const char* file : {"gearbox/bolt.prt", "gear/inner/pin.prt", "other/screw.prt"})
    std::ofstream(m_root + "/" + file) << "x";
  std::error_code ignored;
  fs::create_directory_symlink(m_root + "/other", m_root + "/lib/link", ignored);
  ASSERT_FALSE(ignored);
  QmAssemblySearchData data;
  AddSearchDirectory(data, Dir("gearbox"), QmString(u""), false);
  AddSearchDirectory(data, Dir("gear"), QmString(u""), true);
  AddSearchDirectory(data, Dir("lib/link"), QmString(u""), false);
  AddSearchDirectory(data, Dir("lib"), QmString(u""), true);
  struct Case {
    const char16_t* text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {{u"bolt", {"/gearbox/bolt.prt"}},
                        {u"screw", {"/lib/link/screw.prt"}},
                        {u"pin", {"/gear/inner/pin.prt"}}};
  for (const Case& c : cases) {
    std::vector<QmString> found;
    FindFilesContaining(data, QmString(c.text), found, false);
    std::vector<std::string> names;
    for (const QmString& f : found) names.push_back(Narrow(f).substr(m_root.size()));
    EXPECT_EQ(names, c.paths) << Narrow(QmString(c.text));
  }
}

}  // namespace
