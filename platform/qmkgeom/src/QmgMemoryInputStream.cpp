/*
 * Serves a caller's memory block as an input stream without copying it, so the block must outlive
 * the stream.
 */
#include "qmkgeom/QmgMemoryInputStream.h"

#include <cstring>

QmgMemoryInputStream::QmgMemoryInputStream(const void* bytes, std::size_t count)
    : m_data(static_cast<const uint8_t*>(bytes)), m_size(bytes ? count : 0) {}

QmgMemoryInputStream::~QmgMemoryInputStream() = default;

std::size_t QmgMemoryInputStream::ReadSource(uint8_t* bytes, std::size_t count) {
  // m_pos stays at or below m_size, so the subtraction cannot wrap; a request for 10 bytes with 4
  // left gives 4.
  std::size_t n = m_size - m_pos < count ? m_size - m_pos : count;
  if (n != 0) std::memcpy(bytes, m_data + m_pos, n);
  m_pos += n;
  return n;
}

bool QmgMemoryInputStream::SourceSeek(uint64_t position) {
  if (position > m_size) return false;
  m_pos = static_cast<std::size_t>(position);
  return true;
}

bool QmgMemoryInputStream::SourceRemaining(uint64_t* out) const {
  *out = m_size - m_pos;
  return true;
}

bool QmgMemoryInputStream::GetContiguous(const uint8_t** data, std::size_t* bytes) const {
  *data = m_data;
  *bytes = m_size;
  return m_data != nullptr;
}
