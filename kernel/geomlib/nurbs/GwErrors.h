#pragma once
// The error codes of the C-level NURBS routines (GwErrors.def). A routine
// that fails answers 1, records its code as the calling thread's last error
// and reports it, with its text, to the library's reporting point.
#include <cstdint>

#include "geomlib/base/GxExport.h"

enum GwError : uint32_t {
#define GW_ERROR(name, code, text) name = code,
#include "geomlib/nurbs/GwErrors.def"
#undef GW_ERROR
};

// The English text of a code; never null.
QM_GEOMLIB_API const char* GwErrorText(uint32_t code);
// The code of the calling thread's last failed routine (0 when none failed
// since the last clear).
QM_GEOMLIB_API uint32_t GwLastError();
QM_GEOMLIB_API void GwClearLastError();
// Records the code for the calling thread, reports it and answers 1.
QM_GEOMLIB_API int GwFail(uint32_t code, const wchar_t* sourceFile, int32_t line);

#define GW_WIDE_(text) L##text
#define GW_WIDE(text) GW_WIDE_(text)
// Fails with the code at the caller's place.
#define GW_FAIL(code) GwFail((code), GW_WIDE(__FILE_NAME__), __LINE__)
