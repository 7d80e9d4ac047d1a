// The collection of used graphics: texture applications and definitions
// mark what they refer to (within the session's tables), and a written
// file's globals carry exactly the graphics its entities use, whatever
// else the session holds.
#include <gtest/gtest.h>

#include <vector>

#include "QmSampleAssembly.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmPicture.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmUsedGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/graphics/QmFileGraphicsTables.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// Checks which graphics get marked as used, first on single texture entries and then on whole
// written files. A recording double keeps the indices passed to its marking calls in call order,
// repeats included, so a test can compare them with an expected list. The fixture starts the
// kernel for a test and fills the tables of the global session, which entries refer to by index.
// Its write helper exports a model to memory and returns the sizes of four graphics tables, so two
// writes around a change to the session show what that change added.
struct Marks : QmUsedGraphics {
  std::vector<int32_t> materials, definitions, pictures;
  void MarkMaterial(int32_t i) override { materials.push_back(i); }
  void MarkTextureDefinition(int32_t i) override { definitions.push_back(i); }
  void MarkPicture(int32_t i) override { pictures.push_back(i); }
};

class PrcUsedGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs with a null session;
    // TearDown still runs.
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  void TearDown() override { StopKernel(); }

  uint32_t AddMaterial(float shininess) {
    QmCstPtr<QmMaterial> m(new QmMaterialGeneric(kQmNoColour, kQmNoColour, kQmNoColour, kQmNoColour, shininess, 1,
                                                 1, 1, 1));
    return session->m_oMaterials.AddMaterial(m);
  }
  uint32_t AddPicture(unsigned char first) {
    QmCstPtr<QmPicture> picture(new QmPicture());
    picture->m_uiFormat = kQmPictureRgb;
    // Three bytes make up the single RGB pixel of the 1 x 1 size set below; AddPicture(9) stores
    // 9, 2, 3.
    for (unsigned char b : {first, static_cast<unsigned char>(2), static_cast<unsigned char>(3)}) picture->m_aucData.Append(b);
    picture->m_uiWidth = 1;
    picture->m_uiHeight = 1;
    return session->m_oPictures.AddPicture(picture);
  }
  uint16_t AppendStyle(const QmCategory1LineStyle& style) {
    // The table is given a heap copy, so the caller's style can be a local variable.
    QmCstPtr<QmCategory1LineStyle> copy(new QmCategory1LineStyle(style));
    return static_cast<uint16_t>(session->m_oLineStyles.m_apStyles.Append(copy.Get()));
  }

  struct Counts {
    uint32_t styles, materials, pictures, definitions;
    // Memberwise equality lets a whole set of counts be compared in one expectation.
    bool operator==(const Counts&) const = default;
  };
  // The graphics tables of the written file's structure.
  Counts WriteAndCount(QmModelFile& model) {
    // Fresh write data for every call keeps the counts of one write out of the next; what carries
    // over is the session.
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
    const QmFileGraphicsTables& tables = data.GetFileStructureWriteData(0)->GetGraphicsTables();
    return {tables.m_oStyles.GetCount(), tables.m_oMaterials.GetCount(), tables.m_oPictures.GetCount(),
            tables.m_oTextureDefinitions.GetCount()};
  }

  QmStepSession* session = nullptr;
};

}  // namespace

TEST_F(PrcUsedGraphicsTest, TextureEntriesMarkWhatTheyReferToWithinTheTables) {
  AddMaterial(0.1f);
  AddMaterial(0.2f);
  AddPicture(1);
  QmCstPtr<QmTextureDefinition> definition(new QmTextureDefinition);
  definition->m_iPictureIndex = 0;
  session->m_oTextureDefinitions.AddTextureDefinition(definition);
  struct Case {
    int32_t supporting, definition, next;
    std::vector<int32_t> materials, definitions;
  } cases[] = {
      {0, 0, 1, {0, 1}, {0}},
      {-1, 5, 2, {}, {}},
      {1, -1, 7, {1}, {}},
      {2, 1, 0, {0}, {}},
  };
  // With two materials and one definition in the session, valid indices are 0 and 1, and 0. In the
  // last case supporting material 2 and definition 1 are both one past the end, so next material 0
  // alone is marked.
  for (const Case& c : cases) {
    QmTextureApplication application(c.supporting);
    application.m_iTextureDefinitionIndex = c.definition;
    application.m_iNextTextureIndex = c.next;
    Marks marks;
    application.MarkUsedGraphics(marks);
    // The order counts too: in the first case the supporting material 0 is marked before the next
    // one, 1.
    EXPECT_EQ(marks.materials, c.materials);
    EXPECT_EQ(marks.definitions, c.definitions);
    // Definition 0 refers to picture 0, yet the application marks just the definition; following
    // it to the picture is left to the definition's own marking.
    EXPECT_TRUE(marks.pictures.empty());
  }
  // One picture is in the session: 0 is valid, 1 is just past the end and -1 is negative.
  for (const auto& [picture, expected] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
           {0, {0}}, {1, {}}, {-1, {}}}) {
    QmTextureDefinition held;
    held.m_iPictureIndex = picture;
    Marks marks;
    held.MarkUsedGraphics(marks);
    EXPECT_EQ(marks.pictures, expected);
  }
  // The file's tables register what a definition marks, once.
  QmFileGraphicsTables tables;
  tables.MarkTextureDefinition(0);
  tables.MarkTextureDefinition(0);
  tables.BuildWrittenTables();
  EXPECT_EQ(tables.m_oTextureDefinitions.GetCount(), 1u);
  // The picture was never marked directly here; it arrives through definition 0.
  EXPECT_EQ(tables.m_oPictures.GetCount(), 1u);
}

TEST_F(PrcUsedGraphicsTest, GlobalsHoldExactlyTheUsedGraphics) {
  const QmSampleAssembly sample = BuildSampleAssembly();
  QmModelFile model;
  model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  // The baseline has to be taken before the session gets its extra entries.
  const Counts used = WriteAndCount(model);

  // Entries the model does not use stay out of the file.
  const uint32_t unusedMaterial = AddMaterial(0.75f);
  AddPicture(9);
  QmCstPtr<QmTextureDefinition> definition(new QmTextureDefinition);
  definition->m_iPictureIndex = 0;
  session->m_oTextureDefinitions.AddTextureDefinition(definition);
  QmCategory1LineStyle materialStyle;
  materialStyle.SetMaterialIndex(static_cast<int32_t>(unusedMaterial));
  const uint16_t style = AppendStyle(materialStyle);
  EXPECT_EQ(WriteAndCount(model), used);

  // Used by one item, the style brings its material, once.
  QmRepresentationItem* item = sample.m_pColumnPart->m_aRepresentationItems.GetAt(0);
  // This index is the sole link from the model to the new entries: item to style, style to
  // material.
  item->GetOrCreateGraphics()->m_usStyle = style;
  const Counts more = WriteAndCount(model);
  EXPECT_EQ(more.styles, used.styles + 1);
  EXPECT_EQ(more.materials, used.materials + 1);
  // Neither the item nor its style leads to the added picture and definition, so these two counts
  // stay at the baseline.
  EXPECT_EQ(more.pictures, used.pictures);
  EXPECT_EQ(more.definitions, used.definitions);
}
