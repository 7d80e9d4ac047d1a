// Values read from one word of the window agree with values read field by
// field near the end of the data, at every bit alignment; cut or malformed
// values fail with their status in both.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "QmgTestHelpers.h"

namespace {

double FromBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

uint64_t BitsOf(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

// Doubles of every kind of code (-0.0 and the infinities are no values of
// the encoding: they read back as 0.0 and NaN): exact value codes, exponents of both code
// tables, mantissas with repeated bytes (back references of every
// distance), a last byte of its own, and pseudo-random bit patterns.
std::vector<double> SampleDoubles() {
  std::vector<double> v = {0.0,
                           1.0,
                           -1.0,
                           0.5,
                           2.0,
                           10.0,
                           0.1,
                           static_cast<double>(0.1f),
                           1.0 / 3.0,
                           M_PI,
                           -2000.0,
                           1e-300,
                           5e-324,
                           DBL_MIN,
                           DBL_MAX,
                           -DBL_MAX,
                           std::numeric_limits<double>::quiet_NaN()};
  for (uint64_t b : {0x3FF0123412341234ull, 0x3FF1ABABABABABABull, 0x3FF0000000000001ull, 0x3FF0120000000000ull,
                     0x3FF0121212121212ull, 0x4000010203040506ull, 0x3FF0FF00FF00FF00ull, 0xC08F0A0B0C0A0B0Cull,
                     0x3FF0010203040102ull, 0x3FF0010203010405ull, 0x3FF0010201000000ull, 0x3FFF0000000000FFull})
    v.push_back(FromBits(b));
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 300; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // (NaN payloads are not kept: every NaN reads as the quiet NaN)
    if (((x >> 52) & 0x7FF) != 0x7FF) v.push_back(FromBits(x));
    v.push_back(static_cast<double>(static_cast<float>(static_cast<int64_t>(x % 2000001) - 1000000) / 1024.0f));
  }
  return v;
}

std::vector<uint32_t> SampleUnsigneds() {
  std::vector<uint32_t> v = {0, 1, 127, 128, 255, 256, 65535, 65536, 0xFFFFFFu, 0x1000000u, 0xFFFFFFFFu};
  uint32_t x = 12345;
  for (int i = 0; i < 300; ++i) {
    x = x * 1103515245u + 12345u;
    v.push_back(x >> (i % 32));
  }
  return v;
}

// Bytes of one value after `lead` zero bits, then `tail` zero bytes.
template <class Write>
std::vector<uint8_t> Encoded(uint32_t lead, uint32_t tail, Write write) {
  std::vector<uint8_t> bytes = qmgtest::BytesOf([&](QmgSerialization& w) {
    w.WriteBitField(0, lead);
    write(w);
  });
  bytes.resize(bytes.size() + tail, 0);
  return bytes;
}

TEST(QmgWordReads, DoublesAtEveryAlignmentAndDataEnd) {
  for (double d : SampleDoubles()) {
    for (uint32_t lead = 0; lead < 8; ++lead) {
      for (uint32_t tail : {0u, 16u}) {
        auto bytes = Encoded(lead, tail, [d](QmgSerialization& w) { w.WriteDouble(d); });
        QmgMemoryInputStream in(bytes.data(), bytes.size());
        QmgDeserialization r(&in, 0, false);
        uint32_t skip;
        ASSERT_TRUE(r.ReadBits(lead, &skip));
        double back = 1.5;
        ASSERT_TRUE(r.ReadDouble(&back)) << std::hexfloat << d << " lead " << lead << " tail " << tail;
        EXPECT_EQ(BitsOf(back), BitsOf(d)) << std::hexfloat << d << " lead " << lead << " tail " << tail;
        EXPECT_EQ(r.GetError(), 0u);
      }
    }
  }
}

TEST(QmgWordReads, UnsignedsAtEveryAlignmentAndDataEnd) {
  for (uint32_t u : SampleUnsigneds()) {
    for (uint32_t lead = 0; lead < 8; ++lead) {
      for (uint32_t tail : {0u, 16u}) {
        auto bytes = Encoded(lead, tail, [u](QmgSerialization& w) { w.WriteUnsignedInteger(u); });
        QmgMemoryInputStream in(bytes.data(), bytes.size());
        QmgDeserialization r(&in, 0, false);
        uint32_t skip, back = 7;
        ASSERT_TRUE(r.ReadBits(lead, &skip));
        ASSERT_TRUE(r.ReadUnsignedInteger(&back)) << u << " lead " << lead << " tail " << tail;
        EXPECT_EQ(back, u) << "lead " << lead << " tail " << tail;
      }
    }
  }
}

TEST(QmgWordReads, CutValuesEndWithError4) {
  // Every value cut before its last bit, read from a buffer holding exactly
  // the bytes left (so a read past them would touch memory outside).
  auto check = [](const std::vector<uint8_t>& whole, uint32_t lead, auto read) {
    for (std::size_t n = 0; n < whole.size(); ++n) {
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      QmgMemoryInputStream in(cut.data(), cut.size());
      QmgDeserialization r(&in, 0, false);
      uint32_t skip;
      if (!r.ReadBits(lead, &skip)) {
        EXPECT_EQ(r.GetError(), 4u);
        continue;
      }
      EXPECT_FALSE(read(r)) << "kept " << n << " of " << whole.size() << " bytes";
      EXPECT_EQ(r.GetError(), 4u);
    }
  };
  for (double d : SampleDoubles()) {
    for (uint32_t lead : {0u, 3u, 7u}) {
      auto bytes = Encoded(lead, 0, [d](QmgSerialization& w) { w.WriteDouble(d); });
      check(bytes, lead, [](QmgDeserialization& r) {
        double v;
        return r.ReadDouble(&v);
      });
    }
  }
  for (uint32_t u : SampleUnsigneds()) {
    auto bytes = Encoded(5, 0, [u](QmgSerialization& w) { w.WriteUnsignedInteger(u); });
    check(bytes, 5, [](QmgDeserialization& r) {
      uint32_t v;
      return r.ReadUnsignedInteger(&v);
    });
  }
}

TEST(QmgWordReads, MalformedValuesEndWithError1) {
  // The code of exponent 1023 is 10011; sign 0, mantissa flag 1, nibble 0,
  // then the first mantissa byte as a back reference: distance 7 and
  // distances reaching before the mantissa are malformed. An unsigned with
  // a fifth group cannot be a 32-bit value.
  const struct {
    const char* bits;
    bool isDouble;
  } cases[] = {
      {"10011 0 1 0000 0111", true},
      {"10011 0 1 0000 0001", true},
      {"10011 0 1 0000 1 10101010 0010", true},
      {"10011 0 1 0000 1 10101010 1 01010101 1 11110000 0101", true},
      {"1 00000001 1 00000010 1 00000011 1 00000100 1 00000101 0", false},
  };
  for (const auto& [bits, isDouble] : cases) {
    for (uint32_t tail : {0u, 16u}) {
      auto bytes = qmgtest::BytesOfBits(bits);
      bytes.resize(bytes.size() + tail, 0);
      QmgMemoryInputStream in(bytes.data(), bytes.size());
      QmgDeserialization r(&in, 0, false);
      double d;
      uint32_t u;
      EXPECT_FALSE(isDouble ? r.ReadDouble(&d) : r.ReadUnsignedInteger(&u)) << bits << " tail " << tail;
      EXPECT_EQ(r.GetError(), 1u) << bits << " tail " << tail;
      // The stream stays failed.
      EXPECT_FALSE(r.ReadUnsignedInteger(&u));
    }
  }
}

TEST(QmgWordReads, RunsOfDoubles) {
  // A run reads what single reads do, in both forms of doubles; a cut run
  // fails with error 4 and keeps the values before the cut.
  const std::vector<double> values = SampleDoubles();
  for (bool legacy : {false, true}) {
    std::vector<uint8_t> bytes = qmgtest::BytesOf([&](QmgSerialization& w) {
      for (double d : values) legacy ? w.WriteDoubleLegacy(d) : w.WriteDoubleISO(d);
    });
    for (std::size_t keep : {bytes.size(), bytes.size() - 1}) {
      QmgMemoryInputStream in(bytes.data(), keep);
      QmgDeserialization r(&in, 0, legacy);
      std::vector<double> back(values.size(), 1.5);
      const bool whole = keep == bytes.size();
      EXPECT_EQ(r.ReadDoubles(back.data(), static_cast<uint32_t>(back.size())), whole) << legacy;
      EXPECT_EQ(r.GetError(), whole ? 0u : 4u);
      for (std::size_t i = 0; i + 1 < values.size(); ++i) ASSERT_EQ(BitsOf(back[i]), BitsOf(values[i])) << i;
      if (whole) { EXPECT_EQ(BitsOf(back.back()), BitsOf(values.back())); }
    }
  }
}

}  // namespace
