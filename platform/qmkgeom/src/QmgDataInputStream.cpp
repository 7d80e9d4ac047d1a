/*
 * Feeds the input stream machinery from another stream, optionally inflating each section and
 * stopping at a total size. A total of 0 means no limit. The base is used through a plain pointer
 * that is not deleted here, and its errors are copied into this stream.
 */
#include "qmkgeom/QmgDataInputStream.h"

QmgDataInputStream::QmgDataInputStream(QmgInputStream* base, uint64_t totalSize, bool compressed)
    : m_base(base), m_total(totalSize) {
  SetInflateEachSection(compressed);
  if (m_base == nullptr) SetErrorOnce(kQmgStreamSystem);
}

QmgDataInputStream::~QmgDataInputStream() = default;

bool QmgDataInputStream::IsDataStream() const { return true; }

std::size_t QmgDataInputStream::ReadSource(uint8_t* bytes, std::size_t count) {
  if (m_base == nullptr) return 0;
  if (m_total != 0) {
    uint64_t pos = m_base->Tell();
    // Clamps at 0 so a base already past the total cannot wrap around. With a total of 100 and
    // position 90, a request for 32 bytes becomes 10.
    uint64_t rest = m_total > pos ? m_total - pos : 0;
    if (count > rest) count = static_cast<std::size_t>(rest);
  }
  std::size_t got = m_base->ReadAlignedSome(bytes, count);
  if (m_base->HasError()) SetErrorOnce(m_base->GetError());
  return got;
}

uint64_t QmgDataInputStream::SourcePosition() const { return m_base ? m_base->Tell() : 0; }

bool QmgDataInputStream::SourceSeek(uint64_t position) {
  if (m_base == nullptr || (m_total != 0 && position > m_total)) return false;
  return m_base->Seek(position);
}

// Reports the smaller of what the base says is left and what the total allows. If the base cannot
// tell, the total alone answers; with neither, it returns false.
bool QmgDataInputStream::SourceRemaining(uint64_t* out) const {
  if (m_base != nullptr && m_base->RemainingBytes(out)) {
    if (m_total != 0) {
      uint64_t pos = m_base->Tell();
      uint64_t rest = m_total > pos ? m_total - pos : 0;
      if (*out > rest) *out = rest;
    }
    return true;
  }
  if (m_total != 0 && m_base != nullptr) {
    uint64_t pos = m_base->Tell();
    *out = m_total > pos ? m_total - pos : 0;
    return true;
  }
  return false;
}
