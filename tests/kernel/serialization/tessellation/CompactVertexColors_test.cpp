// The compact coding of vertex colours: its bits, the estimate that
// chooses it over the plain bytes, and reading it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/QmTArray.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/tessellation/QmCompactVertexColors.h"

namespace {

QmTArray<uint8_t> Colours(const std::vector<uint8_t>& bytes) {
  QmTArray<uint8_t> out;
  for (uint8_t b : bytes) out.Append(b);
  return out;
}

struct Bits {
  std::vector<uint8_t> bytes;
  uint64_t count = 0;
};

template <class Write>
Bits Written(Write write) {
  Bits out;
  QmgMemoryOutputStream memory(out.bytes);
  QmgSerialization writer(&memory);
  writer.SetVersion(6200);
  write(writer);
  out.count = writer.CurrentBits().BitCount();
  writer.Flush();
  return out;
}

// Nine different RGB colours: 28 bytes with the flag byte.
std::vector<uint8_t> NineColours() {
  std::vector<uint8_t> bytes{0};
  for (uint8_t i = 1; i <= 27; ++i) bytes.push_back(i);
  return bytes;
}

}  // namespace

// The coded bits: the first colour's bytes, then per further colour a bit 1
// for a repeat, else a bit 0 and the colour's bytes; the flag byte is not
// coded.
TEST(CompactVertexColors, CodedBitsAndReadBack) {
  const struct {
    const char* name;
    uint32_t components;
    std::vector<uint8_t> colours;
    std::vector<int> expected;  // a value 0-255 a Character, -1 a bit 0, -2 a bit 1
  } cases[] = {
      {"rgb (1,2,3) (1,2,3) (4,5,6)", 3, {0, 1, 2, 3, 1, 2, 3, 4, 5, 6}, {1, 2, 3, -2, -1, 4, 5, 6}},
      {"rgba (9,8,7,6) twice", 4, {1, 9, 8, 7, 6, 9, 8, 7, 6}, {9, 8, 7, 6, -2}},
      {"one colour", 3, {0, 200, 100, 50}, {200, 100, 50}},
      {"a repeat after a change", 3, {0, 1, 1, 1, 2, 2, 2, 2, 2, 2}, {1, 1, 1, -1, 2, 2, 2, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QmTArray<uint8_t> colours = Colours(c.colours);
    const Bits coded = Written([&](QmgSerialization& w) {
      EXPECT_EQ(QmCompactVertexColors::Write(w, c.components, colours), 1);
    });
    const Bits expected = Written([&](QmgSerialization& w) {
      for (int v : c.expected) {
        if (v >= 0)
          w.WriteCharacter(static_cast<char>(v));
        else
          w.WriteBit(v == -2);
      }
    });
    EXPECT_EQ(coded.count, expected.count);
    EXPECT_EQ(coded.bytes, expected.bytes);

    QmTArray<uint8_t> back;
    back.SetSize(colours.GetCount());
    back.GetData()[0] = c.colours[0];
    QmgMemoryInputStream in(coded.bytes.data(), coded.bytes.size());
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(6200);
    ASSERT_NE(QmCompactVertexColors::Read(reader, c.components, back), 0);
    EXPECT_EQ(std::vector<uint8_t>(back.GetData(), back.GetData() + back.GetCount()), c.colours);
  }
}

// A stream that ends inside the colours fails the read.
TEST(CompactVertexColors, TruncatedStreamFailsTheRead) {
  const QmTArray<uint8_t> colours = Colours(NineColours());
  const Bits coded = Written([&](QmgSerialization& w) { QmCompactVertexColors::Write(w, 3, colours); });
  for (size_t keep : {size_t{0}, size_t{2}, coded.bytes.size() / 2}) {
    SCOPED_TRACE(keep);
    QmTArray<uint8_t> back;
    back.SetSize(colours.GetCount());
    back.GetData()[0] = 0;
    QmgMemoryInputStream in(coded.bytes.data(), keep);
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(6200);
    EXPECT_EQ(QmCompactVertexColors::Read(reader, 3, back), 0);
  }
}

// The estimate: c x 8 bits for the first colour, then 1 bit per further
// colour and c x 8 more when it changes, against N x 8 for the plain bytes;
// equal is not shorter.
TEST(CompactVertexColors, CompactIsChosenOnlyWhenItsEstimateIsBelowThePlainSize) {
  std::vector<uint8_t> nineSame{0};
  for (int i = 0; i < 9; ++i) nineSame.insert(nineSame.end(), {7, 7, 7});
  const struct {
    const char* name;
    std::vector<uint8_t> colours;
    bool four;
    bool shorter;
  } cases[] = {
      {"empty", {}, false, false},
      {"one rgb colour: 24 against 32", {0, 1, 2, 3}, false, true},
      {"one rgba colour: 32 against 40", {1, 1, 2, 3, 4}, true, true},
      {"two equal rgb colours: 25 against 56", {0, 1, 2, 3, 1, 2, 3}, false, true},
      {"nine different rgb colours: 224 against 224", NineColours(), false, false},
      {"nine equal rgb colours: 32 against 224", nineSame, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QmCompactVertexColors::IsShorter(Colours(c.colours), c.four), c.shorter);
  }
}
