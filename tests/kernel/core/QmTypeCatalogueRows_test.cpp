// Identities of real model classes against values written down by hand
// from the class catalogue (not read from the catalogue file): the kind
// chains of the family roots and of a few deep classes, the classes that
// share an id, and the classes that answer as their base. A wrong id,
// base, name or PRC code in the catalogue file shows here even when the
// catalogue walk, which reads the same file, agrees with itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmStep.h"
#include "core/QmTopoItem.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialPhysic.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupLinkedItem.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileServer.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

struct Row {
  const char* what;
  std::function<QmgCountedObjectWithType*()> make;
  uint32_t id;
  const char* name;
  uint32_t prc;
  std::vector<uint32_t> chain;  // own id first, then each parent up to the root
};

template <class T>
std::function<QmgCountedObjectWithType*()> Make() {
  return [] { return new T; };
}

TEST(QmTypeCatalogueRows, ChainsNamesAndCodesOfRealClasses) {
  const Row rows[] = {
      {"step", Make<QmStep>(), 1000041, "QmStep", 2, {1000041}},
      {"PRC base", Make<QmPRCBase>(), 1000044, "QmPRCBase", 0, {1000044}},
      {"topology root", Make<QmTopoItem>(), 1000001, "QmTopoItem", 140, {1000001, 1000041}},
      {"face", Make<QmFace>(), 1000009, "QmFace", 149, {1000009, 1000001, 1000041}},
      {"edge", Make<QmEdge>(), 1000006, "QmEdge", 146, {1000006, 1000017, 1000001, 1000041}},
      {"outer loop", Make<QmOuterLoop>(), 1000016, "QmOuterLoop", 140,
       {1000016, 1000015, 1000008, 1000001, 1000041}},
      {"B-rep body", Make<QmBrepData>(), 1000012, "QmBrepData", 154, {1000012, 1000020, 1000001, 1000041}},
      {"topology context", Make<QmTopoContext>(), 1000014, "QmTopoContext", 141, {1000014, 1000044}},
      {"B-rep model", Make<QmBrepModel>(), 1000065, "QmBrepModel", 232, {1000065, 1000050, 1000041}},
      {"plane", Make<QmPlane>(), 1000055, "QmPlane", 235, {1000055, 1000065, 1000050, 1000041}},
      {"occurrence", Make<QmProductOccurrence>(), 1000901, "QmProductOccurrence", 310, {1000901, 1000041}},
      {"part", Make<QmPartDefinition>(), 1000902, "QmPartDefinition", 311, {1000902, 1000041}},
      {"entity reference", Make<QmStepEntityReference>(), 1000903, "QmStepEntityReference", 203, {1000903, 1000041}},
      {"markup linked item", Make<QmMarkupLinkedItem>(), 1000603, "QmMarkupLinkedItem", 204,
       {1000603, 1000604, 1000903, 1000041}},
      {"markup arrow", Make<QmMarkupArrow>(), 1000629, "QmMarkupArrow", 502, {1000629, 1000628, 1000601, 1000041}},
      {"model file server", Make<QmModelFileServer>(), 1000049, "QmModelFileServer", 301,
       {1000049, 1000047, 1000044}},
      {"fibre material", Make<QmMaterialFiber>(), 1001651, "QmMaterialFiber", 804, {1001651, 1001650, 1000044}},
      {"line pattern", Make<QmLinePattern>(), 1001621, "QmLinePattern", 721, {1001621, 1000044}},
      // Classes that answer as their base.
      {"PRC base with file structure", Make<QmPRCBaseWithFileStructure>(), 1000044, "QmPRCBase", 0, {1000044}},
      {"Catia V5 material", Make<QmMaterialCatiav5>(), 1001604, "QmMaterial", 0, {1001604, 1000044}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QmCstPtr<QmgCountedObjectWithType> object(r.make());
    EXPECT_EQ(object->GetType(), r.id);
    EXPECT_EQ(std::string(object->GetClassName()), r.name);
    EXPECT_EQ(object->GetPRCType(), r.prc);
    for (uint32_t depth = 0; depth < r.chain.size(); ++depth) {
      EXPECT_TRUE(object->IsKindOf(r.chain[depth])) << r.chain[depth];
      EXPECT_EQ(object->GetKindOfDepth(r.chain[depth]), depth) << r.chain[depth];
    }
    // An id off the chain: not a kind of it.
    for (uint32_t other : {1000002u, 1000045u, 1000070u, 1000601u}) {
      if (std::find(r.chain.begin(), r.chain.end(), other) != r.chain.end()) continue;
      EXPECT_FALSE(object->IsKindOf(other)) << other;
      EXPECT_EQ(object->GetKindOfDepth(other), 0xFFFFFFFFu) << other;
    }
  }
}

// The file structure and the model file share id 1000047: neither the id
// nor the kind test tells them apart, only the name and the PRC code do.
TEST(QmTypeCatalogueRows, ClassesSharingAnIdAreToldApartByNameOnly) {
  QmCstPtr<QmFileStructure> structure(new QmFileStructure);
  QmCstPtr<QmModelFile> model(new QmModelFile);
  EXPECT_EQ(structure->GetType(), 1000047u);
  EXPECT_EQ(model->GetType(), 1000047u);
  EXPECT_TRUE(structure->IsKindOf(1000047));
  EXPECT_TRUE(model->IsKindOf(1000047));
  EXPECT_STREQ(structure->GetClassName(), "QmFileStructure");
  EXPECT_STREQ(model->GetClassName(), "QmModelFile");
  EXPECT_EQ(structure->GetPRCType(), 302u);
  EXPECT_EQ(model->GetPRCType(), 301u);
}

}  // namespace
