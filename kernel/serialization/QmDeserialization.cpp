/*
 * Reads wide strings in one of two forms chosen by the stream version, and keeps the font names in
 * a table. A string is a presence bit, a byte count and the bytes, UTF-8 from version 4190 on and
 * UTF-16 before. When a read fails, out keeps its earlier text.
 */
#include "serialization/QmDeserialization.h"

#include <string>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"

namespace {

constexpr uint32_t kUtf8StringVersion = 4190;
// Bytes reserved ahead of a string's reading; longer strings grow as
// their bytes arrive, so a hostile count cannot make us allocate it all.
constexpr uint32_t kReserveLimit = 1u << 16;

void TraceOverflow(int line) {
  QmKGeomTraceError(static_cast<uint32_t>(-1), u"serialization/serialize2", line, 0);
}

}  // namespace

QmDeserialization::QmDeserialization() = default;

QmDeserialization::QmDeserialization(QmgInputStream* stream, int reserved, bool olderThan6300)
    : QmgDeserialization(stream, reserved, olderThan6300) {}

QmDeserialization::QmDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300)
    : QmgDeserialization(bytes, count, olderThan6300) {}

QmDeserialization::~QmDeserialization() = default;

int QmDeserialization::ReadWideString(QmString& out) {
  uint32_t present = 0;
  if (!ReadBits(1, &present)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (present == 0) {
    out = QmString();
    return 1;
  }
  uint32_t n = 0;
  if (!ReadUnsignedInteger(&n)) {
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  if (n == 0) {
    out.Empty();
    return 1;
  }
  const bool utf8 = GetVersion() >= kUtf8StringVersion;
  // The terminator must fit in 32 bits: one byte for UTF-8, two for UTF-16.
  if (n > UINT32_MAX - (utf8 ? 1u : 2u)) {
    // UTF-8 still admits a count of 0xFFFFFFFE, while UTF-16 stops at 0xFFFFFFFD.
    TraceOverflow(__LINE__);
    SetErrorOnce(kQmgStreamCorrupt);
    return 0;
  }
  std::string bytes;
  bytes.reserve(n < kReserveLimit ? n : kReserveLimit);
  for (uint32_t i = 0; i < n; ++i) {
    bool ok;
    char c = 0;
    if (utf8) {
      ok = ReadCharacter(&c);
    } else {
      uint32_t v = 0;
      ok = ReadUnsignedInteger(&v);
      // The older form stores each byte as an unsigned integer, of which the low 8 bits are kept.
      c = static_cast<char>(v);
    }
    if (!ok) {
      SetErrorOnce(kQmgStreamCorrupt);
      return 0;
    }
    bytes.push_back(c);
  }
  if (utf8) {
    Utf8ToQmString(bytes.c_str(), out);
    return 1;
  }
  // The count is in bytes, so 6 bytes give 3 units; an odd last byte is dropped.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Low byte first: 0x41, 0x04 gives 0x0441. The unsigned casts keep bytes from 0x80 up from
    // being sign-extended into the other half.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  out.AssignWide(units.c_str());
  return 1;
}

// The index is the order of adding, from 0; a repeated name gets an entry of its own.
void QmDeserialization::AddFontName(const QmString& name) { m_oFontNames.push_back(name); }

QmString QmDeserialization::GetFontName(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_oFontNames.size()) return QmString();
  return m_oFontNames[static_cast<std::size_t>(index)];
}
