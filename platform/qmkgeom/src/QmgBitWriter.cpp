/*
 * Collects bits in an accumulator and moves whole bytes from it to a growing buffer, which an
 * owning stream, if there is one, drains from time to time. After a failed allocation, bytes are
 * only counted in m_drained, so writing goes on while the error is reported through m_ok and the
 * owner.
 */
#include "qmkgeom/QmgBitWriter.h"

#include <cstring>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgOutputStream.h"

QmgBitWriter::QmgBitWriter(QmgOutputStream* owner, std::size_t drainBytes)
    : m_owner(owner), m_drainBytes(drainBytes < 64 ? 64 : drainBytes) {}

QmgBitWriter::~QmgBitWriter() { QmKGeomFree(m_buf); }

void QmgBitWriter::Grow() {
  if (m_owner != nullptr && m_size >= m_drainBytes) {
    m_owner->DrainBits();
    if (m_cap - m_size >= 4) return;
  }
  std::size_t cap = m_cap == 0 ? 256 : m_cap * 2;
  // With an owner the buffer stays near the drain size: m_drainBytes = 64 makes the first block 72
  // bytes instead of 256.
  if (m_owner != nullptr && cap > m_drainBytes + 8) cap = m_drainBytes + 8;
  if (cap < m_size + 8) cap = m_size + 8;
  uint8_t* block = static_cast<uint8_t*>(QmKGeomAllocate(cap));
  if (block == nullptr) {
    m_ok = false;
    if (m_owner != nullptr) m_owner->SetErrorOnce(kQmgStreamNoMemory);
    // Keep going without storing: the bits are lost, the error tells.
    m_drained += m_size;
    m_size = 0;
    return;
  }
  if (m_size != 0) std::memcpy(block, m_buf, m_size);
  QmKGeomFree(m_buf);
  m_buf = block;
  m_cap = cap;
}

void QmgBitWriter::WriteBytes(const uint8_t* bytes, std::size_t count) {
  if (IsAligned()) {
    // Earlier whole bytes still in the accumulator must reach the buffer before the copied ones.
    FlushAccumulator();
    while (count != 0) {
      if (m_cap == m_size) Grow();
      if (m_cap == m_size) {  // no memory: the bytes are lost
        m_drained += count;
        return;
      }
      std::size_t n = m_cap - m_size < count ? m_cap - m_size : count;
      std::memcpy(m_buf + m_size, bytes, n);
      m_size += n;
      bytes += n;
      count -= n;
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) WriteBits(bytes[i], 8);
}

void QmgBitWriter::AppendBits(const QmgBitWriter& other) {
  // The other writer keeps every byte (no owner), so its buffer holds all
  // complete bytes; then come its pending accumulator bits.
  WriteBytes(other.m_buf, other.m_size);
  if (other.m_accBits != 0) {
    // The mask keeps just the pending low bits, since m_acc may still hold bits already flushed
    // above them.
    WriteBits(static_cast<uint32_t>(other.m_acc & ((1ull << other.m_accBits) - 1)), other.m_accBits);
  }
}

void QmgBitWriter::PadToByte() {
  uint32_t r = m_accBits & 7;
  if (r != 0) WriteBits(0, 8 - r);
  FlushAccumulator();
}

void QmgBitWriter::FlushAccumulator() {
  while (m_accBits >= 8) {
    if (m_cap == m_size) Grow();
    // Lowered even when the byte cannot be stored, so the loop ends without memory too.
    m_accBits -= 8;
    if (m_cap == m_size) {
      m_drained += 1;
      continue;
    }
    m_buf[m_size++] = static_cast<uint8_t>(m_acc >> m_accBits);
  }
}

void QmgBitWriter::Reset() {
  m_size = 0;
  m_drained = 0;
  m_acc = 0;
  m_accBits = 0;
}
