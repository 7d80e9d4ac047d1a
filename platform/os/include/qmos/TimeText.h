#pragma once
// Text of a calendar time in the C runtime's asctime form, taken in UTC
// (gmtime): "Www Mmm dd hh:mm:ss yyyy\n", 25 characters with the line end.
#include <cstdint>
#include <string>

#include "qmos/Export.h"

namespace qmos {

// The text of a time given in seconds since 1970-01-01 00:00:00 UTC.
// Returns false (out left empty) when the time cannot be broken down or
// its year does not fit the four-digit form.
QMOS_API bool UtcTimeText(int64_t seconds, std::string& out);

}  // namespace qmos
