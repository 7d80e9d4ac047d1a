// Texture definitions with their table and creators, and texture
// applications answering through their supporting material, with the
// re-adding of application chains.
#include <gtest/gtest.h>

#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmPictureCodec.h"
#include "graphic/QmPictures.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureDefinitions.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

namespace {

// Runs texture definitions, their session table and texture applications against a fresh kernel
// session per test. A definition names a picture by index and owns its mapping object and
// transformation; an application names a supporting material, a definition and a next application
// by index into the session's tables. Creators hand out raw objects that the caller must hold, and
// the tables merge entries of equal content. Since indices are checked against a table that starts
// empty, the order in which a test adds things decides the numbers it expects.
class TexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override { StopKernel(); }
  QmStepSession& Session() { return *GetGlobalSession(); }

  // A definition from the creator with a planar operator, the given
  // picture, attributes and texture function, and a 2D transformation.
  QmCstPtr<QmTextureDefinition> Make(int32_t picture, uint32_t attributes = 1, uint32_t function = 0) {
    // The creator's object has no holder yet, so it is wrapped before it leaves this helper. The
    // fixed arguments matter to later tests: applying mode 2 switches the alpha test on, with
    // function 5 and reference 0.5, and the wrapping modes are 2 for S and 3 for T.
    QmTextureDefinition* made = nullptr;
    QmCstPtr<QmTextureTransformation> transformation(new QmTextureTransformation(0, 0, 0, 0, 0, 2, 2, false, false));
    EXPECT_EQ(CreateTextureDefinition(picture, 2, 3, 1, QmCstPtr<QmCartesianTransformation3d>(
                                                           new QmCartesianTransformation3d()),
                                      attributes, none, noComponents, function, 0.1, 0.2, 0.3, 0.4, 1, 2, 3, 4, 2, 5,
                                      0.5, 2, 3, transformation, made),
              0);
    return QmCstPtr<QmTextureDefinition>(made);
  }

  const QmTArray<double> none;
  const QmTArray<unsigned char> noComponents;
};

QmTArray<double> Doubles(std::initializer_list<double> values) {
  QmTArray<double> out;
  for (double v : values) out.Append(v);
  return out;
}

TEST_F(TexturesTest, DefaultDefinitionAndItsAttributeLists) {
  QmTextureDefinition definition;
  EXPECT_EQ(definition.GetPictureIndex(), -1);
  EXPECT_EQ(definition.m_ucDimension, 2);
  EXPECT_EQ(definition.GetNumberOfMappingAttributes(), 1u);
  EXPECT_EQ(definition.GetMappingAttributeComponent(1), 15);
  EXPECT_EQ(definition.GetMappingAttributeIntensity(1), 1.0);
  EXPECT_EQ(definition.GetWrappingModeR(), 1u);
  EXPECT_FALSE(definition.IsFlipS());
  EXPECT_EQ(definition.GetScaleU(), 0.0);
  EXPECT_EQ(definition.GetRotationAngle(), 0.0);
  // Without a transformation the single getters fall back to 0 or false, but asking for the whole
  // matrix throws; a caller has to know that a transformation is set first.
  EXPECT_THROW(definition.GetTextureMatrix(), QmStrongAssertFailed);
  // Outside the picture table: one default picture.
  const QmPicture* picture = definition.GetPicture();
  EXPECT_EQ(picture, definition.GetPicture());
  EXPECT_EQ(picture->m_uiFormat, 0u);
  // The session has no pictures, so index 3 is as far outside the table as -1 and yields the same
  // shared object.
  definition.m_iPictureIndex = 3;
  EXPECT_EQ(definition.GetPicture(), picture);

  // The mask has bits 1 and 4 set, and the lists hold one entry per set bit, lowest first.
  // Attribute 4 therefore reads position 1, which is 0.25. The getters take the bit's value, not
  // its position.
  definition.m_uiMappingAttributes = 0b101;
  definition.m_adMappingAttributesIntensities = Doubles({0.5, 0.25});
  definition.m_aucMappingAttributesComponents.Append(7);
  EXPECT_EQ(definition.GetNumberOfMappingAttributes(), 2u);
  EXPECT_EQ(definition.GetMappingAttributeIntensity(4), 0.25);
  EXPECT_EQ(definition.GetMappingAttributeIntensity(1), 0.5);
  EXPECT_EQ(definition.GetMappingAttributeIntensity(2), 1.0);  // not set
  EXPECT_EQ(definition.GetMappingAttributeComponent(1), 7);
  EXPECT_EQ(definition.GetMappingAttributeComponent(4), 15);  // beyond the list
  // Attribute 4 still maps to position 1, which the shortened list no longer has, so it falls back
  // to 1.0.
  definition.m_adMappingAttributesIntensities = Doubles({0.5});
  EXPECT_EQ(definition.GetMappingAttributeIntensity(4), 1.0);
  // Eighteen bits are set, but the count stops at the 13 attributes it knows.
  definition.m_uiMappingAttributes = 0x3FFFF;
  EXPECT_EQ(definition.GetNumberOfMappingAttributes(), 13u);
}

TEST_F(TexturesTest, CreatorFillsTheDefinitionAndOwnsItsParts) {
  QmCstPtr<QmTextureTransformation> shared(new QmTextureTransformation(1, 0, 0, 0, 0, 2, 3, false, false));
  // Starts as a non-null junk address, so the checks below work only if the creator really writes
  // its output.
  QmTextureDefinition* made = reinterpret_cast<QmTextureDefinition*>(0x1);
  const QmCstPtr<QmCartesianTransformation3d> frame(new QmCartesianTransformation3d());
  ASSERT_EQ(CreateTextureDefinition(4, 3, 3, 2, frame, 0b11, Doubles({0.5, 0.75}), noComponents, 3, 0.1, 0.2, 0.3,
                                    0.4, 1, 2, 3, 4, 2, 5, 0.5, 2, 3, shared, made),
            0);
  QmCstPtr<QmTextureDefinition> definition(made);
  // The one reference is the holder's own: the creator returns the object with a count of 0.
  EXPECT_EQ(made->GetReferenceCount(), 1u);
  EXPECT_EQ(definition->GetPictureIndex(), 4);
  EXPECT_EQ(definition->m_ucDimension, 3);
  // Bit 2 is the second bit set in 0b11, so it takes the second intensity.
  EXPECT_EQ(definition->GetMappingAttributeIntensity(2), 0.75);
  EXPECT_EQ(definition->m_adBlendColor[3], 0.4);
  EXPECT_EQ(definition->m_auiBlendParameters[2], 3u);
  EXPECT_TRUE(definition->HasApplyingMode(2));
  EXPECT_EQ(definition->m_uiAlphaTestFunction, 5u);
  EXPECT_EQ(definition->GetWrappingModeS(), 2u);
  EXPECT_EQ(definition->GetWrappingModeT(), 3u);
  // The creator has no argument for the R direction, so the default of 1 stays.
  EXPECT_EQ(definition->GetWrappingModeR(), 1u);
  // The operator and the transformation are private copies.
  const auto* op = dynamic_cast<const QmMappingOperator*>(definition->GetMappingObject());
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetOperator(), 2u);
  EXPECT_NE(op->GetTransformation(), frame.Get());
  EXPECT_EQ(op->GetReferenceCount(), kQmgExclusiveCount);
  EXPECT_NE(definition->GetTextureTransformation(), shared.Get());
  EXPECT_EQ(definition->GetTextureTransformation()->GetReferenceCount(), kQmgExclusiveCount);
  // The offset 1 is multiplied by the U scale 2, as the transformation composes them.
  EXPECT_NEAR(definition->GetTranslationU(), 2, 1e-12);
  EXPECT_NEAR(definition->GetScaleV(), 3, 1e-12);
  // Back at the caller's single reference, which shows that the creator copied the transformation
  // and did not keep a hold on it.
  EXPECT_EQ(shared->GetReferenceCount(), 1u);

  // Another mapping type gives a plain mapping object.
  ASSERT_EQ(definition->SetMappingType(2, 7, frame), 0);
  EXPECT_EQ(dynamic_cast<const QmMappingOperator*>(definition->GetMappingObject()), nullptr);
  EXPECT_EQ(definition->GetMappingObject()->GetMappingType(), 2u);
  // A fresh transformation is stored as it is; null removes it.
  auto* fresh = new QmTextureTransformation();
  definition->SetTextureTransformation(fresh);
  EXPECT_EQ(definition->GetTextureTransformation(), fresh);
  definition->SetTextureTransformation(nullptr);
  EXPECT_EQ(definition->GetTextureTransformation(), nullptr);
}

TEST_F(TexturesTest, CopiesAndAssignment) {
  QmCstPtr<QmTextureDefinition> source = Make(1, 0b101, 3);
  source->SetName(QmString(u"wood"));
  source->m_adMappingAttributesIntensities = Doubles({0.5, 0.25});
  QmTextureDefinition copy(*source);
  // With false as second argument the name is compared too, so this shows that the copy
  // constructor carries it over; the assignment further down does not.
  EXPECT_TRUE(copy.IsEqual(*source, false));
  // The parts are equal in value but separate objects, so changing the copy's mapping or
  // transformation cannot reach the source.
  EXPECT_NE(copy.GetMappingObject(), source->GetMappingObject());
  EXPECT_NE(copy.GetTextureTransformation(), source->GetTextureTransformation());
  EXPECT_EQ(copy.GetMappingObject()->GetReferenceCount(), kQmgExclusiveCount);

  QmTextureDefinition assigned;
  // Puts in a component that the source lacks. The equality below fails if assignment adds to the
  // old lists instead of replacing them.
  assigned.m_aucMappingAttributesComponents.Append(3);
  assigned = *source;
  EXPECT_EQ(assigned.GetName(), nullptr);  // content only
  EXPECT_TRUE(assigned.IsEqual(*source, true));
  EXPECT_FALSE(assigned.IsEqual(*source, false));
  // Assigning empty lists and no parts empties them.
  assigned = QmTextureDefinition();
  EXPECT_EQ(assigned.m_adMappingAttributesIntensities.GetCount(), 0u);
  EXPECT_EQ(assigned.GetMappingObject(), nullptr);
  EXPECT_EQ(assigned.GetTextureTransformation(), nullptr);
  assigned = assigned;
  EXPECT_EQ(assigned.GetPictureIndex(), -1);
}

TEST_F(TexturesTest, DefinitionEqualityRules) {
  // Function 3 and applying mode 2 are chosen so that the blend colour and the alpha test both
  // take part in the comparison; the cases below depend on that.
  const QmCstPtr<QmTextureDefinition> base = Make(1, 1, 3);
  const struct {
    const char* name;
    void (*change)(QmTextureDefinition&);
    bool equal;
  } cases[] = {
      {"blend colour within 1e-12, function 3", [](QmTextureDefinition& d) { d.m_adBlendColor[0] += 1e-13; }, true},
      {"blend colour, function 3", [](QmTextureDefinition& d) { d.m_adBlendColor[0] += 1e-6; }, false},
      {"blend colour, function 0",
       [](QmTextureDefinition& d) {
         // This case cannot show whether the colour is ignored, since the changed function alone
         // makes the two differ. The check at the end of the test, where both sides have function
         // 0, does that.
         d.m_uiTextureFunction = 0;
         d.m_adBlendColor[0] += 1;
       },
       false},  // the function itself differs
      {"wrapping R", [](QmTextureDefinition& d) { d.m_uiWrappingModeR = 4; }, true},
      {"wrapping S", [](QmTextureDefinition& d) { d.m_uiWrappingModeS = 4; }, false},
      {"alpha reference under the alpha test", [](QmTextureDefinition& d) { d.m_dAlphaTestReference = 0.6; }, false},
      {"alpha reference without the alpha test",
       [](QmTextureDefinition& d) {
         d.m_dAlphaTestReference = 0.6;
         d.m_ucApplyingMode = 0;
       },
       false},  // the applying mode differs
      {"blend parameter", [](QmTextureDefinition& d) { d.m_auiBlendParameters[3] = 9; }, false},
      {"intensities", [](QmTextureDefinition& d) { d.m_adMappingAttributesIntensities = Doubles({1.0}); }, false},
      {"no transformation", [](QmTextureDefinition& d) { d.SetTextureTransformation(nullptr); }, false},
      {"transformation within 1e-12",
       [](QmTextureDefinition& d) {
         // Replaces the transformation with a new object shifted by 1e-13. The two still count as
         // equal, so matrices are compared by value within a tolerance, not by pointer.
         auto* t = new QmTextureTransformation(*d.GetTextureTransformation());
         t->m_sMatrix[12] += 1e-13;
         d.SetTextureTransformation(t);
       },
       true},
      {"operator code",
       [](QmTextureDefinition& d) { d.SetMappingType(3, 2, QmCstPtr<QmCartesianTransformation3d>()); }, false},
      {"no mapping", [](QmTextureDefinition& d) { d.SetMappingObject(nullptr); }, false},
      {"name", [](QmTextureDefinition& d) { d.SetName(QmString(u"other")); }, true},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the changes from piling up.
    QmTextureDefinition changed(*base);
    c.change(changed);
    EXPECT_EQ(changed.IsEqual(*base, true), c.equal) << c.name;
    // Asked from both sides, because equality between a definition and its changed copy must not
    // depend on the order of the operands.
    EXPECT_EQ(base->IsEqual(changed, true), c.equal) << c.name;
  }
  // Without the alpha test bit the alpha test takes no part.
  QmCstPtr<QmTextureDefinition> noTest = Make(1);
  // Make leaves the function at 0 here, so with the mode cleared neither the alpha test nor the
  // blend colour should count.
  noTest->m_ucApplyingMode = 0;
  QmTextureDefinition otherTest(*noTest);
  otherTest.m_uiAlphaTestFunction = 7;
  otherTest.m_dAlphaTestReference = 0.9;
  EXPECT_TRUE(otherTest.IsEqual(*noTest, true));
  // The blend colour counts only for function 3.
  otherTest.m_adBlendColor[1] = 0.9;
  EXPECT_TRUE(otherTest.IsEqual(*noTest, true));
}

TEST_F(TexturesTest, TableKeepsOneEntryPerContentWithIdentitiesPerFileStructure) {
  QmTextureDefinitions& table = Session().m_oTextureDefinitions;
  QmCstPtr<QmTextureDefinition> a = Make(1);
  a->SetName(QmString(u"a"));
  QmCstPtr<QmTextureDefinition> b(new QmTextureDefinition(*a));
  // Differs from the first in name only, and the table merges by content, so both get index 0 and
  // the first object stays the entry.
  b->SetName(QmString(u"b"));
  EXPECT_FALSE(a->IsEqual(*b, false));
  EXPECT_EQ(table.AddTextureDefinition(a), 0u);
  // Added without a file structure, the object itself becomes the entry, name included.
  EXPECT_EQ(table.GetAt(0), a.Get());
  EXPECT_EQ(table.AddTextureDefinition(b), 0u);
  EXPECT_EQ(table.GetCount(), 1u);

  const uint32_t file[4] = {0, 0, 0, 9};
  QmCstPtr<QmTextureDefinition> c = Make(2);
  c->SetName(QmString(u"from file"));
  // Given a file structure, the table splits the definition: the content goes into the entry,
  // while the name is kept as an identity under these four words.
  EXPECT_EQ(table.AddTextureDefinition(c, file), 1u);
  EXPECT_NE(table.GetAt(1), c.Get());  // a content-only copy
  EXPECT_EQ(table.GetAt(1)->GetName(), nullptr);
  EXPECT_EQ(table.GetIdentities(1).GetCount(), 1u);
  // Puts content and identity together again for that file structure. The same index asked for
  // without it gives the nameless content.
  const QmCstPtr<QmTextureDefinition> named = table.GetTextureDefinition(1, file);
  ASSERT_NE(named->GetName(), nullptr);
  EXPECT_EQ(QmString(named->GetName()).Compare(u"from file"), 0);
  EXPECT_EQ(table.GetTextureDefinition(1)->GetName(), nullptr);
  EXPECT_THROW(table.GetTextureDefinition(2), QmStrongAssertFailed);
  // A null definition has no index; the all-ones value reports that, and the table is not changed.
  EXPECT_EQ(table.AddTextureDefinition(QmCstPtr<QmTextureDefinition>()), 0xFFFFFFFFu);

  QmCountedPtrArray<QmTextureDefinition> several;
  // The holder returned by Make is gone at the end of the statement, so the array must keep its
  // own reference.
  several.Append(Make(2).Get());
  several.Append(Make(3).Get());
  several.Append(Make(1).Get());
  QmTArray<unsigned int> indices;
  // Indices come back in input order, not in table order. Definitions 2 and 1 match the entries 1
  // and 0, and 3 becomes the new entry 2, which gives 1, 2, 0.
  ASSERT_EQ(table.AddTextureDefinitions(several, indices), 0u);
  ASSERT_EQ(indices.GetCount(), 3u);
  EXPECT_EQ(indices[0], 1u);
  EXPECT_EQ(indices[1], 2u);
  EXPECT_EQ(indices[2], 0u);

  // The session's reset empties the table, identities included.
  ASSERT_EQ(Session().Reset(), 0u);
  EXPECT_EQ(table.GetCount(), 0u);
  // Numbering starts again at 0, and the new entry must not pick up identities stored before the
  // reset.
  EXPECT_EQ(table.AddTextureDefinition(Make(5)), 0u);
  EXPECT_EQ(table.GetIdentities(0).GetCount(), 0u);
}

TEST_F(TexturesTest, CreatorsWithAPicture) {
  QmTextureDefinition* made = nullptr;
  const QmCstPtr<QmCartesianTransformation3d> noFrame;
  const QmCstPtr<QmTextureTransformation> noTransformation;
  // Raw pixels that do not cover their size: the picture step's status.
  QmTArray<unsigned char> pixels;
  // A 2 by 2 picture in format 5 takes 4 bytes a pixel, 16 in all, so 15 is one short. The refusal
  // comes before anything reaches the picture table.
  pixels.SetSize(15);
  EXPECT_EQ(CreateTextureDefinitionFromPictureData(5, pixels, 2, 2, 2, 1, 0, noFrame, 1, none, noComponents, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            -1);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(Session().m_oPictures.GetCount(), 0u);
  pixels.SetSize(16);
  ASSERT_EQ(CreateTextureDefinitionFromPictureData(5, pixels, 2, 2, 2, 1, 0, noFrame, 1, none, noComponents, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            0);
  QmCstPtr<QmTextureDefinition> raw(made);
  EXPECT_EQ(raw->GetPictureIndex(), 0);
  EXPECT_EQ(raw->GetPicture()->m_uiWidth, 2u);
  EXPECT_EQ(raw->GetPicture(), Session().m_oPictures.GetAt(0));
  // Encoded bytes are stored as they come.
  QmTArray<unsigned char> png;
  uint32_t w = 0, h = 0;
  QmCstPtr<QmPicture> rawPicture(Session().m_oPictures.GetAt(0));
  ASSERT_EQ(ConvertPictureToBytes(rawPicture, png, 2, w, h), 0);
  // Width and height are passed as 0: for encoded bytes the creator does not insist on a size, as
  // it does for raw pixels.
  ASSERT_EQ(CreateTextureDefinitionFromPictureData(2, png, 0, 0, 2, 1, 0, noFrame, 1, none, noComponents, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            0);
  QmCstPtr<QmTextureDefinition> encoded(made);
  EXPECT_EQ(encoded->GetPictureIndex(), 1);
  EXPECT_EQ(encoded->GetPicture()->m_uiFormat, 2u);

  // Text is refused for format 3 with status 20. The output still pointed at the previous
  // definition, so the null below shows that a failed call clears it; that definition lives on
  // through its holder.
  EXPECT_EQ(CreateTextureDefinitionFromPictureText(3, QmString(u"x"), 2, 1, 0, noFrame, 1, none, noComponents, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            20);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(CreateTextureDefinitionFromPictureText(9, QmString(u"svg"), 2, 1, 0, noFrame, 1, none, noComponents, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            0);
  QmCstPtr<QmTextureDefinition> text(made);
  EXPECT_EQ(text->GetPicture()->m_uiFormat, 9u);
  EXPECT_EQ(Session().m_oPictures.GetCount(), 3u);
  // A definition made this way has its picture in the table but no index of its own until the
  // caller adds it.
  EXPECT_EQ(Session().m_oTextureDefinitions.GetCount(), 0u);  // the creators add no definition
}

// Returns the material's index in the session table. The four alphas differ from each other so
// that a mixed-up channel shows: 0.8 comes back as the diffuse alpha and 0.6 as the specular one.
uint32_t AddGeneric(float shininess) {
  return AddGenericMaterial(QmRgbColor(0.1f, 0.2f, 0.3f), QmRgbColor(0.4f, 0.5f, 0.6f), QmRgbColor(),
                            QmRgbColor(1, 1, 1), shininess, 0.9f, 0.8f, 0.7f, 0.6f, QmString());
}

TEST_F(TexturesTest, ApplicationAnswersThroughItsSupportingMaterial) {
  const QmTextureApplication unsupported;
  float rgb[3] = {-1, -1, -1};
  // With no supporting material the call reports false and leaves the array alone, whereas the
  // getters that return a value give defaults: black, alpha 1, shininess 0, index -1.
  EXPECT_FALSE(unsupported.GetDiffuseColor(rgb));
  EXPECT_EQ(rgb[0], -1);
  EXPECT_EQ(unsupported.GetDiffuseRgbColor().m_fRed, 0.0f);
  EXPECT_EQ(unsupported.GetAmbientAlpha(), 1.0f);
  EXPECT_EQ(unsupported.GetShininess(), 0.0f);
  EXPECT_EQ(unsupported.GetRgbColorIndex(), -1);
  EXPECT_EQ(unsupported.GetApplyingMode(), 0);
  const QmTextureDefinition* fallback = unsupported.GetTextureDefinition();
  EXPECT_EQ(fallback->GetPictureIndex(), -1);
  EXPECT_EQ(fallback->m_ucDimension, 2);
  EXPECT_EQ(fallback->m_uiMappingAttributes, 1u);
  // The second application is a temporary, yet it gives the same pointer, so the fallback
  // definition is shared between applications and does not belong to one of them.
  EXPECT_EQ(fallback, QmTextureApplication().GetTextureDefinition());

  QmMaterials& materials = Session().m_oMaterials;
  const uint32_t generic = AddGeneric(0.25f);
  const QmMaterial* plain = materials.GetAt(generic);
  const QmTextureApplication onGeneric(static_cast<int32_t>(generic));
  float a[3], b[3];
  EXPECT_EQ(onGeneric.GetDiffuseColor(a), plain->GetDiffuseColor(b));
  // Compared bit for bit, which is fair because the application passes on the material's own
  // floats.
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  EXPECT_EQ(onGeneric.GetSpecularRgbColor().m_fGreen, plain->GetSpecularRgbColor().m_fGreen);
  EXPECT_EQ(onGeneric.GetShininess(), 0.25f);
  EXPECT_EQ(onGeneric.GetDiffuseAlpha(), 0.8f);
  EXPECT_EQ(onGeneric.GetSpecularAlpha(), 0.6f);
  EXPECT_EQ(onGeneric.GetRgbColorIndex(), plain->GetRgbColorIndex());
  QmTArray<unsigned int> indices;
  // Puts an entry in beforehand to show that the call empties the list and does not merely add
  // nothing.
  indices.Append(5);
  EXPECT_EQ(onGeneric.GetRgbColorIndexes(indices), 0u);
  EXPECT_EQ(indices.GetCount(), 0u);

  // A supporting texture application is never followed.
  const uint32_t second = materials.AddMaterial(QmCstPtr<QmMaterial>(new QmTextureApplication(
      static_cast<int32_t>(generic))));
  const QmTextureApplication onApplication(static_cast<int32_t>(second));
  // The supporting application rests on a material with shininess 0.25, but just one level is
  // looked at, so the answers are those of an application without support.
  EXPECT_FALSE(onApplication.GetDiffuseColor(a));
  EXPECT_EQ(onApplication.GetShininess(), 0.0f);
  EXPECT_EQ(onApplication.GetAmbientAlpha(), 1.0f);
}

TEST_F(TexturesTest, ApplicationEqualityAndCreation) {
  QmTextureApplication a(0), b(0);
  // The centres are compared coarsely: a difference of 0.0005 is still equal, one of about 0.001
  // is not. The tolerance is far wider than the 1e-12 used for matrices.
  const double centreA[2] = {0.5, 0.5}, near[2] = {0.5005, 0.5}, far[2] = {0.501, 0.5};
  a.SetSurfaceDomainCenterUV(centreA);
  b.SetSurfaceDomainCenterUV(near);
  EXPECT_TRUE(a.HasSurfaceDomainCenterUV());
  EXPECT_TRUE(a.IsEqual(b, false));
  b.SetSurfaceDomainCenterUV(far);
  EXPECT_FALSE(a.IsEqual(b, false));
  QmTextureApplication c(0);
  EXPECT_FALSE(a.IsEqual(c, true));  // the flag differs
  c.SetName(QmString(u"named"));
  EXPECT_FALSE(QmTextureApplication(0).IsEqual(c, false));
  EXPECT_TRUE(QmTextureApplication(0).IsEqual(c, true));
  const QmMaterialGeneric generic;
  EXPECT_FALSE(QmTextureApplication().IsEqual(generic, true));
  EXPECT_FALSE(generic.IsEqual(QmTextureApplication(), true));
  QmMaterial* content = nullptr;
  QmPRCBaseWithFileStructure record;
  // Splits the application into a content-only material, without the name, and a record for the
  // identity. The content comes back as a raw pointer, so it is wrapped straight away.
  ASSERT_EQ(c.ExtractIdentity(nullptr, &content, record), 0);
  QmCstPtr<QmMaterial> held(content);
  EXPECT_EQ(content->GetName(), nullptr);
  EXPECT_TRUE(content->IsEqual(c, true));

  const uint32_t material = AddGeneric(0.5f);
  // The creator checks both indices against the session's tables, so the material and definition 0
  // must exist before the calls below.
  ASSERT_EQ(Session().m_oTextureDefinitions.AddTextureDefinition(Make(0)), 0u);
  QmTextureApplication* made = nullptr;
  // Index 1 equals the number of definitions and is thus the first one out of range. The material
  // index is checked at both ends: one past the last entry, and -1.
  EXPECT_EQ(CreateTextureApplication(static_cast<int32_t>(material), 1, 0, made), -1);  // definition count
  EXPECT_EQ(CreateTextureApplication(static_cast<int32_t>(material) + 1, 0, 0, made), -1);
  EXPECT_EQ(CreateTextureApplication(-1, 0, 0, made), -1);
  EXPECT_EQ(made, nullptr);
  ASSERT_EQ(CreateTextureApplication(static_cast<int32_t>(material), 0, 2, made), 0);
  QmCstPtr<QmTextureApplication> application(made);
  EXPECT_EQ(application->GetUVCoordinatesIndex(), 2);
  EXPECT_EQ(application->GetTextureDefinition(), Session().m_oTextureDefinitions.GetAt(0));
  // The mode is not stored in the application: it is the 2 that Make gave the definition, read
  // through index 0.
  EXPECT_EQ(application->GetApplyingMode(), 2);
  EXPECT_TRUE(application->HasApplyingMode(2));

  const QmCstPtr<QmCartesianTransformation3d> noFrame;
  const QmCstPtr<QmTextureTransformation> noTransformation;
  // Builds a definition, adds it to the table as entry 1 and returns an application pointing at
  // it. Picture index 7 is accepted although the picture table is empty.
  ASSERT_EQ(CreateTextureApplicationWithDefinition(static_cast<int32_t>(material), 7, 2, 1, 0, noFrame, 1,
                                                   QmTArray<double>(), QmTArray<unsigned char>(), 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            0);
  EXPECT_EQ(made->GetReferenceCount(), 0u);
  // Takes the first reference to the new application and lets go of the previous one.
  application = made;
  EXPECT_EQ(application->GetTextureDefinitionIndex(), 1);
  EXPECT_EQ(application->GetTextureDefinition()->GetPictureIndex(), 7);
  EXPECT_EQ(application->GetUVCoordinatesIndex(), -1);
  EXPECT_EQ(application->GetSupportingMaterialIndex(), static_cast<int32_t>(material));

  EXPECT_EQ(CreateTextureApplicationFromPictureText(static_cast<int32_t>(material), 2, QmString(u"t"), 2, 1, 0,
                                                    noFrame, 1, QmTArray<double>(), QmTArray<unsigned char>(), 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            20);
  EXPECT_EQ(made, nullptr);
  QmTArray<unsigned char> shortPixels;
  // One pixel in format 5 needs 4 bytes, so 3 fail with the status of the picture step.
  shortPixels.SetSize(3);
  EXPECT_EQ(CreateTextureApplicationFromPictureData(static_cast<int32_t>(material), 5, shortPixels, 1, 1, 2, 1, 0,
                                                    noFrame, 1, QmTArray<double>(), QmTArray<unsigned char>(), 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, noTransformation, made),
            -1);
  EXPECT_EQ(made, nullptr);
  // The two entries are the one added by hand and the one for picture 7. Both failed calls stopped
  // before adding a definition.
  EXPECT_EQ(Session().m_oTextureDefinitions.GetCount(), 2u);
}

TEST_F(TexturesTest, ChainsOfApplicationsAreReAdded) {
  QmMaterials& materials = Session().m_oMaterials;
  const uint32_t generic = AddGeneric(0.5f);
  auto* first = new QmTextureApplication(static_cast<int32_t>(generic));
  const uint32_t a = materials.AddMaterial(QmCstPtr<QmMaterial>(first));
  auto* second = new QmTextureApplication(static_cast<int32_t>(generic));
  // No definition 4 exists here; the number just makes this application's content differ from the
  // first one's, and it is not looked up.
  second->m_iTextureDefinitionIndex = 4;
  // The chain now runs from index 2 to index 1. It is built from its end, because a link needs the
  // index of an entry already added.
  second->SetNextTextureIndex(static_cast<int32_t>(a));
  const uint32_t b = materials.AddMaterial(QmCstPtr<QmMaterial>(second));
  ASSERT_EQ(materials.GetCount(), 3u);

  // Re-added ending in index 40: two new entries, the first one's index
  // returned, each linking to the next.
  const uint32_t head = materials.AddTextureApplicationChain(QmCstPtr<QmMaterial>(second), 40);
  ASSERT_EQ(materials.GetCount(), 5u);
  EXPECT_EQ(head, 4u);
  const auto* newHead = dynamic_cast<const QmTextureApplication*>(materials.GetAt(head));
  ASSERT_NE(newHead, nullptr);
  EXPECT_EQ(newHead->m_iTextureDefinitionIndex, 4);
  EXPECT_EQ(newHead->GetNextTextureIndex(), 3);
  EXPECT_EQ(static_cast<const QmTextureApplication*>(materials.GetAt(3))->GetNextTextureIndex(), 40);
  // Re-added with the same ending, the chain finds its own entries.
  EXPECT_EQ(materials.AddTextureApplicationChain(QmCstPtr<QmMaterial>(second), 0xFFFFFFFFu), b);
  EXPECT_EQ(materials.GetCount(), 5u);

  // Not an application: nothing added, the index given back.
  EXPECT_EQ(materials.AddTextureApplicationChain(QmCstPtr<QmMaterial>(materials.GetAt(generic)), 9), 9u);
  EXPECT_EQ(materials.AddTextureApplicationChain(QmCstPtr<QmMaterial>(), 9), 0xFFFFFFFFu);

  // A chain that comes back on itself ends.
  auto* looping = new QmTextureApplication(static_cast<int32_t>(generic));
  // The current count is the index the next added material will get, so the application points at
  // itself. Nothing may be added to the table between this line and the next.
  looping->SetNextTextureIndex(static_cast<int32_t>(materials.GetCount()));
  const uint32_t loop = materials.AddMaterial(QmCstPtr<QmMaterial>(looping));
  const uint32_t before = materials.GetCount();
  const uint32_t result = materials.AddTextureApplicationChain(QmCstPtr<QmMaterial>(looping), 1);
  EXPECT_LT(result, materials.GetCount());
  // Bounds the growth instead of fixing a number: with 6 entries before the call there may be at
  // most 13 after it.
  EXPECT_LE(materials.GetCount(), 2 * before + 1);
  // The stored entry still links to itself, so re-adding worked on copies and left the original
  // alone.
  EXPECT_EQ(static_cast<const QmTextureApplication*>(materials.GetAt(loop))->GetNextTextureIndex(),
            static_cast<int32_t>(loop));
}

}  // namespace
