// Default construction of the graphics and material classes: every class
// made alone and as an array, its identity held to the catalogue, and the
// defaults that are not zero.
#include <gtest/gtest.h>

#include "graphic/QmCamera.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmGeometryTreeComponent.h"
#include "graphic/QmLayer.h"
#include "graphic/QmLight.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMappingOperator.h"
#include "graphic/QmMappingType.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialPhysic.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmMaterialProperties.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmMaterialsProperties.h"
#include "graphic/QmPicture.h"
#include "graphic/QmPictures.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "graphic/QmSpotLight.h"
#include "graphic/QmTextureApplication.h"
#include "graphic/QmTextureDefinition.h"
#include "graphic/QmTextureDefinitions.h"
#include "graphic/QmTextureTransformation.h"
#include "support/QmClassCatalogueCheck.h"

namespace {

TEST(QmGraphicsClasses, EveryClassDefaultConstructsWithItsCatalogueIdentity) {
  // The list is kept by hand: a new class is covered only after it gets a row here. The loop below
  // runs the same check on each row, so nothing in it depends on their order.
  const qm::test::QmClassCase cases[] = {
      QM_CLASS_CASE(QmCamera),           QM_CLASS_CASE(QmSceneDisplayParameters),
      QM_CLASS_CASE(QmCategory1LineStyle), QM_CLASS_CASE(QmCategory1LineStyles),
      QM_CLASS_CASE(QmGeometryTreeComponent), QM_CLASS_CASE(QmLight),
      QM_CLASS_CASE(QmPointLight),       QM_CLASS_CASE(QmSpotLight),
      QM_CLASS_CASE(QmDirectionalLight), QM_CLASS_CASE(QmLinePattern),
      QM_CLASS_CASE(QmMaterial),         QM_CLASS_CASE(QmMaterialCatiav5),
      QM_CLASS_CASE(QmMaterialGeneric),  QM_CLASS_CASE(QmMaterialProe),
      QM_CLASS_CASE(QmMaterials),        QM_CLASS_CASE(QmMaterialProperties),
      QM_CLASS_CASE(QmMaterialsProperties), QM_CLASS_CASE(QmPicture),
      QM_CLASS_CASE(QmPictures),         QM_CLASS_CASE(QmRgbColor),
      QM_CLASS_CASE(QmRgbColors),        QM_CLASS_CASE(QmTextureApplication),
      QM_CLASS_CASE(QmMappingType),      QM_CLASS_CASE(QmMappingOperator),
      QM_CLASS_CASE(QmTextureTransformation), QM_CLASS_CASE(QmTextureDefinition),
      QM_CLASS_CASE(QmTextureDefinitions),
      QM_CLASS_CASE(QmLayer),            QM_CLASS_CASE(QmMaterialPhysic),
      QM_CLASS_CASE(QmMaterialFiber),    QM_CLASS_CASE(QmMaterialHoneyComb),
      QM_CLASS_CASE(QmMaterialOrthotropic2D), QM_CLASS_CASE(QmMaterialOrthotropic3D),
      QM_CLASS_CASE(QmMaterialIsotropic), QM_CLASS_CASE(QmMaterialAnisotropic),
  };
  for (const auto& c : cases) qm::test::CheckDefaultConstruction(c);
}

TEST(QmGraphicsClasses, MaterialsStartWithTheirValues) {
  QmMaterialGeneric generic;
  // Colour indexes start at -1 because 0 is a valid index, that of the first colour in the table.
  // The alphas start at 1, so a material whose alphas were not set is opaque.
  EXPECT_EQ(generic.m_iAmbient, -1);
  EXPECT_EQ(generic.m_iDiffuse, -1);
  EXPECT_EQ(generic.m_iEmissive, -1);
  EXPECT_EQ(generic.m_iSpecular, -1);
  EXPECT_EQ(generic.m_fShininess, 0.0f);
  EXPECT_EQ(generic.m_fAmbientAlpha, 1.0f);
  EXPECT_EQ(generic.m_fDiffuseAlpha, 1.0f);
  EXPECT_EQ(generic.m_fEmissiveAlpha, 1.0f);
  EXPECT_EQ(generic.m_fSpecularAlpha, 1.0f);

  QmMaterialCatiav5 catia;
  EXPECT_EQ(catia.m_iValue, -1);
  EXPECT_EQ(catia.m_dFactor, 0.0);
  // This class and QmMaterialProe below report one type id and the class name of their base. Code
  // that has to tell them apart cannot go by GetType or GetClassName and needs a dynamic_cast.
  EXPECT_EQ(catia.GetType(), 1001604u);
  EXPECT_STREQ(catia.GetClassName(), "QmMaterial");

  QmMaterialProe proe;
  // The two index fields start unset at -1 and the four float fields at 0, unlike the alphas of
  // the generic material, which start at 1.
  EXPECT_EQ(proe.m_iFirst, -1);
  EXPECT_EQ(proe.m_fSecond, 0.0f);
  EXPECT_EQ(proe.m_fThird, 0.0f);
  EXPECT_EQ(proe.m_iFourth, -1);
  EXPECT_EQ(proe.m_fFifth, 0.0f);
  EXPECT_EQ(proe.m_fSixth, 0.0f);
  EXPECT_EQ(proe.GetType(), 1001604u);
  EXPECT_STREQ(proe.GetClassName(), "QmMaterial");
}

TEST(QmGraphicsClasses, SceneAndPatternDefaults) {
  QmSceneDisplayParameters scene;
  // Style 0 is a real entry once a style exists, so the unset value is 0xFFFF, the largest 16-bit
  // number.
  EXPECT_EQ(scene.m_usBackgroundStyle, 0xFFFFu);
  EXPECT_EQ(scene.m_usDefaultStyle, 0xFFFFu);
  EXPECT_EQ(scene.m_pCamera.Get(), nullptr);
  EXPECT_EQ(scene.m_apClippingPlanes.GetCount(), 0u);
  // Empty arrays own no memory: a null data pointer and zero capacity mean that default
  // construction allocated nothing for them.
  EXPECT_EQ(scene.m_ausDefaultStyles.GetData(), nullptr);
  EXPECT_EQ(scene.m_auiDefaultStyleTypes.GetCapacity(), 0u);

  QmLinePattern pattern;
  EXPECT_EQ(pattern.m_afLengths.GetData(), nullptr);
  EXPECT_FALSE(pattern.m_bIsRealLength);
  // The id is shared with an IFC class.
  EXPECT_EQ(pattern.GetType(), 1001621u);
}

TEST(QmGraphicsClasses, TablesReleaseTheirEntries) {
  auto* materials = new QmMaterials;
  auto* kept = new QmMaterialGeneric;
  // This reference belongs to the test and keeps the object alive past the table. Together with
  // the table's reference the count is 2; deleting the table brings it to 1, and the Release at
  // the end gives back the last one.
  kept->AddReference();
  materials->m_apMaterials.Append(kept);
  materials->m_apMaterials.Append(new QmMaterialGeneric);
  EXPECT_EQ(kept->GetReferenceCount(), 2u);
  delete materials;  // the unshared entry goes with the table
  EXPECT_EQ(kept->GetReferenceCount(), 1u);
  QmgCountedObject::Release(kept);

  // This table lives on the stack and its floats are appended directly, past the find-or-add
  // methods. Two floats are not a whole colour, which is fine here because no colour is read back.
  QmRgbColors colors;
  colors.m_afComponents.Append(1.0f);
  colors.m_afComponents.Append(0.5f);
  EXPECT_EQ(colors.m_afComponents.GetCount(), 2u);
}

}  // namespace

namespace {

TEST(QmGraphicsClasses, MaterialCloneKeepsItsClass) {
  QmMaterialProe proe;
  // The values differ from the defaults and mostly from each other, so a field that is left out or
  // swapped in the copy shows up.
  proe.SetValues(3, 1.5f, 2.5f, 4, 0.5f, 0.25f);
  QmMaterialCatiav5 catia;
  catia.SetValues(9, 0.75);
  QmMaterialGeneric generic;
  generic.m_iDiffuse = 12;
  QmTextureApplication texture(5);
  texture.m_iNextTextureIndex = 7;

  QmMaterial* proeClone = proe.Clone();
  ASSERT_NE(proeClone, nullptr);
  // The type id is shared with another material class and proves nothing here. The cast succeeds
  // only if Clone built the derived class and did not cut it down to QmMaterial.
  auto* proeCopy = dynamic_cast<QmMaterialProe*>(proeClone);
  ASSERT_NE(proeCopy, nullptr);
  EXPECT_EQ(proeCopy->m_iFourth, 4);
  EXPECT_EQ(proeCopy->m_fSixth, 0.25f);
  // A clone comes back with no reference counted, so it belongs to the caller. That is why the
  // plain delete at the end is right, as long as no holder has taken the clone in the meantime.
  EXPECT_EQ(proeClone->GetReferenceCount(), 0u);

  QmMaterial* catiaClone = catia.Clone();
  ASSERT_NE(dynamic_cast<QmMaterialCatiav5*>(catiaClone), nullptr);
  EXPECT_EQ(static_cast<QmMaterialCatiav5*>(catiaClone)->m_dFactor, 0.75);

  QmMaterial* genericClone = generic.Clone();
  // The generic class has a type id different from the one seen above, so here the id can serve as
  // the check before the static_cast.
  EXPECT_EQ(genericClone->GetType(), 1001602u);
  EXPECT_EQ(static_cast<QmMaterialGeneric*>(genericClone)->m_iDiffuse, 12);

  QmMaterial* textureClone = texture.Clone();
  EXPECT_EQ(textureClone->GetType(), 1001611u);
  ASSERT_NE(dynamic_cast<QmTextureApplication*>(textureClone), nullptr);
  // The constructor argument 5 is the supporting material's index, while the next texture index
  // was set separately. Both have to arrive in the clone.
  EXPECT_EQ(static_cast<QmTextureApplication*>(textureClone)->m_iSupportingMaterialIndex, 5);
  EXPECT_EQ(static_cast<QmTextureApplication*>(textureClone)->m_iNextTextureIndex, 7);

  for (QmMaterial* clone : {proeClone, catiaClone, genericClone, textureClone}) delete clone;
}

}  // namespace
