#pragma once
// A message callback for the host's callback table that keeps every line
// printed through it, formatted, in the order printed.
#include <cstdarg>
#include <string>
#include <vector>

#include "qmos/Format.h"

namespace testsupport {

inline std::vector<std::u16string>& RecordedLines() {
  static std::vector<std::u16string> lines;
  return lines;
}

inline int RecordLine(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  RecordedLines().push_back(qmos::VFormatU16String(format, args));
  va_end(args);
  return 0;
}

}  // namespace testsupport
