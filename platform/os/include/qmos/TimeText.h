#pragma once
// Texts of a calendar time taken in UTC (gmtime): the C runtime's asctime
// form "Www Mmm dd hh:mm:ss yyyy\n" (25 characters with the line end), and
// the ISO 8601 calendar date "yyyy-mm-dd".
#include <cstdint>
#include <string>

#include "qmos/Export.h"

namespace qmos {

// The text of a time given in seconds since 1970-01-01 00:00:00 UTC.
// Returns false (out left empty) when the time cannot be broken down or
// its year does not fit the four-digit form.
QMOS_API bool UtcTimeText(int64_t seconds, std::string& out);
// The date of a time given in seconds since 1970-01-01 00:00:00 UTC, as
// "yyyy-mm-dd". Returns false (out left empty) as UtcTimeText does.
QMOS_API bool UtcDateText(int64_t seconds, std::string& out);

}  // namespace qmos
