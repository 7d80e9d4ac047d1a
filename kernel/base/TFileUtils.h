#pragma once
// TFileUtils: path helpers on UTF-8 paths, C streams that close themselves
// at the end of an AutoClose section.
//
// The path helpers work on the kernel's path form: they produce
// backslashes, and keep drive letters as plain text. Only the OS layer
// turns a path into the native form.
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"
#include "base/TError.h"
#include "base/TString.h"

namespace TFileUtils {

// 0 when a file or directory exists at path, -1 otherwise (errno then
// tells why; an empty path gives EFAULT).
QM_KERNEL_API int StatPath(const TString& path);

// size becomes 0, then the file's size; 0 on success, -1 for an empty path,
// a path without wide form or a path that does not exist.
QM_KERNEL_API int GetFileSize(const TString& path, uint64_t& size);

// In place: every '/' becomes '\\', doubled backslashes after the first
// character become single ones (so a leading network-path pair survives);
// with trailingSeparator a '\\' is appended unless the path ends with one.
QM_KERNEL_API void NormalizePath(TString& path, bool trailingSeparator = false);

// Opens path with a C mode ("rb", "w+" ...); null for an empty path or a
// failure. With registerInSection the stream is closed at the end of the
// innermost AutoClose section unless closed before with CloseFile.
QM_KERNEL_API std::FILE* OpenFile(const TString& path, const TString& mode,
                                  bool registerInSection = false);
// Takes the stream out of the AutoClose registry, then closes it; 0 for a
// null stream.
QM_KERNEL_API int CloseFile(std::FILE* stream);

// With '\\' separators, removes each "..\\" after the first character
// together with the folder before it: a\\b\\..\\c gives a\\c. A leading
// "..\\", or one that follows another "..", stays.
QM_KERNEL_API TString CollapseParentReferences(const TString& path);

// Splits path into drive ("C:"), directory (up to the last separator,
// inclusive), name and extension (with its dot). Dots followed by a
// number do not end the extension: a.prt.12 has the extension .prt.12.
// Code 5 for an empty path, 8 for a drive longer than two characters.
QM_KERNEL_API TError SplitPathParts(const TString& path, TString& drive, TString& directory,
                                    TString& name, TString& extension);

// The relative path from the directory of from to the directory of to,
// with backslashes and a trailing backslash: from c:\\a\\b\\f.x to
// c:\\a\\c\\g.y gives ..\\c\\. Empty when the two share no first folder.
QM_KERNEL_API TString GetRelativeDirectory(const TString& from, const TString& to);

// Where file lands when what was under oldBase's directory moves to
// newBase's directory: newBase's drive and directory, the relative path
// from oldBase to file, file's name and extension, parent references
// collapsed. Empty unless all three are non-empty.
QM_KERNEL_API TString RebasePath(const TString& file, const TString& oldBase,
                                 const TString& newBase);

// AutoClose sections. Every stream registered while a section is open is
// closed when that section ends. Sections nest; the registry is shared by
// every module of the process through the environment variable
// "ZRVQ::TFileUtils::AutoCloseSection". A section belongs to the thread
// that opens it: each thread nests its own sections, ends only its own and
// registers streams in its own innermost one.
QM_KERNEL_API void BeginAutoCloseSection();
QM_KERNEL_API void EndAutoCloseSection();
QM_KERNEL_API void RegisterOpenFile(std::FILE* stream);
QM_KERNEL_API void UnregisterOpenFile(std::FILE* stream);

}  // namespace TFileUtils
