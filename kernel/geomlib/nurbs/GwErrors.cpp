/*
 * Maps error codes to texts and keeps the last failure's code per thread. GwFail sets it, and it
 * stays until another failure or GwClearLastError replaces it.
 */
#include "geomlib/nurbs/GwErrors.h"

#include <type_traits>

#include "geomlib/base/GxErrorReport.h"

namespace {

thread_local uint32_t t_lastError = kGwErrorNone;

// One table serves both character types; the branch for the other type is discarded at compile
// time, since its return would not convert.
template <typename Char>
const Char* stErrorText(uint32_t code) {
  constexpr bool wide = !std::is_same_v<Char, char>;
  switch (code) {
#define GW_ERROR(name, value, text) \
  case value:                       \
    if constexpr (wide)             \
      return L##text; \
    else                            \
      return text;
#include "geomlib/nurbs/GwErrors.def"
#undef GW_ERROR
    default:
      if constexpr (wide)
        return L"unknown error";
      else
        return "unknown error";
  }
}

}  // namespace

const char* GwErrorText(uint32_t code) { return stErrorText<char>(code); }

uint32_t GwLastError() { return t_lastError; }

void GwClearLastError() { t_lastError = kGwErrorNone; }

int GwFail(uint32_t code, const wchar_t* sourceFile, int32_t line) {
  t_lastError = code;
  GxReportErrorEntry(code, sourceFile, line, stErrorText<wchar_t>(code));
  return 1;
}
