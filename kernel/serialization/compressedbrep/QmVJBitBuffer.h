#pragma once
// QmVJBitBuffer: a growable run of bits held in 32-bit words, filled from
// bit 0 of each word upward, with its own read position. The compressed
// coders keep every Huffman section (and the texture reuse bits) in one.
// In a PRC stream it travels as an UnsignedInteger word count, each word
// as four 8-bit fields (low byte first), then an UnsignedInteger number of
// bits used in the last word.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmgSerialization;
class QmgDeserialization;

class QM_KERNEL_API QmVJBitBuffer {
 public:
  QmVJBitBuffer() = default;

  // Writing.
  void AppendBit(uint32_t bit);
  // The low n bits of value (n up to 32), least significant first.
  void WriteBits(uint32_t value, uint32_t n);
  // Appends the current word and records how many of its bits are used.
  void Flush();
  // Forgets every bit and both positions.
  void Clear();

  // Reading from the start (RewindRead) onward: 0 or 1, -1 at the end.
  int32_t ReadBit() {
    if (m_uiReadWord >= m_aWords.size() || (m_uiReadWord + 1 == m_aWords.size() && m_uiReadBit >= m_uiLastBits))
      return -1;
    const uint32_t bit = (m_aWords[m_uiReadWord] >> m_uiReadBit) & 1u;
    if (++m_uiReadBit == 32) {
      m_uiReadBit = 0;
      ++m_uiReadWord;
    }
    return static_cast<int32_t>(bit);
  }
  // n bits (up to 32) assembled least significant first; false at the end.
  bool ReadBits(uint32_t n, uint32_t* value);
  void RewindRead() {
    m_uiReadWord = 0;
    m_uiReadBit = 0;
  }
  // The read position in bits from the start; SetReadPosition moves it
  // (to at most the bit count).
  uint64_t GetReadPosition() const { return static_cast<uint64_t>(m_uiReadWord) * 32 + m_uiReadBit; }
  void SetReadPosition(uint64_t position) {
    if (position > GetBitCount()) position = GetBitCount();
    m_uiReadWord = static_cast<uint32_t>(position / 32);
    m_uiReadBit = static_cast<uint32_t>(position % 32);
  }
  // Bits that can still be read.
  uint64_t GetRemainingBits() const {
    const uint64_t done = static_cast<uint64_t>(m_uiReadWord) * 32 + m_uiReadBit;
    const uint64_t total = GetBitCount();
    return done >= total ? 0 : total - done;
  }
  // Bits held after Flush (words before the last x 32 + bits used in it).
  uint64_t GetBitCount() const {
    if (m_aWords.empty()) return 0;
    return (static_cast<uint64_t>(m_aWords.size()) - 1) * 32 + m_uiLastBits;
  }

  // The stream form. ReadFromStream replaces the content; false (and the
  // buffer empty) when the stream ends first or the last word's bit count
  // exceeds 32.
  void WriteToStream(QmgSerialization& stream) const;
  bool ReadFromStream(QmgDeserialization& stream);

  const std::vector<uint32_t>& GetWords() const { return m_aWords; }
  uint32_t GetBitsUsedInLastWord() const { return m_uiLastBits; }

 private:
  std::vector<uint32_t> m_aWords;
  uint32_t m_uiCurrent = 0;
  uint32_t m_uiBitPos = 0;
  uint32_t m_uiLastBits = 0;
  uint32_t m_uiReadWord = 0;
  uint32_t m_uiReadBit = 0;
};
