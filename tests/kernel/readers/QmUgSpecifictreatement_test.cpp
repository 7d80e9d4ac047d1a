// The Ug treatment: load requests matched by the Ug record's texts, a
// component's path taken from its resolved prototype, children paired with
// their prototype's children; with the ProE
// treatment, the removal of hidden occurrences unless the read keeps them
// and the removed views of components.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmReservedAttributes.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmProESpecifictreatement.h"
#include "readers/QmReadParameters.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "support/ScratchDirectory.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

// An occurrence with a Ug record of its own.
Occurrence UgNode(const std::string& name, const std::string& path, const char* second = "s",
                  const char* last = "l") {
  // The texts that the matching reads have defaults here, so a test that does not care about them
  // gets equal values on each node.
  Occurrence o = Node(name);
  auto* information = new QmProductInformationUgcorvel;
  information->AssignFilePath(Wide(path));
  information->m_oTexts[1] = Wide(second);
  information->m_oReferenceSet = Wide(last);
  o->SetProductInformation(information);
  return o;
}

// Compares one wanted occurrence with candidates that differ from it in a single respect. The path
// plays no part in the match and the texts are compared with case.
TEST(UgTreatment, ALoadRequestMatchesByTheSecondAndLastTexts) {
  QmUgSpecifictreatement t;
  Occurrence wanted = UgNode("wanted", "a.prt", "part-7", "rev-B");
  struct Case {
    const char* name;
    std::function<Occurrence()> candidate;
    bool matched;
  };
  const std::vector<Case> cases = {
      {"same texts, another path", [] { return UgNode("c", "elsewhere/b.prt", "part-7", "rev-B"); }, true},
      {"second text differs in case", [] { return UgNode("c", "a.prt", "PART-7", "rev-B"); }, false},
      {"last text differs", [] { return UgNode("c", "a.prt", "part-7", "rev-C"); }, false},
      {"not a Ug record", [] { return Node("c", "a.prt"); }, false},
      {"an inherited record only",
       [] {
         // This candidate has no record of its own but would reach a fully matching one through
         // its prototype. Matching on the inherited record would wrongly accept it.
         Occurrence user = Node("user");
         Occurrence source = UgNode("source", "a.prt", "part-7", "rev-B");
         user->SetPrototype(source.Get());
         return user;
       },
       false},
  };
  for (const Case& c : cases) {
    Occurrence candidate = c.candidate();
    const QmCstPtr<QmProductOccurrence> found = t.MatchOccurrence(wanted.Get(), candidate.Get());
    // The two expectations together allow only two results, the candidate itself or null; any
    // other occurrence fails one of them.
    EXPECT_EQ(found.Get() == candidate.Get(), c.matched) << c.name;
    EXPECT_EQ(found.Get() == nullptr, !c.matched) << c.name;
  }
}

// The resolution runs down the prototype chain to its far end, looks for that file in the search
// folders, and hands the path found back up to each link.
TEST(UgTreatment, AComponentTakesThePathItsPrototypeResolvedTo) {
  ScratchDirectory dir("ug-resolve");
  // Only part.prt exists. No file is called instance.prt, so the path expected on the instance can
  // only have come from its prototype.
  ASSERT_TRUE(dir.WriteFile("part.prt", "x"));
  QmAssemblySearchData search;
  ASSERT_EQ(AddSearchDirectory(search, Wide(dir.Path() + "/"), QmString(u""), false), 0);
  QmUgSpecifictreatement t;

  // instance -> middle -> part: the far end is found in the search folder,
  // and each link of the chain takes the path on the way back.
  Occurrence instance = UgNode("instance", "/gone/instance.prt"), middle = UgNode("middle", "/gone/middle.prt");
  Occurrence part = UgNode("part", "/gone/part.prt");
  instance->SetPrototype(middle.Get());
  middle->SetPrototype(part.Get());
  middle->GetProductInformation()->AssignFilePath(Wide("/gone/part.prt"));
  EXPECT_EQ(t.ResolveFilePath(instance.Get(), search), 0);
  const std::filesystem::path expected(dir.File("part.prt"));
  // Comparing as paths instead of strings keeps a doubled separator, as can arise from the
  // folder's trailing slash, from counting as a difference.
  EXPECT_EQ(std::filesystem::path(Narrow(part->GetProductInformation()->GetFilePath())), expected);
  EXPECT_EQ(std::filesystem::path(Narrow(middle->GetProductInformation()->GetFilePath())), expected);
  EXPECT_EQ(std::filesystem::path(Narrow(instance->GetProductInformation()->GetFilePath())), expected);

  // A prototype whose file is found nowhere fails; the occurrence keeps its
  // path. Without a prototype there is nothing to resolve.
  Occurrence lost = UgNode("lost", "/gone/lost.prt"), missing = UgNode("missing", "/gone/missing.prt");
  lost->SetPrototype(missing.Get());
  // A failed search returns -1 and must not write a half-resolved path to the occurrence that
  // asked for it.
  EXPECT_EQ(t.ResolveFilePath(lost.Get(), search), -1);
  EXPECT_EQ(Narrow(lost->GetProductInformation()->GetFilePath()), "/gone/lost.prt");
  Occurrence alone = UgNode("alone", "/gone/alone.prt");
  // Having no prototype is a success, not a failure: 0 is returned and the path stays, although
  // that file does not exist either.
  EXPECT_EQ(t.ResolveFilePath(alone.Get(), search), 0);
  EXPECT_EQ(Narrow(alone->GetProductInformation()->GetFilePath()), "/gone/alone.prt");
}

// An occurrence whose Ug record names a component by its third text and
// number.
Occurrence Component(const std::string& name, const char* third, uint32_t number) {
  // The path is derived from the node's name and so differs between nodes, which keeps it from
  // being the reason for a pairing.
  Occurrence o = UgNode(name, name + ".prt");
  // The cast to a reference throws when the record is of another type, so a wrong set-up stops the
  // test here instead of writing through a null pointer.
  auto& record = dynamic_cast<QmProductInformationUgcorvel&>(*o->GetProductInformation());
  record.m_oTexts[2] = Wide(third);
  record.m_uiValue = number;
  return o;
}

// Pairing gives a child of the instance the prototype's child with the same third text and number
// as its own prototype. It only adds links: no child is created, moved or removed on either side.
TEST(UgTreatment, ChildrenArePairedWithTheirPrototypesChildren) {
  Occurrence prototype = Component("proto", "p", 0);
  Occurrence bolt = Component("bolt", "bolt", 1), nut = Component("nut", "nut", 2), washer = Component("washer", "washer", 3);
  for (const Occurrence* k : {&bolt, &nut, &washer}) prototype->AddChild(k->Get());
  Occurrence root = Node("root"), instance = Component("instance", "p", 0);
  root->AddChild(instance.Get());
  instance->SetPrototype(prototype.Get());
  // A child already an instance of a prototype child; one that matches by
  // text and number; one whose number differs; one whose text differs in
  // case.
  Occurrence linked = Node("linked"), paired = Component("paired", "nut", 2);
  // Each of these misses the washer by one property, the number 4 instead of 3 or the case of the
  // text. Both therefore have to agree.
  Occurrence otherNumber = Component("otherNumber", "washer", 4), otherCase = Component("otherCase", "WASHER", 3);
  linked->SetPrototype(bolt.Get());
  for (const Occurrence* c : {&linked, &paired, &otherNumber, &otherCase}) instance->AddChild(c->Get());
  QmUgSpecifictreatement t;
  t.ExpandPrototype(instance.Get(), prototype.Get());
  // Children without their like stay, unpaired; the prototype keeps the
  // washer no child uses.
  EXPECT_EQ(ChildNames(instance.Get()), (std::vector<std::string>{"linked", "paired", "otherNumber", "otherCase"}));
  EXPECT_EQ(paired->GetPrototype(), nut.Get());
  EXPECT_EQ(linked->GetPrototype(), bolt.Get());
  EXPECT_EQ(otherNumber->GetPrototype(), nullptr);
  EXPECT_EQ(otherCase->GetPrototype(), nullptr);
  EXPECT_EQ(ChildNames(prototype.Get()), (std::vector<std::string>{"bolt", "nut", "washer"}));
  // The unused washer must still belong to the prototype; adopting it into the instance would take
  // it away from other users of the same prototype.
  EXPECT_EQ(washer->GetParent(), prototype.Get());

  // A prototype that is its own prototype ends the walk.
  Occurrence loop = Component("loop", "l", 5);
  // The walk along prototypes would never end on this node without a check for the cycle. That the
  // call below returns is what is being tested.
  loop->SetPrototype(loop.Get());
  Occurrence user = Component("user", "l", 5);
  user->SetPrototype(loop.Get());
  t.ExpandPrototype(user.Get(), loop.Get());
  // Takes the self-reference out again before the occurrence is released.
  loop->SetPrototype(nullptr);
}

// Expands a whole model in which several instances share one sub-assembly. The sub-assembly must
// keep both components whatever the instances list, because an instance without children shows
// those of the sub-assembly.
TEST(UgTreatment, InstancesOfASharedSubAssemblyKeepTheirComponents) {
  struct Case {
    const char* name;
    // Per instance, the component numbers of the children it lists.
    std::vector<std::vector<uint32_t>> instances;
  };
  // The first case would expose an expansion that strips the components an instance does not use:
  // after the instance with component 1, component 2 would be gone for the next one.
  const Case cases[] = {
      {"each instance lists another component", {{1}, {2}}},
      {"an instance lists none of its own", {{}}},
      {"one lists both, one none", {{1, 2}, {}}},
  };
  for (const Case& c : cases) {
    Occurrence sub = Component("sub", "sub", 0);
    Occurrence first = Component("c1", "part", 1), second = Component("c2", "part", 2);
    sub->AddChild(first.Get());
    sub->AddChild(second.Get());
    Occurrence root = Node("root");
    std::vector<Occurrence> instances;
    for (std::size_t k = 0; k < c.instances.size(); ++k) {
      instances.push_back(Component("instance" + std::to_string(k), "sub", 0));
      // All instances point to the same sub-assembly object, so a change made for one of them
      // would be seen by the others.
      instances.back()->SetPrototype(sub.Get());
      for (uint32_t number : c.instances[k])
        instances.back()->AddChild(Component("own" + std::to_string(number), "part", number).Get());
      root->AddChild(instances.back().Get());
    }
    auto model = Model(22, {root});
    QmUgSpecifictreatement t;
    t.m_pModelFile = model.Get();
    ASSERT_EQ(t.ExpandAllPrototypes(), 0) << c.name;
    EXPECT_EQ(ChildNames(sub.Get()), (std::vector<std::string>{"c1", "c2"})) << c.name;
    for (std::size_t k = 0; k < c.instances.size(); ++k) {
      // What the instance shows: its own children, paired with the
      // sub-assembly's, or the sub-assembly's own.
      const QmCountedPtrArray<QmProductOccurrence> shown = instances[k]->GetEffectiveSons();
      // An instance that lists nothing shows the two components of the sub-assembly. For the lists
      // 1, 2 and none, the expected counts are 2 and 2.
      const std::size_t expected = c.instances[k].empty() ? 2 : c.instances[k].size();
      ASSERT_EQ(shown.GetCount(), expected) << c.name << " " << k;
      // Runs only over listed children, so an instance that borrows its children is checked by
      // count alone.
      for (std::size_t j = 0; j < c.instances[k].size(); ++j)
        EXPECT_EQ(shown.GetAt(static_cast<uint32_t>(j))->GetPrototype(), c.instances[k][j] == 1 ? first.Get() : second.Get())
            << c.name << " " << k;
    }
  }
}

using MakeTreatment = std::function<std::unique_ptr<QmSpecifictreatement>()>;

// Supplies factories and not finished treatments, so each case gets a fresh object and no model or
// parameters remain from the case before.
const std::vector<std::pair<const char*, MakeTreatment>>& AssemblyTreatments() {
  static const std::vector<std::pair<const char*, MakeTreatment>> treatments = {
      {"ProE", [] { return std::make_unique<QmProESpecifictreatement>(); }},
      {"Ug", [] { return std::make_unique<QmUgSpecifictreatement>(); }},
  };
  return treatments;
}

// Runs each case with both formats, which have to agree. A hidden occurrence is removed only when
// read parameters are present and say that hidden objects are not read.
TEST(ProEAndUgTreatments, HiddenOccurrencesGoUnlessTheReadKeepsThem) {
  struct Case {
    const char* name;
    bool withParameters;
    bool readHidden;
    std::vector<std::string> kept;
  };
  // The last case has the same setting for hidden objects as the first, but the parameters are not
  // attached to the treatment. Absent parameters therefore mean keep, not remove.
  const Case cases[] = {
      {"hidden objects not read", true, false, {"shown"}},
      {"hidden objects read", true, true, {"shown", "hidden"}},
      {"no read parameters", false, false, {"shown", "hidden"}},
  };
  for (const auto& [format, make] : AssemblyTreatments()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.name);
      Occurrence root = Node("root"), shown = Node("shown"), hidden = Node("hidden");
      root->AddChild(shown.Get());
      root->AddChild(hidden.Get());
      for (const Occurrence* o : {&shown, &hidden}) (*o)->SetPartDefinition(new QmPartDefinition);
      // The two children differ in the lowest behaviour bit alone, so that bit decides which one
      // goes.
      SetBehaviour(root.Get(), 0x0001);
      SetBehaviour(shown.Get(), 0x0001);
      SetBehaviour(hidden.Get(), 0x0000);
      QmSpecifictreatement::SetOccurrenceLoadStatus(root.Get(), true);
      auto model = Model(16, {root});
      QmReadParameters parameters;
      parameters.m_bReadHidden = c.readHidden;
      std::unique_ptr<QmSpecifictreatement> t = make();
      t->m_pModelFile = model.Get();
      if (c.withParameters) t->m_pReadParameters = &parameters;
      EXPECT_EQ(t->UpdateTree(), 0);
      EXPECT_EQ(ChildNames(root.Get()), c.kept);
    }
    // A treatment without a model file has no tree to walk, and both entry points report this with
    // -1.
    std::unique_ptr<QmSpecifictreatement> unbound = make();
    EXPECT_EQ(unbound->UpdateTree(), -1) << format;
    EXPECT_EQ(unbound->PostTreatOccurrences(), -1) << format;
  }
}

// Uses a running kernel for the tests that create views or ask the global session for styles.
class ProEAndUgViews : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// Uses three levels to show that the removal reaches below the direct children: the view of sub
// and the view of leaf are both marked, and the root's is not.
TEST_F(ProEAndUgViews, TheViewsOfComponentsAreRemovedAndTheRootsKept) {
  for (const auto& [format, make] : AssemblyTreatments()) {
    SCOPED_TRACE(format);
    Occurrence root = Node("root"), sub = Node("sub"), leaf = Node("leaf");
    root->AddChild(sub.Get());
    sub->AddChild(leaf.Get());
    QmCstPtr<QmView> rootView(new QmView()), subView(new QmView()), leafView(new QmView());
    root->AddView(rootView.Get());
    sub->AddView(subView.Get());
    leaf->AddView(leafView.Get());
    // Removal is recorded as a bit in the view's graphics. Creating the graphics first makes sure
    // that the checks below have a block to read, including for the root's view, which the
    // treatment leaves alone.
    for (QmView* v : {rootView.Get(), subView.Get(), leafView.Get()}) v->GetOrCreateGraphics();
    auto model = Model(16, {root});
    std::unique_ptr<QmSpecifictreatement> t = make();
    t->m_pModelFile = model.Get();
    EXPECT_EQ(t->PostTreatOccurrences(), 0);
    EXPECT_EQ(rootView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
    EXPECT_NE(subView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
    EXPECT_NE(leafView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  }
}

// A root part as the Ug reader delivers it: B-rep bodies whose lightweight
// attribute lists the persistent identifiers of their tessellated copies,
// which the part also holds as solid poly-B-rep items.
TEST(UgTreatment, TheLightweightCopiesOfBodiesLeaveTheRootsPart) {
  // Makes a tessellated item with the given identifier. Only one marked as a faceted solid can
  // count as a lightweight copy; without the mark it stands for a shell.
  const auto poly = [](uint32_t id, bool solid = true) {
    auto* item = new QmPolyBrepModel;
    if (solid) item->SetLegacyType(QmPolyBrepModel::kFacetedSolid);
    item->GetOrCreateGraphics()->m_uiCADPersistentIdentifier = id;
    return item;
  };
  // Makes a B-rep body whose attribute holds the identifiers as one text separated by semicolons.
  // The title is a parameter so that a case can try one that must not be recognised.
  const auto listing = [](const char* text, const char16_t* title = u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth") {
    auto* body = new QmBrepModel;
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(title));
    attribute.AddString(text);
    AddModellerAttribute(body, attribute);
    return body;
  };
  // Lists what is left in the part, in order. A B-rep body is written as 1, which is distinct from
  // the identifiers the test gives its tessellated items.
  const auto ids = [](const QmProductOccurrence* o) {
    std::vector<uint32_t> out;
    const QmPartDefinition* part = o->GetPartDefinition();
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      out.push_back(dynamic_cast<const QmPolyBrepModel*>(item) != nullptr ? item->GetGraphics()->m_uiCADPersistentIdentifier
                                                                         : 1u);
    }
    return out;
  };
  // Each case starts from the B-rep body followed by 12, 40, 0, 7 and the shell 41. The list
  // "12;40" names two neighbours, so a removal loop that steps on after deleting an item would
  // leave 40 behind. In "x;;12" the unreadable and the empty piece must not be taken for
  // identifier 0, or the item 0 would go as well. The list "7;41" removes 7 but not 41, which is
  // no solid.
  const struct {
    const char* name;
    const char* list;
    const char16_t* title;
    const char* referenceSet;
    std::vector<uint32_t> after;  // 1 stands for the B-rep model
  } cases[] = {
      // Consecutive copies all go; identifier 0 and a shell stay.
      {"the listed solid copies", "12;40", u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth", "", {1, 0, 7, 41}},
      {"pieces that are no numbers", "x;;12", u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth", "", {1, 40, 0, 7, 41}},
      {"a shell copy stays", "7;41", u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth", "", {1, 12, 40, 0, 41}},
      {"another title", "12;40", u"NXLightweigth", "", {1, 12, 40, 0, 7, 41}},
      {"a reference set is applied instead", "12;40", u"__PRC_RESERVED_ATTRIBUTE_NXLightweigth", "BODY",
       {1, 12, 40, 0, 7, 41}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence root = Node("root");
    auto* record = new QmProductInformationUgcorvel;
    // Text 3 of the record names the reference set. When it is filled, as with "BODY", the listed
    // copies stay in the part.
    record->m_oTexts[3] = Wide(c.referenceSet);
    root->SetProductInformation(record);
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->AddRepresentationItem(listing(c.list, c.title));
    for (QmRepresentationItem* item : {poly(12), poly(40), poly(0), poly(7), poly(41, false)})
      part->AddRepresentationItem(item);
    root->SetPartDefinition(part.Get());
    QmCstPtr<QmModelFile> model = Model(0, {root});
    QmReadParameters parameters;
    // Reading hidden objects keeps the removal of hidden items from being another reason for
    // something to disappear from the part.
    parameters.m_bReadHidden = true;
    QmUgSpecifictreatement t;
    t.m_pModelFile = model.Get();
    t.m_pReadParameters = &parameters;
    // Goes through the treatment of the whole tree, so the removal is also shown to happen at the
    // root and not only in components.
    ASSERT_EQ(t.UpdateTree(), 0);
    EXPECT_EQ(ids(root.Get()), c.after);
  }
}

// A component read from its own file keeps the CAD colour indexes of its
// file's colour table; where that table differs from the root's, its styled
// entities take the style of the index's colour in the root's table.
TEST_F(ProEAndUgViews, ComponentsAreRecolouredFromTheRootsColourTable) {
  // A colour table is a flat list of three values per colour. In the root's table index 0 is red
  // and index 1 is green; in the component's table index 0 is blue, and index 1 has values outside
  // the range 0 to 1.
  const std::vector<double> rootTable = {1, 0, 0, 0, 1, 0};      // red, green
  const std::vector<double> ownTable = {0, 0, 1, 2, -1, 0.5};    // blue, clamped
  const float blue[3] = {0, 0, 1};
  // The treatment has to arrive at the same style numbers as these calls for the comparison at the
  // end to hold, so colour and width must match what it asks for.
  const uint16_t blueStyle = GetGlobalSession()->AddLineStyleForColor(blue, 0.1f, nullptr);
  // Makes a body that carries its colour index as additional data, with the blue style or without
  // one. The starting style is blue, whatever the index, so that a change to green is visible.
  const auto item = [blueStyle](int32_t colourIndex, bool styled) {
    auto* body = new QmBrepModel;
    if (styled) body->GetOrCreateGraphics()->m_usStyle = blueStyle;
    auto* data = new QmgAdditionalDataBaseTypes(kQmKindCADColourIndex);
    data->m_aiIntegers.Append(colourIndex);
    body->AddAdditionalData(data);
    return body;
  };
  const float green[3] = {0, 1, 0};
  const uint16_t greenStyle = GetGlobalSession()->AddLineStyleForColor(green, 0.1f, nullptr);
  // Without two distinct style numbers the final comparison could not tell a recoloured body from
  // an untouched one.
  ASSERT_NE(greenStyle, blueStyle);
  // The second round gives both records the same table. Nothing may be recoloured then, though the
  // styles do not agree with the indexes.
  for (const bool differ : {true, false}) {
    SCOPED_TRACE(differ);
    Occurrence root = Node("root");
    auto* rootRecord = new QmProductInformationUgcorvel;
    rootRecord->m_aValues = rootTable;
    root->SetProductInformation(rootRecord);
    Occurrence component = Node("component");
    auto* componentRecord = new QmProductInformationUgcorvel;
    componentRecord->m_aValues = differ ? ownTable : rootTable;
    Occurrence part = Node("part");
    // The table to compare with the root's is on the referenced part, while the component's own
    // record stays empty. The treatment has to look through the prototype to find it.
    part->SetProductInformation(componentRecord);
    QmCstPtr<QmPartDefinition> bodies(new QmPartDefinition);
    // Four bodies, one of which may change. The first is styled with index 1 and becomes green;
    // the second has index 1 but no style; index 2 lies past the root's two colours; index -1 lies
    // before them.
    for (QmRepresentationItem* body : {item(1, true), item(1, false), item(2, true), item(-1, true)})
      bodies->AddRepresentationItem(body);
    // A body added without graphics gets a default block: no style.
    bodies->m_aRepresentationItems.GetAt(1)->GetGraphics()->m_usStyle = kQmNoStyle;
    part->SetPartDefinition(bodies.Get());
    component->SetProductInformation(new QmProductInformationUgcorvel);
    component->SetPrototype(part.Get());
    root->AddChild(component.Get());
    QmCstPtr<QmModelFile> model = Model(0, {root});
    QmUgSpecifictreatement t;
    t.m_pModelFile = model.Get();
    ASSERT_EQ(t.UpdateTree(), 0);
    std::vector<uint16_t> styles;
    for (uint32_t i = 0; i < bodies->m_aRepresentationItems.GetCount(); ++i)
      styles.push_back(bodies->m_aRepresentationItems.GetAt(i)->GetGraphics()->m_usStyle);
    // Only the styled entity whose index lies in the root's table changes.
    EXPECT_EQ(styles, (std::vector<uint16_t>{differ ? greenStyle : blueStyle, kQmNoStyle, blueStyle, blueStyle}));
    // The component's table is emptied in both rounds, even when it equals the root's and nothing
    // is recoloured, while the root's table has to survive for the other components.
    EXPECT_TRUE(componentRecord->m_aValues.empty()) << "the component's table is used once";
    EXPECT_EQ(rootRecord->m_aValues, rootTable);
  }
  // Colours are clamped; an index outside the table is black.
  QmProductInformationUgcorvel record;
  record.m_aValues = ownTable;
  float colour[3];
  // Index 1 reads the values at positions 3 to 5, which are 2, -1 and 0.5. Clamped to the range 0
  // to 1 they give 1, 0 and 0.5.
  QmUgSpecifictreatement::GetColorFromTable(record, 1, colour);
  EXPECT_EQ(std::vector<float>(colour, colour + 3), (std::vector<float>{1, 0, 0.5f}));
  // Index 2 would start at position 6 of a table with six values, so black is returned and nothing
  // is read past the end.
  QmUgSpecifictreatement::GetColorFromTable(record, 2, colour);
  EXPECT_EQ(std::vector<float>(colour, colour + 3), (std::vector<float>{0, 0, 0}));
  QmUgSpecifictreatement unbound;
  // Without a model file there is no root table to take colours from, so the call fails before it
  // uses the null argument.
  EXPECT_EQ(unbound.ApplyRootColors(nullptr), -1);
}

}  // namespace
