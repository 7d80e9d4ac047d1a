/*
 * Cuts text into words and converts a word as a whole or not at all. NextChar hides whether bytes
 * come from memory or from a refilled file block, NextWord gathers them, and the Read methods
 * parse the result. A failed read leaves the caller's value unchanged, but its word is used up.
 */
#include "tessellation/QmTessTextReader.h"

#include <cerrno>
#include <cstdlib>

#include "qmos/File.h"

namespace {
bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

int QmTessTextReader::NextChar() {
  // A file reader starts with position and size both 0, so its first call loads a block.
  if (m_uiPos == m_uiSize) {
    if (m_pFile == nullptr) return -1;
    m_uiSize = qmos::ReadFile(m_pFile, m_acBlock, sizeof(m_acBlock));
    m_uiPos = 0;
    m_pData = m_acBlock;
    if (m_uiSize == 0) return -1;
  }
  // Through unsigned char, bytes from 128 up stay positive and cannot pass for the -1 of the end.
  return static_cast<unsigned char>(m_pData[m_uiPos++]);
}

bool QmTessTextReader::NextWord() {
  int c = NextChar();
  while (c >= 0 && IsSpace(c)) c = NextChar();
  if (c < 0) return false;
  std::size_t n = 0;
  while (c >= 0 && !IsSpace(c)) {
    // A word has at most 79 characters, leaving room for the terminator.
    if (c == 0 || n + 1 >= sizeof(m_acWord)) return false;
    m_acWord[n++] = static_cast<char>(c);
    c = NextChar();
  }
  m_acWord[n] = '\0';
  return true;
}

bool QmTessTextReader::ReadInt(int32_t& value) {
  if (!NextWord()) return false;
  // Decimal digits only, like the %d conversion.
  const char* p = m_acWord;
  if (*p == '+' || *p == '-') ++p;
  // A sign without digits is no number.
  if (*p == '\0') return false;
  for (const char* q = p; *q != '\0'; ++q)
    if (*q < '0' || *q > '9') return false;
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(m_acWord, &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool QmTessTextReader::ReadByte(uint8_t& value) {
  int32_t v = 0;
  if (!ReadInt(v) || v < 0 || v > 255) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

bool QmTessTextReader::ReadFloat(float& value) {
  if (!NextWord()) return false;
  char* end = nullptr;
  const float v = std::strtof(m_acWord, &end);
  if (end == m_acWord || *end != '\0') return false;
  value = v;
  return true;
}
