// Components whose files were missing in an Slw read: containers per
// configuration, the registered paths, the path components, and the
// completion that moves each placeholder into the occurrence its path
// designates before the containers leave the tree.
#include <gtest/gtest.h>

#include "TreatmentTrees.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmSlwMissingFileRegistry.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "representation/QmBrepModel.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformationFactories.h"

using namespace treatment_trees;

namespace {

// The matrix only translates, so placements along a path simply add up in the checks below.
QmCstPtr<QmTransformation3d> Moved(double x, double y, double z) {
  QmMatrix m;
  m.SetTranslation(x, y, z);
  return QmCstPtr<QmTransformation3d>(CreateTransformationFromMatrix(m));
}

// An occurrence without a location is answered from the untouched matrix, so a missing placement
// shows up as a wrong number rather than a crash.
double XOf(const QmProductOccurrence* o) {
  QmMatrix m;
  if (o->GetLocation() != nullptr) o->GetLocation()->GetMatrix(m);
  return m.GetTranslation().m_dX;
}

// The iterator stands on the first component from the start, so the loop reads before it steps.
// "Sub@1" is cut to "Sub", while "Leaf", which has no at sign, comes back whole.
TEST(SlwMissingFiles, PathComponentsAreCutAtTheirAtSign) {
  QmSlwPathIterator path(QmString(u"Sub@1/Part@2/Leaf"));
  std::vector<std::string> seen;
  QmString component;
  do {
    ASSERT_TRUE(path.GetCurrent(component));
    seen.push_back(Narrow(component));
  } while (path.Next());
  EXPECT_EQ(seen, (std::vector<std::string>{"Sub", "Part", "Leaf"}));
  // The failed Next that ended the loop leaves the iterator on "Leaf", so it still counts as being
  // on the last component.
  EXPECT_TRUE(path.IsLast());
  // An empty path has no first component either: reading fails at once instead of giving an empty
  // name.
  QmSlwPathIterator empty(QmString(u""));
  EXPECT_FALSE(empty.GetCurrent(component));
  EXPECT_FALSE(empty.Next());
}

TEST(SlwMissingFiles, ContainersAndRegisteredPaths) {
  Occurrence root = Node("root", "a.sldasm"), configuration = Node("Default"), stranger = Node("other");
  root->AddChild(configuration.Get());
  auto model = Model(22, {root});
  Occurrence first = Node("p1"), second = Node("p2");
  {
    // The registry lives in an inner block because its destruction is part of the test: the
    // container it hung under the root must be gone at the check after the block.
    QmSlwMissingFileRegistry registry;
    QmProductOccurrence* container = registry.GetMissingFilesOccurrence(model.Get(), 5, configuration.Get());
    ASSERT_NE(container, nullptr);
    // The same number and configuration give back the existing container, so the root gains one
    // extra child, not two.
    EXPECT_EQ(registry.GetMissingFilesOccurrence(model.Get(), 5, configuration.Get()), container);
    EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"Default", "MissingFilesProdOccs-Config5"}));
    EXPECT_EQ(registry.GetConfigurationOccurrence(container), configuration.Get());
    registry.AddMissingFile(configuration.Get(), QmString(u"Sub@1/Part@2"), first.Get());
    // Registering a path again replaces the placeholder: the lookup below finds second, not first.
    // The key is the whole path with its at signs, not the cut components.
    registry.AddMissingFile(configuration.Get(), QmString(u"Sub@1/Part@2"), second.Get());
    registry.AddMissingFile(stranger.Get(), QmString(u"X"), first.Get());  // no path map: nothing
    EXPECT_EQ(registry.GetMissingFiles(configuration.Get()).at("Sub@1/Part@2"), second.Get());
    EXPECT_TRUE(registry.GetMissingFiles(stranger.Get()).empty());
    // The target comes first and the source second. The copy gives stranger the map it lacked,
    // with one entry because both registrations above share a key.
    registry.CopyMissingFiles(stranger.Get(), configuration.Get());
    EXPECT_EQ(registry.GetMissingFiles(stranger.Get()).size(), 1u);
    // A model without exactly one root gets no container.
    auto two = Model(22, {Node("a"), Node("b")});
    EXPECT_EQ(registry.GetMissingFilesOccurrence(two.Get(), 6, configuration.Get()), nullptr);
  }
  EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"Default"}));
}

TEST(SlwMissingFiles, TheTreatmentMovesPlaceholdersIntoTheirTargetsAndRemovesTheContainers) {
  for (const bool flagged : {true, false}) {
    Occurrence root = Node("root", "a.sldasm"), configuration = Node("Default"), sub = Node("Sub"),
               part = Node("Part");
    root->AddChild(configuration.Get());
    configuration->AddChild(sub.Get());
    sub->AddChild(part.Get());
    // Sub lies at x 10 and the placeholder at x 1, while Part has no location, so the completed
    // part must end at 10 + 1 = 11.
    sub->SetLocation(Moved(10, 0, 0).Get());
    // The flag on the configuration decides whether its placeholders are moved. Without it Part
    // stays empty, yet the containers leave the tree all the same.
    if (flagged) configuration->m_sLoadState.m_uiFlags |= QmSlwSpecifictreatment::kCompleteFlag;
    auto model = Model(22, {root});
    // The test does not delete the registry: SetMissingFiles hands it to the treatment, which
    // holds none after UpdateTree.
    auto* registry = new QmSlwMissingFileRegistry;
    QmProductOccurrence* container = registry->GetMissingFilesOccurrence(model.Get(), 1, configuration.Get());
    ASSERT_NE(container, nullptr);
    Occurrence placeholder = Node("placeholder");
    QmCstPtr<QmPartDefinition> substitute(new QmPartDefinition);
    substitute->AddRepresentationItem(QmCstPtr<QmBrepModel>(new QmBrepModel).Get());
    placeholder->SetPartDefinition(substitute.Get());
    placeholder->SetLocation(Moved(1, 0, 0).Get());
    container->AddChild(placeholder.Get());
    registry->AddMissingFile(configuration.Get(), QmString(u"Sub@1/Part@1"), placeholder.Get());
    // This path gets as far as Sub and finds no son of the next name. Such an entry must neither
    // fail the update nor disturb the completion of Part.
    registry->AddMissingFile(configuration.Get(), QmString(u"Sub@1/Nowhere@1"), placeholder.Get());
    QmReadSlwParameters parameters;
    QmSlwSpecifictreatment t;
    t.m_pModelFile = model.Get();
    t.m_pReadParameters = &parameters;
    t.SetMissingFiles(registry);
    EXPECT_EQ(t.GetMissingFiles(), registry);
    ASSERT_EQ(t.UpdateTree(), 0);
    EXPECT_EQ(t.GetMissingFiles(), nullptr);
    EXPECT_EQ(ChildNames(root.Get()), (std::vector<std::string>{"Default"})) << flagged;
    ASSERT_EQ(part->GetPartDefinition() != nullptr, flagged);
    if (flagged) {
      EXPECT_EQ(part->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
      EXPECT_NE(part->GetPartDefinition()->m_aRepresentationItems.GetAt(0),
                substitute->m_aRepresentationItems.GetAt(0));  // a clone
      // The location of Sub on the way, then the placeholder's own.
      EXPECT_DOUBLE_EQ(XOf(part.Get()), 11.0);
    }
  }
}

}  // namespace
