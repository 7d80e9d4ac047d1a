/*
 * Encodes integers, doubles, strings and byte blocks and sends them to the current bit writer,
 * m_pBits. That is the attached stream's writer, or m_nullBits when there is no stream, so the
 * write methods need no null check of their own. Raw blocks and fixed 32-bit words take the
 * stream's WriteAligned path when the stream is written directly, while the other values are
 * packed bit by bit. Error codes are kept in the stream, not here.
 */
#include "qmkgeom/QmgSerialization.h"

#include <cstring>
#include <string>

#include "QmgDoubleCodec.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"

QmgSerialization::QmgSerialization() : m_pBits(&m_nullBits), m_uiVersion(QmKGeomGetCurrentPRCVersion()) {}

QmgSerialization::QmgSerialization(QmgCountedObjectWithType* root) : QmgSerialization() { m_pRoot = root; }

QmgSerialization::QmgSerialization(QmgOutputStream* stream) : QmgSerialization() { SetStream(stream); }

QmgSerialization::~QmgSerialization() = default;

void QmgSerialization::SetStream(QmgOutputStream* stream) {
  m_pStream = stream;
  // With m_pNested set, m_pBits keeps its target, although the new stream already answers for
  // errors, flushing and buffer queries.
  if (m_pNested == nullptr) m_pBits = stream ? &stream->Bits() : &m_nullBits;
}

uint32_t QmgSerialization::GetVersion() const { return m_uiVersion; }
uint32_t QmgSerialization::GetKernelVersion() const { return QmKGeomGetCurrentKernelVersion(); }
const char* QmgSerialization::GetPassword() const { return m_pStream ? m_pStream->GetPassword() : ""; }

bool QmgSerialization::Flush() {
  m_nullBits.Reset();
  if (m_pStream == nullptr) return false;
  return m_pStream->Flush();
}

namespace {
// The memory stream at the bottom of a layer stack, or null.
const QmgMemoryOutputStream* BottomMemory(const QmgOutputStream* s) {
  // Data streams are unwrapped through GetBase until a memory stream turns up; the limit of 16
  // layers ends the walk even on a circular chain.
  for (int depth = 0; s != nullptr && depth < 16; ++depth) {
    if (auto* m = dynamic_cast<const QmgMemoryOutputStream*>(s)) return m;
    if (auto* d = dynamic_cast<const QmgDataOutputStream*>(s)) {
      s = d->GetBase();
      continue;
    }
    return nullptr;
  }
  return nullptr;
}
}  // namespace

const uint8_t* QmgSerialization::GetBuffer() const {
  const QmgMemoryOutputStream* m = BottomMemory(m_pStream);
  return m ? m->GetBuffer() : nullptr;
}

std::size_t QmgSerialization::GetBufferSize() const {
  const QmgMemoryOutputStream* m = BottomMemory(m_pStream);
  return m ? m->GetBufferSize() : 0;
}

// Without a stream the answer is kQmgStreamSystem, and SetError drops its code.
uint32_t QmgSerialization::GetError() const { return m_pStream ? m_pStream->GetError() : kQmgStreamSystem; }

void QmgSerialization::SetError(uint32_t code) {
  if (m_pStream) m_pStream->SetError(code);
}

// Writes the low byte first, each byte behind a 1 bit, and ends with a 0 bit. It stops once the
// rest is pure sign extension of the last byte's top bit. So 200 needs the bytes C8 and 00, since
// C8 alone would read as negative; -1 needs just FF, and 0 is the single end bit.
void QmgSerialization::WriteInteger(int32_t value, const char*, int) {
  QmgBitWriter& b = *m_pBits;
  int32_t v = value;
  uint32_t last = 0;
  for (;;) {
    if ((v == 0 && (last & 0x80) == 0) || (v == -1 && (last & 0x80) != 0)) break;
    last = static_cast<uint32_t>(v) & 0xFFu;
    b.WriteBits(0x100u | last, 9);
    v >>= 8;  // arithmetic shift
  }
  b.WriteBits(0, 1);
}

void QmgSerialization::WriteUnsigned32(uint32_t value, const char*, int) {
  // The bytes are laid out low byte first by shifting, whatever the byte order of the machine.
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  if (m_pNested == nullptr && m_pStream != nullptr) {
    m_pStream->WriteAligned(bytes, 4);
  } else {
    m_pBits->WriteBytes(bytes, 4);
  }
}

void QmgSerialization::WriteCharacterArray(const char* chars, uint32_t count, const char* label, int set) {
  // A null array must count as empty, or the count written would promise bytes that never follow.
  if (chars == nullptr) count = 0;
  WriteUnsignedInteger(count, label, set);
  m_pBits->WriteBytes(reinterpret_cast<const uint8_t*>(chars), count);
}

void QmgSerialization::WriteDouble(double value, const char*, int) {
  // The stream chooses the form of doubles; without a stream it is the one from
  // qmg_double::Encode.
  if (m_pStream != nullptr && m_pStream->UsesLegacyDoubles()) {
    WriteDoubleLegacy(value);
  } else {
    qmg_double::Encode(*m_pBits, value);
  }
}

void QmgSerialization::WriteDoubleISO(double value) { qmg_double::Encode(*m_pBits, value); }

void QmgSerialization::WriteDoubleLegacy(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // The high word goes first: 1.0 is written as 3FF00000, then 00000000.
  m_pBits->WriteBits(static_cast<uint32_t>(bits >> 32), 32);
  m_pBits->WriteBits(static_cast<uint32_t>(bits), 32);
}

void QmgSerialization::WriteUnsignedIntegerWithBitCount(uint32_t value, uint32_t groupBits) {
  if (groupBits == 0 || groupBits > 32) groupBits = 8;
  QmgBitWriter& b = *m_pBits;
  // The value is held in 64 bits because a shift by 32, which groupBits allows, is undefined on a
  // 32-bit type. With 8-bit groups 300 becomes 1, 2C, 1, 01, 0, and zero is only the end bit.
  uint64_t v = value;
  while (v != 0) {
    b.WriteBits(1, 1);
    b.WriteBits(static_cast<uint32_t>(v), groupBits);
    v >>= groupBits;
  }
  b.WriteBits(0, 1);
}

void QmgSerialization::WriteByteBlock(uint32_t count, const void* bytes) {
  if (bytes == nullptr || count == 0) return;
  if (m_pNested == nullptr && m_pStream != nullptr) {
    m_pStream->WriteAligned(bytes, count);
  } else {
    m_pBits->WriteBytes(static_cast<const uint8_t*>(bytes), count);
  }
}

void QmgSerialization::WriteString(const char* text) {
  if (text == nullptr || text[0] == 0) {
    WriteBit(false);  // null and empty strings: the null form
    return;
  }
  std::size_t n = std::strlen(text);
  if (n > 0xFFFFFFFFu) n = 0xFFFFFFFFu;
  WriteBit(true);
  WriteUnsignedInteger(static_cast<uint32_t>(n));
  // The bytes go out without a terminator, as the count before them gives the length.
  m_pBits->WriteBytes(reinterpret_cast<const uint8_t*>(text), n);
}

void QmgSerialization::WriteWideString(const char16_t* text) {
  if (text == nullptr || text[0] == 0) {
    WriteBit(false);
    return;
  }
  // UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
  std::string utf8;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    uint32_t c = text[i];
    // Looking at text[i + 1] stays inside the string, since text[i] is not the terminator. The
    // pair D83D DE00 gives 1F600, which is written below as F0 9F 98 80.
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  WriteString(utf8.c_str());
}

bool QmgSerialization::SerializeGeometryBaseInformation(const QmgCountedObjectWithType*) { return false; }
