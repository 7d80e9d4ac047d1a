#include "base/TemporaryFile.h"

#include <cerrno>
#include <string>

#include "qmos/File.h"
#include "qmos/Text.h"

namespace {

constexpr const char* kPrefix = "ttf";
// Names tried before giving up when the directory refuses a new file.
constexpr int kMaxAttempts = 4;

}  // namespace

// The file is created exclusively under an unpredictable name and loses
// its name at once, so no other process can plant or reach it, and it
// vanishes when the stream is closed.
std::FILE* CreateTemporaryFile() {
  const std::u16string directory = qmos::TempDirectory();
  const std::string shown = qmos::Utf16ToUtf8(directory) + kPrefix + "XXXXXX";
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    qmos::OsError err;
    if (std::FILE* stream = qmos::CreateTempFile(directory, kPrefix, &err)) return stream;
    const char* path = shown.c_str();
    switch (err.sysErrno) {
      case ENOENT:
      case ENOTDIR:
        std::fprintf(stderr, "_sopen() File or path not found %s\n", path);
        return nullptr;
      case EACCES:
      case EISDIR:
      case EROFS:
      case EPERM:
        std::fprintf(stderr,
                     "_sopen() Given path is a directory, or file %s is read-only, but an "
                     "open-for-writing operation was attempted\n",
                     path);
        continue;  // another name
      case EEXIST:
        std::fprintf(stderr,
                     "_sopen() _O_CREAT and _O_EXCL flags were specified, but filename %s "
                     "already exists\n",
                     path);
        continue;
      case EINVAL:
        std::fprintf(stderr, "_sopen() Invalid oflag or shflag argument for %s\n", path);
        return nullptr;
      case EMFILE:
      case ENFILE:
        std::fprintf(stderr, "_sopen() No more file handles available for %s\n", path);
        return nullptr;
      default:
        std::fprintf(stderr, "_sopen() Unknown error on %s\n", path);
        return nullptr;
    }
  }
  return nullptr;
}
