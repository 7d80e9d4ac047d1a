/*
 * Inspects and creates files and directories without following a symbolic link in the last path
 * component; links in earlier components are still followed. The path queries build on
 * InspectPath, which uses lstat. The two stream openers share OpenWithFlags, which checks the file
 * type on the open descriptor instead of the path, so the file checked is the file used.
 */
#include "qmos/SecureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "OsErrorHelpers.h"
#include "qmos/File.h"

namespace qmos {

using detail::Fail;
using detail::Succeed;

Status InspectPath(std::u16string_view path, PathOwnership& out, OsError* err) {
  out = PathOwnership{};
  const std::string native = ToNativePath(path);
  if (native.empty()) return Fail(err, "lstat", ENOENT);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) return Fail(err, "lstat", errno);
  // lstat describes the link itself, so a link to a directory has isLink set and isDirectory
  // clear.
  out.isLink = S_ISLNK(st.st_mode);
  out.isDirectory = S_ISDIR(st.st_mode);
  out.isRegular = S_ISREG(st.st_mode);
  out.ownedByCurrentUser = st.st_uid == ::geteuid();
  // The mask keeps the setuid, setgid and sticky bits along with the nine access bits.
  out.permissions = static_cast<uint32_t>(st.st_mode & 07777);
  out.size = static_cast<uint64_t>(st.st_size);
  Succeed(err);
  return Status::Ok;
}

bool PathExists(std::u16string_view path) {
  PathOwnership info;
  OsError err;
  if (InspectPath(path, info, &err) == Status::Ok) return true;
  // Anything but "no such entry" (a forbidden directory, for instance)
  // counts as taken: the name cannot be used safely.
  return err.sysErrno != ENOENT && err.sysErrno != ENOTDIR;
}

bool IsPrivateDirectory(std::u16string_view path) {
  PathOwnership info;
  if (InspectPath(path, info) != Status::Ok) return false;
  // The comparison is exact: a directory with mode 0750 fails, and so does 02700 with its setgid
  // bit.
  return info.isDirectory && !info.isLink && info.ownedByCurrentUser && info.permissions == 0700;
}

Status MakePrivateDirectory(std::u16string_view path, OsError* err) {
  const std::string native = ToNativePath(path);
  if (native.empty()) return Fail(err, "mkdir", ENOENT);
  // mkdir fails with EEXIST on a name already in use, even a link, so going past this line means
  // this call made the directory.
  if (::mkdir(native.c_str(), 0700) != 0) return Fail(err, "mkdir", errno);
  // The umask may have removed bits; set them through a descriptor of the
  // directory just made, so that no link can redirect the change.
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(err, "open", errno);
  const int rc = ::fchmod(fd, 0700);
  // close may overwrite errno, so the result of fchmod is kept before it.
  const int saved = errno;
  ::close(fd);
  if (rc != 0) return Fail(err, "fchmod", saved);
  Succeed(err);
  return Status::Ok;
}

namespace {

std::FILE* OpenWithFlags(std::u16string_view path, int flags, const char* mode, const char* call,
                         OsError* err) {
  const std::string native = ToNativePath(path);
  if (native.empty()) {
    Fail(err, call, ENOENT);
    return nullptr;
  }
  // Mode 0600 matters only when flags contain O_CREAT; an existing file keeps its permissions.
  const int fd = ::open(native.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Fail(err, call, errno);
    return nullptr;
  }
  // Only regular files: a directory, a device or a pipe is refused.
  struct stat st {};
  int refused = 0;
  if (::fstat(fd, &st) != 0)
    refused = errno;
  else if (!S_ISREG(st.st_mode))
    refused = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (refused != 0) {
    ::close(fd);
    Fail(err, call, refused);
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, mode);
  if (stream == nullptr) {
    const int saved = errno;
    ::close(fd);
    Fail(err, "fdopen", saved);
    return nullptr;
  }
  Succeed(err);
  return stream;
}

}  // namespace

std::FILE* CreateFileExclusive(std::u16string_view path, OsError* err) {
  // fdopen does not truncate for "w+b"; the file starts empty because O_EXCL accepts only a new
  // name.
  return OpenWithFlags(path, O_RDWR | O_CREAT | O_EXCL, "w+b", "open", err);
}

std::FILE* OpenExistingFileReadWrite(std::u16string_view path, OsError* err) {
  // Without O_CREAT a missing file fails with ENOENT, and "r+b" starts at the beginning with the
  // contents kept.
  return OpenWithFlags(path, O_RDWR, "r+b", "open", err);
}

}  // namespace qmos
