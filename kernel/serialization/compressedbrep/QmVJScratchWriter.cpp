/*
 * Records a body's bits in memory and later replays them into the target stream. Requests for base
 * information are held back as bit positions during writing; Finish fixes the end position and
 * flushes, and CopyTo then alternates between copying a run of bits and making the held request.
 * CopyTo therefore needs a successful Finish before it.
 */
#include "serialization/compressedbrep/QmVJScratchWriter.h"

#include <algorithm>

#include "qmkgeom/QmgOutputStream.h"

QmVJScratchWriter::QmVJScratchWriter(QmgSerialization& target)
    : m_rTarget(target),
      m_oMemory(m_aBytes, target.GetStream() != nullptr && target.GetStream()->UsesLegacyDoubles()) {
  SetStream(&m_oMemory);
  SetVersion(target.GetVersion());
}

// Members are destroyed before the base class, so the base must let go of m_oMemory here.
QmVJScratchWriter::~QmVJScratchWriter() { SetStream(nullptr); }

uint32_t QmVJScratchWriter::GetVersion() const { return m_rTarget.GetVersion(); }
uint32_t QmVJScratchWriter::GetKernelVersion() const { return m_rTarget.GetKernelVersion(); }
const char* QmVJScratchWriter::GetPassword() const { return m_rTarget.GetPassword(); }

bool QmVJScratchWriter::SerializeGeometryBaseInformation(const QmgCountedObjectWithType* object) {
  m_aMarks.push_back({CurrentBits().BitCount(), object});
  return true;
}

bool QmVJScratchWriter::Finish() {
  m_ullEnd = CurrentBits().BitCount();
  return Flush() && !HasError();
}

void QmVJScratchWriter::CopyTo() {
  uint64_t at = 0;
  for (const Mark& mark : m_aMarks) {
    CopyBits(at, mark.bit);
    at = mark.bit;
    // As the geometry writers do when their writer has no base information.
    if (!m_rTarget.SerializeGeometryBaseInformation(mark.object)) m_rTarget.WriteBit(false);
  }
  // The tail after the last mark, or the whole record when there are no marks.
  CopyBits(at, m_ullEnd);
}

void QmVJScratchWriter::CopyBits(uint64_t from, uint64_t to) {
  const uint8_t* bytes = m_oMemory.GetBuffer();
  const uint64_t available = static_cast<uint64_t>(m_oMemory.GetBufferSize()) * 8;
  to = std::min(to, available);
  while (from < to) {
    // Up to 24 bits from the byte that holds bit `from`, most significant first.
    const uint32_t skip = static_cast<uint32_t>(from & 7);
    // Keeping skip + n within 24 bits means the four loaded bytes hold the whole piece. From bit
    // 13 to 40, skip is 5 and n is 19, which ends at bit 32; the next round is byte-aligned and
    // takes the last 8.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(to - from, 24 - skip));
    const size_t first = static_cast<size_t>(from >> 3);
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      word <<= 8;
      if ((first + k) * 8 < available) word |= bytes[first + k];
    }
    const uint32_t value = (word << skip) >> (32 - n);
    m_rTarget.WriteBitField(value, n);
    from += n;
  }
}
