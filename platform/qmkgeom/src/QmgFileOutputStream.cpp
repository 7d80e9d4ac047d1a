/*
 * Passes the output stream's bytes to an open C file and tracks the position in m_pos. A null file
 * sets the system error at construction, and the file is not closed here.
 */
#include "qmkgeom/QmgFileOutputStream.h"

#include <cstdio>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmos/File.h"

QmgFileOutputStream::QmgFileOutputStream(std::FILE* file) : m_file(file) {
  if (m_file == nullptr) {
    SetErrorOnce(kQmgStreamSystem);
  } else {
    int64_t pos = qmos::TellFile(m_file);
    m_pos = pos > 0 ? static_cast<uint64_t>(pos) : 0;
  }
}

QmgFileOutputStream::~QmgFileOutputStream() = default;

bool QmgFileOutputStream::Sink(const uint8_t* bytes, std::size_t count) {
  // A partial write counts as failure, and m_pos then stays where it was although some bytes may
  // have reached the file.
  if (m_file == nullptr || qmos::WriteFile(m_file, bytes, count) != count) {
    SetErrorOnce(kQmgStreamSystem);
    QmKGeomTraceError(kQmgStreamSystem, u"qmkgeom/fileoutputstream", __LINE__, 0);
    return false;
  }
  m_pos += count;
  return true;
}

bool QmgFileOutputStream::SinkSeek(uint64_t position) {
  if (m_file == nullptr || qmos::SeekFile(m_file, static_cast<int64_t>(position), SEEK_SET) != 0) return false;
  m_pos = position;
  return true;
}

bool QmgFileOutputStream::SinkFlush() {
  if (m_file == nullptr || qmos::FlushFile(m_file) != 0) {
    SetErrorOnce(kQmgStreamSystem);
    return false;
  }
  return true;
}
