#include "qmos/TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qmos/Clock.h"

namespace {

TEST(UtcDateText, CalendarDatesInUtc) {
  const struct {
    int64_t seconds;
    const char* date;
  } cases[] = {
      {0, "1970-01-01"},
      {-1, "1969-12-31"},
      {86399, "1970-01-01"},
      {951782400, "2000-02-29"},
      {951868799, "2000-02-29"},
      {1798761600, "2027-01-01"},
      {253402300799, "9999-12-31"},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_TRUE(qmos::UtcDateText(c.seconds, text)) << c.seconds;
    EXPECT_EQ(text, c.date) << c.seconds;
  }
  // Years without four digits have no text.
  std::string text = "stale";
  EXPECT_FALSE(qmos::UtcDateText(253402300800, text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(qmos::UtcDateText(-62167219201, text));
}

TEST(UtcDateText, TheWallClockGivesTheDateOfItsTimeText) {
  const int64_t now = qmos::UtcSecondsNow();
  // Later than the first of January 2024.
  EXPECT_GT(now, 1704067200);
  std::string date, time;
  ASSERT_TRUE(qmos::UtcDateText(now, date));
  ASSERT_TRUE(qmos::UtcTimeText(now, time));
  // "Www Mmm dd hh:mm:ss yyyy\n": the same year and day of the month.
  EXPECT_EQ(date.substr(0, 4), time.substr(20, 4));
  EXPECT_EQ(std::stoi(date.substr(8, 2)), std::stoi(time.substr(8, 2)));
}

}  // namespace
