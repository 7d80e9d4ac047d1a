// Statuses with their texts, the one reporting point and the host's
// interrupt flag.
#include "geomlib/base/GxStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "geomlib/base/GxErrorReport.h"
#include "geomlib/base/GxInterrupt.h"

namespace {

// Holds the arguments of the latest callback call and a running call count. It lives in a
// file-level variable because the callback is a plain function pointer and has no object to write
// to.
struct Report {
  uint32_t code = 0;
  std::wstring file;
  int32_t line = 0;
  std::wstring message;
  int calls = 0;
};
Report g_report;

// A null pointer is stored as the text "(null)", since a std::wstring must not be assigned from a
// null pointer, and so a test can still see that null arrived.
void Record(uint32_t code, const wchar_t* file, int32_t line, const wchar_t* message) {
  g_report.code = code;
  g_report.file = file != nullptr ? file : L"(null)";
  g_report.line = line;
  g_report.message = message != nullptr ? message : L"(null)";
  ++g_report.calls;
}

// Restores the callback slot and the flag that were set before.
class GxReporting : public testing::Test {
 protected:
  void SetUp() override {
    // The record outlives each test, so it is cleared here; the call counts below rely on starting
    // at 0.
    g_report = {};
    // Setting a callback returns the one it replaces, which is kept for TearDown.
    m_previousCallback = GxSetErrorCallback(&Record);
    m_previousFlag = GxGetInterruptFlag();
  }
  void TearDown() override {
    GxSetErrorCallback(m_previousCallback);
    GxSetInterruptFlag(m_previousFlag);
  }
  GxErrorCallback m_previousCallback = nullptr;
  uint32_t* m_previousFlag = nullptr;
};

}  // namespace

TEST(GxStatus, EveryStatusHasItsText) {
  const struct {
    GxStatus status;
    const char* text;
  } cases[] = {{kGxSuccess, "success"},
               {kGxBadArgument, "unsupported operation or bad argument"},
               {kGxOutOfMemory, "out of memory"},
               {kGxDegenerate, "degenerate input"},
               {kGxNotAvailable, "not available for this object or option"},
               {kGxInterrupted, "interrupted by the host"},
               {kGxPivotReplaced, "a vanishing pivot was replaced"},
               {kGxStepLimitReached, "a march reached its step bound; the curves traced so far are kept"},
               {4242, "unknown status"}};
  // The last row, 4242, belongs to no listed status and must still give a text.
  for (const auto& c : cases) EXPECT_STREQ(GxStatusText(c.status), c.text) << c.status;
  EXPECT_EQ(GxUnsupportedOperation(), kGxBadArgument);
}

TEST_F(GxReporting, AReportReachesTheCallbackOnlyWithFileAndMessage) {
  GxReportError(1007, L"GxVector3d.cpp", 42, L"null vector");
  EXPECT_EQ(g_report.calls, 1);
  EXPECT_EQ(g_report.code, 1007u);
  EXPECT_EQ(g_report.file, L"GxVector3d.cpp");
  EXPECT_EQ(g_report.line, 42);
  EXPECT_EQ(g_report.message, L"null vector");
  GxReportError(1001, nullptr, 1, L"no file");
  GxReportError(1001, L"file", 1, nullptr);
  GxReportErrorEntry(13, nullptr, 0, nullptr);
  // None of the three calls above had both texts, so the count stays at 1 from the first report.
  EXPECT_EQ(g_report.calls, 1);
  GxReportErrorEntry(13, L"GwKnots.cpp", 7, L"bad side");
  EXPECT_EQ(g_report.calls, 2);
  EXPECT_EQ(g_report.code, 13u);
  GxCallErrorCallback(12, nullptr, 0, nullptr);  // the direct call passes everything
  EXPECT_EQ(g_report.calls, 3);
  EXPECT_EQ(g_report.file, L"(null)");
}

TEST_F(GxReporting, WithoutCallbackAReportDoesNothing) {
  GxSetErrorCallback(nullptr);
  GxReportError(1007, L"file", 1, L"message");
  GxCallErrorCallback(1007, L"file", 1, L"message");
  EXPECT_EQ(g_report.calls, 0);
}

TEST_F(GxReporting, TheInterruptFlagFollowsTheHostsWord) {
  // The flag is the address of a word owned by the host. With no address set, no interrupt is
  // pending; otherwise a nonzero value in the word is a request, as 1 and 7 show below.
  GxSetInterruptFlag(nullptr);
  EXPECT_FALSE(GxIsInterruptRequested());
  uint32_t word = 0;
  GxSetInterruptFlag(&word);
  EXPECT_EQ(GxGetInterruptFlag(), &word);
  EXPECT_FALSE(GxIsInterruptRequested());
  word = 1;
  EXPECT_TRUE(GxIsInterruptRequested());
  word = 0;
  EXPECT_FALSE(GxIsInterruptRequested());
  // Set from another thread, seen at the next poll.
  std::thread host([&word] { std::atomic_ref<uint32_t>(word).store(7); });
  // The join orders the thread's store before the poll that follows, and keeps the thread from
  // outliving the local word it refers to.
  host.join();
  EXPECT_TRUE(GxIsInterruptRequested());
  // The word is a local variable, so its address is withdrawn before the test returns.
  GxSetInterruptFlag(nullptr);
  EXPECT_FALSE(GxIsInterruptRequested());
}
