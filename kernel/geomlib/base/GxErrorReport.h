#pragma once
// The NURBS library's one reporting point. A host may register one error
// callback; the library calls it for reports that carry a source file and a
// message. The slot is read and written atomically.
#include <cstdint>

#include "geomlib/base/GxExport.h"

using GxErrorCallback = void (*)(uint32_t code, const wchar_t* sourceFile, int32_t line, const wchar_t* message);

// Registers the callback (null clears the slot) and answers the previous one.
QM_GEOMLIB_API GxErrorCallback GxSetErrorCallback(GxErrorCallback callback);
// Calls the registered callback with the four values when the file name and
// the message are both given; does nothing otherwise.
QM_GEOMLIB_API void GxReportError(uint32_t code, const wchar_t* sourceFile, int32_t line, const wchar_t* message);
// The same entry for the C-level routines.
QM_GEOMLIB_API void GxReportErrorEntry(uint32_t code, const wchar_t* sourceFile, int32_t line,
                                       const wchar_t* message);
// Calls the registered callback whatever the arguments.
QM_GEOMLIB_API void GxCallErrorCallback(uint32_t code, const wchar_t* sourceFile, int32_t line,
                                        const wchar_t* message);
