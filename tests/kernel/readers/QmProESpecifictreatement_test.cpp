// The ProE treatment: the search for a missing file (the newest numbered
// version of the file, "model.prt.10" before "model.prt.2", among the files
// of the search directories), the rescaling of components to the unit of
// their referenced model, and the part a component shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmProESpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "support/ScratchDirectory.h"

using namespace treatment_trees;

namespace {

struct VersionCase {
  std::vector<std::string> files;
  const char* name;
  const char* extension;
  const char* expected;  // the file chosen; null for none
};

TEST(ProETreatment, TheNewestNumberedVersionOfAFileIsChosen) {
  const std::vector<VersionCase> cases = {
      {{"name.prt", "name.prt.2", "name.prt.10", "name.prt.abc"}, "name", ".prt", "name.prt.10"},
      {{"name.prt"}, "name", ".prt", "name.prt"},
      {{"name.prt.abc", "name.prt.3x", "name.prt."}, "name", ".prt", nullptr},
      // The case of the names does not matter; another kind or a longer
      // name is not the file.
      {{"NAME.PRT.4", "name.asm.9", "name2.prt.8"}, "Name", ".prt", "NAME.PRT.4"},
      {{"name.asm.9", "name.prt.8"}, "name", ".asm", "name.asm.9"},
      {{"name.prt.2"}, "name", "", nullptr},
      {{"name.prt.2"}, "", ".prt", nullptr},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + c.extension + " among " + c.files.front());
    ScratchDirectory dir("proe-versions");
    for (const std::string& file : c.files) ASSERT_TRUE(dir.WriteFile(file, "x"));
    QmAssemblySearchData search;
    ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
    QmString path(u"unchanged");
    const int32_t result = FindVersionedFile(path, search, Wide(c.name), Wide(c.extension));
    if (c.expected == nullptr) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(Narrow(path), "unchanged");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(std::filesystem::path(Narrow(path)), std::filesystem::path(dir.File(c.expected)));
    }
  }
}

TEST(ProETreatment, AMissingFileIsReplacedByItsNewestVersion) {
  ScratchDirectory dir("proe-missing");
  ASSERT_TRUE(dir.WriteFile("bolt.prt.3", "x"));
  ASSERT_TRUE(dir.WriteFile("bolt.prt.12", "x"));
  ASSERT_TRUE(dir.WriteFile("frame.asm.1", "x"));
  QmAssemblySearchData search;
  ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
  QmProESpecifictreatement t;

  // The record names an older version, which is gone.
  Occurrence bolt = Node("bolt", "/gone/bolt.prt.2");
  EXPECT_EQ(t.ResolveFilePath(bolt.Get(), search), 0);
  EXPECT_EQ(std::filesystem::path(Narrow(bolt->GetProductInformation()->GetFilePath())),
            std::filesystem::path(dir.File("bolt.prt.12")));

  Occurrence frame = Node("frame", "/gone/frame.asm");
  EXPECT_EQ(t.ResolveFilePath(frame.Get(), search), 0);
  EXPECT_EQ(std::filesystem::path(Narrow(frame->GetProductInformation()->GetFilePath())),
            std::filesystem::path(dir.File("frame.asm.1")));

  // A drawing has no kind to look for; a part without any version stays
  // missing.
  for (const char* missing : {"/gone/bolt.drw", "/gone/nut.prt"}) {
    SCOPED_TRACE(missing);
    Occurrence o = Node("o", missing);
    EXPECT_EQ(t.ResolveFilePath(o.Get(), search), -1);
    EXPECT_EQ(Narrow(o->GetProductInformation()->GetFilePath()), missing);
  }
  Occurrence bare = Node("bare");
  EXPECT_EQ(t.ResolveFilePath(bare.Get(), search), -1);
}

}  // namespace

// ---- the after-treatment of components ---------------------------------------------

namespace {

// An occurrence with its own ProE record of the given unit.
Occurrence ProeNode(const std::string& name, double unit, uint32_t representationFlags = 0) {
  Occurrence o = Node(name);
  auto* record = new QmProductInformationProecorvel;
  record->m_dUnit = unit;
  record->m_uiRepresentationFlags = representationFlags;
  o->SetProductInformation(record);
  return o;
}

QmProductInformationProecorvel& RecordOf(const Occurrence& o) {
  return dynamic_cast<QmProductInformationProecorvel&>(*o->GetProductInformation());
}

double ScaleOf(const QmProductOccurrence* o) {
  auto* location = dynamic_cast<const QmCartesianTransformation3d*>(o->GetLocation());
  if (location == nullptr) return -1.0;
  double scale = 0.0;
  location->GetUniformScale(scale);
  return scale;
}

Occurrence WithLocation(Occurrence o, double scale) {
  QmCstPtr<QmCartesianTransformation3d> location(new QmCartesianTransformation3d(QmgAxis2Placement(), false, scale));
  o->SetLocation(location.Get());
  return o;
}

// A part made of the given items.
QmCstPtr<QmPartDefinition> PartOf(std::initializer_list<QmRepresentationItem*> items) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  for (QmRepresentationItem* item : items) part->AddRepresentationItem(item);
  return part;
}

std::vector<uint32_t> ItemTypes(const QmProductOccurrence* o) {
  std::vector<uint32_t> types;
  const QmPartDefinition* part = o->GetPartDefinition();
  if (part == nullptr) return types;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
    types.push_back(part->m_aRepresentationItems.GetAt(i)->GetType());
  return types;
}

constexpr uint32_t kBrep = 1000065;
constexpr uint32_t kPolyBrep = 1000066;

// As the reader delivers an assembly: the root, a component whose
// prototype is the part read from its own file in its own unit.
TEST(ProETreatment, ComponentsTakeTheUnitOfTheirReferencedModel) {
  const struct {
    const char* name;
    double componentUnit;
    double partUnit;
    double ownScale;        // the component's location scale; -1 for none
    double prototypeScale;  // the part's location scale; -1 for none
    double componentAfter;  // -1: no location
    double prototypeAfter;
  } cases[] = {
      {"a part in metres under an assembly in millimetres", 1.0, 1000.0, 2.0, -1.0, 1000.0, -1.0},
      {"equal units set scale 1", 25.4, 25.4, 3.0, -1.0, 1.0, -1.0},
      {"equal units make no location", 1.0, 1.0, -1.0, -1.0, -1.0, -1.0},
      {"another unit makes one", 1.0, 25.4, -1.0, -1.0, 25.4, -1.0},
      {"the prototype's location is scaled in place", 1.0, 10.0, -1.0, 4.0, -1.0, 10.0},
      {"no usable unit gives no ratio", 0.0, 10.0, 2.0, -1.0, 2.0, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence part = ProeNode("part", c.partUnit);
    if (c.prototypeScale > 0) WithLocation(part, c.prototypeScale);
    Occurrence component = ProeNode("component", c.componentUnit);
    if (c.ownScale > 0) WithLocation(component, c.ownScale);
    component->SetPrototype(part.Get());
    Occurrence root = ProeNode("root", 1.0);
    root->AddChild(component.Get());
    QmCstPtr<QmModelFile> model = Model(0, {root});
    QmProESpecifictreatement t;
    t.m_pModelFile = model.Get();
    ASSERT_EQ(t.UpdateTree(), 0);
    EXPECT_DOUBLE_EQ(ScaleOf(component.Get()), c.componentAfter);
    EXPECT_DOUBLE_EQ(ScaleOf(part.Get()), c.prototypeAfter);
    // The tree's occurrences without prototype are marked internal.
    EXPECT_NE(root->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal, 0u);
    EXPECT_EQ(component->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal, 0u);
  }
  // A component removed from display is left as it is.
  Occurrence part = ProeNode("part", 1000.0);
  Occurrence component = WithLocation(ProeNode("component", 1.0), 2.0);
  component->SetPrototype(part.Get());
  component->SetFlagBit6(true);
  QmProESpecifictreatement t;
  t.TreatOccurrenceAfter(component.Get());
  EXPECT_DOUBLE_EQ(ScaleOf(component.Get()), 2.0);
  t.TreatOccurrenceAfter(nullptr);
}

// The representation a component shows of its referenced part, by its
// record's flags and the read options.
TEST(ProETreatment, ComponentsShowThePartOfTheirRepresentation) {
  struct Fixture {
    Occurrence part = ProeNode("part", 1.0);
    Occurrence component;
    explicit Fixture(uint32_t flags) : component(ProeNode("component", 1.0, flags)) {
      part->SetPartDefinition(PartOf({new QmBrepModel}).Get());
      component->SetPrototype(part.Get());
    }
  };
  QmReadProParameters parameters;
  QmProESpecifictreatement t;
  t.m_pReadParameters = &parameters;

  {
    // Cut bodies asked for, but the referenced model has none: under the
    // cut-body selection the component ends with an empty part, removed
    // from display.
    Fixture f(1);
    f.component->SetPartDefinition(PartOf({new QmPolyBrepModel}).Get());
    parameters.m_iValue = 0;
    t.TreatReferencedPart(f.component.Get());
    ASSERT_NE(f.component->GetPartDefinition(), nullptr);
    EXPECT_TRUE(ItemTypes(f.component.Get()).empty());
    EXPECT_TRUE(f.component->GetFlagBit6());
  }
  {
    // With them, the component's own uncut part goes, and the part shows.
    Fixture f(1);
    f.component->SetPartDefinition(PartOf({new QmPolyBrepModel}).Get());
    RecordOf(f.part).m_bCutBodies = true;
    t.TreatReferencedPart(f.component.Get());
    EXPECT_EQ(f.component->GetPartDefinition(), nullptr);
    EXPECT_FALSE(f.component->GetFlagBit6());
  }
  {
    // A component marked with the cut-body attribute keeps its part.
    Fixture f(1);
    f.component->SetPartDefinition(PartOf({new QmPolyBrepModel}).Get());
    RecordOf(f.part).m_bCutBodies = true;
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(u"__PRC_RESERVED_ATTRIBUTE_CutBody"));
    attribute.AddString("1");
    AddModellerAttribute(f.component.Get(), attribute);
    t.TreatReferencedPart(f.component.Get());
    EXPECT_EQ(ItemTypes(f.component.Get()), (std::vector<uint32_t>{kPolyBrep}));
  }
  {
    // Faceted: the own part keeps its facets, its bodies taking the
    // referenced part's style.
    Fixture f(2);
    f.part->GetPartDefinition()->m_aRepresentationItems.GetAt(0)->GetOrCreateGraphics()->m_usStyle = 7;
    f.component->SetPartDefinition(PartOf({new QmBrepModel, new QmPolyBrepModel, new QmSet}).Get());
    t.TreatReferencedPart(f.component.Get());
    EXPECT_EQ(ItemTypes(f.component.Get()), (std::vector<uint32_t>{kPolyBrep}));
    EXPECT_EQ(f.component->GetPartDefinition()->m_aRepresentationItems.GetAt(0)->GetGraphics()->m_usStyle, 7u);
  }
  {
    // Bodies: exact and faceted bodies stay.
    Fixture f(4);
    f.component->SetPartDefinition(PartOf({new QmBrepModel, new QmSet, new QmPolyBrepModel}).Get());
    t.TreatReferencedPart(f.component.Get());
    EXPECT_EQ(ItemTypes(f.component.Get()), (std::vector<uint32_t>{kBrep, kPolyBrep}));
  }
  {
    // A component that shares its part and asks for facets is removed
    // from display.
    Fixture f(2);
    t.TreatReferencedPart(f.component.Get());
    EXPECT_TRUE(f.component->GetFlagBit6());
  }
  {
    // Own items with the referenced bodies: an own part without bodies
    // takes the referenced part's bodies after its own items.
    Fixture f(1);
    parameters.m_iValue = 2;
    QmSet* set = new QmSet;
    set->AddItem(QmCstPtr<QmRepresentationItem>(new QmPointSet));
    f.component->SetPartDefinition(PartOf({set}).Get());
    t.TreatReferencedPart(f.component.Get());
    EXPECT_FALSE(f.component->GetFlagBit6());
    EXPECT_EQ(ItemTypes(f.component.Get()), (std::vector<uint32_t>{QmPointSet().GetType(), kBrep}));
    // An own part with bodies keeps its facets (the own-bodies rule first).
    Fixture g(1);
    g.component->SetPartDefinition(PartOf({new QmSet, new QmPolyBrepModel}).Get());
    t.TreatReferencedPart(g.component.Get());
    EXPECT_EQ(ItemTypes(g.component.Get()), (std::vector<uint32_t>{kPolyBrep}));
  }
  {
    // The hide option hides components whose referenced record says so.
    for (bool hide : {false, true}) {
      Fixture f(0);
      RecordOf(f.part).m_uiRepresentationFlags = 8;
      parameters.m_abLastFlags[2] = hide;
      t.TreatReferencedPart(f.component.Get());
      const QmGraphics* graphics = f.component->GetGraphics();
      EXPECT_EQ(graphics != nullptr && (graphics->m_usBehaviour & kQmGraphicsShow) == 0, hide);
      EXPECT_EQ(graphics != nullptr && (graphics->m_usBehaviour & 4u) != 0, hide);
    }
  }
  // Without read parameters the selection is own bodies.
  QmProESpecifictreatement unbound;
  EXPECT_EQ(unbound.GetOptions().m_uiPartSelection, 1u);
  EXPECT_FALSE(unbound.GetOptions().m_bHide);
}

// A missing file is looked for by the record's model name and kind.
TEST(ProETreatment, AMissingFileIsLookedForByTheRecordsModelName) {
  ScratchDirectory dir("proe-model-name");
  ASSERT_TRUE(dir.WriteFile("housing.asm.5", "x"));
  QmAssemblySearchData search;
  ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
  Occurrence o = ProeNode("o", 1.0);
  RecordOf(o).AssignFilePath(Wide("/gone/renamed.prt"));
  RecordOf(o).m_oModelName = QmString(u"housing");
  RecordOf(o).m_iFileKind = QmProductInformationProecorvel::kAssemblyKind;
  QmProESpecifictreatement t;
  EXPECT_EQ(t.ResolveFilePath(o.Get(), search), 0);
  EXPECT_EQ(std::filesystem::path(Narrow(o->GetProductInformation()->GetFilePath())),
            std::filesystem::path(dir.File("housing.asm.5")));
}

}  // namespace
