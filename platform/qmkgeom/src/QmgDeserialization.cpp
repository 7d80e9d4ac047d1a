/*
 * Decodes PRC primitives, strings, curves and surfaces from an input stream. Integers and booleans
 * come from the stream's bit reader, raw blocks from its aligned reads, and doubles use either a
 * coded or a plain 64-bit form depending on the stream. Failures return false, and the error code
 * is kept in the stream, so an object without a stream reports kQmgStreamSystem. Curve and surface
 * codes are dispatched by range to the matching deserializer.
 */
#include "qmkgeom/QmgDeserialization.h"

#include <cstring>
#include <new>

#include "QmgDoubleCodec.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"

namespace {
constexpr const char16_t* kSource = u"qmkgeom/deserialization";
}

// m_pBits starts at m_nullBits, so the read methods can use it without a null check even before a
// stream is set.
QmgDeserialization::QmgDeserialization() : m_pBits(&m_nullBits), m_uiVersion(QmKGeomGetCurrentPRCVersion()) {}

QmgDeserialization::QmgDeserialization(QmgInputStream* stream, int, bool olderThan6300) : QmgDeserialization() {
  // Must be set before SetStream, which reads it to choose the double format and the version. The
  // stream stays the caller's, as m_pOwned is not set.
  m_bOlder = olderThan6300;
  SetStream(stream);
}

// Takes ownership of the stream; the destructor deletes it.
QmgDeserialization::QmgDeserialization(QmgInputStream* ownedStream) : QmgDeserialization() {
  m_pOwned = ownedStream;
  SetStream(ownedStream);
}

// Older data is read straight from memory, newer data through a data stream that inflates each
// section and is limited to count bytes. If an allocation fails, no stream is set and GetError
// returns kQmgStreamSystem.
QmgDeserialization::QmgDeserialization(const uint8_t* bytes, std::size_t count, bool olderThan6300)
    : QmgDeserialization() {
  m_bOlder = olderThan6300;
  auto* memory = new (std::nothrow) QmgMemoryInputStream(bytes, count);
  if (memory == nullptr) return;
  if (olderThan6300) {
    m_pOwned = memory;
    SetStream(memory);
    return;
  }
  auto* data = new (std::nothrow) QmgDataInputStream(memory, count, true);
  if (data == nullptr) {
    delete memory;
    return;
  }
  m_pOwnedBase = memory;
  m_pOwned = data;
  SetStream(data);
}

QmgDeserialization::~QmgDeserialization() {
  // The data stream goes first because it refers to the memory stream held in m_pOwnedBase.
  delete m_pOwned;
  delete m_pOwnedBase;
}

// Older data gets version 0 and plain 64-bit doubles. A null stream sends bit reads back to
// m_nullBits.
void QmgDeserialization::SetStream(QmgInputStream* stream) {
  m_pStream = stream;
  m_pBits = stream ? &stream->Bits() : &m_nullBits;
  if (stream != nullptr && m_bOlder) stream->SetLegacyDoubles(true);
  if (m_bOlder) m_uiVersion = 0;
}

uint32_t QmgDeserialization::GetVersion() const { return m_uiVersion; }
uint32_t QmgDeserialization::GetKernelVersion() const { return QmKGeomGetCurrentKernelVersion(); }
const char* QmgDeserialization::GetPassword() const { return m_pStream ? m_pStream->GetPassword() : ""; }
bool QmgDeserialization::Flush() { return m_pStream != nullptr && m_pStream->Flush(); }

uint32_t QmgDeserialization::GetError() const { return m_pStream ? m_pStream->GetError() : kQmgStreamSystem; }
void QmgDeserialization::SetError(uint32_t code) {
  if (m_pStream) m_pStream->SetError(code);
}
void QmgDeserialization::SetErrorOnce(uint32_t code) {
  if (m_pStream) m_pStream->SetErrorOnce(code);
}

// Each group is followed by a bit telling whether another comes. After the leading 1, the value
// 300 is 0x2C, 1, 0x01, 0, giving 0x2C + (0x01 << 8). On failure *value is left unchanged.
bool QmgDeserialization::ReadUnsignedIntegerRest(uint32_t* value) {
  // The first 1 bit was read: up to four 8-bit groups, low group first.
  uint32_t v = 0;
  for (uint32_t k = 0;; ++k) {
    uint32_t group;
    if (!m_pBits->ReadBits(8, &group)) return false;
    v |= group << (8 * k);
    uint32_t more;
    if (!m_pBits->ReadBits(1, &more)) return false;
    if (!more) break;
    if (k == 3) {  // a fifth group cannot belong to a 32-bit value
      SetErrorOnce(kQmgStreamCorrupt);
      return false;
    }
  }
  *value = v;
  return true;
}

bool QmgDeserialization::FailCorrupt() {
  SetErrorOnce(kQmgStreamCorrupt);
  return false;
}

// Reads groups of 8 bits, low group first, each preceded by a 1 bit; a 0 bit ends the number, so a
// lone 0 means zero. The top bit of the last group is the sign: a single 0xC8 gives -56, so 200
// needs a second group of 0x00.
bool QmgDeserialization::ReadInteger(int32_t* value, int) {
  uint32_t v = 0;
  uint32_t k = 0;
  for (;; ++k) {
    uint32_t more;
    if (!m_pBits->ReadBits(1, &more)) return false;
    if (!more) break;
    if (k == 4) {
      SetErrorOnce(kQmgStreamCorrupt);
      return false;
    }
    uint32_t group;
    if (!m_pBits->ReadBits(8, &group)) return false;
    v |= group << (8 * k);
  }
  // With k at 0 there is no sign bit to look at, and with k at 4 all 32 bits are already filled;
  // both would also make a shift count invalid.
  if (k != 0 && k < 4 && (v & (1u << (8 * k - 1)))) v |= ~0u << (8 * k);  // sign extension
  *value = static_cast<int32_t>(v);
  return true;
}

// Reads four aligned bytes, low byte first, unlike the grouped integers: 01 02 00 00 gives 513.
bool QmgDeserialization::ReadUnsigned32(uint32_t* value, int) {
  uint8_t b[4];
  if (m_pStream == nullptr || !m_pStream->ReadAligned(b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// Adds no terminator, so the caller relies on *count for the length. A count above capacity is
// treated as corrupt data before anything is stored.
bool QmgDeserialization::ReadCharacterArray(char* chars, uint32_t capacity, uint32_t* count) {
  uint32_t n;
  if (!ReadUnsignedInteger(&n)) return false;
  if (n > capacity || (n != 0 && chars == nullptr)) {
    SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (!ReadCharacter(&chars[i])) return false;
  }
  if (count) *count = n;
  return true;
}

// The stream, not the caller, decides the format; set has no effect on either path.
bool QmgDeserialization::ReadDouble(double* value, int set) {
  if (m_pStream != nullptr && m_pStream->UsesLegacyDoubles()) return ReadDoubleLegacy(value, set);
  return ReadDoubleISO(value);
}

bool QmgDeserialization::ReadDoubleISO(double* value) {
  if (m_pStream == nullptr) return false;
  uint32_t status = qmg_double::Decode(*m_pBits, value);
  if (status == 0) return true;
  SetErrorOnce(status);
  return false;
}

// Gives the same values as repeated ReadDouble calls but chooses the format once. On failure,
// values before the bad one have already been stored.
bool QmgDeserialization::ReadDoubles(double* values, uint32_t count) {
  if (m_pStream == nullptr) return false;
  if (m_pStream->UsesLegacyDoubles()) {
    for (uint32_t i = 0; i < count; ++i)
      if (!ReadDoubleLegacy(values + i)) return false;
    return true;
  }
  const uint32_t status = qmg_double::DecodeMany(*m_pBits, values, count);
  if (status == 0) return true;
  SetErrorOnce(status);
  return false;
}

// The high word comes first: 0x3FF00000 followed by 0 gives 1.0.
bool QmgDeserialization::ReadDoubleLegacy(double* value, int) {
  uint32_t hi, lo;
  if (!m_pBits->ReadBits(32, &hi) || !m_pBits->ReadBits(32, &lo)) return false;
  uint64_t bits = (static_cast<uint64_t>(hi) << 32) | lo;
  std::memcpy(value, &bits, 8);
  return true;
}

bool QmgDeserialization::ReadBytes(uint32_t count, void* buffer) {
  // A zero count succeeds even with a null buffer and without a stream.
  if (count == 0) return true;
  if (m_pStream == nullptr || buffer == nullptr) {
    SetErrorOnce(kQmgStreamCorrupt);
    return false;
  }
  return m_pStream->ReadAligned(buffer, count);
}

bool QmgDeserialization::ReadUnsignedIntegerWithBitCount(uint32_t* value, uint32_t groupBits) {
  // A group size outside 1 to 32 falls back to 8.
  if (groupBits == 0 || groupBits > 32) groupBits = 8;
  uint64_t v = 0;
  for (uint32_t shift = 0;; shift += groupBits) {
    uint32_t more;
    if (!m_pBits->ReadBits(1, &more)) return false;
    if (!more) break;
    uint32_t group;
    if (!m_pBits->ReadBits(groupBits, &group)) return false;
    // Rejects bits beyond 32. With 5-bit groups, the group at shift 30 can hold at most 3: 3 << 30
    // fits, 4 << 30 does not. Testing shift >= 32 first also keeps the 64-bit shift from growing
    // past its valid range.
    if (shift >= 32 || (shift + groupBits > 32 && (static_cast<uint64_t>(group) << shift) > 0xFFFFFFFFull)) {
      SetErrorOnce(kQmgStreamCorrupt);
      return false;
    }
    v |= static_cast<uint64_t>(group) << shift;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

bool QmgDeserialization::SkipUserData() {
  uint32_t n;
  if (!ReadUnsignedInteger(&n)) return false;
  uint32_t w;
  // n counts bits. For 70, two reads of 32 are followed by one of 6.
  while (n >= 32) {
    if (!m_pBits->ReadBits(32, &w)) return false;
    n -= 32;
  }
  return m_pBits->ReadBits(n, &w);
}

// An absent string is a success with *out null, while a present empty one gives an allocated "".
// The caller owns the block, which comes from QmKGeomAllocate. *out stays null on failure.
bool QmgDeserialization::ReadString(char** out) {
  *out = nullptr;
  bool present;
  if (!ReadBoolean(&present)) return false;
  if (!present) return true;
  uint32_t n;
  if (!ReadUnsignedInteger(&n)) return false;
  // A count the remaining data cannot hold fails before any allocation.
  uint64_t rest;
  // Inflating and data streams skip this check, as compressed data can yield more characters than
  // it has bytes left.
  if (m_pStream != nullptr && !m_pStream->IsInflating() && !m_pStream->IsDataStream() &&
      m_pStream->RemainingBytes(&rest) && n > rest + 8) {
    SetErrorOnce(kQmgStreamCorrupt);
    QmKGeomTraceError(kQmgStreamCorrupt, kSource, __LINE__, 0);
    return false;
  }
  // Large strings grow with the data actually read.
  std::size_t cap = n < 4096 ? n : 4096;
  auto* text = static_cast<char*>(QmKGeomAllocate(cap + 1));
  if (text == nullptr) {
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (i == cap) {
      // Doubles up to n: a string of 10000 goes through capacities 4096, 8192 and 10000. The extra
      // byte in each allocation is for the terminator.
      std::size_t grown = cap * 2 < n ? cap * 2 : n;
      auto* bigger = static_cast<char*>(QmKGeomAllocate(grown + 1));
      if (bigger == nullptr) {
        QmKGeomFree(text);
        SetErrorOnce(kQmgStreamNoMemory);
        return false;
      }
      std::memcpy(bigger, text, cap);
      QmKGeomFree(text);
      text = bigger;
      cap = grown;
    }
    if (!ReadCharacter(&text[i])) {
      QmKGeomFree(text);
      return false;
    }
  }
  text[n] = 0;
  *out = text;
  return true;
}

bool QmgDeserialization::ExecuteSchemaTokens(const uint32_t*, uint32_t) {
  QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
  return false;
}

namespace {

// PRC type codes of the curve and surface families.
constexpr uint32_t kPrcCurveCategory = 10;
constexpr uint32_t kPrcSurfaceCategory = 75;
// The category code itself is excluded, leaving 11 to 26 for curves; surfaces below likewise cover
// 76 to 94.
bool IsCurveType(uint32_t t) { return t > kPrcCurveCategory && t <= 26; }
bool IsSurfaceType(uint32_t t) { return t > kPrcSurfaceCategory && t <= 94; }

}  // namespace

bool QmgDeserialization::DeserializeCurve(QmgCountedPtr<QmgCurve>* out) {
  return QmKGeomDeserializePRCCurve(*this, out);
}

bool QmgDeserialization::DeserializeSurface(QmgCountedPtr<QmgSurface>* out) {
  return QmKGeomDeserializePRCSurface(*this, out);
}

// The destination is cast without a check, so it must point to a QmgCountedPtr<QmgCurve> for curve
// codes and a QmgCountedPtr<QmgSurface> for surface codes.
bool QmgDeserialization::ReadObjectOfType(uint32_t prcType, void* destination) {
  if (destination != nullptr && IsCurveType(prcType))
    return QmKGeomDeserializePRCCurveOfType(*this, prcType,
                                            static_cast<QmgCountedPtr<QmgCurve>*>(destination));
  if (destination != nullptr && IsSurfaceType(prcType))
    return QmKGeomDeserializePRCSurfaceOfType(
        *this, prcType, static_cast<QmgCountedPtr<QmgSurface>*>(destination));
  SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
  return false;
}

bool QmgDeserialization::ReadObjectOfCategory(uint32_t category, void* destination) {
  if (destination != nullptr && category == kPrcCurveCategory)
    return DeserializeCurve(static_cast<QmgCountedPtr<QmgCurve>*>(destination));
  if (destination != nullptr && category == kPrcSurfaceCategory)
    return DeserializeSurface(static_cast<QmgCountedPtr<QmgSurface>*>(destination));
  SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
  return false;
}

// Accepts both category codes and specific type codes. The object is read into a pointer of its
// own family first, then handed out through the common base type. *out is cleared at the start and
// stays empty on failure.
bool QmgDeserialization::DeserializeObject(uint32_t code, QmgCountedPtr<QmgCountedObjectWithType>* out) {
  if (out == nullptr) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    return false;
  }
  *out = QmgCountedPtr<QmgCountedObjectWithType>();
  if (code == kPrcCurveCategory || IsCurveType(code)) {
    QmgCountedPtr<QmgCurve> curve;
    const bool ok = code == kPrcCurveCategory ? DeserializeCurve(&curve)
                                              : QmKGeomDeserializePRCCurveOfType(*this, code, &curve);
    if (!ok) return false;
    *out = QmgCountedPtr<QmgCountedObjectWithType>(curve.Get());
    return true;
  }
  if (code == kPrcSurfaceCategory || IsSurfaceType(code)) {
    QmgCountedPtr<QmgSurface> surface;
    const bool ok = code == kPrcSurfaceCategory ? DeserializeSurface(&surface)
                                                : QmKGeomDeserializePRCSurfaceOfType(*this, code, &surface);
    if (!ok) return false;
    *out = QmgCountedPtr<QmgCountedObjectWithType>(surface.Get());
    return true;
  }
  SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
  return false;
}

bool QmgDeserialization::DeserializeGeometryBaseInformation(QmgCountedObjectWithType*) { return false; }
