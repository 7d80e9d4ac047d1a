/*
 * Turns numbers, points and record kinds into bits and back. Real values become a sign bit and a
 * rounded multiple of a step; the reader must be given the same width and step, as the quantized
 * value carries neither. A point stores its own width but takes its step from the shared hundredth
 * tolerance, so SetVJCoderTolerances has to run with the same base tolerance on both sides before
 * the first point.
 */
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"

#include <cmath>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"

namespace {

struct KindCode {
  uint32_t typeId;
  bool curve;
  uint32_t bits;
  uint32_t code;
};

// One table serves writing and reading, so a code changes for both directions at once.
constexpr KindCode kKindCodes[] = {
#define QM_VJ_KIND(id, curve, bits, code) {id, curve != 0, bits, code},
#include "serialization/compressedbrep/QmVJKindCodes.def"
#undef QM_VJ_KIND
};

// Reads up to 64 bits, most significant first.
bool ReadWide(QmgDeserialization& stream, uint32_t n, uint64_t* value) {
  uint64_t v = 0;
  while (n > 0) {
    const uint32_t chunk = n > 32 ? 32 : n;
    uint32_t part = 0;
    if (!stream.ReadBits(chunk, &part)) return false;
    v = chunk == 32 ? (v << 32) | part : (v << chunk) | part;
    n -= chunk;
  }
  *value = v;
  return true;
}

void WriteWide(QmgSerialization& stream, uint64_t value, uint32_t n) {
  // Positions from 64 up are written as 0, because shifting a 64-bit value that far is undefined.
  for (uint32_t k = n; k-- > 0;) stream.WriteBit(((k < 64 ? value >> k : 0u) & 1u) != 0);
}

}  // namespace

void SetVJCoderTolerances(double baseTolerance) {
  SetVJEpsilon(1e-9);
  SetVJHundredthTolerance(baseTolerance / 100.0);
  SetVJBaseTolerance(baseTolerance);
  SetVJTenthTolerance(baseTolerance / 10.0);
  SetVJSharedHundredthTolerance(baseTolerance / 100.0);
}

bool ReadVJUnsignedBits(QmgDeserialization& stream, uint32_t n, uint32_t* value) {
  if (n > 32) return false;
  if (n == 0) {
    *value = 0;
    return true;
  }
  return stream.ReadBits(n, value);
}

void WriteVJSaturatedBits(QmgSerialization& stream, uint32_t value, uint32_t n) {
  if (n == 0) return;
  // Clamps instead of dropping high bits: with n = 3 a value of 9 is written as 7. From 32 bits up
  // a value cannot overflow, and the shift would be undefined.
  if (n < 32 && value >= (1u << n)) value = (1u << n) - 1u;
  WriteVJUnsignedBits(stream, value, n);
}

// The width n includes the sign bit. For x = -0.26, step 0.1 and n = 4, q is 2.6, the magnitude
// rounds to 3 and the bits are 1 011, which read back as -0.3.
bool WriteVJSignedQuantized(QmgSerialization& stream, double x, double step, uint32_t n) {
  if (n == 0 || n > 63) return false;
  if (!(step > 0.0) || !std::isfinite(step)) return false;
  const double q = std::fabs(x / step);
  // Written as a negated test so that NaN is refused too. All refusals come before the first bit,
  // so they leave the stream untouched.
  if (!(q <= 2147483647.0)) return false;
  const uint64_t t = static_cast<uint64_t>(q);
  stream.WriteBit(x < 0.0);
  if (n == 1) return true;
  uint64_t m = q - static_cast<double>(t) > 0.5 ? t + 1 : t;
  const uint32_t width = n - 1;
  // A magnitude too large for the width is clamped and still reported as success, so the caller
  // has to choose n wide enough.
  if (width < 64 && m >= (uint64_t{1} << width)) m = (uint64_t{1} << width) - 1;
  WriteWide(stream, m, width);
  return true;
}

bool ReadVJSignedQuantized(QmgDeserialization& stream, uint32_t n, double step, double* x) {
  if (n == 0 || n > 64 || !std::isfinite(step)) return false;
  uint32_t sign = 0;
  if (!stream.ReadBits(1, &sign)) return false;
  uint64_t m = 0;
  if (!ReadWide(stream, n - 1, &m)) return false;
  const double v = static_cast<double>(m) * step;
  *x = sign != 0 ? -v : v;
  return true;
}

// If a later component is refused, the earlier ones are already in the stream.
bool WriteVJSignedQuantizedVector(QmgSerialization& stream, const QmgVector3d& v, double step, uint32_t n) {
  return WriteVJSignedQuantized(stream, v.m_dX, step, n) && WriteVJSignedQuantized(stream, v.m_dY, step, n) &&
         WriteVJSignedQuantized(stream, v.m_dZ, step, n);
}

bool ReadVJSignedQuantizedVector(QmgDeserialization& stream, uint32_t n, double step, QmgVector3d* v) {
  return ReadVJSignedQuantized(stream, n, step, &v->m_dX) && ReadVJSignedQuantized(stream, n, step, &v->m_dY) &&
         ReadVJSignedQuantized(stream, n, step, &v->m_dZ);
}

bool WriteVJPoint(QmgSerialization& stream, const QmgVector3d& point) {
  const double grid = GetVJSharedHundredthTolerance();
  const double largest = std::fmax(std::fabs(point.m_dX), std::fmax(std::fabs(point.m_dY), std::fabs(point.m_dZ)));
  // Width 31 marks three raw doubles, used when the grid is unusable, a coordinate is not finite
  // or the quantized form would need more than 30 bits.
  uint32_t w = 31;
  if (grid > 0.0 && std::isfinite(grid) && std::isfinite(largest)) {
    const double m = largest / grid;
    if (m <= 1073741824.0) {
      // The largest coordinate fixes one width for all three. At 5.3 grid steps k is 6, p grows to
      // 8 and w is 4: a sign and three magnitude bits.
      const uint64_t k = static_cast<uint64_t>(m) + 1;
      w = 1;
      uint64_t p = 1;
      if (k >= 2) {
        for (;;) {
          ++w;
          p *= 2;
          if (w > 30) {
            w = 31;
            break;
          }
          if (k <= p) break;
        }
      }
    }
  }
  WriteVJUnsignedBits(stream, w, 6);
  if (w < 31) return WriteVJSignedQuantizedVector(stream, point, grid, w);
  stream.WriteDouble(point.m_dX);
  stream.WriteDouble(point.m_dY);
  stream.WriteDouble(point.m_dZ);
  return true;
}

bool ReadVJPoint(QmgDeserialization& stream, QmgVector3d* point) {
  uint32_t w = 0;
  if (!stream.ReadBits(6, &w)) return false;
  QmgVector3d p;
  if (w >= 31) {
    if (!stream.ReadDouble(&p.m_dX) || !stream.ReadDouble(&p.m_dY) || !stream.ReadDouble(&p.m_dZ)) return false;
  } else if (w == 0) {
    // A width of 0 carries no sign bit: the writer never produces it.
    return false;
  } else if (!ReadVJSignedQuantizedVector(stream, w, GetVJSharedHundredthTolerance(), &p)) {
    return false;
  }
  // Raw doubles can hold any bit pattern, so infinities and NaN are refused here, and the caller's
  // point stays unchanged.
  if (!std::isfinite(p.m_dX) || !std::isfinite(p.m_dY) || !std::isfinite(p.m_dZ)) return false;
  *point = p;
  return true;
}

bool WriteVJKindCode(QmgSerialization& stream, uint32_t typeId) {
  for (const KindCode& k : kKindCodes) {
    if (k.typeId != typeId) continue;
    stream.WriteBit(k.curve);
    // The 2-bit value 3 announces a longer curve code, of which only the low two bits follow. Code
    // 13 is written as 11 then 01, and the reader rebuilds it as 0xC | 1. A 4-bit curve code must
    // therefore lie in 12 to 15 to survive the round trip.
    if (k.curve && k.bits == 4) {
      WriteVJUnsignedBits(stream, 3, 2);
      WriteVJUnsignedBits(stream, k.code & 3u, 2);
    } else {
      WriteVJUnsignedBits(stream, k.code, k.bits);
    }
    return true;
  }
  return false;
}

bool ReadVJKindCode(QmgDeserialization& stream, uint32_t* typeId) {
  uint32_t curve = 0;
  if (!stream.ReadBits(1, &curve)) return false;
  uint32_t code = 0;
  uint32_t bits = 4;
  if (curve != 0) {
    if (!stream.ReadBits(2, &code)) return false;
    bits = 2;
    if (code == 3) {
      uint32_t more = 0;
      if (!stream.ReadBits(2, &more)) return false;
      code = 0xC | more;
      bits = 4;
    }
  } else if (!stream.ReadBits(4, &code)) {
    return false;
  }
  *typeId = kQmVJNoKind;
  // An unknown code is not a read failure: the result is true with kQmVJNoKind, which the caller
  // has to test for.
  for (const KindCode& k : kKindCodes) {
    if (k.curve == (curve != 0) && k.bits == bits && k.code == code) {
      *typeId = k.typeId;
      break;
    }
  }
  return true;
}

// The components are snapped independently, so a unit vector need not keep length 1.
QmgVector3d SnapVJVectorToGrid(const QmgVector3d& v, double step) {
  return QmgVector3d(SnapToVJGrid(v.m_dX, step), SnapToVJGrid(v.m_dY, step), SnapToVJGrid(v.m_dZ, step));
}
