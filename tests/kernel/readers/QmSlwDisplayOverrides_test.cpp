// The Slw treatment's display overrides: an assembly's record lists, per
// path of instance names, the material, location and visibility of the
// instances below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreatmentTrees.h"
#include "core/QmGraphics.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterialGeneric.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmStepSession.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace treatment_trees;

namespace {

// The kernel is started and stopped around each test, since the line styles checked below live in
// the global session. If the start fails, the assertion in SetUp() keeps the test body from
// running.
class SlwDisplayOverrides : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

Occurrence Instance(const std::string& name, bool withGraphics = true) {
  Occurrence o = Node(name);
  auto* record = new QmProductInformationSlwcorvel;
  // Override paths are matched against this name in the record.
  record->m_oInstanceName = Wide(name);
  o->SetProductInformation(record);
  // Set to null explicitly, so that the instance has no graphics whatever Node() gave it.
  if (!withGraphics) o->SetGraphics(nullptr);
  else o->GetOrCreateGraphics();
  return o;
}

// Appends an entry to the holder's record and returns it for the caller to complete. The entry has
// its own place on the heap, so the reference stays good when later calls make the list grow.
QmProductInformationEntry& Entry(const Occurrence& holder, std::vector<std::string> path, uint16_t showFlags) {
  auto* entry = new QmProductInformationEntry;
  for (const std::string& name : path) entry->m_aTexts.push_back(Wide(name));
  entry->m_usShowFlags = showFlags;
  holder->GetProductInformation()->m_aEntries.push_back(entry);
  return *entry;
}

// asm holds p1 (holding q), p2 and p3 (p3 without graphics).
struct Assembly {
  Occurrence root = Instance("asm");
  Occurrence p1 = Instance("p1");
  Occurrence q = Instance("q");
  Occurrence p2 = Instance("p2");
  Occurrence p3 = Instance("p3", false);
  Assembly() {
    root->AddChild(p1.Get());
    p1->AddChild(q.Get());
    root->AddChild(p2.Get());
    root->AddChild(p3.Get());
  }
};

TEST_F(SlwDisplayOverrides, EntriesApplyToTheInstancesTheirPathsName) {
  Assembly s;
  // A path starts below the assembly that holds the record, so q is reached through p1 and the
  // assembly's own name is left out.
  QmProductInformationEntry& hide = Entry(s.root, {"p1", "q"}, 0);
  hide.m_bMark = true;
  QmProductInformationEntry& paint = Entry(s.root, {"p1"}, 1);
  paint.m_pMaterial = new QmMaterialGeneric(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, 0.5f, 1, 1);
  paint.m_pLocation = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 2.0);
  // As read: shown and not removed, whatever the instance says now.
  Entry(s.root, {"p2"}, 0x4000 | 1);
  // Set beforehand to show that the entry replaces the behaviour word and does not add to it:
  // afterwards only kQmGraphicsShow is left.
  s.p2->GetGraphics()->m_usBehaviour = kQmGraphicsRemoved;
  QmProductInformationEntry& place = Entry(s.root, {"p3"}, 0);
  place.m_pLocation = new QmCartesianTransformation3d(QmgAxis2Placement(), false, 4.0);
  Entry(s.root, {"missing"}, 0);
  Entry(s.root, {}, 0);  // names the assembly itself
  Entry(s.root, {"q"}, 0);  // q is not a child of the assembly
  QmProductInformationEntry& notDisplay = Entry(s.root, {"p2"}, 0);
  // Entries of another kind must be passed over. This one follows the valid p2 entry and has show
  // flags of 0, so applying it would spoil the result expected for p2.
  notDisplay.m_uiKind = QmProductInformationEntry::kMarkupInView;

  QmSlwSpecifictreatment t;
  EXPECT_EQ(t.TreatOccurrence(s.root.Get()), 0);
  // A null occurrence is answered with -1, while entries whose path leads nowhere do not turn the
  // result of the call above from 0.
  EXPECT_EQ(t.TreatOccurrence(nullptr), -1);

  EXPECT_EQ(s.q->GetGraphics()->m_usBehaviour, kQmGraphicsFatherHeritageShow | kQmGraphicsRemoved);
  EXPECT_EQ(s.root->GetGraphics()->m_usBehaviour, kQmGraphicsShow);

  const QmGraphics& painted = *s.p1->GetGraphics();
  EXPECT_EQ(painted.m_usBehaviour, kQmGraphicsShow | kQmGraphicsFatherHeritageColour |
                                       kQmGraphicsFatherHeritageTransparency);
  // The graphics hold only an index; the style made from the entry's material has to be looked up
  // in the session's table.
  const QmCategory1LineStyle* style = GetGlobalSession()->m_oLineStyles.GetStyle(painted.m_usStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->IsMaterial());
  // Comes from the 0.5 given to the material: half of 255 is 127.5, and the fraction is dropped.
  EXPECT_EQ(style->GetTransparency(), 127);
  EXPECT_TRUE(style->IsTransparencyDefined());
  EXPECT_FLOAT_EQ(style->m_fWidth, 1.0f);
  ASSERT_NE(s.p1->GetLocation(), nullptr);
  EXPECT_NE(s.p1->GetLocation(), paint.m_pLocation.Get());  // the instance owns its own copy

  EXPECT_EQ(s.p2->GetGraphics()->m_usBehaviour, kQmGraphicsShow);

  // Without graphics only the location is taken.
  EXPECT_EQ(s.p3->GetGraphics(), nullptr);
  // Missing graphics must not end the treatment of an entry early, or p3 would lose its location
  // as well.
  ASSERT_NE(s.p3->GetLocation(), nullptr);
}

TEST_F(SlwDisplayOverrides, InstancePathsFollowTheChildrensInstanceNames) {
  Assembly s;
  auto path = [](std::vector<std::u16string> names) {
    std::vector<QmString> out;
    for (const std::u16string& n : names) out.emplace_back(n.c_str());
    return out;
  };
  // An empty path has no step to take and gives back the starting occurrence.
  EXPECT_EQ(QmSlwSpecifictreatment::FollowInstancePath(s.root.Get(), path({})), s.root.Get());
  EXPECT_EQ(QmSlwSpecifictreatment::FollowInstancePath(s.root.Get(), path({u"p1", u"q"})), s.q.Get());
  EXPECT_EQ(QmSlwSpecifictreatment::FollowInstancePath(s.root.Get(), path({u"P1"})), nullptr);  // exact text
  // The first two names match, but q has no child r. A path that breaks off gives null, not the
  // last occurrence reached.
  EXPECT_EQ(QmSlwSpecifictreatment::FollowInstancePath(s.root.Get(), path({u"p1", u"q", u"r"})), nullptr);
  EXPECT_EQ(QmSlwSpecifictreatment::FollowInstancePath(nullptr, path({u"p1"})), nullptr);
}

}  // namespace
