/*
 * Feeds the input stream from an open C file, keeping m_pos in step with the file position; the
 * file is not closed here.
 */
#include "qmkgeom/QmgFileInputStream.h"

#include "qmos/File.h"

QmgFileInputStream::QmgFileInputStream(std::FILE* file) : m_file(file) {
  if (m_file == nullptr) {
    SetErrorOnce(kQmgStreamSystem);
  } else {
    int64_t pos = qmos::TellFile(m_file);
    // Counting starts at the file's current position, or at 0 if that cannot be told.
    m_pos = pos > 0 ? static_cast<uint64_t>(pos) : 0;
  }
}

QmgFileInputStream::~QmgFileInputStream() = default;

std::size_t QmgFileInputStream::ReadSource(uint8_t* bytes, std::size_t count) {
  if (m_file == nullptr) return 0;
  std::size_t got = qmos::ReadFile(m_file, bytes, count);
  m_pos += got;
  return got;
}

bool QmgFileInputStream::SourceSeek(uint64_t position) {
  if (m_file == nullptr || qmos::SeekFile(m_file, static_cast<int64_t>(position), SEEK_SET) != 0) return false;
  m_pos = position;
  return true;
}
