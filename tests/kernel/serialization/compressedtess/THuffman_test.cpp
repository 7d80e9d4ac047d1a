// The Huffman coder of the compressed tessellation form: optimal code
// lengths, the deterministic tree, the section layout, signed and unsigned
// alphabets, and the refusal of malformed sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <queue>
#include <random>
#include <vector>

#include "serialization/compressedtess/THuffman.h"

namespace {

// Cost of an optimal prefix code (sum of the merged weights).
uint64_t OptimalCost(std::vector<uint64_t> weights) {
  std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<>> q(weights.begin(), weights.end());
  uint64_t cost = 0;
  while (q.size() > 1) {
    const uint64_t a = q.top();
    q.pop();
    const uint64_t b = q.top();
    q.pop();
    cost += a + b;
    q.push(a + b);
  }
  return cost;
}

std::vector<char> FromFrequencies(const std::vector<uint32_t>& frequencies) {
  std::vector<char> symbols;
  for (uint32_t i = 0; i < frequencies.size(); ++i)
    for (uint32_t k = 0; k < frequencies[i]; ++k) symbols.push_back(static_cast<char>(i));
  return symbols;
}

std::vector<char> RoundTrip(uint8_t width, bool unsignedSymbols, const std::vector<char>& symbols, bool* ok) {
  THuffman<char> encoder(width, unsignedSymbols, symbols);
  *ok = encoder.Encode();
  if (!*ok) return {};
  THuffman<char> decoder(width, unsignedSymbols, encoder.GetBits());
  *ok = decoder.Decode();
  return decoder.GetSymbols();
}

}  // namespace

TEST(THuffman, KnownFrequenciesGiveOptimalCodeLengths) {
  const std::vector<std::vector<uint32_t>> tables = {
      {45, 13, 12, 16, 9, 5},                    // the classic example: lengths 1, 3, 3, 3, 4, 4
      {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89},    // Fibonacci weights: the deepest tree
      {7, 7, 7, 7, 7, 7, 7, 7},                  // equal weights: all codes of one length
      {100, 1},
  };
  for (const auto& frequencies : tables) {
    SCOPED_TRACE(frequencies.size());
    THuffman<char> h(6, true, FromFrequencies(frequencies));
    ASSERT_TRUE(h.Encode());
    uint64_t cost = 0;
    std::vector<uint64_t> weights;
    for (uint32_t i = 0; i < frequencies.size(); ++i) {
      const HuffmanCodeEntry* e = h.GetEntry(i);
      ASSERT_NE(e, nullptr);
      ASSERT_GE(e->m_ucLength, 2u) << "marker bit and at least one path bit";
      EXPECT_EQ(e->m_aCode[0] >> (e->m_ucLength - 1), 1u) << "every code starts with its marker";
      cost += uint64_t{frequencies[i]} * (e->m_ucLength - 1u);
      weights.push_back(frequencies[i]);
    }
    EXPECT_EQ(cost, OptimalCost(weights));
  }
  THuffman<char> classic(6, true, FromFrequencies({45, 13, 12, 16, 9, 5}));
  ASSERT_TRUE(classic.Encode());
  const uint8_t expected[] = {2, 4, 4, 4, 5, 5};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(classic.GetEntry(i)->m_ucLength, expected[i]) << i;
}

TEST(THuffman, SmallAlphabetGivesTheDocumentedCodesAndTableBits) {
  // Values 0, 1, 2 with frequencies 1, 1, 2 in a 2-bit unsigned alphabet.
  THuffman<char> h(2, true, std::vector<char>{0, 1, 2, 2});
  ASSERT_TRUE(h.Encode());
  EXPECT_EQ(h.GetEntry(0)->m_aCode[0], 0b100u);
  EXPECT_EQ(h.GetEntry(1)->m_aCode[0], 0b101u);
  EXPECT_EQ(h.GetEntry(2)->m_aCode[0], 0b11u);
  EXPECT_EQ(h.GetEntry(2)->m_ucLength, 2u);
  QmVJBitBuffer bits = h.GetBits();
  bits.RewindRead();
  uint32_t v = 0;
  auto next = [&](uint32_t n) {
    EXPECT_TRUE(bits.ReadBits(n, &v));
    return v;
  };
  EXPECT_EQ(next(3), 3u);  // used symbols in width + 1 bits
  EXPECT_EQ(next(8), 3u);  // length-field width for a longest code of 3
  const uint32_t entries[3][3] = {{0, 3, 0b100}, {1, 3, 0b101}, {2, 2, 0b11}};
  for (const auto& e : entries) {
    EXPECT_EQ(next(2), e[0]);
    EXPECT_EQ(next(3), e[1]);
    EXPECT_EQ(next(e[1]), e[2]);
  }
  EXPECT_EQ(next(32), 4u);
  // Codes most significant bit first: 100 101 11 11.
  for (uint32_t bit : {1, 0, 0, 1, 0, 1, 1, 1, 1, 1}) EXPECT_EQ(static_cast<uint32_t>(bits.ReadBit()), bit);
  EXPECT_EQ(bits.ReadBit(), -1);
}

TEST(THuffman, EmptyOneSymbolSignedAndWideArraysRoundTrip) {
  bool ok = false;
  EXPECT_TRUE(RoundTrip(6, false, {}, &ok).empty());
  EXPECT_TRUE(ok);
  // One value: code 1 of length 1, length field of width 1, one bit per symbol.
  const std::vector<char> same(9, 5);
  THuffman<char> one(8, true, same);
  ASSERT_TRUE(one.Encode());
  EXPECT_EQ(one.GetEntry(5)->m_ucLength, 1u);
  EXPECT_EQ(one.GetEntry(5)->m_aCode[0], 1u);
  EXPECT_EQ(one.GetBits().GetBitCount(), 9u + 8u + (8u + 1u + 1u) + 32u + 9u);
  EXPECT_EQ(RoundTrip(8, true, same, &ok), same);
  EXPECT_TRUE(ok);
  // -1 in a 6-bit signed alphabet is table index 63 and comes back as -1;
  // read as unsigned, index 63 is 63.
  THuffman<char> s(6, false, std::vector<char>{-1, -1, 3, -32, 31});
  EXPECT_EQ(s.TableIndex(-1), 63u);
  ASSERT_TRUE(s.Encode());
  THuffman<char> back(6, false, s.GetBits());
  ASSERT_TRUE(back.Decode());
  EXPECT_EQ(back.GetSymbols(), (std::vector<char>{-1, -1, 3, -32, 31}));
  THuffman<char> asUnsigned(6, true, s.GetBits());
  ASSERT_TRUE(asUnsigned.Decode());
  EXPECT_EQ(asUnsigned.GetSymbols()[0], 63);
  // Random arrays of both instantiations.
  std::mt19937 random(7);
  std::vector<char> bytes(5000);
  for (char& c : bytes) c = static_cast<char>(random() % 200);
  EXPECT_EQ(RoundTrip(8, true, bytes, &ok), bytes);
  EXPECT_TRUE(ok);
  std::vector<short> shorts(3000);
  for (short& c : shorts) c = static_cast<short>(random() % 40000);
  THuffman<short> wide(16, true, shorts);
  ASSERT_TRUE(wide.Encode());
  THuffman<short> wideBack(16, true, wide.GetBits());
  ASSERT_TRUE(wideBack.Decode());
  EXPECT_EQ(wideBack.GetSymbols(), shorts);
}

TEST(THuffman, EqualWeightsPutTheSmallerIndexLeft) {
  THuffman<char> h(8, true, std::vector<char>{9, 4, 9, 4});
  ASSERT_TRUE(h.Encode());
  EXPECT_EQ(h.GetEntry(4)->m_aCode[0], 0b10u);
  EXPECT_EQ(h.GetEntry(9)->m_aCode[0], 0b11u);
}

TEST(THuffman, MalformedSectionsFail) {
  THuffman<char> good(2, true, std::vector<char>{0, 1, 2, 2});
  ASSERT_TRUE(good.Encode());
  const QmVJBitBuffer& bits = good.GetBits();
  // Every truncation of a valid section fails (or, at the full length, decodes).
  for (uint64_t keep = 0; keep < bits.GetBitCount(); ++keep) {
    QmVJBitBuffer cut;
    QmVJBitBuffer copy = bits;
    copy.RewindRead();
    for (uint64_t i = 0; i < keep; ++i) cut.AppendBit(static_cast<uint32_t>(copy.ReadBit()));
    cut.Flush();
    THuffman<char> h(2, true, cut);
    EXPECT_FALSE(h.Decode()) << keep;
  }
  auto section = [](uint32_t length, uint32_t marker) {
    QmVJBitBuffer b;
    b.WriteBits(1, 3);       // one entry (2-bit alphabet)
    b.WriteBits(8, 8);       // lengths in 8 bits
    b.WriteBits(1, 2);       // index 1
    b.WriteBits(length, 8);  // its code length
    for (uint32_t i = 0; i < length; ++i) b.AppendBit(i + 1 == length ? 1 : 0);
    b.WriteBits(1, 32);      // one symbol
    b.AppendBit(marker);
    b.Flush();
    return b;
  };
  {
    THuffman<char> h(2, true, section(129, 1));
    EXPECT_FALSE(h.ReadCodeTable()) << "a code length above 128";
  }
  {
    THuffman<char> h(2, true, section(128, 1));
    EXPECT_TRUE(h.ReadCodeTable()) << "128 is accepted";
  }
  {
    THuffman<char> h(2, true, section(1, 0));
    EXPECT_FALSE(h.Decode()) << "marker bit 0";
  }
  {
    THuffman<char> h(2, true, section(1, 1));
    ASSERT_TRUE(h.Decode());
    EXPECT_EQ(h.GetSymbols(), std::vector<char>{1});
  }
  {
    // A symbol count far beyond the bits that follow.
    QmVJBitBuffer b;
    b.WriteBits(0, 3);
    b.WriteBits(1, 8);
    b.WriteBits(0xFFFFFFFFu, 32);
    b.Flush();
    THuffman<char> h(2, true, b);
    EXPECT_FALSE(h.Decode());
  }
  // A symbol outside the alphabet fails the count.
  THuffman<char> outside(2, true, std::vector<char>{0, 1, 7, 2});
  EXPECT_FALSE(outside.Encode());
}

namespace {

// The symbols a section holds read the plain way: after the table, the
// count, then per symbol its marker and code bits until they spell a code
// of the table. False where the section ends or a marker bit is 0.
bool DecodeCodeByCode(uint8_t width, bool unsignedSymbols, const QmVJBitBuffer& section, std::vector<char>& out) {
  THuffman<char> table(width, unsignedSymbols, section);
  if (!table.ReadCodeTable()) return false;
  // The table's reader left its own copy at the count; find that place
  // in ours by reading the table the same way.
  QmVJBitBuffer bits = section;
  bits.RewindRead();
  uint32_t count = 0, w = 0, v = 0;
  if (!bits.ReadBits(width + 1u, &count) || !bits.ReadBits(8, &w)) return false;
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t length = 0;
    if (!bits.ReadBits(width, &v) || !bits.ReadBits(w, &length)) return false;
    for (uint32_t b = 0; b < length; ++b) bits.ReadBit();
  }
  uint32_t n = 0;
  if (!bits.ReadBits(32, &n)) return false;
  const uint32_t alphabet = 1u << width;
  std::map<std::pair<uint32_t, uint64_t>, int32_t> codes;
  for (uint32_t i = 0; i < alphabet; ++i)
    if (const HuffmanCodeEntry* e = table.GetEntry(i); e->m_ucLength != 0) codes[{e->m_ucLength, e->m_aCode[0]}] = i;
  out.clear();
  for (uint32_t s = 0; s < n; ++s) {
    uint64_t code = 0;
    uint32_t length = 0;
    int32_t found = -1;
    while (found < 0) {
      const int32_t bit = bits.ReadBit();
      if (bit < 0 || (length == 0 && bit != 1) || length == 64) return false;
      code = (code << 1) | static_cast<uint32_t>(bit);
      ++length;
      if (auto it = codes.find({length, code}); it != codes.end()) found = it->second;
    }
    int32_t value = found;
    if (!unsignedSymbols && static_cast<uint32_t>(found) >= alphabet / 2) value -= static_cast<int32_t>(alphabet);
    out.push_back(static_cast<char>(value));
  }
  return true;
}

}  // namespace

// Long arrays are decoded several bits at a time: codes longer than one
// lookup, signed values, sections cut short and damaged codes give what
// reading them code by code gives.
TEST(THuffman, LongArraysDecodeAsCodeByCode) {
  // Weights halving from value to value: codes of up to 16 bits.
  std::vector<char> symbols;
  for (int v = 0; v < 16; ++v)
    for (int k = 0; k < (1 << (15 - v)); ++k) symbols.push_back(static_cast<char>(v % 2 == 0 ? v : -v));
  std::shuffle(symbols.begin(), symbols.end(), std::mt19937(3));
  THuffman<char> encoder(8, false, symbols);
  ASSERT_TRUE(encoder.Encode());
  ASSERT_GT(encoder.GetMaximalCodeLength(), 11);
  const QmVJBitBuffer& bits = encoder.GetBits();
  {
    THuffman<char> decoder(8, false, bits);
    ASSERT_TRUE(decoder.Decode());
    EXPECT_EQ(decoder.GetSymbols(), symbols);
  }
  const std::vector<uint32_t>& words = bits.GetWords();
  std::mt19937 random(11);
  int failed = 0;
  for (int trial = 0; trial < 24; ++trial) {
    // Flipped bits past the table, the section cut short, or whole.
    QmVJBitBuffer damaged;
    const uint64_t total = bits.GetBitCount();
    const uint64_t keep = trial % 4 == 3 ? total - 1 - random() % 2000 : total;
    std::vector<uint64_t> flips;
    if (trial % 4 == 1 || trial % 4 == 2) {
      for (int f = 0; f <= trial % 3; ++f) flips.push_back(total - 1 - random() % (total / 2));
    }
    for (uint64_t i = 0; i < keep; ++i) {
      uint32_t bit = (words[i / 32] >> (i % 32)) & 1u;
      for (uint64_t f : flips) bit ^= f == i ? 1u : 0u;
      damaged.AppendBit(bit);
    }
    damaged.Flush();
    std::vector<char> expected;
    const bool expectedOk = DecodeCodeByCode(8, false, damaged, expected);
    THuffman<char> decoder(8, false, damaged);
    const bool ok = decoder.Decode();
    ASSERT_EQ(ok, expectedOk) << trial;
    failed += ok ? 0 : 1;
    if (ok) {
      EXPECT_EQ(decoder.GetSymbols(), expected) << trial;
    }
  }
  // Both outcomes were met.
  EXPECT_GT(failed, 0);
  EXPECT_LT(failed, 24);
}

// Long arrays of short codes take several codes a lookup: alphabets of two
// and four values, a frequent value among rare ones, counts that are no
// multiple of the codes a lookup takes, and damaged and cut sections give
// what reading them code by code gives.
TEST(THuffman, ShortCodesDecodeSeveralAtATimeAsCodeByCode) {
  const struct {
    const char* name;
    std::vector<uint32_t> weights;  // of the values 0, 1, ... (as the symbols' share)
    uint32_t count;
  } cases[] = {
      {"two values", {1, 1}, 16384 + 5},
      {"two values, one rare", {1000, 1}, 20000},
      {"four values", {4, 3, 2, 1}, 16384 + 1},
      {"a frequent value and rare ones", {4000, 300, 200, 100, 50, 20, 10, 5, 3, 2, 1}, 30011},
      {"a count below the wide lookup", {3, 1}, 16383},
  };
  for (const auto& c : cases) {
    uint32_t sum = 0;
    for (uint32_t w : c.weights) sum += w;
    std::vector<char> symbols;
    std::mt19937 random(29);
    for (uint32_t i = 0; i < c.count; ++i) {
      uint32_t pick = random() % sum, value = 0;
      while (pick >= c.weights[value]) pick -= c.weights[value++];
      symbols.push_back(static_cast<char>(value % 2 == 0 ? value : 0u - value));
    }
    THuffman<char> encoder(6, false, symbols);
    ASSERT_TRUE(encoder.Encode()) << c.name;
    const QmVJBitBuffer& bits = encoder.GetBits();
    {
      THuffman<char> decoder(6, false, bits);
      ASSERT_TRUE(decoder.Decode()) << c.name;
      EXPECT_EQ(decoder.GetSymbols(), symbols) << c.name;
    }
    const std::vector<uint32_t>& words = bits.GetWords();
    const uint64_t total = bits.GetBitCount();
    for (int trial = 0; trial < 12; ++trial) {
      // A flipped bit past the table (a marker bit among them), the
      // section cut short by a few bits or whole.
      QmVJBitBuffer damaged;
      const uint64_t keep = trial % 3 == 2 ? total - 1 - random() % 40 : total;
      const uint64_t flip = trial % 3 == 1 ? total - 1 - random() % (total / 2) : total;
      for (uint64_t i = 0; i < keep; ++i) damaged.AppendBit(((words[i / 32] >> (i % 32)) & 1u) ^ (i == flip ? 1u : 0u));
      damaged.Flush();
      std::vector<char> expected;
      const bool expectedOk = DecodeCodeByCode(6, false, damaged, expected);
      THuffman<char> decoder(6, false, damaged);
      const bool ok = decoder.Decode();
      ASSERT_EQ(ok, expectedOk) << c.name << ", trial " << trial;
      if (ok) {
        EXPECT_EQ(decoder.GetSymbols(), expected) << c.name << ", trial " << trial;
      }
    }
  }
}

// Sixteen-bit symbols of short codes take several codes a lookup too: each
// comes back whole (both of its bytes), signed or not, whatever the count
// left at the end of the section.
TEST(THuffman, ShortCodesOfSixteenBitSymbolsComeBackWhole) {
  const struct {
    const char* name;
    uint8_t width;
    bool unsignedSymbols;
    std::vector<short> values;  // equally frequent
    uint32_t count;
  } cases[] = {
      {"two wide values", 16, true, {0x1234, static_cast<short>(0xFEDC)}, 16384 + 2},
      {"four signed values", 12, false, {-2048, -1, 1, 2047}, 20000},
      {"three values, a count of no whole lookups", 10, true, {3, 513, 1000}, 16384 + 7},
      {"eight angle codes", 10, true, {0, 1, 255, 256, 511, 512, 767, 1023}, 30001},
  };
  for (const auto& c : cases) {
    std::mt19937 random(41);
    std::vector<short> symbols(c.count);
    for (short& s : symbols) s = c.values[random() % c.values.size()];
    THuffman<short> encoder(c.width, c.unsignedSymbols, symbols);
    ASSERT_TRUE(encoder.Encode()) << c.name;
    ASSERT_LE(encoder.GetMaximalCodeLength(), 4) << c.name;
    THuffman<short> decoder(c.width, c.unsignedSymbols, encoder.GetBits());
    ASSERT_TRUE(decoder.Decode()) << c.name;
    EXPECT_EQ(decoder.GetSymbols(), symbols) << c.name;
  }
}
