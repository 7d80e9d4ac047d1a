/*
 * Computes MD5 digests incrementally. Update collects bytes in a 64-byte buffer and runs Transform
 * whenever it is full, Finish feeds the padding and length through the same path, and Compute
 * wraps the sequence for one buffer. State, bit count and buffer fill carry over between calls, so
 * Reset must come before a new message.
 */
#include "serialization/stream/QmMD5Digest.h"

#include <cstring>

namespace {

// Needs n between 1 and 31, since a shift by 32 is undefined for a 32-bit value; the entries of
// kShift lie between 4 and 23.
inline uint32_t RotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

void QmMD5Digest::Reset() {
  m_auiState[0] = 0x67452301u;
  m_auiState[1] = 0xefcdab89u;
  m_auiState[2] = 0x98badcfeu;
  m_auiState[3] = 0x10325476u;
  m_ullBitCount = 0;
  m_uiBuffered = 0;
}

void QmMD5Digest::Transform(const uint8_t block[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Assembled byte by byte as little-endian, whatever the host order: 01 02 03 04 becomes
    // 0x04030201.
    m[i] = static_cast<uint32_t>(block[4 * i]) | (static_cast<uint32_t>(block[4 * i + 1]) << 8) |
           (static_cast<uint32_t>(block[4 * i + 2]) << 16) | (static_cast<uint32_t>(block[4 * i + 3]) << 24);
  }
  uint32_t a = m_auiState[0], b = m_auiState[1], c = m_auiState[2], d = m_auiState[3];
  for (uint32_t i = 0; i < 64; ++i) {
    uint32_t f;
    uint32_t g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round visits all 16 words in its own order: here 1, 6, 11 and so on, in the third
      // round 5, 8, 11, in the fourth 0, 7, 14.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t next = d;
    d = c;
    c = b;
    // The additions rely on unsigned wrap-around modulo 2^32.
    b = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  m_auiState[0] += a;
  m_auiState[1] += b;
  m_auiState[2] += c;
  m_auiState[3] += d;
}

void QmMD5Digest::Update(const void* bytes, std::size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  m_ullBitCount += static_cast<uint64_t>(count) * 8u;
  while (count > 0) {
    // Takes what still fits in the buffer. For 100 bytes into an empty buffer, 64 are taken and
    // transformed, then 36 stay buffered.
    const std::size_t take = count < 64 - m_uiBuffered ? count : 64 - m_uiBuffered;
    std::memcpy(m_aucBuffer + m_uiBuffered, p, take);
    m_uiBuffered += take;
    p += take;
    count -= take;
    if (m_uiBuffered == 64) {
      Transform(m_aucBuffer);
      m_uiBuffered = 0;
    }
  }
}

void QmMD5Digest::Finish(uint8_t (&out)[kDigestBytes]) {
  // Saved before padding, because the Update calls below raise m_ullBitCount as well.
  const uint64_t bits = m_ullBitCount;
  const uint8_t pad = 0x80;
  const uint8_t zero = 0;
  // A 3-byte message gets 0x80, then 52 zeros up to 56. With 60 bytes buffered, the zeros first
  // complete that block and then fill a further one to 56.
  Update(&pad, 1);
  while (m_uiBuffered != 56) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  // These 8 bytes bring the buffer from 56 to 64, which triggers the last Transform; the state is
  // final only after this.
  Update(length, 8);
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<uint8_t>(m_auiState[i] >> (8 * k));
  }
}

void QmMD5Digest::Compute(const void* bytes, std::size_t count, uint8_t (&out)[kDigestBytes]) {
  QmMD5Digest digest;
  digest.Update(bytes, count);
  digest.Finish(out);
}
