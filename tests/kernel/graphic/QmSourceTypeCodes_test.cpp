// The constant answers that tell materials and lights apart where their
// identity does not: the material's source format and the kind of light.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "graphic/QmDirectionalLight.h"
#include "graphic/QmLight.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmPointLight.h"
#include "graphic/QmSpotLight.h"

namespace {

TEST(QmSourceTypeCodes, MaterialsAnswerTheirFormatAndLightsTheirKind) {
  struct Material {
    QmMaterial* material;
    int32_t code;
  };
  const Material materials[] = {{new QmMaterial, 0}, {new QmMaterialCatiav5, 3}, {new QmMaterialProe, 16}};
  for (const Material& m : materials) {
    QmCstPtr<QmMaterial> held(m.material);
    EXPECT_EQ(held->GetFormatIndex(), m.code);
    QmCstPtr<QmMaterial> clone(held->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetFormatIndex(), m.code);  // the identity alone does not tell
  }
  struct Light {
    QmLight* light;
    int32_t kind;
  };
  const Light lights[] = {{new QmLight, 0}, {new QmPointLight, 1}, {new QmDirectionalLight, 2}, {new QmSpotLight, 3}};
  for (const Light& l : lights) {
    QmCstPtr<QmLight> held(l.light);
    EXPECT_EQ(held->GetLightType(), l.kind) << held->GetClassName();
  }
}

}  // namespace
