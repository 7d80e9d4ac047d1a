/*
 * Collects bits in a current word and moves it to the word list once 32 are in. Flush has to
 * follow the last write, because reading, counting and WriteToStream look only at the list and at
 * m_uiLastBits.
 */
#include "serialization/compressedbrep/QmVJBitBuffer.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void QmVJBitBuffer::AppendBit(uint32_t bit) {
  if (bit != 0) m_uiCurrent |= 1u << m_uiBitPos;
  if (++m_uiBitPos == 32) {
    m_aWords.push_back(m_uiCurrent);
    m_uiCurrent = 0;
    m_uiBitPos = 0;
  }
}

void QmVJBitBuffer::WriteBits(uint32_t value, uint32_t n) {
  if (n > 32) n = 32;
  for (uint32_t i = 0; i < n; ++i) AppendBit((value >> i) & 1u);
}

// Pushes the current word even when it is empty: after exactly 32 bits the list holds two words
// with 0 bits used in the last, and the count is (2 - 1) * 32 + 0 = 32.
void QmVJBitBuffer::Flush() {
  m_aWords.push_back(m_uiCurrent);
  m_uiLastBits = m_uiBitPos;
  m_uiCurrent = 0;
  m_uiBitPos = 0;
}

void QmVJBitBuffer::Clear() {
  m_aWords.clear();
  m_uiCurrent = 0;
  m_uiBitPos = 0;
  m_uiLastBits = 0;
  RewindRead();
}

bool QmVJBitBuffer::ReadBits(uint32_t n, uint32_t* value) {
  // Checked before the first bit is taken, so a failed read moves nothing and ReadBit cannot
  // return -1 in the loop.
  if (n > 32 || GetRemainingBits() < n) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(ReadBit()) << i;
  *value = v;
  return true;
}

void QmVJBitBuffer::WriteToStream(QmgSerialization& stream) const {
  stream.WriteUnsignedInteger(static_cast<uint32_t>(m_aWords.size()));
  for (uint32_t word : m_aWords) {
    for (int b = 0; b < 4; ++b) stream.WriteBitField((word >> (8 * b)) & 0xFFu, 8);
  }
  stream.WriteUnsignedInteger(m_uiLastBits);
}

bool QmVJBitBuffer::ReadFromStream(QmgDeserialization& stream) {
  Clear();
  uint32_t count = 0;
  if (!stream.ReadUnsignedInteger(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // Four bytes, the first one lowest, in one read.
    uint32_t bytes = 0;
    if (!stream.ReadBits(32, &bytes)) {
      Clear();
      return false;
    }
    // The first byte arrives highest: bytes 01 02 03 04 come as 0x01020304 and are stored as
    // 0x04030201.
    m_aWords.push_back(__builtin_bswap32(bytes));
  }
  uint32_t last = 0;
  if (!stream.ReadUnsignedInteger(&last) || last > 32 || (count == 0 && last != 0)) {
    Clear();
    return false;
  }
  m_uiLastBits = last;
  return true;
}
