#pragma once
// Reads bits from a window of bytes, most significant bit first. The fast
// path loads eight bytes at once; near the end of the window the owning
// stream refills it (moving the unread bytes to the front) or reports the
// end of the data.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qmkgeom/QmKGeomExport.h"

class QmgInputStream;

class QMKGEOM_API QmgBitReader {
 public:
  explicit QmgBitReader(QmgInputStream* owner) : m_owner(owner) {}

  // Reads n bits (0 to 32) into out; false at the end of the data or once
  // the stream has an error.
  bool ReadBits(uint32_t n, uint32_t* out) {
    if (m_pos < m_fastLimit) {
      uint64_t w = Load64(m_data + (m_pos >> 3)) << (m_pos & 7);
      *out = n == 0 ? 0u : static_cast<uint32_t>(w >> (64 - n));
      m_pos += n;
      return true;
    }
    return SlowRead(n, out, true);
  }
  // The next n bits without consuming them; bits past the end of the data
  // read as 0. Returns how many of the n bits are real data.
  uint32_t PeekBits(uint32_t n, uint32_t* out) {
    if (m_pos < m_fastLimit) {
      uint64_t w = Load64(m_data + (m_pos >> 3)) << (m_pos & 7);
      *out = n == 0 ? 0u : static_cast<uint32_t>(w >> (64 - n));
      return n;
    }
    return SlowPeek(n, out);
  }
  // Consumes n bits that a peek showed to be present.
  void Skip(uint32_t n) {
    m_pos += n;
    if (m_pos > m_end) m_pos = m_end;
  }

  // Word access for decoders that take several fields at once. While
  // HasWord() holds, PeekWord() has the next 57 bits or more of the window
  // at its top (the bits below them are window bytes too) and Advance may
  // consume up to 57 of them.
  bool HasWord() const { return m_pos < m_fastLimit; }
  uint64_t PeekWord() const { return Load64(m_data + (m_pos >> 3)) << (m_pos & 7); }
  void Advance(uint32_t n) { m_pos += n; }

  // Window management, used by the owning stream.
  void SetWindow(const uint8_t* data, std::size_t bytes, uint64_t bitPos) {
    m_data = data;
    m_bytes = bytes;
    m_end = static_cast<uint64_t>(bytes) * 8;
    m_pos = bitPos;
    m_fastLimit = bytes >= 8 ? static_cast<uint64_t>(bytes - 7) * 8 : 0;
  }
  // Stops every fast read (after an error).
  void Block() { m_fastLimit = 0; }
  const uint8_t* Data() const { return m_data; }
  std::size_t Bytes() const { return m_bytes; }
  uint64_t Position() const { return m_pos; }
  uint64_t End() const { return m_end; }
  uint64_t Available() const { return m_end - m_pos; }

 private:
  // Eight bytes, the first one most significant.
  static uint64_t Load64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(w);
    return w;
  }
  bool SlowRead(uint32_t n, uint32_t* out, bool consume);
  uint32_t SlowPeek(uint32_t n, uint32_t* out);

  QmgInputStream* m_owner;
  const uint8_t* m_data = nullptr;
  std::size_t m_bytes = 0;
  uint64_t m_pos = 0;
  uint64_t m_end = 0;
  uint64_t m_fastLimit = 0;
};
