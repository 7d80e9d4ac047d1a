#pragma once
// Files, directories and paths at the OS boundary. Paths come in the
// kernel's form (UTF-16, '\' or '/' separators) and are turned into native
// UTF-8 paths with '/' only here.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "qmos/Export.h"
#include "qmos/Status.h"

namespace qmos {

// UTF-16 to UTF-8, every '\' becomes '/'.
QMOS_API std::string ToNativePath(std::u16string_view kernelPath);
QMOS_API std::string ToNativePath(std::string_view utf8Path);

// fopen of a kernel path. The mode follows the C runtime ("r", "wb+",
// "ab+", "rt" ...); 't' is accepted and means no translation.
QMOS_API std::FILE* OpenFile(std::u16string_view path, const char* mode, OsError* err = nullptr);
QMOS_API std::FILE* OpenFile(std::string_view utf8Path, const char* mode, OsError* err = nullptr);
QMOS_API int CloseFile(std::FILE* f);
QMOS_API std::size_t ReadFile(std::FILE* f, void* buffer, std::size_t bytes);
QMOS_API std::size_t WriteFile(std::FILE* f, const void* buffer, std::size_t bytes);
QMOS_API int FlushFile(std::FILE* f);
// 64-bit seek and tell (origin SEEK_SET, SEEK_CUR, SEEK_END). Seek: 0 on success.
QMOS_API int SeekFile(std::FILE* f, int64_t offset, int origin);
QMOS_API int64_t TellFile(std::FILE* f);

struct FileInfo {
  uint64_t size = 0;
  int64_t modifiedTime = 0;  // seconds since 1970
  bool isDirectory = false;
  bool isRegular = false;
};
QMOS_API Status StatPath(std::u16string_view path, FileInfo& out, OsError* err = nullptr);
QMOS_API Status StatPath(std::string_view utf8Path, FileInfo& out, OsError* err = nullptr);

QMOS_API Status RemoveFile(std::u16string_view path, OsError* err = nullptr);
// Renames a file, replacing the target atomically when it exists (on the
// same file system).
QMOS_API Status RenameFile(std::u16string_view from, std::u16string_view to, OsError* err = nullptr);
QMOS_API Status MakeDirectory(std::u16string_view path, OsError* err = nullptr);
QMOS_API Status RemoveDirectory(std::u16string_view path, OsError* err = nullptr);

struct DirEntry {
  std::u16string name;
  bool isDirectory = false;
};
// Entries of a directory without "." and "..", sorted by name.
QMOS_API Status ListDirectory(std::u16string_view dir, std::vector<DirEntry>& out,
                              OsError* err = nullptr);

// The temporary directory: $TMPDIR, else "/tmp/", always ending with '/'.
QMOS_API std::u16string TempDirectory();

// A new temporary file in dir (kernel path; empty: TempDirectory()), named
// prefix + random characters, created exclusively (mkstemp), unlinked at
// once so that it vanishes when closed, opened as a C stream in mode
// "w+b". Null on failure, with err filled.
QMOS_API std::FILE* CreateTempFile(std::u16string_view dir, const char* prefix,
                                   OsError* err = nullptr);

// The same in TempDirectory(), but the file keeps its name (a diagnostic
// dump that outlives the process): *name (may be null) receives its native
// path. Null on failure, with err filled.
QMOS_API std::FILE* CreateKeptTempFile(const char* prefix, std::string* name, OsError* err = nullptr);

// Whether a file can be created in dir: creates a probe file exclusively
// without following links, then removes it.
QMOS_API bool IsDirectoryWritable(std::string_view utf8Dir);

// Directory of the running program's current working directory (native).
QMOS_API std::string CurrentDirectory();

}  // namespace qmos
