/*
 * Turns leaf values into PDF tokens on a stream. Each Write emits the bare token without
 * surrounding space, so separating neighbours is left to the caller. Both string kinds share
 * PutEscaped, which works on bytes rather than characters.
 */
#include "pdf/EzPdfObjects.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "qmos/CodePage.h"

namespace ezpdf {

BaseObject::~BaseObject() = default;

// Requires an object made with new; the pointer is dead afterwards.
void BaseObject::Release() { delete this; }

void Boolean::Write(std::ostream& out) const { out << (m_bValue ? "true" : "false"); }

void Int::Write(std::ostream& out) const { out << m_iValue; }

void Float::Write(std::ostream& out) const {
  // "%f" of a double needs at most 309 integer digits, a sign, the point
  // and six decimals; a non-finite value is written as the C library does.
  char buffer[400];
  // The result is the length wanted, so a cut text is not written at all. 0.5 gives 0.500000, and
  // 1e-7 gives 0.000000.
  int n = std::snprintf(buffer, sizeof buffer, "%f", m_dValue);
  if (n > 0 && n < static_cast<int>(sizeof buffer)) out.write(buffer, n);
}

void Name::Write(std::ostream& out) const {
  out.put('/');
  out.write(m_sText.data(), static_cast<std::streamsize>(m_sText.size()));
}

namespace {
// An unescaped parenthesis could close the string early or leave it open.
void PutEscaped(std::ostream& out, unsigned char byte) {
  if (byte == '\\' || byte == '(' || byte == ')') out.put('\\');
  out.put(static_cast<char>(byte));
}
}  // namespace

void String::Write(std::ostream& out) const {
  out.put('(');
  for (char c : m_sText) {
    if (c == '\0') break;
    PutEscaped(out, static_cast<unsigned char>(c));
  }
  out.put(')');
}

WString::WString(const char* text) {
  if (!text || !*text) return;
  int needed = qmos::MultiByteToWide(0, 0, text, -1, nullptr, 0);
  if (needed <= 0) return;
  std::vector<char16_t> buffer(static_cast<std::size_t>(needed));
  int written = qmos::MultiByteToWide(0, 0, text, -1, buffer.data(), needed);
  // Stopping at the zero unit keeps a converted terminator out of m_sText.
  for (int i = 0; i < written && buffer[static_cast<std::size_t>(i)] != 0; ++i)
    m_sText.push_back(buffer[static_cast<std::size_t>(i)]);
}

void WString::Write(std::ostream& out) const {
  out.put('(');
  out.put(static_cast<char>(0xFE));
  out.put(static_cast<char>(0xFF));
  for (char16_t unit : m_sText) {
    if (unit == 0) break;
    // The high byte goes first and each half is escaped by itself: the unit 0x5C28 becomes the
    // bytes 5C 5C 5C 28.
    PutEscaped(out, static_cast<unsigned char>(unit >> 8));
    PutEscaped(out, static_cast<unsigned char>(unit & 0xFF));
  }
  out.put(')');
}

}  // namespace ezpdf
