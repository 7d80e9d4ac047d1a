#include "base/TProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"

namespace {

// What the host's progress callbacks received, as "start 1", "size 100",
// "pos 20", "end", "title".
std::vector<std::string> g_calls;

void HostStart(int32_t v) { g_calls.push_back("start " + std::to_string(v)); }
void HostSize(int32_t v) { g_calls.push_back("size " + std::to_string(v)); }
void HostPosition(int32_t v) { g_calls.push_back("pos " + std::to_string(v)); }
void HostEnd() { g_calls.push_back("end"); }
void HostTitle(const char16_t*) { g_calls.push_back("title"); }

class TProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    m_table.m_progressStart = &HostStart;
    m_table.m_progressSize = &HostSize;
    m_table.m_progressPosition = &HostPosition;
    m_table.m_progressEnd = &HostEnd;
    m_table.m_progressTitle = &HostTitle;
    m_table.m_stopFlag = &m_stop;
  }

  // Every test closes its ranges; none may be left behind as the current one.
  void TearDown() override { EXPECT_EQ(TProgress::GetCurrent(), nullptr); }

  bool HostSlotsInPlace() const {
    return m_table.m_progressStart == &HostStart && m_table.m_progressSize == &HostSize &&
           m_table.m_progressPosition == &HostPosition && m_table.m_progressEnd == &HostEnd &&
           m_table.m_progressTitle == &HostTitle;
  }

  uint32_t m_stop = 0;
  TPrintFunctions m_table;
};

using Calls = std::vector<std::string>;

TEST_F(TProgressTest, ChildShareOfItsParent) {
  TProgress top(m_table, 100, 1);
  top.SetRange(100);
  EXPECT_EQ(g_calls, (Calls{"size 100"}));
  {
    TProgress child(&top, 60, 1);
    EXPECT_EQ(child.GetDepth(), 1);
    EXPECT_EQ(TProgress::GetCurrent(), &child);
    child.SetRange(3);
    EXPECT_DOUBLE_EQ(child.GetScale(), 20.0);
    child.Increment(1);
    child.Increment(1);
    child.Increment(1);
  }
  EXPECT_EQ(g_calls, (Calls{"size 100", "pos 20", "pos 40", "pos 60", "pos 60"}));
  EXPECT_DOUBLE_EQ(top.GetAccumulated(), 60.0);
  EXPECT_EQ(TProgress::GetCurrent(), &top);

  // The next child starts where the last one ended.
  TProgress second(&top, 40, 1);
  EXPECT_DOUBLE_EQ(second.GetBase(), 60.0);
  second.SetRange(4);
  second.Increment(2);
  EXPECT_EQ(g_calls.back(), "pos 80");
}

TEST_F(TProgressTest, ChildWithoutIncrementsStillAdvancesItsParent) {
  TProgress top(m_table, 10, 1);
  top.SetRange(10);
  {
    TProgress child(&top, 4, 1);
    child.SetRange(1000);
  }
  EXPECT_DOUBLE_EQ(top.GetAccumulated(), 4.0);
  EXPECT_EQ(g_calls.back(), "pos 4");
  TProgress child(&top, 3, 1);
  EXPECT_FALSE(child.Finish());
  EXPECT_TRUE(child.IsFinished());
  child.Finish();  // a second close changes nothing
  EXPECT_DOUBLE_EQ(top.GetAccumulated(), 7.0);
}

TEST_F(TProgressTest, ZeroRangeMakesIncrementsWorthNothing) {
  TProgress top(m_table, 10, 1);
  top.SetRange(10);
  TProgress child(&top, 5, 1);
  child.SetRange(0);
  EXPECT_DOUBLE_EQ(child.GetScale(), 0.0);
  g_calls.clear();
  child.Increment(7);
  child.SetPosition(3);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_DOUBLE_EQ(child.GetAccumulated(), 0.0);
}

TEST_F(TProgressTest, SubOperationsReportThroughTheTable) {
  TProgress top(m_table, 100, 0);
  top.SetRange(100);
  TProgress child(&top, 50, 0);
  EXPECT_FALSE(HostSlotsInPlace());
  g_calls.clear();
  // A sub-operation that knows only the table lands inside the child's share.
  m_table.m_progressStart(1);     // not top level: not passed on
  m_table.m_progressTitle(u"t");  // depth 1: not passed on
  m_table.m_progressSize(5);
  m_table.m_progressPosition(3);
  EXPECT_EQ(g_calls, (Calls{"pos 30"}));
  m_table.m_progressEnd();  // closes the child
  EXPECT_TRUE(child.IsFinished());
  EXPECT_EQ(TProgress::GetCurrent(), &top);
  EXPECT_EQ(g_calls, (Calls{"pos 30", "pos 50"}));

  // At the top level, start and title reach the host.
  m_table.m_progressStart(9);
  m_table.m_progressTitle(u"t");
  EXPECT_EQ(g_calls, (Calls{"pos 30", "pos 50", "start 9", "title"}));

  // Ending the top level restores the host's slots and tells the host once.
  m_table.m_progressEnd();
  EXPECT_TRUE(HostSlotsInPlace());
  EXPECT_EQ(g_calls.back(), "end");
  EXPECT_EQ(TProgress::GetCurrent(), nullptr);
  top.Finish();
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "end"), 1);
}

// The top-level range is closed while its child is still open: by more
// forwarded ends than the sub-operations opened, or by its owner. The child
// then reports nothing and leaves the host's table alone.
TEST_F(TProgressTest, NothingIsReportedAfterTheTopLevelRangeFinished) {
  struct Case {
    const char* name;
    void (*closeTop)(TPrintFunctions& table, TProgress& top);
    Calls expected;
  } cases[] = {
      {"two forwarded ends",
       [](TPrintFunctions& table, TProgress&) {
         table.m_progressEnd();  // closes the child
         table.m_progressEnd();  // closes the top level
       },
       {"size 100", "pos 50", "end"}},
      {"top level finished first", [](TPrintFunctions&, TProgress& top) { top.Finish(); },
       {"size 100", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    {
      TProgress top(m_table, 100, 0);
      top.SetRange(100);
      TProgress child(&top, 50, 0);
      child.SetRange(10);
      c.closeTop(m_table, top);
      EXPECT_TRUE(top.IsFinished());
      EXPECT_TRUE(HostSlotsInPlace());
      EXPECT_EQ(TProgress::GetCurrent(), nullptr);

      child.Increment(5);
      child.SetPosition(9);
      child.SetRange(4);
      top.SetRange(7);
      top.Increment(3);
      {
        // A range opened under the finished top level does not take the table.
        TProgress late(&child, 2, 0);
        late.SetRange(1);
        late.Increment(1);
        EXPECT_TRUE(HostSlotsInPlace());
        EXPECT_EQ(TProgress::GetCurrent(), nullptr);
      }
      child.Finish();
      EXPECT_TRUE(HostSlotsInPlace());
      EXPECT_EQ(TProgress::GetCurrent(), nullptr);
    }
    EXPECT_EQ(g_calls, c.expected);
  }
}

// A lower operation opens its own top-level range on a table whose slots
// already forward to an open range: its reports stay out of the host's
// bar, and when it ends the enclosing child drives the bar again.
TEST_F(TProgressTest, TopLevelRangeOnAForwardedTable) {
  TProgress top(m_table, 100, 0);
  top.SetRange(100);
  TProgress child(&top, 50, 0);
  child.SetRange(10);
  const TProgressPositionFunction forwarding = m_table.m_progressPosition;
  {
    TProgress inner(m_table, 4, 0);
    EXPECT_EQ(TProgress::GetCurrent(), &inner);
    inner.SetRange(4);
    inner.Increment(3);
    // Calls through the table reach the inner range without looping back
    // into the forwarders.
    m_table.m_progressSize(8);
    m_table.m_progressPosition(6);
    m_table.m_progressStart(1);
    m_table.m_progressTitle(u"inner");
  }
  EXPECT_EQ(g_calls, (Calls{"size 100"}));
  EXPECT_FALSE(child.IsFinished());
  EXPECT_EQ(TProgress::GetCurrent(), &child);
  EXPECT_EQ(m_table.m_progressPosition, forwarding);

  m_table.m_progressPosition(4);
  EXPECT_EQ(g_calls, (Calls{"size 100", "pos 20"}));
  m_table.m_progressEnd();
  EXPECT_TRUE(child.IsFinished());
  EXPECT_EQ(TProgress::GetCurrent(), &top);
}

TEST_F(TProgressTest, SuspendedForwardingIgnoresCalls) {
  TProgress top(m_table, 100, 1);
  top.SetRange(100);
  TProgress child(&top, 50, 1);
  EXPECT_TRUE(TProgress::IsSuspended());
  g_calls.clear();
  m_table.m_progressStart(1);
  m_table.m_progressSize(5);
  m_table.m_progressPosition(3);
  m_table.m_progressEnd();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(child.IsFinished());
}

TEST_F(TProgressTest, SlotsAreRestoredInReverseOrder) {
  {
    TProgress top(m_table, 10, 1);
    const TProgressSizeFunction forwarding = m_table.m_progressSize;
    EXPECT_NE(forwarding, &HostSize);
    {
      TProgress child(&top, 5, 1);
      TProgress grandChild(&child, 2, 1);
      EXPECT_EQ(grandChild.GetDepth(), 2);
    }
    EXPECT_EQ(m_table.m_progressSize, forwarding);
    EXPECT_EQ(TProgress::GetCurrent(), &top);
  }
  EXPECT_TRUE(HostSlotsInPlace());
  EXPECT_EQ(g_calls.back(), "end");
  EXPECT_EQ(TProgress::GetCurrent(), nullptr);
}

TEST_F(TProgressTest, StopRequestsAreReported) {
  TProgress top(m_table, 10, 1);
  top.SetRange(10);
  TProgress child(&top, 5, 1);
  EXPECT_FALSE(child.Increment(1));
  m_stop = 1;
  EXPECT_TRUE(child.Increment(1));
  EXPECT_TRUE(child.SetPosition(2));
  EXPECT_TRUE(child.Finish());
}

TEST_F(TProgressTest, ItemCounts) {
  struct Case {
    int32_t ticks, items, perTick;
  } cases[] = {{10, 100, 11}, {10, 105, 11}, {0, 100, 1}, {100, 10, 1}, {10, 10, 1}, {-3, 10, 1}};
  TProgress top(m_table, 100, 1);
  top.SetRange(100);
  TProgress child(&top, 50, 1);
  for (const Case& c : cases)
    EXPECT_EQ(child.SetRangeForItemCount(c.ticks, c.items), c.perTick) << c.ticks << "/" << c.items;
  child.SetRangeForItemCount(10, 100);
  EXPECT_DOUBLE_EQ(child.GetScale(), 5.0);
  child.SetRangeForItemCount(0, 100);
  EXPECT_DOUBLE_EQ(child.GetScale(), 50.0);
  // Only the top level reports its size.
  g_calls.clear();
  top.SetRangeForItemCount(20, 100);
  EXPECT_EQ(g_calls, (Calls{"size 20"}));
}

TEST_F(TProgressTest, Reparent) {
  TProgress top(m_table, 100, 1);
  top.SetRange(100);
  TProgress a(&top, 30, 1);
  a.SetRange(3);
  a.Increment(3);
  TProgress b(&a, 10, 1);  // takes 10 of a's ticks of 10 units
  b.Reparent(&top, 20);
  EXPECT_EQ(b.GetParent(), &top);
  EXPECT_EQ(b.GetDepth(), 1);
  EXPECT_DOUBLE_EQ(b.GetBase(), 0.0);
  EXPECT_DOUBLE_EQ(b.GetScale(), 1.0);
  b.Finish();
  EXPECT_DOUBLE_EQ(top.GetAccumulated(), 20.0);
}

TEST_F(TProgressTest, RangesWithoutTable) {
  TProgress top(static_cast<TProgress*>(nullptr), 10, 1);
  EXPECT_EQ(top.GetDepth(), 0);
  top.SetRange(10);
  {
    TProgress child(&top, 5, 1);
    child.SetRange(5);
    EXPECT_FALSE(child.Increment(5));
  }
  EXPECT_DOUBLE_EQ(top.GetAccumulated(), 0.0);  // without a table nothing moves the parent
  EXPECT_EQ(TProgress::GetCurrent(), &top);
  EXPECT_TRUE(g_calls.empty());
  top.Finish();
  EXPECT_EQ(TProgress::GetCurrent(), nullptr);
}

}  // namespace
