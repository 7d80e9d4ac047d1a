/*
 * Turns bit-level and byte-level writes into a byte stream for a sink, with optional zlib
 * compression. Bits gather in m_bits; DrainBits passes them to Sink directly or through Deflate
 * while m_zstream is set. Flush pads the last byte, drains, ends the compressed stream and only
 * then flushes the sink. After an error nothing more is sent.
 */
#include "qmkgeom/QmgOutputStream.h"

#include <zlib.h>

#include <cstring>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {
constexpr std::size_t kDeflateOut = 1 << 16;
}

QmgOutputStream::QmgOutputStream(std::size_t blockBytes) : m_bits(this, blockBytes) {}

// Frees the zlib state without draining pending bits, so Flush must be called first to keep them.
QmgOutputStream::~QmgOutputStream() { CloseDeflate(); }

bool QmgOutputStream::UsesLegacyDoubles() const { return false; }

bool QmgOutputStream::SinkSeek(uint64_t) { return false; }
bool QmgOutputStream::SinkFlush() { return true; }

bool QmgOutputStream::OpenDeflate() {
  if (m_zstream != nullptr) return true;
  auto* z = static_cast<z_stream*>(QmKGeomAllocate(sizeof(z_stream)));
  m_zout = static_cast<uint8_t*>(QmKGeomAllocate(kDeflateOut));
  if (z == nullptr || m_zout == nullptr) {
    QmKGeomFree(z);
    QmKGeomFree(m_zout);
    m_zout = nullptr;
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  std::memset(z, 0, sizeof(*z));
  if (deflateInit(z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    QmKGeomFree(z);
    QmKGeomFree(m_zout);
    m_zout = nullptr;
    SetErrorOnce(kQmgStreamCompression);
    QmKGeomTraceError(kQmgStreamCompression, u"qmkgeom/outputstream", __LINE__, 0);
    return false;
  }
  m_zstream = z;
  return true;
}

void QmgOutputStream::CloseDeflate() {
  if (m_zstream != nullptr) {
    deflateEnd(static_cast<z_stream*>(m_zstream));
    QmKGeomFree(m_zstream);
    m_zstream = nullptr;
  }
  QmKGeomFree(m_zout);
  m_zout = nullptr;
}

bool QmgOutputStream::Deflate(const uint8_t* bytes, std::size_t count, bool finish) {
  auto* z = static_cast<z_stream*>(m_zstream);
  // zlib counts in 32-bit units: feed large buffers in pieces.
  do {
    std::size_t piece = count > (1u << 30) ? (1u << 30) : count;
    z->next_in = const_cast<Bytef*>(bytes);
    z->avail_in = static_cast<uInt>(piece);
    bytes += piece;
    count -= piece;
    // Only the last piece may finish the stream. With count 0 and finish set the body still runs
    // once, which is how Flush ends the stream.
    bool last = finish && count == 0;
    for (;;) {
      z->next_out = m_zout;
      z->avail_out = static_cast<uInt>(kDeflateOut);
      int ret = deflate(z, last ? Z_FINISH : Z_NO_FLUSH);
      if (ret == Z_STREAM_ERROR) {
        SetErrorOnce(kQmgStreamCompression);
        QmKGeomTraceError(kQmgStreamCompression, u"qmkgeom/outputstream", __LINE__, 0);
        return false;
      }
      std::size_t produced = kDeflateOut - z->avail_out;
      if (produced != 0 && !Sink(m_zout, produced)) return false;
      // A finishing call repeats until zlib reports the stream's end. Otherwise spare output room
      // shows that nothing is held back for lack of space: if exactly 65536 bytes came out,
      // avail_out is 0 and another round is made.
      if (last ? ret == Z_STREAM_END : (z->avail_in == 0 && z->avail_out != 0)) break;
    }
  } while (count != 0);
  return true;
}

void QmgOutputStream::DrainBits() {
  std::size_t n = m_bits.BufferSize();
  if (n == 0) return;
  if (!HasError()) {
    if (m_compressSections && m_zstream == nullptr) OpenDeflate();
    if (m_zstream != nullptr) {
      Deflate(m_bits.Buffer(), n, false);
    } else if (!HasError()) {
      Sink(m_bits.Buffer(), n);
    }
  }
  // Consumed even when an error kept the bytes from being sent, so the buffer does not keep
  // growing.
  m_bits.ConsumeBuffer();
}

void QmgOutputStream::WriteAligned(const void* bytes, std::size_t count) {
  if (count == 0) return;
  // Direct output is allowed only with no bits pending and no open compression; otherwise these
  // bytes would overtake earlier ones or bypass the compressor.
  if (m_zstream == nullptr && m_bits.IsIdle()) {
    if (!HasError()) Sink(static_cast<const uint8_t*>(bytes), count);
    return;
  }
  m_bits.WriteBytes(static_cast<const uint8_t*>(bytes), count);
}

bool QmgOutputStream::Flush() {
  m_bits.PadToByte();
  DrainBits();
  if (m_zstream != nullptr) {
    if (!HasError()) Deflate(nullptr, 0, true);
    CloseDeflate();
  }
  m_bits.Reset();
  if (!HasError()) SinkFlush();
  return !HasError();
}

uint64_t QmgOutputStream::Tell() const { return SinkPosition(); }

bool QmgOutputStream::Seek(uint64_t position) {
  if (m_zstream != nullptr || !m_bits.IsIdle()) return false;
  return SinkSeek(position);
}

bool QmgOutputStream::StartCompressedPart() {
  if (m_zstream != nullptr || HasError()) return false;
  // Earlier data must leave before the part's stream is opened, or it would end up inside it.
  m_bits.PadToByte();
  DrainBits();
  return OpenDeflate();
}
