/*
 * Turns seconds since the Unix epoch into UTC text, either an asctime-style line or a YYYY-MM-DD
 * date. Both conversions clear the output first and then take their fields from UtcParts, so a
 * false return leaves the string empty. They share no mutable state: gmtime_r fills the caller's
 * own struct.
 */
#include "qmos/TimeText.h"

#include <cstdio>
#include <ctime>

namespace qmos {

namespace {

// The broken-down UTC time of the seconds; false when it has none or its
// year does not have four digits.
bool UtcParts(int64_t seconds, std::tm& parts) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Where time_t is narrower than 64 bits, a value that does not survive the round trip is
  // refused.
  if (static_cast<int64_t>(t) != seconds) return false;
  parts = std::tm{};
  if (gmtime_r(&t, &parts) == nullptr) return false;
  const int year = parts.tm_year + 1900;
  // asctime's buffer holds a four-digit year; others would overflow it.
  return year >= 0 && year <= 9999;
}

}  // namespace

bool UtcTimeText(int64_t seconds, std::string& out) {
  out.clear();
  std::tm parts{};
  if (!UtcParts(seconds, parts)) return false;
  const int year = parts.tm_year + 1900;
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (parts.tm_wday < 0 || parts.tm_wday > 6 || parts.tm_mon < 0 || parts.tm_mon > 11) return false;
  char buffer[32];
  // The %3d also supplies the space after the month: 0 seconds gives "Thu Jan  1 00:00:00 1970"
  // and a newline. The year is not padded.
  const int n = std::snprintf(buffer, sizeof buffer, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[parts.tm_wday],
                              kMonths[parts.tm_mon], parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, year);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  out.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

bool UtcDateText(int64_t seconds, std::string& out) {
  out.clear();
  std::tm parts{};
  if (!UtcParts(seconds, parts) || parts.tm_mon < 0 || parts.tm_mon > 11) return false;
  char buffer[48];
  const int n =
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  if (n != 10) return false;
  out.assign(buffer, 10);
  return true;
}

}  // namespace qmos
