/*
 * Serves bit reads, most significant bit first, that may need more data from the owning stream.
 * SlowRead demands all n bits, while SlowPeek accepts fewer at the end of the data.
 */
#include "qmkgeom/QmgBitReader.h"

#include "qmkgeom/QmgInputStream.h"

bool QmgBitReader::SlowRead(uint32_t n, uint32_t* out, bool consume) {
  if (m_owner == nullptr || m_owner->HasError()) return false;
  if (n > 32) n = 32;
  while (m_end - m_pos < n) {
    if (!m_owner->Refill()) {
      m_owner->SetErrorOnce(kQmgStreamEndOfData);
      return false;
    }
  }
  if (m_pos < m_fastLimit) {
    // Dropping up to 7 leading bits leaves at least 57, enough for n = 32.
    uint64_t w = Load64(m_data + (m_pos >> 3)) << (m_pos & 7);
    *out = n == 0 ? 0u : static_cast<uint32_t>(w >> (64 - n));
  } else {
    uint64_t v = 0;
    for (uint32_t i = 0; i < n; ++i) {
      uint64_t p = m_pos + i;
      v = (v << 1) | ((m_data[p >> 3] >> (7 - (p & 7))) & 1u);
    }
    *out = static_cast<uint32_t>(v);
  }
  if (consume) m_pos += n;
  return true;
}

uint32_t QmgBitReader::SlowPeek(uint32_t n, uint32_t* out) {
  *out = 0;
  if (m_owner == nullptr || m_owner->HasError()) return 0;
  if (n > 32) n = 32;
  while (m_end - m_pos < n && m_owner->Refill()) {
  }
  if (m_owner->HasError()) return 0;
  uint32_t have = m_end - m_pos < n ? static_cast<uint32_t>(m_end - m_pos) : n;
  uint64_t v = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t p = m_pos + i;
    // Missing bits read as 0: peeking 8 with only 101 left gives 10100000 and returns 3.
    uint32_t bit = i < have ? (m_data[p >> 3] >> (7 - (p & 7))) & 1u : 0u;
    v = (v << 1) | bit;
  }
  *out = static_cast<uint32_t>(v);
  return have;
}
