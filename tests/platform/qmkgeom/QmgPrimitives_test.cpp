// Bit-exact encodings and round trips of the stream primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmgNestedBlockWriter.h"
#include "qmkgeom/QmgTransformation.h"

using qmgtest::BitsOf;
using qmgtest::BytesOf;
using qmgtest::Strip;

namespace {

// Copies the raw representation, so comparisons made on the result tell -0.0 from +0.0 and accept
// a NaN that came back with the same payload. Comparing the doubles with == would do neither.
uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
// The inverse of Bits, for values that have no handy literal, such as subnormals and NaNs with a
// chosen payload.
double FromBits(uint64_t b) {
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}

// The spaces in bits only set the groups apart for the eye; Strip takes them out before the
// comparison.
struct UiCase {
  uint32_t value;
  const char* bits;
};

// Each byte follows a 1 bit, least significant byte first, and a 0 bit ends the number, so zero is
// that single 0. For example 300 = 0x12C gives 0x2C, then 0x01. WriteTypeId must give the same
// bits.
TEST(QmgPrimitives, UnsignedIntegerWorkedExamples) {
  const UiCase cases[] = {{0, "0"},
                          {1, "1 00000001 0"},
                          {127, "1 01111111 0"},
                          {255, "1 11111111 0"},
                          {300, "1 00101100 1 00000001 0"},
                          {65536, "1 00000000 1 00000000 1 00000001 0"},
                          {0xFFFFFFFFu, "1 11111111 1 11111111 1 11111111 1 11111111 0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOf([&](QmgSerialization& w) { w.WriteUnsignedInteger(c.value); }), Strip(c.bits)) << c.value;
    EXPECT_EQ(BitsOf([&](QmgSerialization& w) { w.WriteTypeId(c.value); }), Strip(c.bits)) << c.value;
  }
  // The 19 bits of 300 packed from the top bit of each byte: 10010110, 01000000, then 010 filled
  // up with zeros.
  EXPECT_EQ(BytesOf([](QmgSerialization& w) { w.WriteUnsignedInteger(300); }),
            (std::vector<uint8_t>{0x96, 0x40, 0x40}));
}

struct IntCase {
  int32_t value;
  const char* bits;
};

// Same grouping as the unsigned form, but the writer stops once the bytes left are only sign
// extension. 128 needs a second byte of zeros because 10000000 alone is -128; -129 = 0xFF7F needs
// 0x7F and then 0xFF.
TEST(QmgPrimitives, IntegerWorkedExamples) {
  const IntCase cases[] = {{0, "0"},
                           {-1, "1 11111111 0"},
                           {127, "1 01111111 0"},
                           {128, "1 10000000 1 00000000 0"},
                           {-128, "1 10000000 0"},
                           {-129, "1 01111111 1 11111111 0"},
                           {8137, "1 11001001 1 00011111 0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOf([&](QmgSerialization& w) { w.WriteInteger(c.value); }), Strip(c.bits)) << c.value;
  }
}

TEST(QmgPrimitives, IntegersRoundTripOverTheirRange) {
  // Values on both sides of the points where one more byte is needed, for example 127 and 128, or
  // -128 and -129.
  const int32_t ints[] = {0, 1, -1, 127, 128, -128, -129, 255, 256, 32767, -32768, 8388607, -8388608,
                          std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  const uint32_t uints[] = {0, 1, 255, 256, 65535, 65536, 0xFFFFFF, 0x1000000, 0xFFFFFFFFu};
  // All values share one stream, so a read that takes too many or too few bits also upsets the
  // values after it.
  auto bytes = BytesOf([&](QmgSerialization& w) {
    for (int32_t v : ints) w.WriteInteger(v);
    for (uint32_t v : uints) w.WriteUnsignedInteger(v);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  for (int32_t v : ints) {
    // 7 is in neither list, so a read that reports success without storing a value is caught.
    int32_t got = 7;
    ASSERT_TRUE(r.ReadInteger(&got));
    EXPECT_EQ(got, v);
  }
  for (uint32_t v : uints) {
    uint32_t got = 7;
    ASSERT_TRUE(r.ReadUnsignedInteger(&got));
    EXPECT_EQ(got, v);
  }
}

struct DblCase {
  double value;
  const char* bits;
};

// A value with its own code is that code and a sign bit, except zero, which has no sign. Others
// are an exponent code, the sign, a bit telling whether any mantissa follows, its top four bits,
// then its bytes. A byte is 1 and eight bits, or 0 and a three-bit repeat code. In these examples
// 000 repeats the last byte to the end, 110 repeats it up to a final byte given in full, and 011
// copies the byte three back. So 0.1 (mantissa 9 99 99 99 99 99 9A) is 1001, 99, 110, 9A.
TEST(QmgPrimitives, DoubleWorkedExamples) {
  const DblCase cases[] = {
      {0.0, "01"},
      {-0.0, "01"},
      {1.0, "0000 0"},
      {-1.0, "0000 1"},
      {0.5, "11101110111 0"},
      {1000.0, "11101111101 0"},
      {6.283185307179586, "101011010 0"},
      {2.0, "11011 0 0"},
      {3.0, "11011 0 1 1000 1 00000000 0 000"},
      {2.5, "11011 0 1 0100 1 00000000 0 000"},
      {10.0, "10010 0 1 0100 1 00000000 0 000"},
      {30.0, "11001 0 1 1110 1 00000000 0 000"},
      {0.1, "000100 0 1 1001 1 10011001 0 110 10011010"},
      {1.0000000000000002, "10011 0 1 0000 1 00000000 0 110 00000001"},
      {0.3527777777777778,
       "00011 0 1 0110 1 10010011 1 11101001 1 00111110 0 011 0 011 1 00111111"},
      {123.456,
       "11000 0 1 1110 1 11011101 1 00101111 1 00011010 1 10011111 1 10111110 1 01110111"},
      {2000.0, "00010110 0 1 1111 1 01000000 1 00000000 0 000"},
      {40.0, "110100101001000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOf([&](QmgSerialization& w) { w.WriteDouble(c.value); }), Strip(c.bits)) << c.value;
  }
}

// Every value of the code table, each sign, reads back exactly; each
// takes its own code (length + sign bit).
TEST(QmgPrimitives, EveryValueCodeOfTheDoubleTable) {
  // One table entry: the lowest length bits of code are the code, and bits is the double it stands
  // for, without the sign.
  struct V {
    uint32_t length, code;
    uint64_t bits;
  };
  // The table is included as the body of this initializer. The exponent entries expand to nothing
  // here, so only the value codes become elements.
  const V values[] = {
#define QMG_EXPONENT_RUN(a, b, c, d)
#define QMG_VALUE_CODE(length, code, bits) {length, code, bits},
#include "../../../platform/qmkgeom/src/QmgDoubleCodeTable.def"
#undef QMG_EXPONENT_RUN
#undef QMG_VALUE_CODE
  };
  // Without this count, entries missing from the table would just shorten the loop and the test
  // would still pass.
  ASSERT_EQ(sizeof(values) / sizeof(values[0]), 29u);
  for (const V& v : values) {
    for (int sign = 0; sign < 2; ++sign) {
      double d = FromBits(v.bits | (sign ? 1ull << 63 : 0));
      std::string bits = BitsOf([&](QmgSerialization& w) { w.WriteDouble(d); });
      // Zero is the exception: both signs write the same two bits with no sign bit. The round trip
      // is skipped because -0.0 would come back as +0.0 and fail the bit comparison.
      if (v.bits == 0) {
        EXPECT_EQ(bits, "01");
        continue;
      }
      std::string code;
      // Takes the code from its highest bit down. The test-then-decrement form ends correctly at
      // zero with an unsigned counter.
      for (uint32_t i = v.length; i-- > 0;) code += ((v.code >> i) & 1) ? '1' : '0';
      EXPECT_EQ(bits, code + (sign ? "1" : "0")) << d;
      auto bytes = BytesOf([&](QmgSerialization& w) { w.WriteDouble(d); });
      QmgMemoryInputStream in(bytes.data(), bytes.size());
      QmgDeserialization r(&in, 0, false);
      double got = 0;
      ASSERT_TRUE(r.ReadDouble(&got));
      EXPECT_EQ(Bits(got), Bits(d));
    }
  }
}

TEST(QmgPrimitives, DoublesRoundTripIncludingEdgeValues) {
  // Includes the ends of the normal and subnormal ranges, and near neighbours of values with their
  // own code: 0.5000000000000001 must not be taken for 0.5.
  std::vector<double> values = {1e-300, -1e-300, 1.5, -2.75, 1e308, -1e308,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(), FromBits(0x000FFFFFFFFFFFFFull),
                                FromBits(0x0008000000000001ull), 0.5000000000000001, 1165.0, 1164.9999999999998,
                                3.141592653589793, -2.718281828459045, 12345.0, 999999999.0};
  // Byte patterns that exercise every repeat rule of the mantissa bytes.
  const uint64_t patterns[] = {0x4010AAAAAAAAAAAAull, 0x4010ABABABABABABull, 0x40101234567890ABull,
                               0x4010121212121234ull, 0x4010123412341234ull, 0x4010000000000001ull,
                               0x4010AA00AA00AA00ull, 0x40101200000000FFull, 0x4010FFFFFFFFFFFFull,
                               0x40100102030405FFull, 0x4010010203040501ull, 0x4010010101010102ull};
  for (uint64_t p : patterns) values.push_back(FromBits(p));
  // Sweeps the exponent field. The constant has 54 bits, so its top two also land in that field,
  // which becomes e | 3: e = 0 gives 3, and the last step, e = 2044, gives 2047, a NaN whose
  // payload must come back too. The six low mantissa bytes all differ.
  for (int e = 0; e < 2047; e += 7) values.push_back(FromBits((static_cast<uint64_t>(e) << 52) | 0x3C4B5A69788796ull));
  auto bytes = BytesOf([&](QmgSerialization& w) {
    for (double d : values) w.WriteDouble(d);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  for (double d : values) {
    double got = 0;
    ASSERT_TRUE(r.ReadDouble(&got)) << d;
    // Hexfloat shows the exact value on failure, where decimal output could print two neighbours
    // alike.
    EXPECT_EQ(Bits(got), Bits(d)) << std::hexfloat << d;
  }
}

// What the format cannot carry: the sign of zero and infinities.
TEST(QmgPrimitives, NegativeZeroAndInfinitiesDoNotSurviveTheIsoDouble) {
  const double in[] = {-0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  auto bytes = BytesOf([&](QmgSerialization& w) {
    for (double d : in) w.WriteDouble(d);
  });
  QmgMemoryInputStream s(bytes.data(), bytes.size());
  QmgDeserialization r(&s, 0, false);
  double got;
  ASSERT_TRUE(r.ReadDouble(&got));
  EXPECT_EQ(Bits(got), 0u);  // -0.0 reads back as +0.0
  ASSERT_TRUE(r.ReadDouble(&got));
  EXPECT_TRUE(std::isnan(got));  // +inf reads back as NaN
  ASSERT_TRUE(r.ReadDouble(&got));
  EXPECT_TRUE(std::isnan(got));
  // The sign does survive: -inf comes back as a NaN with its sign bit set, which only signbit can
  // show.
  EXPECT_TRUE(std::signbit(got));
}

// The legacy double (below 6300) keeps every bit pattern.
TEST(QmgPrimitives, LegacyDoubleKeepsEveryValue) {
  const double in[] = {-0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::denorm_min(), 0.1, FromBits(0x7FF0000000000123ull)};
  auto bytes = BytesOf([&](QmgSerialization& w) {
    for (double d : in) w.WriteDoubleLegacy(d);
  });
  // Eight bytes for each of the six values: the legacy form does not compress.
  EXPECT_EQ(bytes.size(), 8u * 6);
  QmgMemoryInputStream s(bytes.data(), bytes.size());
  QmgDeserialization r(&s, 0, true);
  for (double d : in) {
    double got;
    ASSERT_TRUE(r.ReadDouble(&got));  // an older-than-6300 reader reads legacy doubles
    EXPECT_EQ(Bits(got), Bits(d));
  }
}

// A string is a not-null bit, a length and eight bits per character; a character array has no such
// bit and starts with its length. Null and empty strings both write a single 0, so a reader cannot
// tell them apart and gives null for either.
TEST(QmgPrimitives, StringsCharactersAndArrays) {
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteString(nullptr); }), "0");
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteString(""); }), "0");
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteString("Ab"); }), Strip("1 1 00000010 0 01000001 01100010"));
  // The length counts UTF-8 bytes, not UTF-16 units: this one unit becomes C3 84, so the length is
  // 2.
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteWideString(u"\u00C4"); }),
            Strip("1 1 00000010 0 11000011 10000100"));
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteCharacter('A'); }), "01000001");
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteCharacterArray("Ab", 2); }),
            Strip("1 00000010 0 01000001 01100010"));

  // Holds a zero byte and bytes with the top bit set: the length alone decides where the array
  // ends, and no bit of a character may be lost.
  const char chars[] = {'\0', '\x7f', '\x80', '\xff', 'z'};
  auto bytes = BytesOf([&](QmgSerialization& w) {
    w.WriteBit(true);  // shift everything off the byte boundary
    w.WriteCharacterArray(chars, 5);
    w.WriteCharacterArray(nullptr, 0);
    w.WriteString("h\xc3\xa9llo");
    w.WriteString(nullptr);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  bool b;
  ASSERT_TRUE(r.ReadBit(&b));
  char buf[8];
  uint32_t n = 0;
  ASSERT_TRUE(r.ReadCharacterArray(buf, 8, &n));
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(buf, chars, 5), 0);
  ASSERT_TRUE(r.ReadCharacterArray(buf, 8, &n));
  EXPECT_EQ(n, 0u);
  char* text = nullptr;
  ASSERT_TRUE(r.ReadString(&text));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "h\xc3\xa9llo");
  // ReadString hands over memory that the caller must release with QmKGeomFree.
  QmKGeomFree(text);
  // text still holds the released pointer here, so the read has to overwrite it with null for the
  // check below to pass.
  ASSERT_TRUE(r.ReadString(&text));
  EXPECT_EQ(text, nullptr);
}

// Six characters do not fit in a buffer of four: the read fails with error 1 instead of cutting
// the text short.
TEST(QmgPrimitives, CharacterArrayLongerThanTheBufferFails) {
  auto bytes = BytesOf([](QmgSerialization& w) { w.WriteCharacterArray("abcdef", 6); });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  char buf[4];
  uint32_t n;
  EXPECT_FALSE(r.ReadCharacterArray(buf, 4, &n));
  EXPECT_EQ(r.GetError(), 1u);
}

// The boolean and integer forms write one bit, 1 for the nonzero values here. The third argument
// of WriteBitField varies between the calls while the bits written follow from the value and width
// alone; a width of 0 writes nothing, even for 0xF0.
TEST(QmgPrimitives, BitsBitFieldsAndGroupedIntegers) {
  EXPECT_EQ(BitsOf([](QmgSerialization& w) {
              w.WriteBit(true);
              w.WriteBoolean(5);
              w.WriteBoolean(0);
              w.WriteBitFromInteger(-3);
              w.WriteBitFromInteger(0);
            }),
            "11010");
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteBitField(0x5, 3, 9); }), "101");
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteBitField(0xFFFFFFFFu, 32, 11); }), std::string(32, '1'));
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteBitField(0xF0, 0, 0); }), "");
  // Group width 8 is the ISO UnsignedInteger.
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteUnsignedIntegerWithBitCount(300, 8); }),
            Strip("1 00101100 1 00000001 0"));
  // 5 is 101 in binary, so groups of two give 01 first and then 01 for the remaining top bit.
  EXPECT_EQ(BitsOf([](QmgSerialization& w) { w.WriteUnsignedIntegerWithBitCount(5, 2); }), Strip("1 01 1 01 0"));

  // Width 32 holds any value in one group, and shifting a 32-bit value by 32 is undefined in C++,
  // so it needs its own care. At width 1, 0xFFFFFFFF takes 32 groups.
  const uint32_t widths[] = {1, 3, 8, 13, 31, 32};
  const uint32_t values[] = {0, 1, 2, 0x7FFFFFFF, 0xFFFFFFFFu, 123456};
  auto bytes = BytesOf([&](QmgSerialization& w) {
    for (uint32_t k : widths)
      for (uint32_t v : values) w.WriteUnsignedIntegerWithBitCount(v, k);
    w.WriteUnsignedIntegerWithBitCount(200, 8);
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  for (uint32_t k : widths)
    for (uint32_t v : values) {
      uint32_t got;
      // The width is not stored in the stream; the reader has to be given the one used for
      // writing.
      ASSERT_TRUE(r.ReadUnsignedIntegerWithBitCount(&got, k));
      EXPECT_EQ(got, v) << k;
    }
  uint32_t got;
  ASSERT_TRUE(r.ReadUnsignedInteger(&got));  // read back as a plain UnsignedInteger
  EXPECT_EQ(got, 200u);
}

TEST(QmgPrimitives, Unsigned32AndByteBlocks) {
  // Outside bit data: little-endian bytes.
  EXPECT_EQ(BytesOf([](QmgSerialization& w) { w.WriteUnsigned32(0x1FC9); }),
            (std::vector<uint8_t>{0xC9, 0x1F, 0x00, 0x00}));
  EXPECT_EQ(BytesOf([](QmgSerialization& w) { w.WriteByteBlock(3, "PRC"); }),
            (std::vector<uint8_t>{'P', 'R', 'C'}));
  // Inside bit data: the same bytes as Characters at the bit position.
  EXPECT_EQ(BitsOf([](QmgSerialization& w) {
              w.WriteBit(true);
              w.WriteUnsigned32(0x01020304);
            }),
            Strip("1 00000100 00000011 00000010 00000001"));
  // The first number starts on a byte boundary and the second one bit past it, so both positions
  // are read back in one pass.
  auto bytes = BytesOf([](QmgSerialization& w) {
    w.WriteUnsigned32(0xDEADBEEF);
    w.WriteBit(false);
    w.WriteUnsigned32(0x12345678);
    w.WriteByteBlock(2, "xy");
  });
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  uint32_t v;
  bool b;
  char two[2];
  ASSERT_TRUE(r.ReadUnsigned32(&v));
  EXPECT_EQ(v, 0xDEADBEEFu);
  ASSERT_TRUE(r.ReadBit(&b));
  ASSERT_TRUE(r.ReadUnsigned32(&v));
  EXPECT_EQ(v, 0x12345678u);
  ASSERT_TRUE(r.ReadBytes(2, two));
  EXPECT_EQ(std::string(two, 2), "xy");
}

TEST(QmgPrimitives, NestedUserDataBlocks) {
  std::string bits = BitsOf([](QmgSerialization& w) {
    w.WriteBit(true);
    {
      // The length comes before the content but is known only when the block is complete, so the
      // braces matter: the end of each writer's scope ends its block.
      QmgNestedBlockWriter outer(&w);
      EXPECT_EQ(w.GetNestedBlock(), &outer);
      w.WriteBitField(0x5, 3);
      {
        QmgNestedBlockWriter inner(&w);
        w.WriteBit(true);
      }
      w.WriteUnsignedInteger(0);
    }
    EXPECT_EQ(w.GetNestedBlock(), nullptr);
    {
      // A block without content is just the length 0, a single 0 bit.
      QmgNestedBlockWriter empty(&w);
    }
  });
  // 1, UD(3 + UD(1 bit) + 1) -> inner UD = "1 00000001 0" + "1" = 11 bits; outer
  // content = 101 + 11 + 0 = 15 bits.
  EXPECT_EQ(bits, Strip("1  1 00001111 0  101 1 00000001 0 1 0  0"));

  auto bytes = qmgtest::BytesOfBits(bits);
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  bool b;
  ASSERT_TRUE(r.ReadBit(&b));
  // Steps over the outer block by its length of 15 bits, inner block included; the second call
  // takes the empty block.
  ASSERT_TRUE(r.SkipUserData());
  ASSERT_TRUE(r.SkipUserData());
  // 1 + (10 + 15) + 1 = 27 bits: nothing is left over and nothing was read twice.
  EXPECT_EQ(in.Bits().Position(), bits.size());
}

TEST(QmgPrimitives, ReadsFailAtTheEndOfTheData) {
  const uint8_t one[] = {0x80};  // "1" then zeros: a UnsignedInteger group cut short
  struct Case {
    const char* name;
    std::function<bool(QmgDeserialization&)> read;
  };
  // Eight bits are all there is. Where two reads are chained, a first value short enough to fit
  // still leaves the second to run out. The unsigned integer already fails on the first: after its
  // leading 1 only seven bits remain.
  const Case cases[] = {
      {"uint", [](QmgDeserialization& r) { uint32_t v; return r.ReadUnsignedInteger(&v) && r.ReadUnsignedInteger(&v); }},
      {"int", [](QmgDeserialization& r) { int32_t v; return r.ReadInteger(&v) && r.ReadInteger(&v); }},
      {"double", [](QmgDeserialization& r) { double v; return r.ReadDouble(&v) && r.ReadDouble(&v); }},
      {"u32", [](QmgDeserialization& r) { uint32_t v; return r.ReadUnsigned32(&v); }},
      {"bytes", [](QmgDeserialization& r) { char b[4]; return r.ReadBytes(4, b); }},
      {"bits", [](QmgDeserialization& r) { uint32_t v; return r.ReadBits(9, &v); }},
  };
  for (const auto& c : cases) {
    // A new reader for each case, as the error of one would make the next fail at once.
    QmgMemoryInputStream in(one, 1);
    QmgDeserialization r(&in, 0, false);
    EXPECT_FALSE(c.read(r)) << c.name;
    // Error 4 marks data that ended too early; malformed data gives 1 in the tests around this
    // one.
    EXPECT_EQ(r.GetError(), 4u) << c.name;
    // Once failed, every read fails at once.
    bool b;
    EXPECT_FALSE(r.ReadBit(&b)) << c.name;
  }
}

TEST(QmgPrimitives, OverlongIntegersAreCorrupt) {
  // Five groups: no 32-bit value has them.
  auto bytes = qmgtest::BytesOfBits("1 00000001 1 00000000 1 00000000 1 00000000 1 00000001 0");
  // The signed and unsigned reads must both refuse the fifth group, which would lie above bit 31,
  // and not drop it.
  for (int signedRead = 0; signedRead < 2; ++signedRead) {
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization r(&in, 0, false);
    uint32_t u;
    int32_t i;
    EXPECT_FALSE(signedRead ? r.ReadInteger(&i) : r.ReadUnsignedInteger(&u));
    EXPECT_EQ(r.GetError(), 1u);
  }
}

// The length claims 4294967295 characters while the whole input is 38 bits, or 5 bytes. The output
// pointer must stay null, leaving the caller nothing to release.
TEST(QmgPrimitives, AStringLongerThanTheDataFailsWithoutAllocating) {
  // Not null, length 0xFFFFFFFF, then nothing.
  auto bytes = qmgtest::BytesOfBits("1 1 11111111 1 11111111 1 11111111 1 11111111 0");
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  QmgDeserialization r(&in, 0, false);
  char* s = nullptr;
  EXPECT_FALSE(r.ReadString(&s));
  EXPECT_EQ(s, nullptr);
  EXPECT_NE(r.GetError(), 0u);
}

}  // namespace

TEST(QmgTransformation, InitFromDirectionGivesAFrameAroundTheDirection) {
  // Covers a direction that is not of unit length and points against z, one close to z, and one at
  // right angles to it.
  const QmgVector3d directions[] = {QmgVector3d(0, 0, 1), QmgVector3d(0, 0, -3), QmgVector3d(1, 2, 3),
                                    QmgVector3d(0.001, 0.001, 1), QmgVector3d(1, 0, 0)};
  for (const QmgVector3d& d : directions) {
    QmgTransformation t;
    ASSERT_EQ(t.InitFromDirection(QmgVector3d(1, 2, 3), d), 0u);
    const QmgAxis2Placement& p = t.GetPlacement();
    QmgVector3d unit = d;
    ASSERT_TRUE(unit.Normalize());
    // A dot product of +1 fixes the sense as well as the line: for (0, 0, -3) the frame's z axis
    // must point down.
    EXPECT_NEAR(p.m_zAxis.Dot(unit), 1.0, 1e-15);
    EXPECT_NEAR(p.m_xAxis.SquaredLength(), 1.0, 1e-15);
    EXPECT_NEAR(p.m_yAxis.SquaredLength(), 1.0, 1e-15);
    EXPECT_NEAR(p.m_xAxis.Dot(p.m_zAxis), 0.0, 1e-15);
    EXPECT_NEAR(p.m_xAxis.Dot(p.m_yAxis), 0.0, 1e-15);
    // Right-handed.
    const QmgVector3d z = p.m_xAxis.Cross(p.m_yAxis);
    EXPECT_NEAR(z.Dot(p.m_zAxis), 1.0, 1e-15);
    EXPECT_EQ(p.m_origin, QmgVector3d(1, 2, 3));
  }
  // The world z direction gives the world frame.
  QmgTransformation up;
  ASSERT_EQ(up.InitFromDirection(QmgVector3d(), QmgVector3d(0, 0, 1)), 0u);
  EXPECT_TRUE(up.IsIdentity());
  QmgTransformation bad;
  // A zero vector and one with a NaN component have no direction: both give status 20 and leave
  // the transformation at identity.
  EXPECT_EQ(bad.InitFromDirection(QmgVector3d(), QmgVector3d()), 20u);
  EXPECT_EQ(bad.InitFromDirection(QmgVector3d(), QmgVector3d(std::nan(""), 0, 1)), 20u);
  EXPECT_TRUE(bad.IsIdentity());
}
