#pragma once
// Owned wide C strings of the model: every entity name is a NUL-terminated
// UTF-16 text on the general-purpose heap (released with free), or null.
// Null and empty differ: an empty name is a buffer holding the terminator.
#include <cstdint>

#include "base/QmKernelExport.h"

// target becomes an exact-length heap copy of source (null gives null).
// The previous value of target is not freed. A failed allocation throws
// std::bad_alloc.
QM_KERNEL_API void DuplicateWideText(char16_t*& target, const char16_t* source);
// Frees target's text, then as DuplicateWideText.
QM_KERNEL_API void AssignWideText(char16_t*& target, const char16_t* source);
// Frees the text when set and leaves target null.
QM_KERNEL_API void FreeWideText(char16_t*& target);
// Same pointer or both null: true; exactly one null: false; otherwise the
// UTF-16 units compared one by one up to the terminator (case-sensitive).
QM_KERNEL_API bool WideTextEqual(const char16_t* a, const char16_t* b);
// Stores a pointer-sized value into the first word of an object or slot.
QM_KERNEL_API void SetFirstMember(void* slot, uintptr_t value);
