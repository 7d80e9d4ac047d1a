// A load request finding the configuration it asks for; the root's product name given to the configurations, the views of their
// components removed; the end of an Slw treatment: hidden occurrences leave the tree, or become
// hidden ones when the read keeps hidden objects; the read that only
// reports load states finishes the tree as well.
#include <gtest/gtest.h>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "readers/QmFormatReadParameters.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "view/QmView.h"

using namespace treatment_trees;

namespace {

constexpr uint16_t kShow = kQmGraphicsShow;
constexpr uint16_t kRemoved = kQmGraphicsRemoved;

// root
//   shown (Show)      -> shownLeaf (Show), hiddenLeaf (none)
//   hidden (none)     -> inner (Show)
//   removed (Show|Removed)
//   bare (no graphics)
//   emptied (Show, a prototype) -> gone (none)
struct Tree {
  Occurrence root = Node("root"), shown = Node("shown"), shownLeaf = Node("shownLeaf"), hiddenLeaf = Node("hiddenLeaf"),
             hidden = Node("hidden"), inner = Node("inner"), removed = Node("removed"), bare = Node("bare"),
             emptied = Node("emptied"), gone = Node("gone"), prototype = Node("prototype");
  QmCstPtr<QmModelFile> model;

  // The members keep hold of their occurrences, so a test can still question one after it has left
  // the tree. The constructor wires the drawing above and sets the behaviour bits; bare is left
  // out of every SetBehaviour call, since it must have no graphics.
  Tree() {
    root->AddChild(shown.Get());
    shown->AddChild(shownLeaf.Get());
    shown->AddChild(hiddenLeaf.Get());
    root->AddChild(hidden.Get());
    hidden->AddChild(inner.Get());
    root->AddChild(removed.Get());
    root->AddChild(bare.Get());
    root->AddChild(emptied.Get());
    emptied->AddChild(gone.Get());
    // The only son of emptied is hidden, so removing hidden occurrences leaves it childless while
    // it still has a prototype to take children from.
    emptied->SetPrototype(prototype.Get());
    SetBehaviour(root.Get(), 0);
    for (const Occurrence* o : {&shown, &shownLeaf, &inner, &emptied}) SetBehaviour(o->Get(), kShow);
    for (const Occurrence* o : {&hiddenLeaf, &hidden, &gone}) SetBehaviour(o->Get(), 0);
    // Show and Removed are set together, so the tests can tell that the Removed bit outweighs
    // Show.
    SetBehaviour(removed.Get(), kShow | kRemoved);
    model = Model(22, {root});
  }
};

TEST(SlwTreatment, HiddenOccurrencesLeaveTheTreeUnlessTheReadKeepsThem) {
  {
    SCOPED_TRACE("hidden objects not read");
    Tree tree;
    // The defaults stand for a read that does not keep hidden objects; the next block differs from
    // this one in m_bReadHidden alone.
    QmReadSlwParameters parameters;
    QmSlwSpecifictreatment treatment;
    treatment.m_pModelFile = tree.model.Get();
    treatment.m_pReadParameters = &parameters;
    EXPECT_EQ(treatment.FinishTreatment(), 0);
    // The root has no parent and stays although it is not shown; an
    // occurrence without graphics stays.
    EXPECT_EQ(ChildNames(tree.root.Get()), (std::vector<std::string>{"shown", "bare", "emptied"}));
    EXPECT_EQ(ChildNames(tree.shown.Get()), (std::vector<std::string>{"shownLeaf"}));
    // The detached occurrences must lose their parent link too, not just their place in the
    // parent's list.
    EXPECT_EQ(tree.hidden->GetParent(), nullptr);
    EXPECT_EQ(tree.hiddenLeaf->GetParent(), nullptr);
    // Left without children, it no longer takes its prototype's.
    EXPECT_TRUE(tree.emptied->GetChildren().GetCount() == 0);
    EXPECT_EQ(tree.emptied->GetPrototype(), nullptr);
  }
  {
    SCOPED_TRACE("hidden objects read");
    Tree tree;
    QmReadSlwParameters parameters;
    // With hidden objects kept, no occurrence leaves the tree, and the Removed bit is turned into
    // a hidden state on the occurrence itself.
    parameters.m_bReadHidden = true;
    QmSlwSpecifictreatment treatment;
    treatment.m_pModelFile = tree.model.Get();
    treatment.m_pReadParameters = &parameters;
    EXPECT_EQ(treatment.FinishTreatment(), 0);
    EXPECT_EQ(ChildNames(tree.root.Get()),
              (std::vector<std::string>{"shown", "hidden", "removed", "bare", "emptied"}));
    // The whole value is compared: Show and Removed are both gone, replaced by the bit that takes
    // visibility from the father.
    EXPECT_EQ(tree.removed->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow);
    EXPECT_TRUE(tree.removed->GetFlagBit6());
    // Hidden but not removed: untouched.
    EXPECT_EQ(tree.hidden->GetGraphics()->m_usBehaviour, 0);
    EXPECT_FALSE(tree.hidden->GetFlagBit6());
    EXPECT_EQ(tree.emptied->GetPrototype(), tree.prototype.Get());
  }
  {
    SCOPED_TRACE("no read parameters");
    // Without parameters the finish still succeeds but takes nothing out, so the root keeps its
    // five sons, hidden and removed ones included.
    Tree tree;
    QmSlwSpecifictreatment treatment;
    treatment.m_pModelFile = tree.model.Get();
    EXPECT_EQ(treatment.FinishTreatment(), 0);
    EXPECT_EQ(tree.root->GetChildren().GetCount(), 5u);
  }
}

// Both entry points refuse a missing model, a model without roots and one with two roots, and
// answer -1 rather than picking a root.
TEST(SlwTreatment, UpdatingAndFinishingNeedOneRoot) {
  QmReadSlwParameters parameters;
  QmSlwSpecifictreatment treatment;
  treatment.m_pReadParameters = &parameters;
  auto none = Model(22);
  auto two = Model(22, {Node("a"), Node("b")});
  // The cast gives the null entry the same type as the other two, without which the list's element
  // type could not be deduced.
  for (QmModelFile* model : {static_cast<QmModelFile*>(nullptr), none.Get(), two.Get()}) {
    treatment.m_pModelFile = model;
    EXPECT_EQ(treatment.UpdateTree(), -1);
    EXPECT_EQ(treatment.FinishTreatment(), -1);
  }
}

// Run is called here instead of FinishTreatment, so the number of sons left under the root tells
// whether the run reached the finish.
TEST(SlwTreatment, TheLoadStatusReadFinishesTheTreeUnlessNested) {
  struct Case {
    const char* name;
    int32_t mode;
    uint8_t nested;
    // Sons the root keeps: 3 (shown, bare, emptied) when the finish took hidden and removed out, 5
    // when it did not run.
    uint32_t kept;
  };
  const Case cases[] = {
      {"load states only", -2, 0, 3},
      {"load states only, nested", -2, 1, 5},
      {"ordinary read", 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The finish changes the tree, so every case needs a fresh one.
    Tree tree;
    QmReadSlwParameters parameters;
    parameters.m_iLoadStatusMode = c.mode;
    parameters.m_ucNestedRead = c.nested;
    QmSlwSpecifictreatment treatment;
    treatment.m_pModelFile = tree.model.Get();
    treatment.m_pReadParameters = &parameters;
    EXPECT_EQ(treatment.Run(), 0);
    EXPECT_EQ(tree.root->GetChildren().GetCount(), c.kept);
  }
}

// Needs an occurrence that has product information. A Node made from a name alone has none, as the
// check on bareRoot below shows.
std::string NameOfInformation(const QmProductOccurrence* o) { return Narrow(o->GetProductInformation()->GetName()); }

class SlwTreatmentViews : public ::testing::Test {
 protected:
  // A failed start is fatal here, so the test body is skipped; TearDown runs even then.
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

TEST_F(SlwTreatmentViews, TheRootsNameReachesTheConfigurationsAndTheirComponentsViewsAreRemoved) {
  // root -> configuration -> component -> leaf; root -> loose (no configuration)
  Occurrence root = Node("root", "a.sldasm"), configuration = Node("Default", "a.sldasm"),
             component = Node("component", "c.sldprt"), leaf = Node("leaf", "l.sldprt"), loose = Node("loose", "x");
  root->GetProductInformation()->SetName(QmString(u"Assembly"));
  // Every occurrence starts with a name of its own, so an overwritten name can be told from one
  // left alone.
  for (const Occurrence* o : {&configuration, &component, &leaf, &loose})
    (*o)->GetProductInformation()->SetName(QmString(u"own"));
  root->AddChild(configuration.Get());
  configuration->AddChild(component.Get());
  component->AddChild(leaf.Get());
  root->AddChild(loose.Get());
  // The flag is what makes this son a configuration. Without it loose, also directly below the
  // root, keeps "own".
  configuration->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagConfiguration;
  QmCstPtr<QmView> configurationView(new QmView()), componentView(new QmView()), leafView(new QmView());
  configuration->AddView(configurationView.Get());
  component->AddView(componentView.Get());
  leaf->AddView(leafView.Get());
  // The checks read the graphics of all three views directly, so each must have some before the
  // update, including the configuration's view that is not removed.
  for (QmView* v : {configurationView.Get(), componentView.Get(), leafView.Get()}) v->GetOrCreateGraphics();
  auto model = Model(22, {root});
  QmSlwSpecifictreatment treatment;
  treatment.m_pModelFile = model.Get();
  ASSERT_EQ(treatment.UpdateTree(), 0);
  EXPECT_EQ(Narrow(treatment.m_oRootName), "Assembly");
  for (const Occurrence* o : {&configuration, &component, &leaf}) EXPECT_EQ(NameOfInformation(o->Get()), "Assembly");
  EXPECT_EQ(NameOfInformation(loose.Get()), "own");
  // The configuration's own view stays; removal starts with the components below it and reaches
  // down to the leaf.
  EXPECT_EQ(configurationView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  EXPECT_NE(componentView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);
  EXPECT_NE(leafView->GetGraphics()->m_usBehaviour & kQmGraphicsRemoved, 0);

  // A root whose name comes from its prototype keeps no name of its own;
  // an unnamed root changes no name below it.
  Occurrence bareRoot = Node("bare"), prototype = Node("prototype", "p.sldasm"), other = Node("Other", "o");
  prototype->GetProductInformation()->SetName(QmString(u"FromPrototype"));
  other->GetProductInformation()->SetName(QmString(u"own"));
  bareRoot->SetPrototype(prototype.Get());
  bareRoot->AddChild(other.Get());
  other->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagConfiguration;
  auto second = Model(22, {bareRoot});
  // The same treatment is used again, so the root name kept from the first model must be replaced,
  // not reused.
  treatment.m_pModelFile = second.Get();
  ASSERT_EQ(treatment.UpdateTree(), 0);
  EXPECT_EQ(Narrow(treatment.m_oRootName), "FromPrototype");
  // The name found through the prototype is passed down to the configuration, but the root must
  // not be left with product information it did not have.
  EXPECT_EQ(bareRoot->GetProductInformation(), nullptr);
  EXPECT_EQ(NameOfInformation(other.Get()), "FromPrototype");
  prototype->GetProductInformation()->SetName(QmString());
  // The name is put back to "own" because the run before changed it. The treatment still holds
  // "FromPrototype" from that run, so the check also shows that an old root name is not handed
  // down.
  other->GetProductInformation()->SetName(QmString(u"own"));
  ASSERT_EQ(treatment.UpdateTree(), 0);
  EXPECT_EQ(NameOfInformation(other.Get()), "own");
}

// An occurrence with an Slw record of the given path and configuration.
Occurrence SlwNode(const std::string& name, const char* path, int32_t index, const char* configuration,
                   uint32_t flags = 0) {
  Occurrence o = Node(name);
  auto* information = new QmProductInformationSlwcorvel;
  information->AssignFilePath(Wide(path));
  information->m_oAdditional.m_iConfigurationIndex = index;
  information->m_oAdditional.m_oConfiguration = Wide(configuration);
  // Node was called without a path, so this Slw record is the occurrence's only product
  // information.
  o->SetProductInformation(information);
  // The flags are added to those the node already has, not put in their place.
  o->m_sLoadState.m_uiFlags |= flags;
  return o;
}

// For occurrences made by SlwNode only: the cast gives null for a record of another format, and
// the result is dereferenced.
QmProductInformationSlwcorvel& SlwOf(const Occurrence& o) {
  return *dynamic_cast<QmProductInformationSlwcorvel*>(o->GetProductInformation());
}

// The reference asks with an index and a configuration name, and the sons of the loaded file's
// root are the candidates. The cases run through the order of choice: name, then index, then the
// default configuration.
TEST(SlwTreatment, ALoadRequestFindsTheConfigurationItAsksFor) {
  Occurrence loaded = SlwNode("loaded", "sub.sldasm", -1, "");
  // This son carries both flags: it is a configuration that can be asked for and also the default
  // one.
  Occurrence first = SlwNode("first", "sub.sldasm", 1, "Default", kQmOccurrenceFlagConfiguration | kQmOccurrenceFlagDefault);
  Occurrence other = SlwNode("other", "sub.sldasm", 3, "Other", kQmOccurrenceFlagConfiguration);
  Occurrence blue = SlwNode("blue", "sub.sldasm", 7, "Blue", kQmOccurrenceFlagConfiguration);
  for (const Occurrence* o : {&first, &other, &blue}) loaded->AddChild(o->Get());
  struct Case {
    // With -1 the default child is taken and the name is not consulted: the last case names
    // "Other", which exists, and still gets "first".
    int32_t index;
    const char* configuration;
    // State of the default configuration. With 6 it no longer serves as the fallback for a request
    // that matched nothing, so index 9 with "None" finds none.
    uint32_t defaultState;
    const char* found;  // null for none
  };
  const Case cases[] = {
      {-1, "", 0, "first"},          // the default child
      {3, "Blue", 0, "blue"},        // the name before the index
      {3, "None", 0, "other"},       // then the index
      {9, "None", 0, "first"},       // then the default configuration
      {9, "None", 6, nullptr},       // unless it cannot be used
      {-1, "Other", 6, "first"},     // the default child whatever its state
  };
  QmSlwSpecifictreatment treatment;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.configuration + " state " + std::to_string(c.defaultState));
    // The loaded tree is shared by all cases, so the state is set anew in each pass.
    SlwOf(first).m_oAdditional.m_uiValue = c.defaultState;
    // The path is in capitals while the loaded file's is not, so each match also depends on file
    // names being compared without regard to case.
    Occurrence reference = SlwNode("reference", "SUB.SLDASM", c.index, c.configuration);
    QmCstPtr<QmProductOccurrence> match = treatment.MatchOccurrence(reference.Get(), loaded.Get());
    // No match is turned into the text "none" on both sides, so a null answer is compared like any
    // name and never dereferenced.
    EXPECT_EQ(match != nullptr ? NameOf(match.Get()) : "none", c.found != nullptr ? c.found : "none");
  }
  // The state goes back to 0, so a refusal below cannot come from an unusable default.
  SlwOf(first).m_oAdditional.m_uiValue = 0;
  // Refusals: another file, a candidate that is no root, no record.
  Occurrence elsewhere = SlwNode("elsewhere", "other.sldasm", -1, "");
  EXPECT_EQ(treatment.MatchOccurrence(elsewhere.Get(), loaded.Get()), nullptr);
  Occurrence reference = SlwNode("reference", "sub.sldasm", -1, "");
  // The file is the right one, but first is a son of loaded and not a root, which is enough to
  // refuse it.
  EXPECT_EQ(treatment.MatchOccurrence(reference.Get(), first.Get()), nullptr);
  EXPECT_EQ(treatment.MatchOccurrence(Node("bare").Get(), loaded.Get()), nullptr);
  EXPECT_EQ(treatment.MatchOccurrence(nullptr, loaded.Get()), nullptr);
  // A reference whose record is not this format's takes the default.
  Occurrence generic = Node("generic", "SUB.sldasm");
  QmCstPtr<QmProductOccurrence> match = treatment.MatchOccurrence(generic.Get(), loaded.Get());
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(NameOf(match.Get()), "first");
}

// Attaching moves a configuration out of its loaded file and makes it a prototype, taking along
// what the file's root holds for it: the part definition and the body overrides. The second case
// shows where it goes when the reference already has prototypes.
TEST(SlwTreatment, AConfigurationBecomesThePrototypeOfTheReference) {
  struct Case {
    const char* name;
    bool referenceHasPrototypeChain;
    bool defaultGraphics;
  };
  const Case cases[] = {
      {"the reference itself, default graphics", false, true},
      {"the reference's prototype, graphics of its own", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Occurrence loaded = SlwNode("loaded", "sub.sldasm", -1, "");
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    loaded->SetPartDefinition(part.Get());
    Occurrence configuration = SlwNode("Default", "sub.sldasm", 1, "Default", kQmOccurrenceFlagConfiguration);
    loaded->AddChild(configuration.Get());
    // The loaded file's body overrides, and one of the configuration's own.
    QmSlwTokenRecord held, own;
    held.m_oName = Wide("held");
    own.m_oName = Wide("own");
    // One record on each side, so the result shows both the order (the configuration's own first,
    // the root's appended) and that the root keeps its record.
    SlwOf(loaded).m_aTokenRecords.push_back(held);
    SlwOf(configuration).m_aTokenRecords.push_back(own);
    // Behaviour and style differ from what the reference has, so a takeover of the graphics can be
    // seen.
    SetBehaviour(configuration.Get(), kShow | kQmGraphicsFatherHeritageColour);
    configuration->GetGraphics()->m_usStyle = 4;
    Occurrence reference = SlwNode("reference", "sub.sldasm", 1, "Default");
    reference->GetProductInformation()->SetName(QmString(u"Sub"));
    // A reference that has Show alone takes over the configuration's style and behaviour; one with
    // behaviour 0 counts as having graphics of its own and keeps them.
    SetBehaviour(reference.Get(), c.defaultGraphics ? kShow : 0);
    Occurrence middle = Node("middle"), far = Node("far");
    if (c.referenceHasPrototypeChain) {
      // The chain is reference, middle, far. The configuration takes the place of far as middle's
      // prototype, so the receiver is the reference's direct prototype, not the end of the chain.
      reference->SetPrototype(middle.Get());
      middle->SetPrototype(far.Get());
    }
    QmSlwSpecifictreatment treatment;
    QmCstPtr<QmProductOccurrence> answer = treatment.AttachPrototype(reference.Get(), configuration.Get());
    EXPECT_EQ(answer.Get(), reference.Get());
    QmProductOccurrence* receiver = c.referenceHasPrototypeChain ? middle.Get() : reference.Get();
    EXPECT_EQ(receiver->GetPrototype(), configuration.Get());
    // The name of the product information at the end of the reference's
    // chain, which the chained reference lacks.
    EXPECT_EQ(Narrow(configuration->GetProductInformation()->GetName()), c.referenceHasPrototypeChain ? "" : "Sub");
    // The same object is shared, not a clone.
    EXPECT_EQ(configuration->GetPartDefinition(), part.Get());
    auto names = [](const Occurrence& o) {
      std::vector<std::string> out;
      for (const QmSlwTokenRecord& r : SlwOf(o).m_aTokenRecords) out.push_back(Narrow(r.m_oName));
      return out;
    };
    EXPECT_EQ(names(configuration), (std::vector<std::string>{"own", "held"}));
    EXPECT_EQ(names(loaded), (std::vector<std::string>{"held"}));
    // The configuration must be cut loose from the loaded root, which is left without sons; the
    // test's own pointer keeps it available for these checks.
    EXPECT_EQ(configuration->GetParent(), nullptr);
    EXPECT_EQ(loaded->GetChildren().GetCount(), 0u);
    const QmGraphics& graphics = *reference->GetGraphics();
    if (c.defaultGraphics) {
      EXPECT_EQ(graphics.m_usStyle, 4);
      EXPECT_EQ(graphics.m_usBehaviour, kShow | kQmGraphicsFatherHeritageColour);
    } else {
      EXPECT_EQ(graphics.m_usBehaviour, 0);
    }
  }
  QmSlwSpecifictreatment treatment;
  Occurrence reference = SlwNode("reference", "sub.sldasm", 1, "Default");
  // Not a configuration; a configuration that is the reference's own
  // prototype's prototype would loop.
  Occurrence plain = SlwNode("plain", "sub.sldasm", 1, "Default");
  EXPECT_EQ(treatment.AttachPrototype(reference.Get(), plain.Get()), nullptr);
  Occurrence looped = SlwNode("looped", "sub.sldasm", 1, "Default", kQmOccurrenceFlagConfiguration);
  // Attaching would close a circle: reference to looped and looped back to reference, and a walk
  // along the prototypes would not end.
  looped->SetPrototype(reference.Get());
  EXPECT_EQ(treatment.AttachPrototype(reference.Get(), looped.Get()), nullptr);
  // Both refusals leave the reference as it was.
  EXPECT_EQ(reference->GetPrototype(), nullptr);
}

TEST(SlwTreatment, ANestedReadNamesTheOccurrencesConfiguration) {
  QmReadSlwParameters parameters;
  parameters.m_oConfiguration = QmString(u"Chosen");
  // A value set by hand, so the check below shows that the other settings are carried over and not
  // reset.
  parameters.m_ucCompleteEveryConfiguration = 1;
  QmSlwSpecifictreatment treatment;
  treatment.m_pReadParameters = &parameters;
  // The occurrence has no record itself; the configuration name "Blue" has to be found through its
  // prototype.
  Occurrence occurrence = Node("instance"), prototype = SlwNode("sub", "sub.sldasm", 3, "Blue");
  occurrence->SetPrototype(prototype.Get());
  // The caller owns the returned parameters, hence the unique pointer.
  std::unique_ptr<QmReadParameters> copy(treatment.CreateReadParameters(occurrence.Get()));
  auto* slw = dynamic_cast<QmReadSlwParameters*>(copy.get());
  ASSERT_NE(slw, nullptr);
  EXPECT_EQ(Narrow(slw->m_oConfiguration), "Blue");
  EXPECT_EQ(slw->m_ucCompleteEveryConfiguration, 1);
  // The name is changed in the copy alone; the outer read's parameters still say "Chosen".
  EXPECT_EQ(Narrow(parameters.m_oConfiguration), "Chosen");
}

// The reader registers each occurrence standing for a sub-file: the
// second instance of a file key leaves its prototype and is flagged; the
// registry answers nothing before it is made, and a new one forgets the
// keys.
TEST(SlwTreatment, ASecondInstanceOfASubFileLeavesItsPrototype) {
  QmSlwSpecifictreatment treatment;
  Occurrence shared = Node("shared");
  // The instances share one path and one prototype and differ in the file key, so what is
  // recognised as a repeat depends on the key.
  auto instance = [&shared](const std::string& name, const char* key) {
    Occurrence o = SlwNode(name, "sub.sldprt", -1, "");
    SlwOf(o).m_oFileKey = Wide(key);
    o->SetPrototype(shared.Get());
    return o;
  };
  Occurrence first = instance("first", "sub"), second = instance("second", "sub"), other = instance("other", "Sub");
  QmString key;
  // Without a registry the call leaves no trace: the same occurrence is offered again below and
  // still counts as the first of its key.
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(first.Get(), key));
  EXPECT_EQ(treatment.GetFileRegistry(), nullptr);
  EXPECT_EQ(first->GetPrototype(), shared.Get());

  treatment.ResetFileRegistry();
  ASSERT_NE(treatment.GetFileRegistry(), nullptr);
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(first.Get(), key));
  // The key is handed back even when the answer is false, so the caller gets it for a first
  // instance too.
  EXPECT_EQ(Narrow(key), "sub");
  EXPECT_TRUE(treatment.RegisterOccurrenceFile(second.Get(), key));
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(other.Get(), key)) << "keys differ by case";
  EXPECT_EQ(first->GetPrototype(), shared.Get());
  EXPECT_EQ(first->m_sLoadState.m_uiFlags & QmSlwSpecifictreatment::kSecondInstanceFlag, 0u);
  EXPECT_EQ(second->GetPrototype(), nullptr);
  EXPECT_NE(second->m_sLoadState.m_uiFlags & QmSlwSpecifictreatment::kSecondInstanceFlag, 0u);
  // The getter does not return the registry under its own type, so the test casts it to look at
  // the keys.
  const auto& keys = *static_cast<QmSlwSpecifictreatment::FileRegistry*>(treatment.GetFileRegistry());
  // Three occurrences left two keys: the second "sub" added nothing, and "Sub" stands beside it as
  // a key of its own.
  EXPECT_EQ(keys, (QmSlwSpecifictreatment::FileRegistry{u"Sub", u"sub"}));

  // Configurations and occurrences without Slw record are not registered.
  Occurrence configuration = SlwNode("configuration", "sub.sldprt", -1, "", kQmOccurrenceFlagConfiguration);
  // The key is new on purpose. Had the configuration been registered with it, the next instance
  // with "fresh" would count as a second one and answer true.
  SlwOf(configuration).m_oFileKey = Wide("fresh");
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(configuration.Get(), key));
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(instance("fresh", "fresh").Get(), key)) << "not registered before";
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(Node("bare").Get(), key));

  treatment.ResetFileRegistry();
  // The key "sub" made the second instance answer true above; after the reset it counts as a first
  // one again.
  Occurrence again = instance("again", "sub");
  EXPECT_FALSE(treatment.RegisterOccurrenceFile(again.Get(), key)) << "a new registry knows no key";
}

}  // namespace
