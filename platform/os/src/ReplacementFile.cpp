/*
 * Writes new contents to a temporary file beside the final path and renames it over the target, so
 * a reader opening the path meets the old file or the finished new one. Open creates the temporary
 * and hands out the stream, Commit flushes, closes and renames, and Discard, which the destructor
 * also runs, closes and deletes what was not committed. The object owns the stream, so callers
 * must not close it themselves.
 */
#include "qmos/ReplacementFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "OsErrorHelpers.h"
#include "qmos/File.h"

namespace qmos {

using detail::Fail;
using detail::Succeed;

namespace {

constexpr int kAttempts = 100;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomSuffix(std::mt19937_64& random) {
  std::string out;
  // sizeof counts the terminating zero, so one is subtracted to leave the 62 usable characters.
  for (int i = 0; i < 8; ++i) out.push_back(kAlphabet[random() % (sizeof kAlphabet - 1)]);
  return out;
}

}  // namespace

ReplacementFile::~ReplacementFile() { Discard(); }

std::FILE* ReplacementFile::Open(std::u16string_view finalPath, OsError* err) {
  Discard();
  m_sFinal = ToNativePath(finalPath);
  const std::size_t slash = m_sFinal.rfind('/');
  // The temporary must share the target's folder because rename does not work across file systems.
  // "out/a.txt" splits into "out/" and "a.txt", giving "out/.a.txt.tmp" plus eight random
  // characters.
  const std::string folder = slash == std::string::npos ? std::string() : m_sFinal.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? m_sFinal : m_sFinal.substr(slash + 1);
  if (name.empty()) {
    Fail(err, "open", EISDIR);
    return nullptr;
  }
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string candidate = folder + "." + name + ".tmp" + RandomSuffix(random);
    // O_EXCL never opens an existing name nor follows a planted link; the
    // mode is that of any new file (the umask applies).
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      // Only a name collision is cured by another suffix; other errors end the attempt at once.
      if (errno == EEXIST) continue;
      Fail(err, "open", errno);
      return nullptr;
    }
    m_pFile = ::fdopen(fd, "wb");
    if (m_pFile == nullptr) {
      // Saved first, since close and unlink may overwrite errno.
      const int e = errno;
      ::close(fd);
      ::unlink(candidate.c_str());
      Fail(err, "fdopen", e);
      return nullptr;
    }
    m_sTemporary = candidate;
    Succeed(err);
    return m_pFile;
  }
  Fail(err, "open", EEXIST);
  return nullptr;
}

Status ReplacementFile::Commit(OsError* err) {
  if (m_pFile == nullptr) return Fail(err, "rename", EINVAL);
  // The bytes that did not reach the disk (a full disk) show at the flush
  // or the close.
  int e = 0;
  const char* call = "fflush";
  if (std::fflush(m_pFile) != 0) e = errno != 0 ? errno : EIO;
  // The close runs even after a failed flush, because it releases the stream; the first error is
  // the one reported.
  if (std::fclose(m_pFile) != 0 && e == 0) {
    e = errno != 0 ? errno : EIO;
    call = "fclose";
  }
  m_pFile = nullptr;
  if (e != 0) {
    ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
    return Fail(err, call, e);
  }
  if (::rename(m_sTemporary.c_str(), m_sFinal.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
    return Fail(err, "rename", renameErrno);
  }
  m_sTemporary.clear();
  Succeed(err);
  return Status::Ok;
}

void ReplacementFile::Discard() {
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  if (!m_sTemporary.empty()) {
    ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
  }
}

}  // namespace qmos
