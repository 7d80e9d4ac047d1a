#include "QmgDoubleCodec.h"

#include <cstring>
#include <vector>

namespace qmg_double {
namespace {

struct ValueEntry {
  uint32_t length;
  uint32_t code;
  uint64_t bits;
};

constexpr struct {
  uint32_t first, last, length, code;
} kExponentRuns[] = {
#define QMG_EXPONENT_RUN(first, last, length, code) {first, last, length, code},
#define QMG_VALUE_CODE(length, code, bits)
#include "QmgDoubleCodeTable.def"
#undef QMG_EXPONENT_RUN
#undef QMG_VALUE_CODE
};

constexpr ValueEntry kValueCodes[] = {
#define QMG_EXPONENT_RUN(first, last, length, code)
#define QMG_VALUE_CODE(length, code, bits) {length, code, bits},
#include "QmgDoubleCodeTable.def"
#undef QMG_EXPONENT_RUN
#undef QMG_VALUE_CODE
};

constexpr uint32_t kValueCount = sizeof(kValueCodes) / sizeof(kValueCodes[0]);
constexpr uint32_t kMaxLength = 22;
constexpr uint32_t kPrimaryBits = 12;
constexpr uint32_t kSecondaryBits = kMaxLength - kPrimaryBits;
constexpr uint32_t kSecondaryFlag = 0x80000000u;
constexpr uint32_t kZeroSymbol = 0xFFFFu;  // the value code of 0.0

// Decode entries: bits 0-4 code length, bits 8-23 symbol (exponent 0..2047,
// 2048 + value index), or kSecondaryFlag | index of a secondary table.
struct Tables {
  Code exponent[2048];
  // value codes per exponent, as indexes into kValueCodes
  std::vector<uint16_t> valuesOfExponent[2048];
  uint32_t primary[1u << kPrimaryBits];
  std::vector<std::vector<uint32_t>> secondary;

  Tables() {
    std::memset(primary, 0, sizeof(primary));
    for (const auto& run : kExponentRuns) {
      for (uint32_t e = run.first; e <= run.last; ++e) {
        exponent[e] = {run.length, run.code + (e - run.first)};
        Insert(run.length, run.code + (e - run.first), e);
      }
    }
    for (uint32_t i = 0; i < kValueCount; ++i) {
      const ValueEntry& v = kValueCodes[i];
      uint32_t symbol = 2048 + i;
      if (v.bits == 0) {
        symbol = kZeroSymbol;
      } else {
        valuesOfExponent[(v.bits >> 52) & 0x7FF].push_back(static_cast<uint16_t>(i));
      }
      Insert(v.length, v.code, symbol);
    }
  }

  void Insert(uint32_t length, uint32_t code, uint32_t symbol) {
    uint32_t entry = (symbol << 8) | length;
    if (length <= kPrimaryBits) {
      uint32_t first = code << (kPrimaryBits - length);
      uint32_t count = 1u << (kPrimaryBits - length);
      for (uint32_t i = 0; i < count; ++i) primary[first + i] = entry;
      return;
    }
    uint32_t prefix = code >> (length - kPrimaryBits);
    if ((primary[prefix] & kSecondaryFlag) == 0) {
      primary[prefix] = kSecondaryFlag | static_cast<uint32_t>(secondary.size());
      secondary.emplace_back(1u << kSecondaryBits, 0u);
    }
    std::vector<uint32_t>& table = secondary[primary[prefix] & ~kSecondaryFlag];
    uint32_t rest = code & ((1u << (length - kPrimaryBits)) - 1u);
    uint32_t first = rest << (kMaxLength - length);
    uint32_t count = 1u << (kMaxLength - length);
    for (uint32_t i = 0; i < count; ++i) table[first + i] = entry;
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

// Set when the library loads, so that decoding needs no guard per value.
const Tables* g_tables = &T();

uint64_t BitsOf(double x) {
  uint64_t b;
  std::memcpy(&b, &x, 8);
  return b;
}

}  // namespace

void Encode(QmgBitWriter& bits, double x) {
  const Tables& t = T();
  uint64_t b = BitsOf(x);
  if ((b << 1) == 0) {  // +0.0 and -0.0
    bits.WriteBits(1, 2);
    return;
  }
  uint32_t sign = static_cast<uint32_t>(b >> 63);
  uint64_t absBits = b & ~(1ull << 63);
  uint32_t e = static_cast<uint32_t>(absBits >> 52);
  for (uint16_t i : t.valuesOfExponent[e]) {
    if (kValueCodes[i].bits == absBits) {
      bits.WriteBits(kValueCodes[i].code, kValueCodes[i].length);
      bits.WriteBits(sign, 1);
      return;
    }
  }
  bits.WriteBits(t.exponent[e].code, t.exponent[e].length);
  bits.WriteBits(sign, 1);
  if ((b & ((1ull << 52) - 1)) == 0) {
    bits.WriteBits(0, 1);
    return;
  }
  // mantissa flag and the low nibble of B[1]
  bits.WriteBits(0x10u | static_cast<uint32_t>((b >> 48) & 0xF), 5);
  uint8_t B[8];
  for (int k = 0; k < 8; ++k) B[k] = static_cast<uint8_t>(b >> (56 - 8 * k));
  int s = 6;
  while (s > 1 && B[s] == B[s - 1]) --s;
  bool keepLast = B[7] != B[6];
  auto writeByte = [&](int k, int searchFrom) {
    for (int j = k - 1; j >= searchFrom; --j) {
      if (B[j] == B[k]) {
        bits.WriteBits(static_cast<uint32_t>(k - j), 4);  // 0 then 3-bit distance
        return;
      }
    }
    bits.WriteBits(0x100u | B[k], 9);
  };
  for (int k = 2; k <= s; ++k) {
    if (k > 2) {
      writeByte(k, 2);
    } else {
      bits.WriteBits(0x100u | B[2], 9);
    }
  }
  if (s < 6) {
    if (keepLast) {
      bits.WriteBits(0x6u, 4);  // 0 110
      bits.WriteBits(B[7], 8);
    } else {
      bits.WriteBits(0, 4);  // 0 000
    }
  } else {
    writeByte(7, 2);
  }
}

namespace {

// The entry of the prefix code that starts the 22 bits of peek.
uint32_t LookUp(const Tables& t, uint32_t peek) {
  uint32_t entry = t.primary[peek >> kSecondaryBits];
  if (entry & kSecondaryFlag) entry = t.secondary[entry & ~kSecondaryFlag][peek & ((1u << kSecondaryBits) - 1u)];
  return entry;
}

// Mantissa bytes B[2] to B[7], each a 1 and the byte, or a 0 and a 3-bit
// distance back (0: the previous byte up to the end, 6: the previous byte
// up to B[6], then B[7] itself).
uint32_t ReadMantissaBytes(QmgBitReader& bits, uint8_t B[8]) {
  uint32_t w;
  for (int k = 2; k <= 7; ++k) {
    if (!bits.ReadBits(1, &w)) return 4;
    if (w) {
      if (!bits.ReadBits(8, &w)) return 4;
      B[k] = static_cast<uint8_t>(w);
      continue;
    }
    uint32_t d;
    if (!bits.ReadBits(3, &d)) return 4;
    if (d == 0) {
      for (int j = k; j <= 7; ++j) B[j] = B[k - 1];
      break;
    }
    if (d == 6) {
      for (int j = k; j <= 6; ++j) B[j] = B[k - 1];
      if (!bits.ReadBits(8, &w)) return 4;
      B[7] = static_cast<uint8_t>(w);
      break;
    }
    if (d == 7 || k - static_cast<int>(d) < 2) return 1;
    B[k] = B[k - d];
  }
  return 0;
}

// The same from one word of the window (the six bytes take at most 57
// bits), in a register: B[k] is bits 56 - 8k to 63 - 8k of r, and bytes
// 2 to 7 of *v are still 0.
uint32_t ReadMantissaInWord(QmgBitReader& bits, uint64_t* v) {
  const uint64_t w = bits.PeekWord();
  uint64_t r = *v;
  uint32_t used = 0;
  uint32_t status = 0;
  auto byteAt = [&r](int k) { return (r >> (56 - 8 * k)) & 0xFFu; };
  for (int k = 2; k <= 7; ++k) {
    const uint64_t x = w << used;
    if (x >> 63) {
      r |= ((x << 1) >> 56) << (56 - 8 * k);
      used += 9;
      continue;
    }
    const int d = static_cast<int>((x << 1) >> 61);
    used += 4;
    if (d == 0 || d == 6) {
      // bytes k to 7 repeat B[k - 1]; with 6, B[7] follows
      const uint64_t low = (1ull << (8 * (8 - k))) - 1u;
      r |= (byteAt(k - 1) * 0x0101010101010101ull) & low;
      if (d == 6) {
        r = (r & ~0xFFull) | ((w << used) >> 56);
        used += 8;
      }
      break;
    }
    if (d == 7 || k - d < 2) {
      status = 1;
      break;
    }
    r |= byteAt(k - d) << (56 - 8 * k);
  }
  bits.Advance(used);
  if (status == 0) *v = r;
  return status;
}

// The value of v with its mantissa bytes read.
uint32_t ReadMantissa(QmgBitReader& bits, uint64_t* v) {
  if (bits.HasWord()) return ReadMantissaInWord(bits, v);
  uint8_t B[8];
  for (int k = 0; k < 8; ++k) B[k] = static_cast<uint8_t>(*v >> (56 - 8 * k));
  const uint32_t status = ReadMantissaBytes(bits, B);
  if (status != 0) return status;
  uint64_t r = 0;
  for (int k = 0; k < 8; ++k) r = (r << 8) | B[k];
  *v = r;
  return 0;
}

// The value of a decoded symbol other than 0.0, without its sign.
uint64_t ValueOf(uint32_t symbol) {
  if (symbol >= 2048) return kValueCodes[symbol - 2048].bits;
  return symbol == 2047 ? 0x7FF8000000000000ull : static_cast<uint64_t>(symbol) << 52;
}

// Reads near the end of the window (or of the data), field by field.
uint32_t DecodeByFields(QmgBitReader& bits, double* out) {
  const Tables& t = T();
  uint32_t peek;
  uint32_t have = bits.PeekBits(kMaxLength, &peek);
  uint32_t entry = LookUp(t, peek);
  uint32_t length = entry & 0x1F;
  if (length == 0 || length > have) return 4;  // the code runs past the data
  bits.Skip(length);
  uint32_t symbol = entry >> 8;
  if (symbol == kZeroSymbol) {
    *out = 0.0;
    return 0;
  }
  uint64_t v = ValueOf(symbol);
  bool isValue = symbol >= 2048;
  uint32_t w;
  if (!bits.ReadBits(1, &w)) return 4;
  if (w) v |= 1ull << 63;
  if (!isValue) {
    if (!bits.ReadBits(1, &w)) return 4;
    if (w) {
      if (!bits.ReadBits(4, &w)) return 4;
      v |= static_cast<uint64_t>(w) << 48;
      uint32_t status = ReadMantissa(bits, &v);
      if (status != 0) return status;
    }
  }
  std::memcpy(out, &v, 8);
  return 0;
}

// One value: from one word of the window while it has one.
inline uint32_t DecodeOne(QmgBitReader& bits, double* out) {
  if (!bits.HasWord()) return DecodeByFields(bits, out);
  // Code, sign, mantissa flag and nibble: at most 28 bits of one word.
  const uint64_t w = bits.PeekWord();
  const Tables& t = g_tables != nullptr ? *g_tables : T();
  const uint32_t entry = LookUp(t, static_cast<uint32_t>(w >> (64 - kMaxLength)));
  uint32_t used = entry & 0x1F;
  if (used == 0) return 4;  // no code starts with these bits
  const uint32_t symbol = entry >> 8;
  if (symbol == kZeroSymbol) {
    bits.Advance(used);
    *out = 0.0;
    return 0;
  }
  uint64_t v = ValueOf(symbol);
  v |= ((w << used) >> 63) << 63;
  ++used;
  if (symbol < 2048) {
    const bool mantissa = ((w << used) >> 63) != 0;
    ++used;
    if (mantissa) {
      v |= ((w << used) >> 60) << 48;
      used += 4;
      bits.Advance(used);
      const uint32_t status = ReadMantissa(bits, &v);
      if (status != 0) return status;
      std::memcpy(out, &v, 8);
      return 0;
    }
  }
  bits.Advance(used);
  std::memcpy(out, &v, 8);
  return 0;
}

}  // namespace

uint32_t Decode(QmgBitReader& bits, double* out) { return DecodeOne(bits, out); }

uint32_t DecodeMany(QmgBitReader& bits, double* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t status = DecodeOne(bits, out + i);
    if (status != 0) return status;
  }
  return 0;
}

Code ExponentCode(uint32_t e) { return T().exponent[e & 0x7FF]; }
uint32_t ValueCodeCount() { return kValueCount; }
Code ValueCode(uint32_t i, uint64_t* ieeeBits) {
  if (i >= kValueCount) return {0, 0};
  if (ieeeBits) *ieeeBits = kValueCodes[i].bits;
  return {kValueCodes[i].length, kValueCodes[i].code};
}

}  // namespace qmg_double
