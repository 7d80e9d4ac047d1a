#pragma once
// The files of the out-of-core store: one per topology context, in the
// store's cache directory, holding the PRC form of the context's bodies.
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmTopoContext;

// Creates the file exclusively (never an existing name, never through a
// link) and opens it for reading and writing in binary mode. Null on
// failure, with the reason and the path printed to the standard error
// stream, except when the name is taken (the caller then takes the next
// number).
QM_KERNEL_API std::FILE* CreateSwapFile(const char16_t* path);

// A new swap file of the context with the given extension: the first free
// name of MakeSwapFileName, created exclusively; a name that got taken in
// between makes it go on with the next number. path receives the name.
// Null (path the null text) without cache directory or on failure.
QM_KERNEL_API std::FILE* CreateNewSwapFile(const QmTopoContext* context, const char16_t* extension,
                                           QmString& path);

// Opens the existing file for reading and writing (nothing truncated).
// Null for a null path, or on failure with the reason printed.
QM_KERNEL_API std::FILE* OpenSwapFile(const char16_t* path);

// The size of the file, 0 when it cannot be read.
QM_KERNEL_API uint64_t GetSwapFileSize(const char16_t* path);
