/*
 * Runs a browser with logging tools over a sample assembly and checks which items it extracts, in
 * which order the tool steps run, and how failures, exceptions and reports come back. The browser
 * first collects the model's representation items, each with the transformation of its path, and
 * then takes each item through PreApply, Apply and PostApply of one tool after another. Both
 * logging tools write to one log owned by the fixture, so the order of calls across tools can be
 * compared as a list of strings. The fixture starts the kernel before building the sample and lets
 * go of its model objects before stopping it. The report tree's own rules are tested at the end
 * without a kernel.
 */
#include "accessor/RIBrowser.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "accessor/ReportNode.h"
#include "accessor/ToolsInterface.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmRepresentationItem.h"
#include "transformation/QmCartesianTransformation3d.h"

using QmKernel::Accessor::ReportNode;
using QmKernel::Accessor::RIBrowser;
using QmKernel::Accessor::ToolsInterface;

namespace {

// A tool that logs each call as "<tool> <step> <item number>" and fails the
// step named in m_sFailStep on the item numbered m_iFailItem.
class LoggingTool : public ToolsInterface {
 public:
  // The log is kept by reference, so it has to outlive the tool.
  LoggingTool(std::string name, std::vector<std::string>& log) : m_sName(std::move(name)), m_rLog(log) {}

  ReportNode GetReport() const override {
    // This root name does not reach the browser's report, which files the tool under GetName()
    // instead.
    ReportNode out("ignored");
    out.AddChild(ReportNode("calls", TValue(static_cast<int32_t>(m_iCalls))));
    return out;
  }
  uint32_t PreApply(const QmExtractedItem& item) override { return Step("PreApply", item); }
  uint32_t Apply(const QmExtractedItem& item) override {
    // Counted before the step can fail, so a failing Apply is counted too.
    ++m_iCalls;
    return Step("Apply", item);
  }
  uint32_t PostApply(const QmExtractedItem& item) override { return Step("PostApply", item); }
  std::string GetName() const override { return m_sName; }

  std::string m_sFailStep;
  // -1 matches no item, since Step numbers them from 0 upwards.
  int m_iFailItem = -1;
  uint32_t m_uiFailCode = 0;
  // Not owned. While it is null, each item is logged as number 0.
  std::vector<const QmRepresentationItem*>* m_pItems = nullptr;

 private:
  // The number is the item's position in m_pItems plus one, so the second entry is logged as 2 and
  // an unlisted item as 0. The entry is written before the result is chosen, which is why a
  // failing step still shows up in the log.
  uint32_t Step(const char* step, const QmExtractedItem& item) {
    int number = 0;
    if (m_pItems != nullptr) {
      for (size_t i = 0; i < m_pItems->size(); ++i)
        if ((*m_pItems)[i] == item.m_pItem.Get()) number = static_cast<int>(i) + 1;
    }
    m_rLog.push_back(m_sName + " " + step + " " + std::to_string(number));
    return step == m_sFailStep && number == m_iFailItem ? m_uiFailCode : 0;
  }

  std::string m_sName;
  std::vector<std::string>& m_rLog;
  int m_iCalls = 0;
};

// A tool with only the mandatory steps: Initialize, PreApply and PostApply
// keep 0.
class ApplyOnlyTool : public ToolsInterface {
 public:
  ReportNode GetReport() const override { return ReportNode("x", TValue(true)); }
  uint32_t Apply(const QmExtractedItem&) override { return 0; }
  std::string GetName() const override { return "ApplyOnly"; }
};

// A tool whose Apply runs m_fThrow (a throw of some kind).
class ThrowingTool : public ToolsInterface {
 public:
  ReportNode GetReport() const override { return ReportNode("x", TValue(true)); }
  uint32_t Apply(const QmExtractedItem&) override {
    m_fThrow();
    return 0;
  }
  std::string GetName() const override { return "Throwing"; }

  // Has to be set before the tool runs: calling an empty std::function throws
  // std::bad_function_call, which would be mistaken for the intended exception.
  std::function<void()> m_fThrow;
};

// Two tools, A and B, on a model with two items, the block (1) and the column (2).
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    sample = BuildSampleAssembly();
    model = new QmModelFile();
    model->AddRootOccurrence(sample.m_pRoot.Get(), true);
    // Walk order without revisiting shared parts: the block, then the column.
    items = {sample.m_pBlockPart->m_aRepresentationItems.GetAt(0),
             sample.m_pColumnPart->m_aRepresentationItems.GetAt(0)};
    a.m_pItems = b.m_pItems = &items;
    // The browser gets plain pointers to fixture members, so it must not delete its tools.
    browser.m_aTools = {&a, &b};
  }
  void TearDown() override {
    // The fixture's members are destroyed only after TearDown, hence after StopKernel. The handles
    // are therefore released by hand here, while the kernel still runs.
    browser.m_aItems.clear();
    model = nullptr;
    sample = QmSampleAssembly();
    StopKernel();
  }

  QmSampleAssembly sample;
  QmCstPtr<QmModelFile> model;
  std::vector<const QmRepresentationItem*> items;
  std::vector<std::string> log;
  // Declared after the log because both tools bind a reference to it on construction.
  LoggingTool a{"A", log}, b{"B", log};
  RIBrowser browser;
};

TEST_F(Browser, EachToolRunsOnEachItemInItemThenToolOrder) {
  ASSERT_EQ(browser.Run(*model), 0u);
  ASSERT_EQ(browser.m_aItems.size(), 2u);
  EXPECT_EQ(browser.m_aItems[0].m_pItem.Get(), items[0]);
  EXPECT_EQ(browser.m_aItems[1].m_pItem.Get(), items[1]);
  // The column sits at (3, 0, 1) through the column pair.
  const QmgVector3d origin = browser.m_aItems[1].m_mTransformation.GetTranslation();
  EXPECT_DOUBLE_EQ(origin.m_dX, 3.0);
  EXPECT_DOUBLE_EQ(origin.m_dZ, 1.0);
  const std::vector<std::string> expected = {
      "A PreApply 1", "A Apply 1", "A PostApply 1", "B PreApply 1", "B Apply 1", "B PostApply 1",
      "A PreApply 2", "A Apply 2", "A PostApply 2", "B PreApply 2", "B Apply 2", "B PostApply 2"};
  EXPECT_EQ(log, expected);
  // A second run replaces the items rather than appending.
  ASSERT_EQ(browser.CollectItems(*model), 0u);
  // Run had already collected two items; appending would make this 4.
  EXPECT_EQ(browser.m_aItems.size(), 2u);
}

TEST_F(Browser, AModelWithoutItemsCallsNoTool) {
  QmCstPtr<QmModelFile> empty(new QmModelFile());
  // Three stale entries are planted so that the empty list afterwards shows that Run drops old
  // items even when the model yields none.
  browser.m_aItems.resize(3);
  EXPECT_EQ(browser.Run(*empty), 0u);
  EXPECT_TRUE(browser.m_aItems.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(Browser, AnItemInTwoPartsIsExtractedOncePerPath) {
  // A second part holding the column's item, under an occurrence at (10, 0, 0).
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition());
  part->AddRepresentationItem(sample.m_pColumnPart->m_aRepresentationItems.GetAt(0));
  QmCstPtr<QmProductOccurrence> extra(new QmProductOccurrence());
  extra->SetPartDefinition(part.Get());
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(10, 0, 0);
  extra->SetLocation(new QmCartesianTransformation3d(placement, false, 1.0));
  // The occurrence is added last under the root the model already holds, so its item comes third
  // in the walk.
  sample.m_pRoot->AddChild(extra.Get());
  ASSERT_EQ(browser.CollectItems(*model), 0u);
  ASSERT_EQ(browser.m_aItems.size(), 3u);
  // Same item object as the second entry, but with its own transformation: x is 10 by this path
  // and 3 by the column's.
  EXPECT_EQ(browser.m_aItems[2].m_pItem.Get(), items[1]);
  EXPECT_DOUBLE_EQ(browser.m_aItems[2].m_mTransformation.GetTranslation().m_dX, 10.0);
  EXPECT_DOUBLE_EQ(browser.m_aItems[1].m_mTransformation.GetTranslation().m_dX, 3.0);
}

TEST_F(Browser, TheFirstFailureStopsTheRun) {
  struct Case {
    const char* step;
    std::vector<std::string> expected;
  } cases[] = {
      // PreApply failing: no Apply, no PostApply for that tool and item.
      {"PreApply", {"A PreApply 1", "A Apply 1", "A PostApply 1", "B PreApply 1"}},
      // Apply failing: PostApply still runs on the same item, then the run stops.
      {"Apply", {"A PreApply 1", "A Apply 1", "A PostApply 1", "B PreApply 1", "B Apply 1", "B PostApply 1"}},
      {"PostApply", {"A PreApply 1", "A Apply 1", "A PostApply 1", "B PreApply 1", "B Apply 1", "B PostApply 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    log.clear();
    b.m_sFailStep = c.step;
    b.m_iFailItem = 1;
    b.m_uiFailCode = 305;
    // The tool's own code comes back unchanged. In the Apply case the PostApply that follows
    // returns 0, and this must not overwrite the 305.
    EXPECT_EQ(browser.Run(*model), 305u);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(Browser, AToolsThrowEndsTheCallWithAStatus) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    uint32_t status;
  } cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, 305u},
      {"allocation failure", [] { throw QmuMallocException(64); }, 305u},
      {"broken invariant", [] { throw QmStrongAssertFailed(); }, static_cast<uint32_t>(-1)},
      {"other", [] { throw std::runtime_error("other"); }, 301u},
  };
  ThrowingTool thrower;
  // Tool A stands first, so the log shows its three steps on item 1 completed before the throw.
  // The thrower logs nothing itself, and the missing entries for item 2 show that the run ended
  // there.
  browser.m_aTools = {&a, &thrower};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    thrower.m_fThrow = c.raise;
    log.clear();
    uint32_t status = 0;
    EXPECT_NO_THROW(status = browser.Run(*model));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(log, (std::vector<std::string>{"A PreApply 1", "A Apply 1", "A PostApply 1"}));
    // Works on the items left by Run, and shows that ApplyTools called directly also turns the
    // exception into the same status.
    EXPECT_NO_THROW(status = browser.ApplyTools());
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(Browser, ToolsWithoutTheirOwnChecksAcceptEveryItem) {
  ApplyOnlyTool tool;
  // An item with nothing filled in is enough, as the inherited steps accept it as well.
  QmExtractedItem item;
  EXPECT_EQ(tool.Initialize(), 0u);
  EXPECT_EQ(tool.PreApply(item), 0u);
  EXPECT_EQ(tool.PostApply(item), 0u);
  browser.m_aTools.clear();
  // A null tool is ignored, so the list holds one entry after both calls.
  browser.AddTool(nullptr);
  browser.AddTool(&tool);
  ASSERT_EQ(browser.m_aTools.size(), 1u);
  EXPECT_EQ(browser.Run(*model), 0u);
}

TEST_F(Browser, ExtractedItemsOutliveTheModel) {
  ASSERT_EQ(browser.CollectItems(*model), 0u);
  model = nullptr;
  // The model and the sample are both gone now, leaving the browser's own handles to keep the
  // items alive.
  sample = QmSampleAssembly();
  ASSERT_EQ(browser.m_aItems.size(), 2u);
  EXPECT_NE(browser.m_aItems[1].m_pItem->GetType(), 0u);  // still alive (ASan would stop a freed read)
  // Only the addresses are compared; the plain pointers in the fixture's list own nothing.
  EXPECT_EQ(browser.m_aItems[1].m_pItem.Get(), items[1]);
}

TEST_F(Browser, ReportsAreOneRootWithEachToolsReportUnderItsName) {
  ASSERT_EQ(browser.Run(*model), 0u);
  EXPECT_EQ(browser.GetNumberOfItems(), 2u);
  const ReportNode root = browser.GetReport();
  EXPECT_EQ(root.GetName(), "");
  EXPECT_FALSE(root.HasValue());
  ASSERT_EQ(root.GetChildren().size(), 2u);
  EXPECT_EQ(root.GetChildren()[0].GetName(), "A");
  EXPECT_EQ(root.GetChildren()[1].GetName(), "B");
  const ReportNode* calls = root.GetChildren()[1].FindChild("calls");
  ASSERT_NE(calls, nullptr);
  ASSERT_NE(calls->GetValue(), nullptr);
  // One Apply for each of the two items.
  EXPECT_EQ(calls->GetValue()->GetInt32(), 2);
}

TEST(ReportNodeTree, LeavesTakeNoChildrenAndCopiesAreDeep) {
  ReportNode leaf("count", TValue(int64_t{7}));
  // The inner handler checks the message and rethrows, so that EXPECT_THROW still sees the
  // exception type.
  EXPECT_THROW(
      {
        try {
          leaf.AddChild(ReportNode("x"));
        } catch (const std::logic_error& error) {
          EXPECT_STREQ(error.what(), "cannot add child on leaf");
          throw;
        }
      },
      std::logic_error);
  ReportNode parent("stats");
  // AddChild returns the node just added, so the leaf ends up below "sub" and not beside it.
  parent.AddChild(ReportNode("sub")).AddChild(leaf);
  // The reverse of the leaf rule: a node with children refuses a value.
  EXPECT_THROW(parent.SetValue(TValue(true)), std::logic_error);
  ReportNode copy = parent;
  // Clearing the source first proves that the copy has its own nodes down to the leaf, whose 7 is
  // read below.
  parent.Clear();
  ASSERT_EQ(copy.GetChildren().size(), 1u);
  ASSERT_EQ(copy.GetChildren()[0].GetChildren().size(), 1u);
  EXPECT_EQ(copy.GetChildren()[0].GetChildren()[0].GetValue()->GetInt64(), 7);
  ReportNode moved = std::move(copy);
  EXPECT_EQ(moved.GetChildren()[0].GetName(), "sub");
}

}  // namespace
