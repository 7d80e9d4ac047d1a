#pragma once
// The translated message catalogue. Every user-visible text of the kernel
// has an identifier "DOMAIN:number" and a default text. Translations come
// from a resource library exporting DuloOrGetTxt, or from scrambled
// message files "$DULOMSGS/<domain>.$DULOLNG".
#include <cstdint>

#include "base/QmKernelExport.h"

inline constexpr int kMaxMessageFiles = 256;
inline constexpr int kMessageResultBuffers = 20;
inline constexpr int kMessageResultUnits = 512;  // terminator included
inline constexpr int kMessageLineUnits = 2048;   // a line of up to 2,047 units
inline constexpr int kMessageHeaderBytes = 256;
inline constexpr uint32_t kMessageKeySize = 256;

// The resource library's function: writes the translation of id into
// buffer (capacity units) and returns the units written; less than 1 means
// that there is no translation.
using DuloOrGetTxtFunction = int (*)(const char16_t* id, const char16_t* defaultText,
                                     char16_t* buffer, int capacity);

// The translation of id, else defaultText itself. A translation lives in
// one of 20 rotating buffers and stays valid until 20 further lookups.
QM_KERNEL_API const char16_t* LookUpMessageText(const char16_t* id, const char16_t* defaultText);

// Same, for a text used as a printf format: a translation is returned only
// when it reads the arguments of defaultFormat (see MessageFormatCheck.h),
// else defaultFormat.
QM_KERNEL_API const char16_t* LookUpMessageFormat(const char16_t* id,
                                                  const char16_t* defaultFormat);

// Releases the resource library loaded before, then loads fileName and
// resolves DuloOrGetTxt in it. A failure shows a message to the user with
// the system's text. True when a library is loaded, even without the
// function.
QM_KERNEL_API bool LoadMessageLibrary(const char16_t* fileName);

// Appends a domain to the table of message files. With a null path the
// domain has no file. Otherwise the file is read, checked and descrambled
// into a temporary stream. Returns the entry's index, or -1 (table full,
// file unreadable, no temporary stream, file rejected).
QM_KERNEL_API int LoadMessageFile(const char16_t* domain, const char16_t* path,
                                  const char16_t* language);

// Forgets every loaded message file (their streams are closed); later
// lookups load them again.
QM_KERNEL_API void ReleaseMessageFiles();

// Frees the descrambling table of the message reader.
QM_KERNEL_API void ReleaseMessageDescrambleTable();

// The key of the message files: a fixed permutation of 0 .. 255.
QM_KERNEL_API void BuildMessageFileKey(uint8_t (&key)[kMessageKeySize]);
