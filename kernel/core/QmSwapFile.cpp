/*
 * Creates, reopens and measures swap files through the qmos file layer. Both creating functions
 * share one exclusive-create helper, which tells a name already taken, passed back quietly as a
 * flag, from other failures, which are printed. CreateNewSwapFile alternates between
 * MakeSwapFileName, which proposes a number, and that helper, until a file is created or no name
 * is left. A returned stream belongs to the caller, who closes it.
 */
#include "core/QmSwapFile.h"

#include <cerrno>
#include <string>

#include "core/QmSwapSettings.h"
#include "qmos/File.h"
#include "qmos/SecureFile.h"
#include "qmos/Text.h"

namespace {

// The messages of the C runtime's open, as the temporary files print them.
void PrintOpenFailure(int sysErrno, const char16_t* path) {
  const std::string shown = qmos::Utf16ToUtf8(path);
  const char* p = shown.c_str();
  switch (sysErrno) {
    case ENOENT:
    case ENOTDIR:
      std::fprintf(stderr, "_sopen() File or path not found %s\n", p);
      break;
    case EACCES:
    case EISDIR:
    case EROFS:
    case EPERM:
    case ELOOP:
      std::fprintf(stderr,
                   "_sopen() Given path is a directory, or file %s is read-only, but an "
                   "open-for-writing operation was attempted\n",
                   p);
      break;
    case EEXIST:
      std::fprintf(stderr,
                   "_sopen() _O_CREAT and _O_EXCL flags were specified, but filename %s "
                   "already exists\n",
                   p);
      break;
    case EINVAL:
      std::fprintf(stderr, "_sopen() Invalid oflag or shflag argument for %s\n", p);
      break;
    case EMFILE:
    case ENFILE:
      std::fprintf(stderr, "_sopen() No more file handles available for %s\n", p);
      break;
    default:
      std::fprintf(stderr, "_sopen() Unknown error on %s\n", p);
      break;
  }
}

}  // namespace

namespace {

std::FILE* CreateExclusive(const char16_t* path, bool& taken) {
  taken = false;
  if (path == nullptr || path[0] == 0) return nullptr;
  qmos::OsError err;
  std::FILE* stream = qmos::CreateFileExclusive(path, &err);
  if (stream != nullptr) return stream;
  // EEXIST is the one failure kept silent, since the caller can answer it with another name.
  taken = err.sysErrno == EEXIST;
  if (!taken) PrintOpenFailure(err.sysErrno, path);
  return nullptr;
}

}  // namespace

std::FILE* CreateSwapFile(const char16_t* path) {
  bool taken = false;
  return CreateExclusive(path, taken);
}

std::FILE* CreateNewSwapFile(const QmTopoContext* context, const char16_t* extension, QmString& path) {
  // Cleared first, so that a failing return leaves the null text; the name is stored only once the
  // stream is open.
  path = QmString();
  char16_t name[kSwapFileNameCapacity];
  int32_t number = 0;
  // The search only looks for a free name; the exclusive create decides. If number 0 exists, the
  // search yields 1; if 1 is then taken before the create, it resumes at 2.
  while ((number = MakeSwapFileName(context, extension, name, number)) >= 0) {
    bool taken = false;
    if (std::FILE* stream = CreateExclusive(name, taken)) {
      path = QmString(name);
      return stream;
    }
    // A name taken since it was chosen moves on to the next number;
    // existing files are never removed.
    if (!taken || number == INT32_MAX) break;
    // INT32_MAX has already left the loop, so this cannot overflow.
    ++number;
  }
  return nullptr;
}

std::FILE* OpenSwapFile(const char16_t* path) {
  if (path == nullptr) return nullptr;
  qmos::OsError err;
  std::FILE* stream = qmos::OpenExistingFileReadWrite(path, &err);
  if (stream == nullptr) PrintOpenFailure(err.sysErrno, path);
  return stream;
}

uint64_t GetSwapFileSize(const char16_t* path) {
  if (path == nullptr) return 0;
  qmos::FileInfo info;
  // A null path, a failed query and an empty file all give 0.
  if (qmos::StatPath(std::u16string_view(path), info) != qmos::Status::Ok) return 0;
  return info.size;
}
