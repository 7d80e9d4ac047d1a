/*
 * Offers stdio streams, metadata, directory and temporary-file operations over POSIX calls. Paths
 * arrive as UTF-16 or UTF-8 and pass through ToNativePath before they reach the system. Operations
 * that take an OsError record the name of the failing call with its errno, or mark success, so the
 * detail matches the returned Status or null stream. Empty paths are reported as ENOENT without a
 * system call. Stream helpers take the FILE pointers handed out here, which the caller closes.
 */
#include "qmos/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "OsErrorHelpers.h"
#include "qmos/Env.h"
#include "qmos/Text.h"

namespace qmos {

using detail::Fail;
using detail::Succeed;

// Only separators change: "a\b" becomes "a/b", while case, doubled slashes and any prefix stay as
// given.
std::string ToNativePath(std::string_view utf8Path) {
  std::string out(utf8Path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The converted text is a temporary that lives until the end of the full expression, long enough
// for the other overload to copy it.
std::string ToNativePath(std::u16string_view kernelPath) {
  return ToNativePath(std::string_view(Utf16ToUtf8(kernelPath)));
}

namespace {

// The C runtime of the original platform accepts 't' (text mode); glibc
// accepts it too but we drop it so that the mode is plainly POSIX.
std::string NativeMode(const char* mode) {
  // "rt" becomes "r" and "w+b" passes unchanged.
  std::string m;
  for (const char* p = mode; p != nullptr && *p != '\0'; ++p)
    if (*p != 't') m.push_back(*p);
  return m;
}

std::FILE* OpenNative(const std::string& path, const char* mode, OsError* err) {
  if (path.empty() || mode == nullptr) {
    Fail(err, "fopen", ENOENT);
    return nullptr;
  }
  std::FILE* f = std::fopen(path.c_str(), NativeMode(mode).c_str());
  if (f == nullptr) {
    Fail(err, "fopen", errno);
    return nullptr;
  }
  Succeed(err);
  return f;
}

Status StatNative(const std::string& path, FileInfo& out, OsError* err) {
  // Clearing first means a failed call leaves default values, not those of an earlier file.
  out = FileInfo{};
  if (path.empty()) return Fail(err, "stat", ENOENT);
  struct stat st {};
  // stat follows symbolic links, so a link to a directory reports isDirectory here, whereas
  // ListDirectory reports the link itself as a non-directory.
  if (::stat(path.c_str(), &st) != 0) return Fail(err, "stat", errno);
  out.size = static_cast<uint64_t>(st.st_size);
  out.modifiedTime = static_cast<int64_t>(st.st_mtime);
  out.isDirectory = S_ISDIR(st.st_mode);
  out.isRegular = S_ISREG(st.st_mode);
  Succeed(err);
  return Status::Ok;
}

}  // namespace

std::FILE* OpenFile(std::u16string_view path, const char* mode, OsError* err) {
  return OpenNative(ToNativePath(path), mode, err);
}

std::FILE* OpenFile(std::string_view utf8Path, const char* mode, OsError* err) {
  return OpenNative(ToNativePath(utf8Path), mode, err);
}

// A null stream counts as already closed and gives 0, the same as a successful fclose.
int CloseFile(std::FILE* f) { return f == nullptr ? 0 : std::fclose(f); }

std::size_t ReadFile(std::FILE* f, void* buffer, std::size_t bytes) {
  if (f == nullptr || buffer == nullptr || bytes == 0) return 0;
  // With an element size of 1 the result is a byte count. A short count can mean end of file or an
  // error, which only the stream's own indicators tell apart.
  return std::fread(buffer, 1, bytes, f);
}

std::size_t WriteFile(std::FILE* f, const void* buffer, std::size_t bytes) {
  if (f == nullptr || buffer == nullptr || bytes == 0) return 0;
  return std::fwrite(buffer, 1, bytes, f);
}

// Null is passed on, unlike in the neighbouring helpers: fflush then flushes all open output
// streams.
int FlushFile(std::FILE* f) { return std::fflush(f); }

int SeekFile(std::FILE* f, int64_t offset, int origin) {
  if (f == nullptr) return -1;
  return ::fseeko(f, static_cast<off_t>(offset), origin);
}

int64_t TellFile(std::FILE* f) {
  if (f == nullptr) return -1;
  return static_cast<int64_t>(::ftello(f));
}

Status StatPath(std::u16string_view path, FileInfo& out, OsError* err) {
  return StatNative(ToNativePath(path), out, err);
}

Status StatPath(std::string_view utf8Path, FileInfo& out, OsError* err) {
  return StatNative(ToNativePath(utf8Path), out, err);
}

Status RemoveFile(std::u16string_view path, OsError* err) {
  const std::string p = ToNativePath(path);
  if (p.empty()) return Fail(err, "unlink", ENOENT);
  if (::unlink(p.c_str()) != 0) return Fail(err, "unlink", errno);
  Succeed(err);
  return Status::Ok;
}

Status RenameFile(std::u16string_view from, std::u16string_view to, OsError* err) {
  const std::string a = ToNativePath(from);
  const std::string b = ToNativePath(to);
  if (a.empty() || b.empty()) return Fail(err, "rename", ENOENT);
  // An existing file at the target is replaced atomically, and both paths must be on the same file
  // system, otherwise errno is EXDEV.
  if (::rename(a.c_str(), b.c_str()) != 0) return Fail(err, "rename", errno);
  Succeed(err);
  return Status::Ok;
}

Status MakeDirectory(std::u16string_view path, OsError* err) {
  const std::string p = ToNativePath(path);
  if (p.empty()) return Fail(err, "mkdir", ENOENT);
  // Access is for the owner only, and the umask can narrow it further. Missing parents are not
  // created.
  if (::mkdir(p.c_str(), 0700) != 0) return Fail(err, "mkdir", errno);
  Succeed(err);
  return Status::Ok;
}

Status RemoveDirectory(std::u16string_view path, OsError* err) {
  const std::string p = ToNativePath(path);
  if (p.empty()) return Fail(err, "rmdir", ENOENT);
  if (::rmdir(p.c_str()) != 0) return Fail(err, "rmdir", errno);
  Succeed(err);
  return Status::Ok;
}

Status ListDirectory(std::u16string_view dir, std::vector<DirEntry>& out, OsError* err) {
  // Emptied before any check, so a failure returns no stale entries.
  out.clear();
  const std::string p = ToNativePath(dir);
  if (p.empty()) return Fail(err, "opendir", ENOENT);
  DIR* d = ::opendir(p.c_str());
  if (d == nullptr) return Fail(err, "opendir", errno);
  std::vector<std::pair<std::string, bool>> names;
  while (struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isDir = false;
    // The type from readdir saves a stat for each entry. File systems that don't supply it give
    // DT_UNKNOWN, and lstat then decides; like d_type, it does not follow links. If lstat fails,
    // the entry is still listed, as a non-directory.
    if (e->d_type == DT_DIR) {
      isDir = true;
    } else if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      const std::string full = p + "/" + name;
      isDir = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    names.emplace_back(name, isDir);
  }
  ::closedir(d);
  // readdir order is arbitrary, so sorting makes the result repeatable. Names compare as native
  // bytes before conversion, which puts "B" ahead of "a".
  std::sort(names.begin(), names.end());
  for (auto& [name, isDir] : names) out.push_back(DirEntry{Utf8ToUtf16(name), isDir});
  Succeed(err);
  return Status::Ok;
}

std::u16string TempDirectory() {
  std::string dir;
  if (auto t = GetEnv("TMPDIR"); t && !t->empty()) dir = *t;
  else dir = "/tmp/";
  // dir is never empty at this point, so back() is valid. "/var/tmp" becomes "/var/tmp/", letting
  // callers append a name directly.
  if (dir.back() != '/') dir.push_back('/');
  return Utf8ToUtf16(dir);
}

namespace {
// Creates prefix + random characters in dir exclusively (mkstemp never
// follows a planted link) and opens it as a C stream in mode "w+b"; the
// name is removed at once unless keep is set, when it goes to keptName.
std::FILE* CreateExclusiveTempFile(std::u16string_view dir, const char* prefix, bool keep, std::string* keptName,
                                   OsError* err) {
  std::string d = dir.empty() ? ToNativePath(TempDirectory()) : ToNativePath(dir);
  if (!d.empty() && d.back() != '/') d.push_back('/');
  std::string templ = d + (prefix != nullptr ? prefix : "") + "XXXXXX";
  // mkostemp overwrites the six X characters in place, so it needs a writable, terminated copy;
  // afterwards buf holds the real name used by the unlink calls and keptName.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(err, "mkstemp", errno);
    return nullptr;
  }
  // Unlinking an open file removes only its name; the data stays until the last descriptor closes.
  if (!keep) ::unlink(buf.data());
  std::FILE* f = ::fdopen(fd, "w+b");
  if (f == nullptr) {
    // Saved first because close and unlink may overwrite errno. The descriptor still belongs to
    // this function, as fdopen takes it over only on success.
    const int e = errno;
    ::close(fd);
    if (keep) ::unlink(buf.data());
    Fail(err, "fdopen", e);
    return nullptr;
  }
  if (keep && keptName != nullptr) *keptName = buf.data();
  Succeed(err);
  return f;
}
}  // namespace

std::FILE* CreateTempFile(std::u16string_view dir, const char* prefix, OsError* err) {
  // The name is gone at once: the file lives as long as the stream.
  return CreateExclusiveTempFile(dir, prefix, false, nullptr, err);
}

// The empty directory selects TempDirectory(). On success name receives the full path, and
// removing that file is left to the caller; on failure name is untouched.
std::FILE* CreateKeptTempFile(const char* prefix, std::string* name, OsError* err) {
  return CreateExclusiveTempFile(std::u16string_view(), prefix, true, name, err);
}

// Tests by really creating and deleting a file, so read-only mounts and a full disk count as well
// as permission bits. An empty path gives false.
bool IsDirectoryWritable(std::string_view utf8Dir) {
  std::string d = ToNativePath(utf8Dir);
  if (d.empty()) return false;
  if (d.back() != '/') d.push_back('/');
  std::string templ = d + "__not_existing_tmp_file__XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // mkstemp creates with O_EXCL, which never follows a planted link.
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(buf.data());
  return true;
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  // Fails when the path does not fit in PATH_MAX bytes or the directory has been removed; the
  // caller then sees an empty string.
  if (::getcwd(buf, sizeof buf) == nullptr) return std::string();
  return std::string(buf);
}

}  // namespace qmos
