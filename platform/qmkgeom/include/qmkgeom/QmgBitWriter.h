#pragma once
// Packs bits into bytes from the most significant bit down (bit 0 of a
// stream is the 0x80 bit of its first byte). Complete bytes go into a
// buffer; when the buffer of a stream fills, the stream takes them (and
// compresses or stores them) and the buffer starts again.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

class QmgOutputStream;

class QMKGEOM_API QmgBitWriter {
 public:
  // A writer that keeps every byte (nested blocks); with an owner, full
  // buffers are handed to it.
  explicit QmgBitWriter(QmgOutputStream* owner = nullptr, std::size_t drainBytes = 1 << 16);
  QmgBitWriter(const QmgBitWriter&) = delete;
  QmgBitWriter& operator=(const QmgBitWriter&) = delete;
  ~QmgBitWriter();

  // The low n bits of value (n from 0 to 32), most significant first.
  void WriteBits(uint32_t value, uint32_t n) {
    if (n == 0) return;
    m_acc = (m_acc << n) | (n == 32 ? value : (value & ((1u << n) - 1u)));
    m_accBits += n;
    if (m_accBits >= 32) {
      m_accBits -= 32;
      Put32(static_cast<uint32_t>(m_acc >> m_accBits));
    }
  }
  void WriteBit(bool bit) { WriteBits(bit ? 1u : 0u, 1); }
  void WriteByte(uint8_t byte) { WriteBits(byte, 8); }
  // Bytes at the current bit position (whole bytes when aligned).
  void WriteBytes(const uint8_t* bytes, std::size_t count);
  // Appends every bit another writer holds (nested blocks).
  void AppendBits(const QmgBitWriter& other);

  // Bits written since the start (or the last Reset).
  uint64_t BitCount() const { return (m_drained + m_size) * 8 + m_accBits; }
  bool IsAligned() const { return (m_accBits & 7) == 0; }
  // No byte or bit is waiting in the writer.
  bool IsIdle() const { return m_size == 0 && m_accBits == 0; }
  // Zero bits up to the next byte boundary.
  void PadToByte();
  // Moves the pending whole bytes of the accumulator into the buffer
  // (after PadToByte everything is in the buffer).
  void FlushAccumulator();

  // The buffer of complete bytes not yet handed on.
  const uint8_t* Buffer() const { return m_buf; }
  std::size_t BufferSize() const { return m_size; }
  // Forgets the buffered bytes (the owner has taken them).
  void ConsumeBuffer() {
    m_drained += m_size;
    m_size = 0;
  }
  void Reset();
  // False once memory ran out; bits written after that are lost.
  bool Ok() const { return m_ok; }

 private:
  void Put32(uint32_t word) {
    if (m_cap - m_size < 4) Grow();
    if (m_cap - m_size < 4) return;
    m_buf[m_size] = static_cast<uint8_t>(word >> 24);
    m_buf[m_size + 1] = static_cast<uint8_t>(word >> 16);
    m_buf[m_size + 2] = static_cast<uint8_t>(word >> 8);
    m_buf[m_size + 3] = static_cast<uint8_t>(word);
    m_size += 4;
  }
  void Grow();

  QmgOutputStream* m_owner;
  std::size_t m_drainBytes;
  uint8_t* m_buf = nullptr;
  std::size_t m_size = 0;
  std::size_t m_cap = 0;
  uint64_t m_drained = 0;
  uint64_t m_acc = 0;
  uint32_t m_accBits = 0;
  bool m_ok = true;
};
