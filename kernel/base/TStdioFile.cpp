/*
 * Opens a C stream for a path and serves seek, length, read and write requests on it through the
 * qmos file functions. The factory hands out an object only when the stream opened, and the
 * destructor closes that stream while the close flag is set. Calls without a stream, and transfers
 * with a null buffer or a zero count, return 0.
 */
#include "base/TStdioFile.h"

#include <string_view>

#include "qmos/File.h"

TFile::~TFile() = default;

void TStdioFile::ModeFromFlags(uint32_t flags, char mode[4]) {
  const bool create = (flags & kCreate) != 0;
  const bool write = (flags & kWrite) != 0;
  int n = 0;
  if (create && (flags & kNoTruncate) != 0)
    mode[n++] = 'a';
  else if (create)
    mode[n++] = 'w';
  else if (write)
    mode[n++] = 'a';
  else
    mode[n++] = 'r';
  // Create and binary without the write flag give "w+b": 'w', '+' and 'b' take the first three
  // bytes and the terminator fills the fourth and last.
  if ((mode[0] == 'r' && (flags & kReadWrite) != 0) || (create && !write)) mode[n++] = '+';
  mode[n++] = (flags & kBinary) != 0 ? 'b' : 't';
  mode[n] = 0;
}

TStdioFile* TStdioFile::Open(const TString& path, uint32_t flags) {
  const char16_t* wide = path.GetUcs2Text();
  if (wide == nullptr || wide[0] == 0) return nullptr;
  char mode[4];
  ModeFromFlags(flags, mode);
  TStdioFile* file = new TStdioFile();
  file->m_pStream = qmos::OpenFile(std::u16string_view(wide), mode);
  if (file->m_pStream == nullptr) {
    delete file;
    return nullptr;
  }
  file->m_sPath = path;
  return file;
}

TStdioFile::~TStdioFile() {
  if (m_uiCloseOnDestruction != 0 && m_pStream != nullptr) qmos::CloseFile(m_pStream);
}

int64_t TStdioFile::Seek(int64_t offset, int origin) {
  if (m_pStream == nullptr || qmos::SeekFile(m_pStream, offset, origin) != 0) return 0;
  return GetPosition();
}

int64_t TStdioFile::GetPosition() {
  if (m_pStream == nullptr) return 0;
  return qmos::TellFile(m_pStream);
}

int64_t TStdioFile::GetLength() {
  if (m_pStream == nullptr) return 0;
  const int64_t here = qmos::TellFile(m_pStream);
  if (here < 0 || qmos::SeekFile(m_pStream, 0, SEEK_END) != 0) return 0;
  const int64_t end = qmos::TellFile(m_pStream);
  // The old position is restored even when the end could not be read, so asking for the length
  // does not move the next read or write.
  qmos::SeekFile(m_pStream, here, SEEK_SET);
  return end < 0 ? 0 : end;
}

uint64_t TStdioFile::Read(uint64_t count, void* buffer) {
  if (m_pStream == nullptr || buffer == nullptr || count == 0) return 0;
  return qmos::ReadFile(m_pStream, buffer, static_cast<std::size_t>(count));
}

uint64_t TStdioFile::Write(uint64_t count, const void* buffer) {
  if (m_pStream == nullptr || buffer == nullptr || count == 0) return 0;
  return qmos::WriteFile(m_pStream, buffer, static_cast<std::size_t>(count));
}
