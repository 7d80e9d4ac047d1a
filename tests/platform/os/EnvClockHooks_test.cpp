/*
 * Checks the environment, clock and hook calls of qmos. Environment variables and hooks are shared
 * by the whole process, so the tests remove what they set or leave it to ScopedEnv and
 * ScopedHooks, which restore the earlier state at the closing brace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qmos/Clock.h"
#include "qmos/Env.h"
#include "qmos/Hooks.h"

namespace {

TEST(EnvTest, SetReadAndRemove) {
  const char* name = "ZRVQ::TFileUtils::AutoCloseSection";  // names with colons work
  EXPECT_FALSE(qmos::GetEnv(name).has_value());
  ASSERT_EQ(qmos::SetEnv(name, "0000000000001234"), qmos::Status::Ok);
  EXPECT_EQ(qmos::GetEnv(name).value_or(""), "0000000000001234");
  const auto block = qmos::EnvironmentBlock();
  EXPECT_NE(std::find(block.begin(), block.end(), std::string(name) + "=0000000000001234"),
            block.end());
  ASSERT_EQ(qmos::UnsetEnv(name), qmos::Status::Ok);
  EXPECT_FALSE(qmos::GetEnv(name).has_value());

  EXPECT_EQ(qmos::SetEnv("", "x"), qmos::Status::Invalid);
  // A null value is refused here and does not remove the variable; UnsetEnv does that, or
  // ScopedEnv with a null value.
  EXPECT_EQ(qmos::SetEnv("A", nullptr), qmos::Status::Invalid);
  EXPECT_FALSE(qmos::GetEnv(nullptr).has_value());
}

TEST(EnvTest, ScopedEnvPutsTheStateBack) {
  const char* name = "QMOS_SCOPED_ENV_TEST";
  ASSERT_FALSE(qmos::GetEnv(name).has_value());
  {
    qmos::ScopedEnv set(name, "one");
    EXPECT_EQ(qmos::GetEnv(name).value_or(""), "one");
    {
      qmos::ScopedEnv removed(name, nullptr);
      EXPECT_FALSE(qmos::GetEnv(name).has_value());
      {
        // The form with one argument changes nothing itself. It remembers that the variable is
        // unset, so the "two" set next is gone after the brace.
        qmos::ScopedEnv kept(name);
        qmos::SetEnv(name, "two");
      }
      EXPECT_FALSE(qmos::GetEnv(name).has_value());
    }
    EXPECT_EQ(qmos::GetEnv(name).value_or(""), "one");
    {
      qmos::ScopedEnv empty(name, "");  // an empty value is kept as it is
      // The fallback "x" separates a variable that is set but empty from one that is unset.
      EXPECT_EQ(qmos::GetEnv(name).value_or("x"), "");
    }
  }
  EXPECT_FALSE(qmos::GetEnv(name).has_value());
}

TEST(ClockTest, SteadyAndConsistent) {
  const uint64_t a = qmos::SteadyNanos();
  const uint64_t b = qmos::SteadyNanos();
  EXPECT_LE(a, b);
  // Read in this order: the two operands of one comparison may be read in
  // either order, and a millisecond can end between them.
  const uint64_t millis = qmos::SteadyMillis();
  const uint64_t nanos = qmos::SteadyNanos();
  // The division rounds down: a millis of 5 read just before the tick may meet 6000100
  // nanoseconds, which gives 6, so equality cannot be demanded.
  EXPECT_LE(millis, nanos / 1000000u);
  EXPECT_GT(qmos::ProcessId(), 0);
}

// The hook is a plain function without state of its own, so it leaves its arguments in globals.
// The strings are copies and stay valid after the call, when the views may not.
std::u16string g_caption, g_text;
void CaptureMessage(std::u16string_view caption, std::u16string_view text) {
  g_caption = caption;
  g_text = text;
}
qmos::MemoryStatus FakeMemory() { return {100, 35, 1000, 350}; }

TEST(HooksTest, ScopedReplacementIsRestored) {
  const auto real = qmos::QueryMemoryStatus();
  EXPECT_GT(real.totalPhysical, 0u);
  EXPECT_GT(real.totalVirtual, 0u);
  {
    // Starting from the current hooks leaves those the test does not replace as they were.
    qmos::Hooks h = qmos::CurrentHooks();
    h.showMessage = &CaptureMessage;
    h.memoryStatus = &FakeMemory;
    qmos::ScopedHooks scope(h);
    qmos::ShowMessage(u"Caption", u"Text");
    EXPECT_EQ(g_caption, u"Caption");
    EXPECT_EQ(g_text, u"Text");
    EXPECT_EQ(qmos::QueryMemoryStatus().availableVirtual, 350u);
  }
  // This holds only if the default message hook was in place when the test began.
  EXPECT_EQ(qmos::CurrentHooks().showMessage, qmos::DefaultHooks().showMessage);
  EXPECT_NE(qmos::QueryMemoryStatus().totalVirtual, 1000u);
}

}  // namespace
