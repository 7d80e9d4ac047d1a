#pragma once
// Companion modules (readers, writers, resources) are loaded from the
// directory of the host SDK library that loaded the kernel, whatever the
// process's current directory or search path.
#include "base/QmKernelExport.h"

class QmString;

// On the first call (once per process, even with concurrent callers):
// looks for the host library among the loaded modules, "R5MLIBS.dll" then
// "R5MLIBSCPP.dll", and keeps its directory (with the separator that ends
// it) when its full path is shorter than 260 characters. Later calls do
// nothing.
QM_KERNEL_API void FindHostDirectory();

// Forgets the result of the search, so that the next call searches again.
// For tests: in normal use the host directory is searched once per process.
QM_KERNEL_API void ForgetHostDirectory();

// The file name of path without directory and extension.
QM_KERNEL_API void GetFileBaseName(const char16_t* path, QmString& name);

// The module with the base name of fileName already loaded in the process
// ("x", "x.dll" and "dir\\x.dll" find the same one), or null. Takes no
// reference.
QM_KERNEL_API void* GetLoadedModuleHandle(const char16_t* fileName);

// A handle of the module fileName: the one already loaded under its base
// name, else the file loaded from the host directory (when it is known),
// else the file loaded by the system's search. Null when all fail; nothing
// is reported.
QM_KERNEL_API void* LoadDynamicLibrary(const char16_t* fileName);

// The module fileName already loaded under its base name, else the file
// of that name in the host directory; null otherwise (no other place is
// searched). For modules that must come from the kernel's own directory.
QM_KERNEL_API void* LoadHostModule(const char16_t* fileName);
