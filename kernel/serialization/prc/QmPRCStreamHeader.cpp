/*
 * Turns the stream key into a byte permutation, and from that into a table that either scrambles
 * or descrambles, never both at once. BuildScrambler must run before Scramble or Descramble has
 * any effect, and again after SetKey, which leaves the old table in place.
 */
#include "serialization/prc/QmPRCStreamHeader.h"

#include <cstring>

#include "base/ByteScrambler.h"

QmPRCStreamHeader::QmPRCStreamHeader() = default;

QmPRCStreamHeader::QmPRCStreamHeader(const QmPRCStreamHeader& other) { *this = other; }

QmPRCStreamHeader& QmPRCStreamHeader::operator=(const QmPRCStreamHeader& other) {
  if (this == &other) return *this;
  m_uiKey = other.m_uiKey;
  std::memcpy(m_aucPermutation, other.m_aucPermutation, sizeof(m_aucPermutation));
  // A table left here would still belong to the key held before the assignment.
  m_aScramble.clear();
  std::memcpy(m_szSecondText, other.m_szSecondText, sizeof(m_szSecondText));
  std::memcpy(m_szPassword, other.m_szPassword, sizeof(m_szPassword));
  m_aScratch[0] = other.m_aScratch[0];
  m_aScratch[1] = other.m_aScratch[1];
  m_aHeaderStrings = other.m_aHeaderStrings;
  return *this;
}

QmPRCStreamHeader::~QmPRCStreamHeader() = default;

void QmPRCStreamHeader::BuildScrambler(bool forReading) {
  // The permutation: the identity shuffled (Fisher-Yates) by a 32-bit
  // xorshift generator seeded from the key, so that writer and reader of
  // the same key build the same table.
  for (int i = 0; i < 256; ++i) m_aucPermutation[i] = static_cast<uint8_t>(i);
  uint32_t state = m_uiKey ^ 0x9E3779B9u;
  // Xorshift never leaves zero, which the key 0x9E3779B9 would give.
  if (state == 0) state = 0x6D2B79F5u;
  for (int i = 255; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // j lies in 0..i, so an entry may swap with itself.
    const int j = static_cast<int>(state % static_cast<uint32_t>(i + 1));
    const uint8_t t = m_aucPermutation[i];
    m_aucPermutation[i] = m_aucPermutation[j];
    m_aucPermutation[j] = t;
  }
  m_bForReading = forReading;
  m_aScramble = forReading ? BuildDescrambleTable(m_aucPermutation, 256) : BuildScrambleTable(m_aucPermutation, 256);
}

void QmPRCStreamHeader::Scramble(uint8_t* bytes, std::size_t count) const {
  // A table built for reading leaves the bytes unchanged, with no error.
  if (m_aScramble.empty() || m_bForReading) return;
  ScrambleBlock(bytes, count, m_aScramble, 256);
}

void QmPRCStreamHeader::Descramble(uint8_t* bytes, std::size_t count) const {
  if (m_aScramble.empty() || !m_bForReading) return;
  DescrambleBlock(bytes, count, m_aScramble, 256);
}

bool QmPRCStreamHeader::SetPassword(const char* text) {
  if (text == nullptr) return false;
  const std::size_t n = std::strlen(text);
  // 255 characters still fit with the terminator; a refused text leaves the previous password in
  // place.
  if (n >= kTextBytes) return false;
  std::memcpy(m_szPassword, text, n + 1);
  return true;
}

uint8_t* QmPRCStreamHeader::GetScratch(std::size_t bytes, int which) {
  for (auto& buffer : m_aScratch) {
    // Both buffers grow together, so a larger request for either one can invalidate pointers
    // handed out earlier for both.
    if (buffer.size() < bytes) buffer.resize(bytes);
  }
  return m_aScratch[which != 0 ? 1 : 0].data();
}
