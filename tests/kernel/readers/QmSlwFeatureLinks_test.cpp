// The Slw treatment's links from an assembly's features to the faces its
// record names by instance path and face name, on a tree as the Slw
// reader leaves it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "topology/QmFace.h"

using namespace treatment_trees;

namespace {

Occurrence Instance(const std::string& name) {
  Occurrence o = Node(name);
  auto* information = new QmProductInformationSlwcorvel;
  information->m_oInstanceName = Wide(name);
  o->SetProductInformation(information);
  return o;
}

QmCstPtr<QmFeature> Feature(uint32_t identifier) {
  QmCstPtr<QmFeature> feature(new QmFeature);
  feature->GetOrCreateGraphics()->m_uiCADIdentifier = identifier;
  return feature;
}

QmCstPtr<QmFeatureParameter> Holding(std::initializer_list<QmFeature*> features) {
  std::vector<QmFeature*> list(features);
  return QmCstPtr<QmFeatureParameter>(
      new QmFeatureParameterArray(list.data(), static_cast<uint32_t>(list.size()), 0));
}

// The control flags of each linked item of the feature.
std::vector<uint32_t> LinkFlags(const QmFeature& feature) {
  std::vector<uint32_t> flags;
  for (const auto& item : feature.m_apLinkedItems) {
    uint32_t f = 0;
    item->GetControlFlags(f);
    flags.push_back(f);
  }
  return flags;
}

// assembly (features 10; 30 with sub-feature 20; one without graphics)
//   part (a body with faces Top, Top, Side)
struct Assembly {
  Occurrence assembly = Instance("assembly"), part = Instance("part");
  QmCstPtr<QmFeature> first = Feature(10), later = Feature(30), sub = Feature(20);
  QmCstPtr<QmFeature> bare{new QmFeature};
  QmCstPtr<QmFace> faces[3] = {QmCstPtr<QmFace>(new QmFace), QmCstPtr<QmFace>(new QmFace),
                               QmCstPtr<QmFace>(new QmFace)};
  QmCstPtr<QmModelFile> model;

  Assembly() {
    assembly->AddChild(part.Get());
    later->AddParameter(Holding({sub.Get()}).Get());
    QmCstPtr<QmFeatureBasedEntity> tree(new QmFeatureBasedEntity);
    tree->AddParameter(Holding({bare.Get(), first.Get(), later.Get()}).Get());
    assembly->AddFeatureBasedEntity(tree.Get());
    const char16_t* names[3] = {u"Top", u"Top", u"Side"};
    for (int i = 0; i < 3; ++i) faces[i]->SetNameW(names[i]);
    part->SetPartDefinition(PartOfFaces({faces[0], faces[1], faces[2]}).Get());
    model = Model(22, {assembly});
  }

  void Add(uint32_t kind, std::initializer_list<const char*> texts) {
    std::vector<QmString> arguments;
    for (const char* t : texts) arguments.push_back(Wide(t));
    QmProductInformationEntry* entry = QmProductInformationEntry::CreateFromArguments(std::move(arguments));
    entry->m_uiKind = kind;
    assembly->GetProductInformation()->AddEntry(entry);
  }
};

// Each entry names the feature by identifier (directly, or below the first
// feature of a larger one) and the faces by name in the occurrence its
// path names: one linked item per face, flags 8 for kind 6 and 4 for kind
// 7; faces not found mark the feature with status 2; a path or an
// identifier that names nothing changes nothing.
TEST(SlwFeatureLinks, FeaturesLinkTheFacesTheirEntriesName) {
  struct Case {
    const char* name;
    uint32_t kind;
    std::vector<const char*> texts;
    std::vector<uint32_t> first, sub;
    uint32_t firstStatus, subStatus;
  };
  const Case cases[] = {
      {"two faces of that name", 6, {"part", "Top", "10"}, {8, 8}, {}, 0, 0},
      {"the other link kind", 7, {"part", "Side", "10"}, {4}, {}, 0, 0},
      {"a sub-feature below a larger identifier", 6, {"part", "Side", "20"}, {}, {8}, 0, 0},
      {"no face of that name", 6, {"part", "Bottom", "10"}, {}, {}, 2, 0},
      {"the empty path names the assembly, which has no faces", 6, {"Top", "20"}, {}, {}, 0, 2},
      {"a path that leads nowhere", 6, {"nobody", "Top", "10"}, {}, {}, 0, 0},
      {"an identifier no feature has", 6, {"part", "Top", "5"}, {}, {}, 0, 0},
      {"another kind", 3, {"part", "Top", "10"}, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembly a;
    QmProductInformationEntry* entry = QmProductInformationEntry::CreateFromArguments(std::vector<QmString>{});
    for (const char* t : c.texts) entry->m_aTexts.push_back(Wide(t));
    entry->m_uiKind = c.kind;
    a.assembly->GetProductInformation()->AddEntry(entry);
    QmSlwSpecifictreatment treatment;
    treatment.LinkFeaturesToFaces(a.assembly.Get());
    EXPECT_EQ(LinkFlags(*a.first), c.first);
    EXPECT_EQ(LinkFlags(*a.sub), c.sub);
    EXPECT_EQ(a.first->GetStatus(), c.firstStatus);
    EXPECT_EQ(a.sub->GetStatus(), c.subStatus);
    EXPECT_TRUE(a.later->m_apLinkedItems.empty());
    EXPECT_TRUE(a.bare->m_apLinkedItems.empty());
    if (c.first.size() == 2) {
      EXPECT_EQ(a.first->GetLinkedEntity(0), a.faces[0].Get());
      EXPECT_EQ(a.first->GetLinkedEntity(1), a.faces[1].Get());
    }
  }
}

// The finish links features only in the load-status mode 2; a second
// finish links no face twice.
TEST(SlwFeatureLinks, TheFinishLinksInTheLoadStatusModeTwoOnly) {
  for (int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    Assembly a;
    a.Add(6, {"part", "Side", "10"});
    QmReadParameters parameters;
    parameters.m_iLoadStatusMode = mode;
    parameters.m_bReadHidden = true;
    QmSlwSpecifictreatment treatment;
    treatment.m_pModelFile = a.model.Get();
    treatment.m_pReadParameters = &parameters;
    ASSERT_EQ(treatment.FinishTreatment(), 0);
    EXPECT_EQ(LinkFlags(*a.first), mode == 2 ? std::vector<uint32_t>{8} : std::vector<uint32_t>{});
    ASSERT_EQ(treatment.FinishTreatment(), 0);
    EXPECT_EQ(a.first->m_apLinkedItems.size(), mode == 2 ? 1u : 0u) << "a face is linked once";
  }
}

}  // namespace
