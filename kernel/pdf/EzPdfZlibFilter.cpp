/*
 * Compresses everything written through one deflate stream and keeps the result in memory. Write
 * and the first Read both drain deflate through the fixed output buffer, and Append moves each
 * portion to m_sCollected. Reads then advance m_uReadPosition over the collected bytes.
 */
#include "pdf/EzPdfZlibFilter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace ezpdf::filters {

namespace {
constexpr std::size_t kOutputBufferSize = 65536;
}

struct zlib::State {
  // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own.
  z_stream stream{};
  std::vector<unsigned char> output = std::vector<unsigned char>(kOutputBufferSize);
  bool initialised = false;
};

zlib::zlib(int level) : m_pState(new State()) {
  if (deflateInit(&m_pState->stream, level) != Z_OK) {
    // The destructor does not run when a constructor throws, so the state is freed here.
    delete m_pState;
    throw std::bad_alloc();
  }
  m_pState->initialised = true;
}

zlib::~zlib() {
  if (m_pState->initialised) deflateEnd(&m_pState->stream);
  delete m_pState;
}

void zlib::Append(std::size_t produced) {
  if (produced) m_sCollected.append(reinterpret_cast<const char*>(m_pState->output.data()), produced);
}

filter& zlib::Write(const uint8_t* bytes, uint32_t count) {
  if (m_uFinished || !bytes || count == 0) return *this;
  z_stream& z = m_pState->stream;
  z.next_in = const_cast<Bytef*>(bytes);
  z.avail_in = count;
  while (z.avail_in > 0) {
    z.next_out = m_pState->output.data();
    z.avail_out = static_cast<uInt>(kOutputBufferSize);
    int rc = deflate(&z, Z_NO_FLUSH);
    // avail_out is the room left over: 65000 left of 65536 means 536 bytes were produced.
    Append(kOutputBufferSize - z.avail_out);
    if (rc != Z_OK) break;  // a broken state: stop feeding
  }
  // Drops the pointer to the caller's bytes, which need not outlive this call.
  z.next_in = nullptr;
  z.avail_in = 0;
  return *this;
}

filter& zlib::Read(uint8_t* buffer, uint64_t count) {
  if (!m_uFinished) {
    z_stream& z = m_pState->stream;
    int rc = Z_OK;
    do {
      z.next_out = m_pState->output.data();
      z.avail_out = static_cast<uInt>(kOutputBufferSize);
      // Z_OK under Z_FINISH means the buffer filled up with output still pending, so the loop goes
      // on.
      rc = deflate(&z, Z_FINISH);
      Append(kOutputBufferSize - z.avail_out);
    } while (rc == Z_OK);
    // Z_STREAM_END, or a stream error that more calls cannot mend.
    m_uFinished = 1;
  }
  std::size_t left = m_sCollected.size() - m_uReadPosition;
  // With 10 bytes left, reads of 4 deliver 4, 4, 2 and then 0; a null buffer consumes nothing.
  std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, left));
  if (buffer && n) std::memcpy(buffer, m_sCollected.data() + m_uReadPosition, n);
  else n = 0;
  m_uReadPosition += n;
  m_uLastCount = n;
  return *this;
}

}  // namespace ezpdf::filters
