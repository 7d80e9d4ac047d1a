// The corpus's colours, materials and styles, read from the globals
// section of each file with the graphics record readers and compared with
// the facts of the corpus manifest.
//
// The globals section is reached through the file layout: the header and
// file-structure table, then the section at the file structure's second
// offset (schema, type code, base content, referenced file structures,
// tessellation settings, font table), up to the graphics tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../../platform/qmkgeom/QmgCorpusManifest.h"
#include "base/QmString.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmPicture.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmTextureDefinition.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/graphics/QmLineStyleStream.h"
#include "serialization/graphics/QmMaterialStream.h"
#include "serialization/graphics/QmTextureStream.h"

namespace {

using qmgcorpus::JsonValue;

// What the globals section holds of graphics, in file positions.
struct Globals {
  // Order matters: colour k is the one that index 3k names, so a dropped or moved row would shift
  // the later references.
  std::vector<QmRgbColor> colours;
  std::vector<QmCstPtr<QmMaterial>> materials;
  std::vector<QmLinePattern> patterns;
  QmCategory1LineStyles styles;
};

// The attribute block of the section's base content, dropped (attribute
// entries are the base content's, not the graphics records').
bool SkipAttributes(QmDeserialization& r) {
  // An attribute is the code 201, a title and a key count, and each key is a title, a value type
  // and a value. The values are read only to move the stream to the end of the block.
  uint32_t count = 0;
  if (!r.ReadUnsignedInteger(&count)) return false;
  for (uint32_t a = 0; a < count; ++a) {
    uint32_t code = 0, keys = 0, v = 0;
    bool integerTitle = false;
    QmString text;
    if (!r.ReadUnsignedInteger(&code) || code != 201 || !r.ReadBit(&integerTitle)) return false;
    // The bit before a title tells an integer title from a text one. Both arms are negated, so a
    // true result means the read failed.
    if (integerTitle ? !r.ReadUnsignedInteger(&v) : !r.ReadWideString(text)) return false;
    if (!r.ReadUnsignedInteger(&keys)) return false;
    for (uint32_t k = 0; k < keys; ++k) {
      uint32_t type = 0;
      if (!r.ReadBit(&integerTitle)) return false;
      if (integerTitle ? !r.ReadUnsignedInteger(&v) : !r.ReadWideString(text)) return false;
      if (!r.ReadUnsignedInteger(&type)) return false;
      int32_t i = 0;
      double d = 0;
      // Types 1, 2 and 3 are an integer, a double and an unsigned integer; any other type is read
      // as text.
      const bool ok = type == 1 ? r.ReadInteger(&i) : type == 2 ? r.ReadDouble(&d) : type == 3 ? r.ReadUnsignedInteger(&v)
                                                                                                : r.ReadWideString(text) != 0;
      if (!ok) return false;
    }
  }
  return true;
}

// After one seek to the section, everything is read in sequence, so each table must be consumed
// whole for the next count to be found, even where its rows are not kept. The first failure
// returns false and may leave the result partly filled.
bool ReadGlobals(const std::vector<uint8_t>& bytes, Globals& out) {
  QmDeserializationHelper data;
  QmDeserialization r(bytes.data(), bytes.size(), false);
  if (r.ReadHeader(&data, nullptr) != 1 || r.ReadModelFileHeader() != 1) return false;
  QmDeserializationHelper* structure = data.GetFileStructureReadData(0);
  // Two offsets are needed because the section is found through entry 1.
  if (structure == nullptr || structure->GetFileStructureInfo().m_aSectionOffsets.size() < 2) return false;
  if (!r.GetStream()->Seek(structure->GetFileStructureInfo().m_aSectionOffsets[1])) return false;
  // The header was read with the file's data; from here the records are read with the data of the
  // file structure itself.
  r.SetFileReadData(structure);
  uint32_t type = 0, count = 0;
  QmString name;
  double chord = 0, angle = 0;
  // The || chain runs left to right, so its order is the stream's order. A list of referenced file
  // structures is accepted only when empty, as nothing here steps over its entries.
  if (!r.ReadSchemaSection() || !r.ReadUnsignedInteger(&type) || type != 303 || !SkipAttributes(r) ||
      !r.ReadRepeatableString(name) || !r.ReadUnsignedInteger(&count) || count != 0 || !r.ReadDouble(&chord) ||
      !r.ReadDouble(&angle))
    return false;
  // The font table: the default family name and no font keys.
  if (!r.ReadWideString(name) || !r.ReadUnsignedInteger(&count) || count != 0) return false;
  // Colours follow their count directly, whereas the picture, texture definition and line pattern
  // rows below each start with a type code that is checked first.
  if (!r.ReadUnsignedInteger(&count)) return false;
  out.colours.resize(count);
  for (QmRgbColor& c : out.colours)
    if (!QmLineStyleStream::Deserialize(c, r)) return false;
  if (!r.ReadUnsignedInteger(&count)) return false;
  // Pictures and texture definitions are decoded into locals and dropped; this is done to reach
  // the materials behind them.
  for (uint32_t k = 0; k < count; ++k) {
    QmPicture picture;
    if (!r.ReadUnsignedInteger(&type) || type != kQmPrcTypePicture || !QmTextureStream::DeserializePRC(picture, r)) return false;
  }
  if (!r.ReadUnsignedInteger(&count)) return false;
  for (uint32_t k = 0; k < count; ++k) {
    QmTextureDefinition definition;
    if (!r.ReadUnsignedInteger(&type) || type != kQmPrcTypeTextureDefinition ||
        !QmTextureStream::DeserializePRC(definition, r))
      return false;
  }
  if (!r.ReadUnsignedInteger(&count)) return false;
  out.materials.resize(count);
  // No type code is read here: the reader takes the whole row and sets the pointer, so the
  // concrete class is known only through a cast later.
  for (auto& m : out.materials)
    if (!QmMaterialStream::ReadPRCMaterial(r, m)) return false;
  if (!r.ReadUnsignedInteger(&count)) return false;
  out.patterns.resize(count);
  for (QmLinePattern& p : out.patterns)
    if (!r.ReadUnsignedInteger(&type) || type != kQmPrcTypeLinePattern || !QmLineStyleStream::DeserializePRC(p, r))
      return false;
  // Success needs both a good last read and no error recorded on the stream along the way.
  return QmLineStyleStream::DeserializePRC(out.styles, r) != 0 && r.GetError() == 0;
}

// Colour indices count components, three to a colour: index 6 gives 6 / 3 = 2, the third colour,
// while 7 is refused. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectColour(const Globals& g, int32_t index, const JsonValue& rgb) {
  ASSERT_GE(index, 0);
  ASSERT_EQ(index % 3, 0) << "a colour index names a red component";
  ASSERT_LT(static_cast<size_t>(index / 3), g.colours.size());
  const QmRgbColor& c = g.colours[static_cast<size_t>(index / 3)];
  EXPECT_NEAR(c.m_fRed, rgb.items[0].number, 1e-6);
  EXPECT_NEAR(c.m_fGreen, rgb.items[1].number, 1e-6);
  EXPECT_NEAR(c.m_fBlue, rgb.items[2].number, 1e-6);
}

class GraphicsCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kernel is started afresh for each test, so no session may be left over from an earlier
    // one.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
};

TEST_F(GraphicsCorpusTest, ColoursMaterialsAndStylesHaveTheManifestsValues) {
  const JsonValue& files = qmgcorpus::CorpusManifest()["files"];
  // With an empty list the loop would check nothing and the test would still pass.
  ASSERT_FALSE(files.items.empty());
  int checked = 0;
  for (const JsonValue& file : files.items) {
    const JsonValue& table = file["colour_table"];
    if (table.IsNull()) continue;
    SCOPED_TRACE(file["file"].text);
    Globals g;
    ASSERT_TRUE(ReadGlobals(qmgtest::ReadAll(qmgtest::kCorpusDir + file["file"].text), g));
    // The sizes must match before the loop below uses one position for both lists.
    ASSERT_EQ(g.colours.size(), table.items.size());
    // Position k is passed as the component index 3k, so 4 goes in as 12 and the helper divides it
    // back to 4.
    for (size_t k = 0; k < g.colours.size(); ++k) ExpectColour(g, static_cast<int32_t>(3 * k), table.items[k]);
    EXPECT_EQ(g.patterns.size(), 1u) << "one line pattern in the globals";
    const JsonValue& styles = file["styles"];
    ASSERT_EQ(g.styles.GetCount(), styles.items.size());
    for (const JsonValue& expected : styles.items) {
      // The manifest entry names its own style position, so the entries need not be in table
      // order.
      const auto k = static_cast<uint32_t>(expected["style"].number);
      SCOPED_TRACE(k);
      const QmCategory1LineStyle* style = g.styles.GetStyle(k);
      ASSERT_NE(style, nullptr);
      EXPECT_NEAR(style->m_fWidth, expected["line_width"].number, 1e-6);
      // With one pattern in the globals, 0 is the only position a style can refer to.
      EXPECT_EQ(style->GetLinePatternIndex(), 0u);
      if (!expected["transparency"].IsNull()) {
        EXPECT_TRUE(style->IsTransparencyDefined());
        EXPECT_EQ(style->GetTransparency(), expected["transparency"].number);
      }
      // One field holds either a colour index or a material position, and IsMaterial tells which.
      // A style without a material is finished after its colour check, since the rest reads the
      // material.
      if (expected["material"].IsNull()) {
        ASSERT_FALSE(style->IsMaterial());
        ExpectColour(g, static_cast<int32_t>(style->m_uiColourOrMaterial), expected["rgb"]);
        continue;
      }
      ASSERT_TRUE(style->IsMaterial());
      ASSERT_EQ(style->GetMaterialIndex(), static_cast<int32_t>(expected["material"].number));
      // at() throws on a position outside the table, where plain indexing would read past it. The
      // cast gives null for any other material class, which the next check stops on.
      const auto* material = dynamic_cast<const QmMaterialGeneric*>(g.materials.at(style->GetMaterialIndex()).Get());
      ASSERT_NE(material, nullptr);
      // The material's colours are component indices too, so they go through the same division by
      // three.
      ExpectColour(g, material->m_iDiffuse, expected["diffuse_rgb"]);
      ExpectColour(g, material->m_iEmissive, expected["emissive_rgb"]);
      EXPECT_NEAR(material->m_fDiffuseAlpha, expected["diffuse_alpha"].number, 1e-6);
    }
    ++checked;
  }
  // Files without a colour table are skipped uncounted, so this lower bound keeps the test from
  // passing on a manifest where nearly all were skipped.
  EXPECT_GE(checked, 10);
}

}  // namespace
