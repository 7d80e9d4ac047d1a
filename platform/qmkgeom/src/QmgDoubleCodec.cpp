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

uint32_t Decode(QmgBitReader& bits, double* out) {
  const Tables& t = T();
  uint32_t peek;
  uint32_t have = bits.PeekBits(kMaxLength, &peek);
  uint32_t entry = t.primary[peek >> kSecondaryBits];
  if (entry & kSecondaryFlag) {
    entry = t.secondary[entry & ~kSecondaryFlag][peek & ((1u << kSecondaryBits) - 1u)];
  }
  uint32_t length = entry & 0x1F;
  if (length == 0 || length > have) return 4;  // the code runs past the data
  bits.Skip(length);
  uint32_t symbol = entry >> 8;
  if (symbol == kZeroSymbol) {
    *out = 0.0;
    return 0;
  }
  uint64_t v;
  bool isValue = symbol >= 2048;
  if (isValue) {
    v = kValueCodes[symbol - 2048].bits;
  } else {
    v = symbol == 2047 ? 0x7FF8000000000000ull : static_cast<uint64_t>(symbol) << 52;
  }
  uint32_t w;
  if (!bits.ReadBits(1, &w)) return 4;
  if (w) v |= 1ull << 63;
  if (!isValue) {
    if (!bits.ReadBits(1, &w)) return 4;
    if (w) {
      if (!bits.ReadBits(4, &w)) return 4;
      uint8_t B[8];
      for (int k = 0; k < 8; ++k) B[k] = static_cast<uint8_t>(v >> (56 - 8 * k));
      B[1] |= static_cast<uint8_t>(w);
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
      v = 0;
      for (int k = 0; k < 8; ++k) v = (v << 8) | B[k];
    }
  }
  std::memcpy(out, &v, 8);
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
