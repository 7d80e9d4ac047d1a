/*
 * Checks SplitPath, which cuts a path into directory, name and extension and accepts both kinds of
 * slash. The separator before the name and the dot before the extension belong to no part, so the
 * pieces do not show whether they were there.
 */
#include "base/SplitPath.h"

#include <gtest/gtest.h>

#include <string>

#include "base/QmString.h"
#include "qmos/Text.h"

namespace {

std::u16string T(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

TEST(SplitPathTest, Parts) {
  struct Case {
    // The last dot after the last separator starts the extension: "name.tar.gz" gives "name.tar"
    // and "gz", while the dot in "dir.d/noext" does not count.
    const char16_t *path, *dir, *name, *ext;
  } cases[] = {
      {u"C:\\dir\\sub\\file.txt", u"C:\\dir\\sub", u"file", u"txt"},
      {u"/opt/mods/libx.so", u"/opt/mods", u"libx", u"so"},
      {u"mixed/dir\\name.tar.gz", u"mixed/dir", u"name.tar", u"gz"},
      {u"C:file.x", u"C:", u"file", u"x"},
      {u"C:\\file", u"C:", u"file", u""},
      {u"/root.txt", u"", u"root", u"txt"},
      {u"name.", u"", u"name", u""},
      {u".hidden", u"", u"", u"hidden"},
      {u"dir.d/noext", u"dir.d", u"noext", u""},
      {u"dir//", u"dir/", u"", u""},
      {u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    // The marks show that every part is written, even when it is empty.
    QmString dir(u"?"), name(u"?"), ext(u"?");
    SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(T(dir), c.dir) << qmos::Utf16ToUtf8(c.path);
    EXPECT_EQ(T(name), c.name) << qmos::Utf16ToUtf8(c.path);
    EXPECT_EQ(T(ext), c.ext) << qmos::Utf16ToUtf8(c.path);
  }
}

TEST(SplitPathTest, NullPathGivesEmptyTexts) {
  QmString dir(u"d"), name(u"n"), ext(u"e");
  SplitPath(nullptr, dir, name, ext);
  EXPECT_EQ(T(dir), u"");
  EXPECT_EQ(T(name), u"");
  EXPECT_EQ(T(ext), u"");
}

TEST(SplitPathTest, ComponentsAreCutToTheRuntimeLimits) {
  const std::u16string longName(300, u'n');
  const std::u16string longExt(300, u'e');
  const std::u16string longDir(300, u'd');
  QmString dir, name, ext;
  // Each part is cut on its own, so an overlong directory takes nothing from the name or
  // extension.
  SplitPath((longDir + u"/" + longName + u"." + longExt).c_str(), dir, name, ext);
  EXPECT_EQ(name.GetLength(), 255);
  EXPECT_EQ(ext.GetLength(), 254);  // 255 with its dot
  EXPECT_EQ(dir.GetLength(), 255);
}

}  // namespace
