// Loading picture files: the format from the extension, and where the
// file is looked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/QmString.h"
#include "graphic/QmPictureFile.h"
#include "graphic/QmPictures.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmos/File.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"

namespace {

// Exercises picture loading against a running kernel and real files in a scratch directory. SetUp
// insists that no session exists before it starts one, so a session left by an earlier test shows
// at once; TearDown stops the kernel even when SetUp failed. LoadPictureFile takes its format from
// the path's extension, looks the file up, and leaves the bytes as an entry in the session's
// picture table, whose index it hands back.
class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    ASSERT_FALSE(scratch.Path().empty());
  }
  void TearDown() override { StopKernel(); }
  QmString Wide(const std::string& utf8) const { return QmString(utf8.c_str()); }
  ScratchDirectory scratch{"pictures"};
};

TEST_F(PictureFileTest, TheExtensionGivesTheFormat) {
  // Case does not matter, but the spelling does: "jpg" gives 3 while "jpeg" gives 0, the same
  // answer as for no extension.
  const struct {
    const char16_t* path;
    uint32_t format;
  } cases[] = {{u"a.png", 2}, {u"A.PNG", 2}, {u"b.jpg", 3}, {u"c.bmp", 1}, {u"d.psd", 18}, {u"e.tga", 13},
               {u"e.Targa", 13}, {u"f.tif", 11}, {u"f.TIFF", 11}, {u"g.jpeg", 0}, {u"h", 0}, {u"i.gif", 0}};
  for (const auto& c : cases) EXPECT_EQ(GetPictureFileFormat(QmString(c.path)), c.format);
}

TEST_F(PictureFileTest, FilesAreFoundAtThePathUnderTheReferenceThenInTheList) {
  ASSERT_TRUE(scratch.WriteFile("LOGO.PNG", "png-bytes"));
  ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(scratch.File("art"))), qmos::Status::Ok);
  ASSERT_EQ(qmos::MakeDirectory(qmos::Utf8ToUtf16(scratch.File("list"))), qmos::Status::Ok);
  ASSERT_TRUE(scratch.WriteFile("art/deep.bmp", "from-art"));
  ASSERT_TRUE(scratch.WriteFile("list/deep.bmp", "from-list"));
  ASSERT_TRUE(scratch.WriteFile("list/only.tif", "tiff"));
  ASSERT_TRUE(scratch.WriteFile("photo.jpeg", "jpeg"));
  const std::vector<QmString> none;
  // The first directory does not exist and the second has a doubled slash; the search must get
  // past the one and accept the other.
  const std::vector<QmString> list = {Wide("/nowhere"), Wide(scratch.Path() + "//list")};
  // The test writes no model.prc: what counts is the directory this path lies in.
  const QmString reference = Wide(scratch.File("model.prc"));
  QmPictures& pictures = GetGlobalSession()->m_oPictures;

  uint32_t logo = 99;
  ASSERT_EQ(LoadPictureFile(Wide(scratch.File("LOGO.PNG")), QmString(), none, logo), 0);
  EXPECT_EQ(pictures.GetAt(logo)->m_uiFormat, 2u);
  // Nine is the length of "png-bytes". The content is stored undecoded, which is why the width
  // stays 0 and text can pass for a PNG here.
  EXPECT_EQ(pictures.GetAt(logo)->m_aucData.GetCount(), 9u);
  EXPECT_EQ(pictures.GetAt(logo)->m_uiWidth, 0u);
  uint32_t again = 99;
  ASSERT_EQ(LoadPictureFile(Wide(scratch.File("LOGO.PNG")), QmString(), none, again), 0);
  EXPECT_EQ(again, logo);

  // Missing at its path: the reference's directory tree comes before the
  // list.
  uint32_t deep = 99;
  ASSERT_EQ(LoadPictureFile(QmString(u"/missing/deep.bmp"), reference, list, deep), 0);
  EXPECT_EQ(pictures.GetAt(deep)->m_aucData.GetCount(), 8u);  // "from-art", not "from-list"
  uint32_t listed = 99;
  ASSERT_EQ(LoadPictureFile(QmString(u"/missing/only.tif"), reference, list, listed), 0);
  EXPECT_EQ(pictures.GetAt(listed)->m_uiFormat, 11u);

  uint32_t untouched = 77;
  // The file exists, yet its extension has format 0, so the status is 20 and not the -1 of a file
  // that is not found.
  EXPECT_EQ(LoadPictureFile(Wide(scratch.File("photo.jpeg")), reference, list, untouched), 20);
  EXPECT_EQ(LoadPictureFile(QmString(u"/missing/absent.png"), reference, list, untouched), -1);
  EXPECT_EQ(LoadPictureFile(QmString(u"/missing/absent.png"), QmString(), none, untouched), -1);
  EXPECT_EQ(untouched, 77u);
  // The three entries are the logo, deep.bmp and only.tif; the repeated logo and the failed loads
  // added nothing.
  EXPECT_EQ(pictures.GetCount(), 3u);
}

}  // namespace
