#include "qmfontmgr/QmFontMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/ScratchDirectory.h"

namespace {

// Each test gets its own process-wide manager over the system's DejaVu
// fonts (or the directories it names) and deletes it at the end: no test
// leaves a manager behind.
class FontMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { FontLibDeleteFontMgr(); }
  void TearDown() override { FontLibDeleteFontMgr(); }

  static QmFontMgr* CreateDefault() { return FontLibCreateFontMgr(nullptr); }
  static QmFontKey Key(const char16_t* name, uint32_t size = 10, uint32_t attributes = 0) {
    QmFontKey key;
    EXPECT_TRUE(FontLibFindFontKey(name, size, attributes, key, kFontCharSetUnset)) << "font not found";
    return key;
  }
};

TEST_F(FontMgrTest, KeysPackIntoTwoWordsAndComeBack) {
  struct Case {
    int32_t index;
    uint32_t charSet, size, attributes;
  } cases[] = {{0, 0, 10, 0}, {7, 3, 4095, 0x6}, {2, 1, 12, 0x40}, {-1, 0, 0, 0}, {255, 31, 1, 0xFF},
               {4, kFontCharSetUnset, 9, 0}};
  for (const Case& c : cases) {
    QmFontKey key = QmFontKey::FromWords(c.index, 0, c.size, c.attributes);
    key.SetCharSet(c.charSet);
    EXPECT_EQ(key.GetCharSet(), c.charSet);
    const QmFontKey back = QmFontKey::FromPackedWords(key.PackedWord1(), key.PackedWord2());
    EXPECT_EQ(back, key) << c.index << " " << c.size;
    EXPECT_EQ(key.PackedWord2(), (key.GetCharSetCode() << 24) + (c.size << 12) + c.attributes);
  }
  // Sizes and character-set codes beyond what a key holds are clamped, so
  // packing never spills into the neighbouring bits; a large set number is
  // kept as the unset set.
  const QmFontKey big = QmFontKey::FromWords(1, 999, 70000, 0);
  EXPECT_EQ(big.GetFontSize(), kFontKeyMaxSize);
  EXPECT_EQ(big.GetCharSetCode(), kFontKeyMaxCharSetCode);
  QmFontKey k;
  k.SetCharSet(40000);
  EXPECT_EQ(k.GetCharSet(), kFontCharSetUnset);
  // Attributes: SetAttributes keeps the low byte, AddAttributes adds bits;
  // the character set is apart from them.
  k.SetCharSet(5);
  k.SetAttributes(0x1F2);
  EXPECT_EQ(k.GetAttributes(), 0xF2u);
  k.AddAttributes(kFontAttributeSubscript);
  EXPECT_EQ(k.GetAttributes(), 0x1F2u);
  EXPECT_EQ(k.GetCharSet(), 5u);
  EXPECT_FALSE(QmFontKey().IsValid());
  EXPECT_EQ(QmFontKey().GetFontIndex(), -1);
}

TEST_F(FontMgrTest, KeysOrderByCharacterSetThenSizeThenAttributeByte) {
  const QmFontKey a = QmFontKey::FromWords(9, 0, 12, 0), b = QmFontKey::FromWords(1, 0, 14, 0),
                  c = QmFontKey::FromWords(1, 1, 8, 0), d = QmFontKey::FromWords(1, 0, 12, 4),
                  e = QmFontKey::FromWords(1, 0, 12, 0x80);  // signed byte: sorts first
  EXPECT_LT(CompareFontKeys(a, b), 0);
  EXPECT_LT(CompareFontKeys(b, c), 0);
  EXPECT_LT(CompareFontKeys(a, d), 0);
  EXPECT_LT(CompareFontKeys(e, a), 0);
  EXPECT_EQ(CompareFontKeys(a, QmFontKey::FromWords(3, 0, 12, 0)), 0);  // the font index is not an ordering field
}

TEST_F(FontMgrTest, NamesResolveToFamiliesFacesAndAliases) {
  ASSERT_NE(CreateDefault(), nullptr);
  ASSERT_TRUE(FontLibLoadFonts());
  struct Case {
    const char16_t* name;
    uint32_t attributes;
    bool found;
    bool bold;
  } cases[] = {
      {u"DejaVu Sans", 0, true, false},      {u"dejavu sans", 0, true, false},
      {u"DejaVu Sans", 2, true, true},       {u"DejaVu Sans Bold", 0, true, true},
      {u"DejaVu Serif", 0, true, false},     {u"DejaVu Sans Mono", 2, true, true},
      {u"Arial", 0, true, false},            {u"Courier New", 0, true, false},
      {u"No Such Font", 0, false, false},    {u"", 0, false, false},
      {u"TTF SYMBOLS", 0, false, false},
  };
  for (const Case& c : cases) {
    QmFontKey key;
    ASSERT_EQ(FontLibFindFontKey(c.name, 12, c.attributes, key, kFontCharSetUnset), c.found)
        << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    EXPECT_EQ(FontLibExistFontName(c.name), c.found);
    if (!c.found) continue;
    EXPECT_TRUE(key.IsValid());
    EXPECT_EQ(key.GetFontSize(), 12u);
    EXPECT_EQ(key.GetCharSet(), kFontCharSetUnset);
    EXPECT_EQ(key.GetType(), kFontTypeTrueType);
    EXPECT_EQ(FontLibGetFontName(static_cast<uint32_t>(key.GetFontIndex())).find(u"Bold") != std::u16string::npos,
              c.bold);
  }
  // An alias names a different family: the caller sees the substitution by
  // comparing family names.
  const std::u16string arial = Key(u"Arial").GetFontFamilyName();
  EXPECT_TRUE(arial == u"DejaVu Sans" || arial == u"Liberation Sans");
  EXPECT_EQ(Key(u"Courier New").GetFontFamilyName().find(u"Mono") != std::u16string::npos, true);
  std::u16string name = u"times new roman";
  bool trueType = false;
  FontLibGetFontNameWithPrefix(name, &trueType);
  EXPECT_TRUE(name == u"DejaVu Serif" || name == u"Liberation Serif");
  EXPECT_TRUE(trueType);
  name = u"No Such Font";
  FontLibGetFontNameWithPrefix(name, &trueType);
  EXPECT_EQ(name, u"No Such Font");
  EXPECT_FALSE(trueType);
  EXPECT_EQ(FontLibGetTypeFontFromName(u"No Such Font"), kFontTypeNone);
  EXPECT_EQ(FontLibGetFontNameForRTF(u"DejaVu Sans"), u"DejaVu Sans");
}

// A family asked for by its name gets its plain faces: the light and
// condensed faces of the same family, alike in bold and italic, never win.
TEST_F(FontMgrTest, AFamilyResolvesToItsPlainFaceOfTheStyleAskedFor) {
  ASSERT_NE(CreateDefault(), nullptr);
  ASSERT_TRUE(FontLibLoadFonts());
  struct Case {
    const char16_t* name;
    uint32_t attributes;
    const char16_t* face;
  } cases[] = {
      {u"DejaVu Sans", 0, u"DejaVu Sans"},
      {u"DejaVu Sans", kFontAttributeBold, u"DejaVu Sans Bold"},
      {u"DejaVu Sans", kFontAttributeItalic, u"DejaVu Sans Oblique"},
      {u"DejaVu Sans", kFontAttributeBold | kFontAttributeItalic, u"DejaVu Sans Bold Oblique"},
      {u"DejaVu Serif", 0, u"DejaVu Serif"},
  };
  for (const Case& c : cases) {
    QmFontKey key;
    ASSERT_TRUE(FontLibFindFontKey(c.name, 12, c.attributes, key, kFontCharSetUnset));
    EXPECT_EQ(FontLibGetFontName(static_cast<uint32_t>(key.GetFontIndex())), std::u16string(c.face))
        << "attributes " << c.attributes;
  }
  // The default font is the regular face too.
  const QmFontKey key = Key(FontLibGetDefaultFontName().c_str());
  EXPECT_EQ(FontLibGetFontName(static_cast<uint32_t>(key.GetFontIndex())), FontLibGetDefaultFontName());
}

TEST_F(FontMgrTest, MetricsAndOutlinesHaveTheShapeOfTheText) {
  ASSERT_NE(CreateDefault(), nullptr);
  const QmFontKey key = Key(u"DejaVu Sans", 20);
  ASSERT_TRUE(key.IsValid());
  const float i1 = key.GetFontAdvance(u"i", true), i2 = key.GetFontAdvance(u"ii", true);
  EXPECT_GT(i1, 0.0f);
  EXPECT_FLOAT_EQ(i2, 2 * i1);
  EXPECT_GT(key.GetFontAdvance(u"W", true), i1);
  EXPECT_NEAR(key.GetFontAdvance(u"ii", false), i2 * key.GetFontScale(), 1e-4);
  EXPECT_NEAR(key.GetFontScalePixel(), key.GetFontScale() * 96.0 / 72.0, 1e-12);
  EXPECT_GT(key.GetFontAscent(true), 0.5);
  EXPECT_LT(key.GetFontAscent(true), 1.5);
  EXPECT_GT(key.GetFontDescent(true), 0.0);
  EXPECT_LT(key.GetFontDescent(true), 0.5);

  // Contours: 'o' has two rings, 'l' one, a space none; each ring closes.
  QmFontContours contours;
  ASSERT_TRUE(key.GetFontContours(U'o', contours, true));
  EXPECT_EQ(contours.size(), 2u);
  for (const QmFontContour& c : contours) {
    ASSERT_GE(c.size(), 8u);
    EXPECT_EQ(c[0], c[c.size() - 2]);
    EXPECT_EQ(c[1], c[c.size() - 1]);
    for (size_t j = 1; j < c.size(); j += 2) EXPECT_LT(std::fabs(c[j]), 1.5);  // text units
  }
  ASSERT_TRUE(key.GetFontContours(U'l', contours, false));
  EXPECT_EQ(contours.size(), 1u);
  ASSERT_TRUE(key.GetFontContours(U' ', contours, true));
  EXPECT_TRUE(contours.empty());

  // A text's outline: every character's contours at the pen.
  bool missing = true;
  QmFontContours outline;
  const float width = FontLibCreateTextByVector(key, u"oo", &missing, &outline);
  EXPECT_FALSE(missing);
  EXPECT_FLOAT_EQ(width, key.GetFontAdvance(u"oo", true));
  ASSERT_EQ(outline.size(), 4u);
  auto minX = [](const QmFontContour& c) {
    double m = c[0];
    for (size_t j = 0; j < c.size(); j += 2) m = std::min(m, c[j]);
    return m;
  };
  EXPECT_NEAR(minX(outline[2]) - minX(outline[0]), width / 2, 1e-9);
  // A character outside the font: flagged, advanced by the missing glyph.
  FontLibCreateTextByVector(key, u"a\U0010FFFD", &missing);
  EXPECT_TRUE(missing);
  EXPECT_FALSE(key.GetFontContours(U'\U0010FFFD', contours, true));

  double box[4] = {};
  ASSERT_TRUE(key.GetTextBox(u"ii", box));
  EXPECT_EQ(box[0], 0.0);
  EXPECT_NEAR(box[2], key.GetFontAdvance(u"ii", false), 1e-5);
  EXPECT_NEAR(box[3], key.GetFontAscent(true) * 20, 1e-9);
  EXPECT_NEAR(box[1], -key.GetFontDescent(true) * 20, 1e-9);
}

TEST_F(FontMgrTest, BuiltInSymbolFontsAndTheSymbolFontName) {
  const char16_t* dirs[] = {u"/nonexistent-font-dir"};
  QmFontMgrInitializationData data;
  data.m_ppFontDirectories = dirs;
  data.m_uiFontDirectoryCount = 1;
  data.m_pSymbolFontName = u"TTF SYMBOLS";  // refused: that name is replaced by the symbol font's
  data.m_ucFlag = 3;
  QmFontMgr* mgr = FontLibCreateFontMgr(&data);
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->GetFlag(), 3);
  EXPECT_EQ(FontLibGetSymbolFontName(), u"DejaVu Sans");
  EXPECT_EQ(FontLibGetDefaultFontName(), u"DejaVu Sans");
  EXPECT_EQ(FontLibGetUseDefaultFontName(), 1);
  // No directory can be listed: loading fails, nothing is found.
  EXPECT_FALSE(FontLibLoadFonts());
  QmFontKey key;
  EXPECT_FALSE(FontLibFindFontKey(u"DejaVu Sans", 10, 0, key, kFontCharSetUnset));
  EXPECT_FALSE(FontLibFindFontKey(u"symbol_iso", 10, 0, key, kFontCharSetUnset));
  bool missing = false;
  EXPECT_EQ(FontLibCreateTextByVector(key, u"x", &missing), 0.0f);
  EXPECT_TRUE(missing);
  EXPECT_TRUE(FontLibIsSymbolFontName(u"symbol_asme"));
  EXPECT_TRUE(FontLibIsSymbolFontName(u"custom_symbol (ps)"));
  EXPECT_TRUE(FontLibIsSymbolFontName(u"DejaVu Sans"));
  EXPECT_FALSE(FontLibIsSymbolFontName(u"DejaVu Serif"));
  bool known = true;
  double a = 0.1, b = 0, c = 0, d = 0, e = 1;
  EXPECT_EQ(FontLibEstimateLength(true, u"abc", u"DejaVu Sans", kFontTypeTrueType, a, b, c, d, e, false,
                                  kFontCharSetUnset, known),
            0.0);
  EXPECT_FALSE(known);
  EXPECT_EQ(a, 0.1);
  FontLibDeleteFontMgr();

  // With the default directory, the built-in symbol fonts are keys of
  // their own kind.
  ASSERT_NE(CreateDefault(), nullptr);
  const QmFontKey iso = Key(u"symbol_iso");
  EXPECT_TRUE(iso.IsInternal());
  EXPECT_TRUE(iso.LoadInternal());
  EXPECT_EQ(iso.GetType(), kFontTypeFnxSymbol);
  EXPECT_FALSE(iso.IsTTFSymbols());
  EXPECT_GT(iso.GetFontAdvance(u"x", true), 0.0f);
  QmFontKey symbol;
  EXPECT_TRUE(FontLibGetSymbolFontKey(symbol));
  EXPECT_EQ(symbol.GetFontFamilyName(), u"DejaVu Sans");
  EXPECT_EQ(symbol.GetFontSize(), 10u);
}

TEST_F(FontMgrTest, BrokenFontFilesAreSkippedAndManagersComeAndGo) {
  ScratchDirectory scratch("fontmgr");
  ASSERT_TRUE(scratch.WriteFile("broken.ttf", std::string(4096, '\x5A')));
  ASSERT_TRUE(scratch.WriteFile("empty.otf", ""));
  ASSERT_TRUE(scratch.WriteFile("truncated.ttf", std::string("\0\1\0\0\0\x10", 6)));
  ASSERT_TRUE(scratch.WriteFile("notes.txt", "not a font"));
  const std::u16string dir = scratch.WidePath();
  const char16_t* dirs[] = {dir.c_str()};
  QmFontMgrInitializationData data;
  data.m_ppFontDirectories = dirs;
  data.m_uiFontDirectoryCount = 1;
  QmFontMgr* mgr = FontLibCreateFontMgr(&data);
  ASSERT_NE(mgr, nullptr);
  EXPECT_TRUE(FontLibLoadFonts());  // the directory is listed, its files refused
  EXPECT_EQ(mgr->GetFontCount(), 3u);  // only the built-in symbol fonts
  QmFontKey key;
  EXPECT_FALSE(FontLibFindFontKey(u"DejaVu Sans", 10, 0, key, kFontCharSetUnset));
  // A second create keeps the first manager.
  EXPECT_EQ(FontLibCreateFontMgr(nullptr), mgr);
  FontLibRemoveAllFonts();
  EXPECT_EQ(mgr->GetFontCount(), 0u);
  FontLibDeleteFontMgr();
  EXPECT_EQ(FontLibGetFontMgr(), nullptr);
  // Without a manager every call answers plainly.
  FontLibRemoveAllFonts();
  FontLibDeleteFontMgr();
  EXPECT_FALSE(FontLibLoadFonts());
  EXPECT_FALSE(FontLibFindFontKey(u"DejaVu Sans", 10, 0, key, kFontCharSetUnset));
  EXPECT_FALSE(FontLibExistFontName(u"DejaVu Sans"));
  EXPECT_TRUE(FontLibGetDefaultFontName().empty());
  EXPECT_EQ(FontLibGetUseDefaultFontName(), 0);
  EXPECT_TRUE(FontLibGetFontName(0).empty());
  EXPECT_FALSE(key.IsValid());
  EXPECT_EQ(key.GetFontAdvance(u"abc", true), 0.0f);
  QmFontContours contours;
  EXPECT_FALSE(key.GetFontContours(U'a', contours, true));
}

}  // namespace
