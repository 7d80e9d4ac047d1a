// The curve dump: one named curve item per curve, or one numbered sub-set
// per group, written at the caller's path when one is given.
#include "tools/sampling/QmDumpCurvesToPrcFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmgLine.h"
#include "qmos/Text.h"
#include "representation/QmSet.h"
#include "support/ScratchDirectory.h"
#include "topology/tools/QmToolStatus.h"

using QmBrepDataTools::DumpCurvesToPrcFile;

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

QmString Kernel(const std::string& utf8) { return QmString(qmos::Utf8ToUtf16(utf8).c_str()); }

// An item without a name gives an empty string, so a missing name shows up as a failed comparison,
// not as a null read.
std::u16string NameOf(const QmRepresentationItem& item) {
  return item.GetName() != nullptr ? std::u16string(item.GetName()) : std::u16string();
}

// The cast is unchecked: use it only on a set dumped with groups, whose items are sets themselves.
// Without groups the items are curves.
const QmSet& SubSet(const QmSet& set, uint32_t index) {
  return static_cast<const QmSet&>(*set.m_aItems.GetAt(index));
}

std::vector<std::u16string> ItemNames(const QmSet& set) {
  std::vector<std::u16string> names;
  for (uint32_t i = 0; i < set.GetNumberOfItems(); ++i) names.push_back(NameOf(*set.m_aItems.GetAt(i)));
  return names;
}

class CurveDump : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    // This override hides the base set-up, so it has to be called here, ahead of any curve being
    // made.
    prctest::StartedKernelTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      // Ranges [0, 1], [0, 2] and [0, 3] on lines at y = 0, 1 and 2, so no two curves are alike.
      const QmgInterval range(0.0, 1.0 + i);
      m_aHeld.emplace_back(new QmgLine(QmgVector3d(0, i, 0), QmgVector3d(1, 0, 0), &range));
      m_aCurves.Append(m_aHeld.back().Get());
    }
  }

  ScratchDirectory m_oDir{"curvedump"};
  // Holds the counted references that keep the curves alive; the array below has only raw pointers
  // to them.
  std::vector<QmgCountedPtr<QmgCurve>> m_aHeld;
  QmTArray<QmgCurve*> m_aCurves;
};

TEST_F(CurveDump, WithoutGroupsNamesEachCurveByItsIndex) {
  QmCstPtr<QmSet> set;
  // No curves is still a success and gives an empty set, not a null one.
  EXPECT_EQ(DumpCurvesToPrcFile(QmTArray<QmgCurve*>(), QmString(), nullptr, &set), 0u);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetNumberOfItems(), 0u);

  const std::string path = m_oDir.File("curves.prc");
  EXPECT_EQ(DumpCurvesToPrcFile(m_aCurves, Kernel(path), nullptr, &set), 0u);
  ASSERT_TRUE(set);
  EXPECT_EQ(ItemNames(*set), (std::vector<std::u16string>{u"Curve 0", u"Curve 1", u"Curve 2"}));
  EXPECT_EQ(ScratchDirectory::ReadFile(path).substr(0, 3), "PRC");
}

TEST_F(CurveDump, GroupsBecomeNumberedSubSetsAndTheQueueStays) {
  // Each number is an index into the curves. The groups cover reversed order, an empty group and
  // curves used twice.
  const std::deque<std::vector<uint32_t>> groups = {{2, 0}, {1}, {}, {0, 2}};
  const std::deque<std::vector<uint32_t>> before = groups;
  QmCstPtr<QmSet> set;
  const std::string path = m_oDir.File("groups.prc");
  EXPECT_EQ(DumpCurvesToPrcFile(m_aCurves, Kernel(path), &groups, &set), 0u);
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(groups, before);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->GetNumberOfItems(), 4u);
  // Items keep the order of their group and are named by the curve's index, not by their place in
  // it: {2, 0} gives "Curve 2", then "Curve 0". The empty group still takes its number, so the
  // last one is "Curves 3".
  const struct {
    std::u16string name;
    std::vector<std::u16string> items;
  } expected[] = {
      {u"Curves 0", {u"Curve 2", u"Curve 0"}},
      {u"Curves 1", {u"Curve 1"}},
      {u"Curves 2", {}},
      {u"Curves 3", {u"Curve 0", u"Curve 2"}},
  };
  for (uint32_t g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(NameOf(SubSet(*set, g)), expected[g].name);
    EXPECT_EQ(ItemNames(SubSet(*set, g)), expected[g].items);
  }
  // A curve listed in two groups is two separate items.
  EXPECT_NE(SubSet(*set, 0).m_aItems.GetAt(1), SubSet(*set, 3).m_aItems.GetAt(0));
}

TEST_F(CurveDump, AFailedWriteLeavesNoFileButGivesTheSet) {
  QmCstPtr<QmSet> set;
  // The parent folders do not exist, so the write has to fail. The set is handed out all the same,
  // with its three curves.
  const std::string missing = m_oDir.File("no/such/folder/curves.prc");
  EXPECT_EQ(DumpCurvesToPrcFile(m_aCurves, Kernel(missing), nullptr, &set), kQmToolRefused);
  EXPECT_FALSE(Exists(missing));
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetNumberOfItems(), 3u);
  // An index past the curves: a status, nothing written.
  const std::deque<std::vector<uint32_t>> past = {{0, 3}};
  const std::string bad = m_oDir.File("past.prc");
  // With three curves the valid indices are 0 to 2. The 3 refuses the whole call although the 0
  // before it is good, with a status other than that of a failed write. The set argument may be
  // null.
  EXPECT_EQ(DumpCurvesToPrcFile(m_aCurves, Kernel(bad), &past, nullptr), kQmToolBadArgument);
  EXPECT_FALSE(Exists(bad));
}

}  // namespace
