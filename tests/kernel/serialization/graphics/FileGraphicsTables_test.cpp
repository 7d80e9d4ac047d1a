// The graphics tables of a file structure: registration of session
// entries, the written tables with their references renumbered, their bits
// in the globals section, the read back into the session through the index
// maps, and hostile streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmLinePatterns.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmTextureTransformation.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmPicture.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/graphics/QmFileIndexMaps.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "view/QmDottingPattern.h"
#include "../FillPatternStreamDouble.h"

namespace {

// Each writer and reader in these tests is set to this one version before its first value, so both
// sides agree on the layout of the stream.
constexpr uint32_t kVersion = 8137;

// Gives each test a kernel of its own, so the session tables start from the same state and the
// indexes a test relies on do not depend on the tests before it. A test registers session entries,
// builds and writes the tables, restarts the kernel and reads the bytes into the new session.
class FileGraphicsTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A session left over here would bring its entries along and shift the indexes, so the test
    // stops before starting a second kernel.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  // GoogleTest runs this after a failed ASSERT_ in the test body too, so the kernel is stopped and
  // the next SetUp finds no session.
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
  // Ends the session and starts an empty one in the same test. Indexes and raw pointers taken from
  // the old session mean nothing afterwards, so whatever a test still needs, such as the written
  // bytes, has to be copied out first. The member is set again because the global session is a new
  // object. ASSERT_ needs a function that returns void, and on failure it leaves this helper, not
  // the test that called it.
  void RestartKernel() {
    StopKernel();
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  // Appends a style without the table's find-or-add, as a second session
  // entry of equal content.
  uint16_t AppendStyle(const QmCategory1LineStyle& style) {
    // The table gets a copy of its own, so the caller can go on changing its style. The result is
    // narrowed because style indexes are 16 bits wide where they are registered.
    QmCstPtr<QmCategory1LineStyle> copy(new QmCategory1LineStyle(style));
    return static_cast<uint16_t>(session->m_oLineStyles.m_apStyles.Append(copy.Get()));
  }
  // Builds a picture from raw bytes and returns its index in the session. The length of the bytes
  // is not compared with the width and height.
  uint32_t AddPicture(uint32_t format, std::vector<unsigned char> bytes, uint32_t width, uint32_t height) {
    QmCstPtr<QmPicture> picture(new QmPicture());
    picture->m_uiFormat = format;
    for (unsigned char b : bytes) picture->m_aucData.Append(b);
    picture->m_uiWidth = width;
    picture->m_uiHeight = height;
    return session->m_oPictures.AddPicture(picture);
  }
  // The first two arguments are indexes into the session's colour table, or -1 for a colour the
  // material lacks. The other two colours are always missing, which lets the tests see what is
  // written in their place. Of the four alphas only the diffuse one differs from 1, so the round
  // trip can tell it from its neighbours.
  uint32_t AddMaterial(int32_t ambient, int32_t diffuse, float shininess) {
    QmCstPtr<QmMaterial> m(new QmMaterialGeneric(static_cast<uint32_t>(ambient), static_cast<uint32_t>(diffuse),
                                                 kQmNoColour, kQmNoColour, shininess, 1, 0.5f, 1, 1));
    return session->m_oMaterials.AddMaterial(m);
  }
  QmStepSession* session = nullptr;
};

// Shows the first n bits as text, the highest bit of each byte first: the byte 0xD1 gives
// 11010001. With n from the writer's own count, the filling bits of the last byte stay out of the
// comparison. The caller must keep n within eight times the size of the bytes.
std::string Bits(const std::vector<uint8_t>& bytes, uint64_t n) {
  std::string s;
  for (uint64_t i = 0; i < n; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

// Gets the encoding of a double from the real writer, so the layout test fixes where a double
// stands and not how it is packed. The count is taken before Flush, so it covers the bits of the
// value alone.
std::string DoubleBits(double v) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(kVersion);
  w.WriteDouble(v);
  const uint64_t n = w.CurrentBits().BitCount();
  w.Flush();
  return Bits(bytes, n);
}

// Writes the built tables; returns the bytes and the bit count.
std::vector<uint8_t> Write(const QmFileGraphicsTables& tables, uint64_t* bitCount = nullptr) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.SetVersion(kVersion);
  // EXPECT_ and not ASSERT_, because this function returns a value and ASSERT_ compiles only in
  // one returning void. After a failed write the test is marked as failed but still gets whatever
  // bytes there are.
  EXPECT_TRUE(tables.WritePRC(w));
  if (bitCount != nullptr) *bitCount = w.CurrentBits().BitCount();
  w.Flush();
  return bytes;
}

TEST_F(FileGraphicsTablesTest, RegistrationMergesEqualEntriesAndOrdersStyleMaterialsFirst) {
  // Before anything is built, every lookup answers -1, even for index 0, so a caller cannot
  // mistake an unbuilt table for a first entry.
  QmFileGraphicsTables fresh;
  EXPECT_EQ(fresh.GetWrittenStyleIndex(0), -1);
  EXPECT_EQ(fresh.GetWrittenMaterialIndex(0), -1);
  EXPECT_EQ(fresh.GetWrittenPictureIndex(0), -1);

  // A colour takes three places in the table, one for each component, so valid colour indexes are
  // multiples of 3. In this fresh session red is 0, green 3, the grey 6 and blue 9.
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  const uint32_t green = session->m_oColors.AddColor(0, 1, 0);
  session->m_oColors.AddColor(0.5f, 0.5f, 0.5f);  // used by nothing
  const uint32_t blue = session->m_oColors.AddColor(0, 0, 1);
  // This material comes before the style's one in the session but is expected after it in the
  // file, which shows that the written order is not simply the session's.
  const uint32_t onlyDirect = AddMaterial(static_cast<int32_t>(green), -1, 3);
  const uint32_t ofStyle = AddMaterial(-1, static_cast<int32_t>(blue), 7);
  const uint32_t picture = AddPicture(kQmPictureRgb, {1, 2, 3}, 1, 1);
  QmLinePattern dashes;
  dashes.m_afLengths.Append(5);
  dashes.m_afLengths.Append(2);
  const uint32_t pattern = FindOrAddLinePattern(session->m_oLinePatterns, dashes);

  QmCategory1LineStyle plain;
  plain.m_fWidth = 2;
  plain.SetLinePatternIndex(pattern);
  plain.SetRgbColorIndex(red);
  const uint16_t s0 = AppendStyle(plain);
  const uint16_t s1 = AppendStyle(plain);  // equal content, other session index
  QmCategory1LineStyle notMultipleOf3 = plain;
  // With red at 0 this is index 1, the green component inside red, which names no colour.
  notMultipleOf3.SetRgbColorIndex(red + 1);
  QmCategory1LineStyle noColour = plain;
  noColour.SetRgbColorIndex(kQmNoColourOrMaterial);
  const uint16_t s2 = AppendStyle(notMultipleOf3);
  const uint16_t s3 = AppendStyle(noColour);
  QmCategory1LineStyle material;
  material.SetMaterialIndex(static_cast<int32_t>(ofStyle));
  const uint16_t s4 = AppendStyle(material);

  // The maps from session index to written index cover the entries the session holds at this
  // moment. Whatever a file should contain must therefore be in the session before its tables are
  // made.
  QmFileGraphicsTables tables;
  const uint16_t late = AppendStyle(material);  // after the tables were made
  // The late style and the value for no style are passed in on purpose: registering them must do
  // nothing, and neither may take a written position.
  for (uint16_t s : {s0, s1, s2, s3, s4, late, kQmNoLineStyle}) tables.RegisterStyle(s);
  tables.RegisterMaterial(static_cast<int32_t>(onlyDirect));
  // A reference to nothing is -1 and is ignored, so callers can pass on an index without testing
  // it first.
  tables.RegisterMaterial(-1);
  tables.RegisterPicture(static_cast<int32_t>(picture));
  tables.RegisterPicture(static_cast<int32_t>(picture));
  // Turns the registrations into the written tables and renumbers the references inside the
  // copies. The written indexes can be asked for only after this step, and it has to follow the
  // last registration.
  tables.BuildWrittenTables();

  // Equality is judged on the content as it will be written, so the two session indexes s0 and s1
  // share position 0.
  EXPECT_EQ(tables.GetWrittenStyleIndex(s0), 0);
  EXPECT_EQ(tables.GetWrittenStyleIndex(s1), 0);
  // A colour index that is not a multiple of 3 is no colour: equal to the
  // style without a colour, not to the red one.
  EXPECT_EQ(tables.GetWrittenStyleIndex(s2), 1);
  EXPECT_EQ(tables.GetWrittenStyleIndex(s3), 1);
  EXPECT_EQ(tables.GetWrittenStyleIndex(s4), 2);
  EXPECT_EQ(tables.GetWrittenStyleIndex(late), -1);
  ASSERT_EQ(tables.m_oStyles.GetCount(), 3u);

  // The style's material is in the file at position 0, yet the lookup answers -1, since it knows
  // the materials registered directly and not those a style brought in. Position 0 is reached
  // through the style's own reference, checked two lines below.
  EXPECT_EQ(tables.GetWrittenMaterialIndex(static_cast<int32_t>(ofStyle)), -1);  // not registered directly
  EXPECT_EQ(tables.GetWrittenMaterialIndex(static_cast<int32_t>(onlyDirect)), 1);
  EXPECT_EQ(tables.m_oStyles.GetStyle(2)->GetMaterialIndex(), 0);
  ASSERT_EQ(tables.m_oMaterials.GetCount(), 2u);
  EXPECT_EQ(tables.m_oPictures.GetCount(), 1u);
  EXPECT_EQ(tables.GetWrittenPictureIndex(static_cast<int32_t>(picture)), 0);

  // Colours: the materials' in material order, then the plain styles'; the
  // unused grey is left out. A colour a material lacks is written as black,
  // which the table holds once.
  ASSERT_EQ(tables.m_oColours.GetCount(), 4u);
  // Traced through the materials: the first one lacks an ambient colour, so black takes index 0,
  // and its blue diffuse takes 3. The second has green ambient at 6, and its missing diffuse finds
  // the black at 0 again. Last comes red from the plain style, at 9, although red was the first
  // colour of the session.
  EXPECT_EQ(tables.m_oColours.GetRgbColor(0), QmRgbColor(0, 0, 0));
  EXPECT_EQ(tables.m_oColours.GetRgbColor(3), QmRgbColor(0, 0, 1));
  EXPECT_EQ(tables.m_oColours.GetRgbColor(6), QmRgbColor(0, 1, 0));
  EXPECT_EQ(tables.m_oColours.GetRgbColor(9), QmRgbColor(1, 0, 0));
  const auto* first = dynamic_cast<const QmMaterialGeneric*>(tables.m_oMaterials.GetAt(0));
  const auto* second = dynamic_cast<const QmMaterialGeneric*>(tables.m_oMaterials.GetAt(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->m_iAmbient, 0);
  EXPECT_EQ(first->m_iDiffuse, 3);
  EXPECT_EQ(second->m_iAmbient, 6);
  EXPECT_EQ(second->m_iDiffuse, 0);
  // The reference in the written style follows the new table: session index 0 has become 9. The
  // style without a colour keeps its marker, which must not be renumbered as if it were an index.
  EXPECT_EQ(static_cast<int32_t>(tables.m_oStyles.GetStyle(0)->m_uiColourOrMaterial), 9);
  EXPECT_EQ(tables.m_oStyles.GetStyle(1)->m_uiColourOrMaterial, kQmNoColourOrMaterial);
  // Line patterns: the dashes once, and the material style's solid one.
  ASSERT_EQ(tables.m_aLinePatterns.size(), 2u);
  EXPECT_EQ(tables.m_aLinePatterns[0], dashes);
  EXPECT_EQ(tables.m_oStyles.GetStyle(0)->GetLinePatternIndex(), 0u);
  EXPECT_EQ(tables.m_oStyles.GetStyle(1)->GetLinePatternIndex(), 0u);
  // A material style that never chose a pattern still refers to one, so its default pattern takes
  // the second place in the file.
  EXPECT_EQ(tables.m_oStyles.GetStyle(2)->GetLinePatternIndex(), 1u);

  // After a reset the object answers like a new one: the maps are forgotten together with the
  // tables, so no old position can be handed out for the next file.
  tables.Reset();
  EXPECT_EQ(tables.GetWrittenStyleIndex(s0), -1);
  EXPECT_EQ(tables.m_oColours.GetCount(), 0u);
  EXPECT_EQ(tables.m_oStyles.GetCount(), 0u);
}

// Compares the written section bit by bit with a layout spelled out by hand. A change made alike
// in writer and reader would pass the round trips below, but it would break files already written,
// and it fails here.
TEST_F(FileGraphicsTablesTest, OneStyleHasTheLayoutOfTheGlobalsSection) {
  session->m_oColors.AddColor(1, 0, 0);
  QmLinePattern empty;
  const uint32_t pattern = FindOrAddLinePattern(session->m_oLinePatterns, empty);
  QmCategory1LineStyle style;
  style.m_fWidth = 1;
  style.SetLinePatternIndex(pattern);
  style.SetRgbColorIndex(0);
  const uint16_t s = session->m_oLineStyles.AddLineStyle(style);
  QmFileGraphicsTables tables;
  tables.RegisterStyle(s);
  tables.BuildWrittenTables();
  uint64_t n = 0;
  const std::vector<uint8_t> bytes = Write(tables, &n);

  // An unsigned integer goes out byte by byte, lowest byte first, with a 1 bit before each byte
  // and a 0 bit at the end. Zero is therefore a single 0 bit, and 1 is 1 00000001 0. The type
  // number 721 is 2 * 256 + 209, so it is written as 1 11010001 1 00000010 0.
  const std::string ui0 = "0";
  const std::string ui1 = "1" "00000001" "0";
  const std::string base = ui0 + "1" + ui0 + ui0 + ui0;  // no attributes, current name, three identifiers
  // The sections follow each other in a fixed order, each led by its count, and an empty one is
  // just the count 0. References are written as index plus one, which leaves 0 free for no
  // reference; that is why pattern 0 and colour 0 both appear as 1.
  const std::string expected =
      ui1 + DoubleBits(1) + DoubleBits(0) + DoubleBits(0)        // one colour
      + ui0 + ui0 + ui0                                           // pictures, texture definitions, materials
      + ui1 + "1" "11010001" "1" "00000010" "0" + base            // one line pattern (721)
      + ui0 + DoubleBits(0) + "0"                                 // no lengths, phase, screen lengths
      + ui1 + "1" "10111101" "1" "00000010" "0" + base            // one style (701)
      + DoubleBits(1) + "0" + ui1 + "0" + ui1                     // width, pattern 0 + 1, colour 0 + 1
      + "0" "0" "0" "0"                                           // no transparency, no extra data
      + ui0;                                                      // fill patterns
  // Both texts carry their length, so a missing or an extra bit at the end fails as well as a
  // wrong one.
  EXPECT_EQ(Bits(bytes, n), expected);
}

// Fills the entries with optional parts that the layout test leaves out, and compares by content
// after reading, because the indexes in the second session may differ from those in the first.
TEST_F(FileGraphicsTablesTest, TablesReadBackIntoAFreshSession) {
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  const uint32_t blue = session->m_oColors.AddColor(0, 0, 1);
  const uint32_t material = AddMaterial(static_cast<int32_t>(red), static_cast<int32_t>(blue), 12);
  session->m_oMaterials.GetAt(material)->SetName(QmString(u"steel"));
  const uint32_t picture = AddPicture(kQmPictureRgba, {9, 8, 7, 6}, 1, 1);
  // A style draws with a vector picture through a fill pattern.
  gfxtest::FillPatternStreamDouble patternContent;
  // The index that a style holds for a vector picture is an index into the fill patterns, so the
  // pattern has to be added before the style can name it.
  const uint32_t vpicture = session->m_oFillPatterns.AddPattern(QmCstPtr<QmPattern>(new QmDottingPattern(0.5)));
  QmLinePattern dashes;
  dashes.m_afLengths.Append(4);
  dashes.m_afLengths.Append(1);
  dashes.m_fPhase = 0.5f;
  dashes.m_bIsRealLength = true;
  const uint32_t pattern = FindOrAddLinePattern(session->m_oLinePatterns, dashes);

  QmCategory1LineStyle plain;
  plain.m_fWidth = 0.25f;
  plain.SetLinePatternIndex(pattern);
  plain.SetRgbColorIndex(blue);
  plain.SetTransparency(128);
  // The byte between these two stays 0 and is checked as well, so bytes that moved up to close the
  // gap would be noticed.
  plain.m_aucAdditional[0] = 0x04;
  plain.m_aucAdditional[2] = 0x7F;
  plain.SetName(QmString(u"thin"));
  QmCategory1LineStyle ofMaterial;
  ofMaterial.SetMaterialIndex(static_cast<int32_t>(material));
  QmCategory1LineStyle drawn;
  drawn.SetVPictureIndex(vpicture);
  drawn.SetRgbColorIndex(red);
  const uint16_t styles[3] = {session->m_oLineStyles.AddLineStyle(plain),
                              session->m_oLineStyles.AddLineStyle(ofMaterial),
                              session->m_oLineStyles.AddLineStyle(drawn)};
  QmFileGraphicsTables tables;
  // The order of registration sets the positions in the file, so the lookups after the read use 0
  // for plain, 1 for the material style and 2 for the drawn one.
  for (uint16_t s : styles) tables.RegisterStyle(s);
  tables.RegisterPicture(static_cast<int32_t>(picture));
  tables.BuildWrittenTables();
  uint64_t n = 0;
  const std::vector<uint8_t> bytes = Write(tables, &n);
  // The stream holds no picture bytes, only references to files kept beside it. The bytes are
  // copied here in written order, while the first session still exists, so that each file's place
  // in the list matches its reference.
  std::vector<std::vector<unsigned char>> files;
  for (uint32_t k = 0; k < tables.m_oPictures.GetCount(); ++k) {
    const QmTArray<unsigned char>& data = tables.m_oPictures.GetAt(k)->m_aucData;
    files.emplace_back(data.GetData(), data.GetData() + data.GetCount());
  }

  RestartKernel();
  session->m_oColors.AddColor(0.25f, 0.25f, 0.25f);  // file indexes must be mapped, not taken as they are
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  QmFileIndexMaps maps;
  std::vector<const std::vector<unsigned char>*> fileRefs;
  // The reader takes pointers to these vectors, so the list of files must not change until the
  // read is done.
  for (const auto& f : files) fileRefs.push_back(&f);
  ASSERT_TRUE(QmFileGraphicsTables::ReadPRC(r, maps, fileRefs));
  EXPECT_EQ(r.GetError(), 0u);
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kStyles), 3u);

  // The map leads from a position in the file to an index in the session. What is found there is
  // compared through the session's own tables, since its colour and pattern references have been
  // mapped too.
  const QmCategory1LineStyle* thin = session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 0)));
  ASSERT_NE(thin, nullptr);
  EXPECT_EQ(thin->m_fWidth, 0.25f);
  EXPECT_EQ(session->m_oColors.GetRgbColor(thin->m_uiColourOrMaterial), QmRgbColor(0, 0, 1));
  EXPECT_EQ(session->m_oLinePatterns.GetAt(thin->GetLinePatternIndex()), dashes);
  EXPECT_TRUE(thin->IsTransparencyDefined());
  EXPECT_EQ(thin->GetTransparency(), 128);
  EXPECT_EQ(thin->m_aucAdditional[0], 0x04);
  EXPECT_EQ(thin->m_aucAdditional[1], 0);
  EXPECT_EQ(thin->m_aucAdditional[2], 0x7F);
  EXPECT_EQ(std::u16string(thin->GetName()), u"thin");

  const QmCategory1LineStyle* withMaterial =
      session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 1)));
  ASSERT_NE(withMaterial, nullptr);
  ASSERT_TRUE(withMaterial->IsMaterial());
  const auto* steel = dynamic_cast<const QmMaterialGeneric*>(
      session->m_oMaterials.GetAt(static_cast<uint32_t>(withMaterial->GetMaterialIndex())));
  ASSERT_NE(steel, nullptr);
  // The grey added before the read already holds the first colour index, so a reference taken over
  // unmapped from the file would show up here as a wrong colour.
  EXPECT_EQ(session->m_oColors.GetRgbColor(static_cast<uint32_t>(steel->m_iAmbient)), QmRgbColor(1, 0, 0));
  EXPECT_EQ(session->m_oColors.GetRgbColor(static_cast<uint32_t>(steel->m_iDiffuse)), QmRgbColor(0, 0, 1));
  // Written without an emissive colour, it reads back with black there.
  EXPECT_EQ(session->m_oColors.GetRgbColor(static_cast<uint32_t>(steel->m_iEmissive)), QmRgbColor(0, 0, 0));
  EXPECT_EQ(steel->m_fShininess, 12.0f);
  EXPECT_EQ(steel->m_fDiffuseAlpha, 0.5f);
  EXPECT_EQ(std::u16string(steel->GetName()), u"steel");

  const QmCategory1LineStyle* drawnBack = session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 2)));
  ASSERT_NE(drawnBack, nullptr);
  ASSERT_TRUE(drawnBack->IsVPicture());
  const auto* dots =
      dynamic_cast<const QmDottingPattern*>(session->m_oFillPatterns.m_apPatterns.GetAt(drawnBack->GetVPictureIndex()));
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->m_dPitch, 0.5);

  // The picture registered directly.
  bool found = false;
  // The picture is recognised by its format, its four bytes and the last of them, 6, so the test
  // does not depend on its position in the table.
  for (uint32_t k = 0; k < maps.GetCount(QmFileIndexMaps::kPictures); ++k) {
    const QmPicture* p = session->m_oPictures.GetAt(static_cast<uint32_t>(maps.GetMapped3(k)));
    found = found || (p->m_uiFormat == kQmPictureRgba && p->m_aucData.GetCount() == 4 && p->m_aucData[3] == 6);
  }
  EXPECT_TRUE(found);
  // Three styles were read, so 3 is the first position past the end. That and a negative position
  // both map to -1 instead of reading outside the map.
  EXPECT_EQ(maps.GetMapped(QmFileIndexMaps::kStyles, 3), -1);
  EXPECT_EQ(maps.GetMapped(QmFileIndexMaps::kStyles, -1), -1);
}

// Sends one texture definition through the file with most settings away from zero. Neighbours that
// are easily confused get different values, such as 2 and 3 for the two wrapping modes, so swapped
// fields do not pass.
TEST_F(FileGraphicsTablesTest, TextureDefinitionsCarryTheirPictureAndSettings) {
  AddPicture(kQmPictureGrey, {5}, 1, 1);  // not registered: shifts the session index
  const uint32_t picture = AddPicture(kQmPictureRgb, {1, 2, 3}, 1, 1);
  QmCstPtr<QmTextureDefinition> held(new QmTextureDefinition());
  QmTextureDefinition& t = *held.Get();
  t.m_iPictureIndex = static_cast<int32_t>(picture);
  t.m_ucDimension = 2;
  // The definition takes over the mapping object; nothing in the test deletes it.
  t.SetMappingObject(new QmMappingType(2));
  t.m_uiMappingAttributes = 0x5;
  t.m_adMappingAttributesIntensities.Append(0.5);
  t.m_adMappingAttributesIntensities.Append(1.0);
  t.m_aucMappingAttributesComponents.Append(0x7);
  t.m_aucMappingAttributesComponents.Append(0x8);
  t.m_uiTextureFunction = 3;
  t.m_adBlendColor[0] = 0.25;
  t.m_adBlendColor[3] = 1.0;
  t.m_auiBlendParameters[0] = 4;
  t.m_auiBlendParameters[1] = 5;
  t.m_ucApplyingMode = 0x3;
  t.m_uiAlphaTestFunction = 6;
  t.m_dAlphaTestReference = 0.75;
  t.m_uiWrappingModeS = 2;
  t.m_uiWrappingModeT = 3;
  const uint32_t definition = session->m_oTextureDefinitions.AddTextureDefinition(held);
  QmFileGraphicsTables tables;
  tables.RegisterTextureDefinition(static_cast<int32_t>(definition));
  tables.RegisterTextureDefinition(static_cast<int32_t>(definition));
  tables.BuildWrittenTables();
  EXPECT_EQ(tables.GetWrittenTextureDefinitionIndex(static_cast<int32_t>(definition)), 0);
  // The picture was never registered by itself: the definition brought it in. Unlike a material
  // reached through a style, it can be looked up by its session index afterwards.
  EXPECT_EQ(tables.GetWrittenPictureIndex(static_cast<int32_t>(picture)), 0);
  ASSERT_EQ(tables.m_oTextureDefinitions.GetCount(), 1u);
  EXPECT_EQ(tables.m_oTextureDefinitions.GetAt(0)->m_iPictureIndex, 0);
  const std::vector<uint8_t> bytes = Write(tables);
  // One picture was written, so the reader needs exactly one file, at position 0.
  const std::vector<unsigned char> pictureBytes = {1, 2, 3};

  RestartKernel();
  // Takes the first picture place in the new session. If the reader kept the file's index 0 as it
  // is, the definition would point at this grey picture, and the format check below would fail.
  AddPicture(kQmPictureGrey, {9}, 1, 1);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  QmFileIndexMaps maps;
  ASSERT_TRUE(QmFileGraphicsTables::ReadPRC(r, maps, {&pictureBytes}));
  const QmTextureDefinition* back =
      session->m_oTextureDefinitions.GetAt(static_cast<uint32_t>(maps.GetMapped5(0)));
  ASSERT_NE(back, nullptr);
  const QmPicture* backPicture = session->m_oPictures.GetAt(static_cast<uint32_t>(back->m_iPictureIndex));
  ASSERT_NE(backPicture, nullptr);
  EXPECT_EQ(backPicture->m_uiFormat, kQmPictureRgb);
  EXPECT_EQ(back->m_ucDimension, 2);
  ASSERT_NE(back->GetMappingObject(), nullptr);
  EXPECT_EQ(back->GetMappingObject()->GetMappingType(), 2u);
  EXPECT_EQ(back->m_uiMappingAttributes, 0x5u);
  ASSERT_EQ(back->m_adMappingAttributesIntensities.GetCount(), 2u);
  EXPECT_EQ(back->m_adMappingAttributesIntensities[0], 0.5);
  ASSERT_EQ(back->m_aucMappingAttributesComponents.GetCount(), 2u);
  EXPECT_EQ(back->m_aucMappingAttributesComponents[1], 0x8);
  EXPECT_EQ(back->m_uiTextureFunction, 3u);
  EXPECT_EQ(back->m_adBlendColor[0], 0.25);
  EXPECT_EQ(back->m_adBlendColor[3], 1.0);
  EXPECT_EQ(back->m_auiBlendParameters[0], 4u);
  EXPECT_EQ(back->m_auiBlendParameters[1], 5u);
  // The third parameter was never set, so it has to come back as 0 and not as a copy of a
  // neighbour.
  EXPECT_EQ(back->m_auiBlendParameters[2], 0u);
  EXPECT_EQ(back->m_ucApplyingMode, 0x3);
  EXPECT_EQ(back->m_uiAlphaTestFunction, 6u);
  EXPECT_EQ(back->m_dAlphaTestReference, 0.75);
  EXPECT_EQ(back->m_uiWrappingModeS, 2u);
  EXPECT_EQ(back->m_uiWrappingModeT, 3u);
}

// A texture definition mapped by an operator with its transformation, and
// with a texture transformation, travels through the tables whole.
TEST_F(FileGraphicsTablesTest, MappingOperatorsAndTextureTransformationsTravel) {
  QmCstPtr<QmTextureDefinition> held(new QmTextureDefinition());
  // Ownership passes along the chain: the operator takes the transformation, and the definition
  // takes the operator, so the test frees neither.
  auto* op = new QmMappingOperator();
  op->m_uiOperator = 2;
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(1.0, 2.0, 3.0);
  const double scale[3] = {1.0, 1.0, 1.0};
  op->SetTransformation(new QmCartesianTransformation3d(placement, scale, false));
  held->SetMappingObject(op);
  held->SetTextureTransformation(new QmTextureTransformation(0.5, 0.25, 0.0, 0.0, 0.3, 2.0, 3.0, false, true));
  const uint32_t definition = session->m_oTextureDefinitions.AddTextureDefinition(held);
  QmFileGraphicsTables tables;
  tables.RegisterTextureDefinition(static_cast<int32_t>(definition));
  tables.BuildWrittenTables();
  const std::vector<uint8_t> bytes = Write(tables);

  RestartKernel();
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  QmFileIndexMaps maps;
  ASSERT_TRUE(QmFileGraphicsTables::ReadPRC(r, maps, {}));
  const QmTextureDefinition* back = session->m_oTextureDefinitions.GetAt(static_cast<uint32_t>(maps.GetMapped5(0)));
  ASSERT_NE(back, nullptr);
  const auto* readOperator = dynamic_cast<const QmMappingOperator*>(back->GetMappingObject());
  ASSERT_NE(readOperator, nullptr);
  EXPECT_EQ(readOperator->GetOperator(), 2u);
  ASSERT_NE(readOperator->GetTransformation(), nullptr);
  QmMatrix m;
  readOperator->GetTransformation()->GetMatrix(m);
  // The translation stands in elements 12 to 14 of the matrix, so the origin (1, 2, 3) shows as
  // 1.0 at 12 and 3.0 at 14.
  EXPECT_EQ(m[12], 1.0);
  EXPECT_EQ(m[14], 3.0);
  ASSERT_NE(back->GetTextureTransformation(), nullptr);
  QmTextureTransformation expected(0.5, 0.25, 0.0, 0.0, 0.3, 2.0, 3.0, false, true);
  EXPECT_TRUE(back->GetTextureTransformation()->IsEqual(expected, 1e-12));
}

// Through the file write and read data: the pictures' bytes travel as
// uncompressed files after those already there; the read data's reset
// empties its maps.
TEST_F(FileGraphicsTablesTest, PicturesTravelAsUncompressedFilesOfTheWriteData) {
  const uint32_t picture = AddPicture(kQmPictureGrey, {42, 43}, 2, 1);
  std::vector<uint8_t> bytes;
  std::vector<QmSerializationHelper::UncompressedFile> files;
  {
    QmSerializationHelper writeData;
    // With one file already in the list, the picture's bytes have to land at position 1 and its
    // reference has to say so. A writer that counted files from 0 would make the reader fetch the
    // bytes 1, 2, 3.
    writeData.GetUncompressedFiles().push_back({{1, 2, 3}, false});
    writeData.GetGraphicsTables().RegisterPicture(static_cast<int32_t>(picture));
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kVersion);
    // BuildWrittenTables is not called in this test: registering is enough, because this call
    // prepares the tables itself.
    ASSERT_TRUE(writeData.WriteGraphicsTables(w));
    w.Flush();
    files = writeData.GetUncompressedFiles();
  }
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].m_aBytes, (std::vector<uint8_t>{42, 43}));

  RestartKernel();
  QmDeserializationHelper readData;
  // The files go in unchanged order, since a picture finds its bytes by their place in this list.
  for (const auto& f : files) readData.GetUncompressedFiles().push_back({f.m_aBytes, false});
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  ASSERT_TRUE(readData.ReadGraphicsTables(r));
  // Position 0 counts pictures, not files: the first picture of the table has its bytes in the
  // second file.
  const QmPicture* back = session->m_oPictures.GetAt(static_cast<uint32_t>(readData.GetIndexMaps().GetMapped3(0)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_uiFormat, kQmPictureGrey);
  EXPECT_EQ(back->m_uiWidth, 2u);
  ASSERT_EQ(back->m_aucData.GetCount(), 2u);
  EXPECT_EQ(back->m_aucData[1], 43);
  readData.Reset();
  EXPECT_EQ(readData.GetIndexMaps().GetMapped3(0), -1);
}

// Materials of another form are written as the generic material of their
// resolved colours; entries the stream cannot hold fail the write instead
// of being written wrong.
TEST_F(FileGraphicsTablesTest, OtherMaterialFormsAndUnwritableEntries) {
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  QmCstPtr<QmMaterial> proe(new QmMaterialProe(red, 0.5f, 1.0f, red, 0.25f, 9.0f));
  const uint32_t proeIndex = session->m_oMaterials.AddMaterial(proe);
  QmFileGraphicsTables converted;
  converted.RegisterMaterial(static_cast<int32_t>(proeIndex));
  converted.BuildWrittenTables();
  const auto* generic = dynamic_cast<const QmMaterialGeneric*>(converted.m_oMaterials.GetAt(0));
  ASSERT_NE(generic, nullptr);
  float expected[3];
  ASSERT_TRUE(proe->GetDiffuseColor(expected));
  float written[3];
  ASSERT_TRUE(converted.m_oColours.GetColor(static_cast<uint32_t>(generic->m_iDiffuse), written));
  // Exact comparison is right here, because the written colour is meant to be the very value the
  // material resolves to and nothing has been packed into a stream yet.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(written[k], expected[k]);
  EXPECT_EQ(generic->m_fShininess, proe->GetShininess());
  // The returned bytes are not needed; the check is the one inside Write, that the converted
  // material can be written.
  Write(converted);

  // Has to be made before the bitmap below is added, since the last check of this test needs a
  // picture that came after the tables.
  QmFileGraphicsTables tables;
  const uint32_t bmp = AddPicture(kQmPictureBmp, {1}, 1, 1);
  QmCstPtr<QmTextureDefinition> byOperator(new QmTextureDefinition());
  byOperator->SetMappingObject(new QmMappingType(3));
  const uint32_t operatorIndex = session->m_oTextureDefinitions.AddTextureDefinition(byOperator);
  enum Kind { kPicture, kMaterial, kTexture };
  struct Case {
    const char* name;
    Kind kind;
    uint32_t index;
  };
  // Each case gets tables made after its entry, so the entry is within the maps and really is
  // registered. Registering and building report nothing; the refusal comes from WritePRC alone.
  // The mapping case has mapping type 3 but no operator object to go with it.
  for (const Case& c : {Case{"bitmap picture", kPicture, bmp}, Case{"mapping operator", kTexture, operatorIndex}}) {
    QmFileGraphicsTables late;
    const auto i = static_cast<int32_t>(c.index);
    if (c.kind == kPicture) late.RegisterPicture(i);
    if (c.kind == kMaterial) late.RegisterMaterial(i);
    if (c.kind == kTexture) late.RegisterTextureDefinition(i);
    late.BuildWrittenTables();
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kVersion);
    EXPECT_FALSE(late.WritePRC(w)) << c.name;
  }
  // Registered after the first tables were made: beyond their maps.
  tables.RegisterPicture(static_cast<int32_t>(bmp));
  EXPECT_EQ(tables.GetWrittenPictureIndex(static_cast<int32_t>(bmp)), -1);
}

// A chain of two texture applications on a generic material: registering
// the first brings the second, the material and the texture definition
// into the file; written, their references are written positions; read
// into a new session, they name the session's entries again.
TEST_F(FileGraphicsTablesTest, TextureApplicationChainsTravelWithTheirReferences) {
  const uint32_t red = session->m_oColors.AddColor(1, 0, 0);
  session->m_oColors.AddColor(0, 1, 0);  // used by nothing
  AddMaterial(-1, -1, 1);                // used by nothing
  const uint32_t base = AddMaterial(static_cast<int32_t>(red), -1, 5);
  QmCstPtr<QmTextureDefinition> definition(new QmTextureDefinition());
  definition->SetMappingObject(new QmMappingType(1));
  const auto texture = static_cast<int32_t>(session->m_oTextureDefinitions.AddTextureDefinition(definition));
  // Built from the end of the chain: the first application can name the second only once the
  // second has an index in the session. Each object is handed to a counted pointer when it is
  // added.
  auto* second = new QmTextureApplication(static_cast<int32_t>(base));
  second->SetTextureDefinitionIndex(texture);
  second->SetUVCoordinatesIndex(2);
  const auto secondIndex = static_cast<int32_t>(session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(second)));
  auto* first = new QmTextureApplication(static_cast<int32_t>(base));
  first->SetTextureDefinitionIndex(texture);
  first->SetNextTextureIndex(secondIndex);
  first->SetUVCoordinatesIndex(1);
  const auto firstIndex = static_cast<int32_t>(session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(first)));

  std::vector<uint8_t> bytes;
  {
    QmSerializationHelper writeData;
    QmFileGraphicsTables& tables = writeData.GetGraphicsTables();
    tables.RegisterMaterial(firstIndex);
    // Built here so the references can be inspected before writing. The later WriteGraphicsTables
    // call works on the same tables, and the read finds three materials again, so preparing them
    // twice must not double the entries.
    tables.BuildWrittenTables();
    ASSERT_EQ(tables.m_oMaterials.GetCount(), 3u) << "the application, its material and its next texture";
    ASSERT_EQ(tables.m_oTextureDefinitions.GetCount(), 1u);
    // The entry registered comes first and what it refers to follows, so the application is at 0,
    // its material at 1 and the next application at 2. The cast is unchecked and relies on that
    // order.
    const auto* written = static_cast<const QmTextureApplication*>(tables.m_oMaterials.GetAt(0));
    EXPECT_EQ(written->GetSupportingMaterialIndex(), 1);
    EXPECT_EQ(written->GetNextTextureIndex(), 2);
    EXPECT_EQ(written->GetTextureDefinitionIndex(), 0);
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kVersion);
    ASSERT_TRUE(writeData.WriteGraphicsTables(w));
    w.Flush();
  }
  {
    // A style drawn with the application brings the same entries.
    QmCategory1LineStyle textured;
    textured.SetMaterialIndex(firstIndex);
    const uint16_t style = AppendStyle(textured);
    QmFileGraphicsTables byStyle;
    byStyle.RegisterStyle(style);
    byStyle.BuildWrittenTables();
    EXPECT_EQ(byStyle.m_oMaterials.GetCount(), 3u);
    EXPECT_EQ(byStyle.m_oTextureDefinitions.GetCount(), 1u);
  }

  RestartKernel();
  QmDeserializationHelper readData;
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  // Hands the stream the read data that holds the index maps. Of the reads in these tests it is
  // the one with texture applications, whose references lead to other materials and to texture
  // definitions.
  r.SetFileReadData(&readData);
  ASSERT_TRUE(readData.ReadGraphicsTables(r));
  const QmFileIndexMaps& maps = readData.GetIndexMaps();
  ASSERT_EQ(maps.GetCount(QmFileIndexMaps::kMaterials), 3u);
  const auto* a = dynamic_cast<const QmTextureApplication*>(
      session->m_oMaterials.GetAt(static_cast<uint32_t>(maps.GetMapped1(0))));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetUVCoordinatesIndex(), 1);
  const auto* next = dynamic_cast<const QmTextureApplication*>(
      session->m_oMaterials.GetAt(static_cast<uint32_t>(a->GetNextTextureIndex())));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetUVCoordinatesIndex(), 2);
  EXPECT_EQ(next->GetNextTextureIndex(), -1);
  // Entry 0 names the entries 1 and 2, which come after it in the stream. Its references are read
  // before their targets exist in the session and must still end up as session indexes.
  EXPECT_EQ(a->GetNextTextureIndex(), maps.GetMapped1(2));
  EXPECT_EQ(a->GetSupportingMaterialIndex(), maps.GetMapped1(1));
  EXPECT_EQ(next->GetSupportingMaterialIndex(), maps.GetMapped1(1));
  const auto* generic = dynamic_cast<const QmMaterialGeneric*>(
      session->m_oMaterials.GetAt(static_cast<uint32_t>(a->GetSupportingMaterialIndex())));
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->m_fShininess, 5.0f);
  float rgb[3];
  ASSERT_TRUE(generic->GetAmbientColor(rgb));
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_EQ(a->GetTextureDefinitionIndex(), maps.GetMapped5(0));
  // Without this the line above would also hold if both sides were -1, that is, if the definition
  // had been lost.
  EXPECT_GE(a->GetTextureDefinitionIndex(), 0);
}

// Streams that a reader must refuse with a status, without growing the
// session beyond what the stream holds.
// A colour index that names a green or blue component is no colour when
// read, as the writer treats it: the material and the style keep none, and
// the file still reads.
TEST_F(FileGraphicsTablesTest, ColourIndexesInsideAColourReadAsNoColour) {
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization w(&out);
    w.SetVersion(kVersion);
    // The common start of the entries that carry a name: no attributes, the bit for the current
    // name and three identifiers of 0, as in the layout test.
    const auto base = [&] {
      w.WriteUnsignedInteger(0);
      w.WriteBit(true);
      for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
    };
    w.WriteUnsignedInteger(1);
    for (double c : {1.0, 0.5, 0.25}) w.WriteDouble(c);
    w.WriteUnsignedInteger(0);  // pictures
    w.WriteUnsignedInteger(0);  // texture definitions
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(702);
    base();
    // The values are indexes plus one, so 1, 2, 3 and 0 stand for index 0, index 1, index 2 and no
    // colour. Only index 0 is a multiple of 3 and names the colour written above.
    for (uint32_t c : {1u, 2u, 3u, 0u}) w.WriteUnsignedInteger(c);  // ambient red, diffuse index 1, emissive index 2
    // The shininess and the four alphas; all are 1.0, so their order does not matter here.
    for (int k = 0; k < 5; ++k) w.WriteDouble(1.0);
    w.WriteUnsignedInteger(0);  // line patterns
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(701);
    base();
    w.WriteDouble(1.0);
    w.WriteBit(false);
    w.WriteUnsignedInteger(0);
    w.WriteBit(false);
    w.WriteUnsignedInteger(2);  // colour index 1
    // No transparency, followed by three bits for the absent additional data.
    w.WriteBit(false);
    for (int k = 0; k < 3; ++k) w.WriteBit(false);
    w.WriteUnsignedInteger(0);  // fill patterns
    w.Flush();
  }
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmDeserialization r(&in, 0, false);
  r.SetVersion(kVersion);
  QmFileIndexMaps maps;
  ASSERT_TRUE(QmFileGraphicsTables::ReadPRC(r, maps, {}));
  const auto* material = dynamic_cast<const QmMaterialGeneric*>(
      session->m_oMaterials.GetAt(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kMaterials, 0))));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->m_iAmbient, maps.GetMapped(QmFileIndexMaps::kColours, 0));
  // Indexes 1 and 2 lie inside the one colour of the file. They become -1 without failing the
  // read, unlike an index past the end of the table, which the test below expects to be refused.
  EXPECT_EQ(material->m_iDiffuse, -1);
  EXPECT_EQ(material->m_iEmissive, -1);
  const QmCategory1LineStyle* style =
      session->m_oLineStyles.GetStyle(static_cast<uint32_t>(maps.GetMapped(QmFileIndexMaps::kStyles, 0)));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->m_uiColourOrMaterial, kQmNoColourOrMaterial);
}

// Each case starts with valid sections and ends in one value the reader must refuse. The read has
// to return false, leave an error on the stream and add no styles or line patterns to the session.
TEST_F(FileGraphicsTablesTest, HostileStreamsGiveAReadFailure) {
  using Writer = void (*)(QmSerialization&);
  const auto base = [](QmSerialization& w) {
    w.WriteUnsignedInteger(0);
    w.WriteBit(true);
    for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
  };
  // The cases are stored as plain function pointers, and only a lambda without captures converts
  // to one. A static variable can be used inside them without being captured, which the local base
  // could not be relied on for.
  static decltype(base) sBase = base;
  struct Case {
    const char* name;
    Writer write;
  };
  // The leading zeros are counts of empty sections and bring the reader to the section under test:
  // two zeros lead to the texture definitions, three to the materials, four to the line patterns
  // and five to the styles.
  const Case cases[] = {
      {"colour count beyond the data", [](QmSerialization& w) { w.WriteUnsignedInteger(0xFFFFFFFFu); }},
      {"picture count beyond the data",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       }},
      {"picture of another type",
       [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         // The number of a line style where a picture is expected; the picture case below uses
         // 703.
         w.WriteUnsignedInteger(701);
       }},
      {"picture file that is not there",
       [](QmSerialization& w) {
         // The entry itself is complete. It fails because the read below is given an empty list of
         // files, so no reference to a file can be met.
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(703);
         w.WriteUnsignedInteger(0);
         w.WriteBit(true);
         w.WriteInteger(0);
         w.WriteUnsignedInteger(5);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(1);
       }},
      {"texture definition count beyond the data", [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0);
         // The largest positive 32-bit signed value, so a test for a negative count would not
         // catch it; the count has to be held against the data that is left.
         w.WriteUnsignedInteger(0x7FFFFFFFu);
       }},
      {"texture definition of dimension 4", [](QmSerialization& w) {
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(712);
         sBase(w);
         w.WriteUnsignedInteger(0);
         w.WriteCharacter(4);
       }},
      {"material colour beyond the colours",
       [](QmSerialization& w) {
         for (int k = 0; k < 3; ++k) w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(702);
         sBase(w);
         w.WriteUnsignedInteger(4);  // colour 3: there are none
       }},
      {"line pattern with a huge length count",
       [](QmSerialization& w) {
         for (int k = 0; k < 4; ++k) w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(721);
         sBase(w);
         w.WriteUnsignedInteger(0xFFFFFFFFu);
       }},
      // A style colour inside a colour (not a multiple of 3) reads as no
      // colour: ColourIndexesInsideAColourReadAsNoColour.
      {"style material that is not there",
       [](QmSerialization& w) {
         for (int k = 0; k < 5; ++k) w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(1);
         w.WriteUnsignedInteger(701);
         sBase(w);
         w.WriteDouble(1);
         w.WriteBit(false);
         w.WriteUnsignedInteger(0);
         // This bit says that the reference after it is a material and not a colour. The 1 then
         // means material 0, while the material section of this stream is empty.
         w.WriteBit(true);
         w.WriteUnsignedInteger(1);
       }},
      {"style count beyond the data",
       [](QmSerialization& w) {
         for (int k = 0; k < 5; ++k) w.WriteUnsignedInteger(0);
         w.WriteUnsignedInteger(0x7FFFFFFFu);
       }},
  };
  for (const Case& c : cases) {
    // A fresh session for each case keeps entries from an earlier failed read out of the counts.
    // They are taken after the restart, because the pointer has changed and a new session may
    // already hold entries of its own.
    RestartKernel();
    const uint32_t colours = session->m_oColors.GetCount();
    const uint32_t styles = session->m_oLineStyles.GetCount();
    const uint32_t patterns = session->m_oLinePatterns.GetCount();
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream out(bytes);
      QmSerialization w(&out);
      w.SetVersion(kVersion);
      c.write(w);
      w.Flush();
    }
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(kVersion);
    QmFileIndexMaps maps;
    EXPECT_FALSE(QmFileGraphicsTables::ReadPRC(r, maps, {})) << c.name;
    // The failure must also be recorded on the stream, where a caller that looks only at the error
    // status will find it.
    EXPECT_NE(r.GetError(), 0u) << c.name;
    // Colours are allowed to grow by one, although none of these streams holds a complete colour;
    // styles and line patterns must stay exactly as they were.
    EXPECT_LE(session->m_oColors.GetCount(), colours + 1) << c.name;
    EXPECT_EQ(session->m_oLineStyles.GetCount(), styles) << c.name;
    EXPECT_EQ(session->m_oLinePatterns.GetCount(), patterns) << c.name;
  }
}

}  // namespace
