#pragma once
// The kernel's UTF-8 coder, shared by TStr and QmString.
//
// Decoder: a lead byte 11xxxxxx takes as many continuation bytes as it has
// further leading one bits (at most five), so values of up to 31 bits are
// read; overlong forms are accepted. A cut sequence, a stray continuation
// byte or a lead not followed by a continuation fails. Code points above
// 0xFFFF become surrogate pairs; above 0x10FFFF the decoding fails.
//
// Encoder: a high surrogate followed by a low surrogate is one code point;
// any other surrogate fails. Code points are written in 1 to 6 bytes.
#include <cstdint>

#include "base/QmKernelExport.h"

// Zero-terminated UTF-8 to a new zero-terminated UTF-16 block (free() it),
// or null when the text is null or does not decode. *units (optional)
// receives the units before the terminator.
QM_KERNEL_API char16_t* Utf8DecodeToUtf16(const char* utf8, uint64_t* units = nullptr);
// Zero-terminated UTF-16 to a new zero-terminated UTF-8 block (free() it),
// or null when the text is null or holds an unpaired surrogate. *bytes
// (optional) receives the bytes before the terminator.
QM_KERNEL_API char* Utf16EncodeToUtf8(const char16_t* text, uint64_t* bytes = nullptr);
