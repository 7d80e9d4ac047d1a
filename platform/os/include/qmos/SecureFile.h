#pragma once
// Files and directories that must belong to this process's user: private
// directories (mode 0700) and files created exclusively, never through a
// symbolic link. Paths are kernel paths (UTF-16, '\' or '/').
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "qmos/Export.h"
#include "qmos/Status.h"

namespace qmos {

// What lstat tells about a path; links are reported, not followed.
struct PathOwnership {
  bool isLink = false;
  bool isDirectory = false;
  bool isRegular = false;
  // The owner is the effective user of this process.
  bool ownedByCurrentUser = false;
  // The permission bits (mode & 07777).
  uint32_t permissions = 0;
  uint64_t size = 0;
};

// lstat of the path. NotFound when nothing is there.
QMOS_API Status InspectPath(std::u16string_view path, PathOwnership& out, OsError* err = nullptr);

// True when something (a file, a directory or a link, even a dangling
// one) has this name.
QMOS_API bool PathExists(std::u16string_view path);

// True when the path is a directory (not a link to one) owned by the
// effective user with exactly the permissions 0700.
QMOS_API bool IsPrivateDirectory(std::u16string_view path);

// Creates the directory with the permissions 0700 (whatever the umask).
// Exists when the name is already taken; nothing existing is changed.
QMOS_API Status MakePrivateDirectory(std::u16string_view path, OsError* err = nullptr);

// Creates a new file exclusively (never an existing name, never through a
// link) with the permissions 0600 and opens it for reading and writing in
// binary mode ("w+b"). Null on failure with err filled (Exists when the
// name is taken).
QMOS_API std::FILE* CreateFileExclusive(std::u16string_view path, OsError* err = nullptr);

// Opens an existing regular file for reading and writing ("r+b": nothing
// is truncated), refusing a link. Null on failure with err filled.
QMOS_API std::FILE* OpenExistingFileReadWrite(std::u16string_view path, OsError* err = nullptr);

}  // namespace qmos
