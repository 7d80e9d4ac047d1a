// A compressed part whose end is given (SetCompressedPartEnd) may be
// inflated in one call: every read must still give the bytes, the errors
// and the positions that zlib's window-by-window inflate of the same part
// gives, on sound, damaged and limited parts alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeflater.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"

namespace {

constexpr std::size_t kPrefix = 24;   // raw bytes before the part
constexpr std::size_t kTrailer = 40;  // raw bytes after it
constexpr std::size_t kPayload = 400000;  // the part's inflated bytes

// Bytes that compress about two to one, so that the part spans several
// of the input pieces and output windows of the streaming inflate.
std::vector<uint8_t> Payload(std::size_t n) {
  std::vector<uint8_t> out(n);
  uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(i % 2 == 0 ? (x >> 24) : (i / 13) & 0x3F);
  }
  return out;
}

struct Layout {
  std::vector<uint8_t> bytes;  // prefix, zlib stream, trailer
  std::size_t partBytes = 0;
};

Layout MakeLayout(std::size_t payloadBytes) {
  const std::vector<uint8_t> payload = Payload(payloadBytes);
  uint8_t* packed = nullptr;
  uint32_t packedCount = 0;
  EXPECT_EQ(QmgDeflater::Deflate(payload.data(), static_cast<uint32_t>(payload.size()), &packed, &packedCount), 0u);
  Layout l;
  l.bytes.assign(kPrefix, 0xA5);
  l.bytes.insert(l.bytes.end(), packed, packed + packedCount);
  QmKGeomFree(packed);
  for (std::size_t i = 0; i < kTrailer; ++i) l.bytes.push_back(static_cast<uint8_t>(i));
  l.partBytes = packedCount;
  return l;
}

// What a read of the part gave: the bytes until the first failure, the
// error, and the position after the part once it was read to its end (a
// part left before its end leaves the source where its inflate stopped,
// which a whole inflate puts at the part's end).
struct Outcome {
  std::vector<uint8_t> bytes;
  uint32_t error = 0;
  uint64_t after = 0;
  uint32_t next = 0;  // the first raw byte after the part (memory stream)
  bool operator==(const Outcome&) const = default;
};

// Reads up to want bytes of the part at kPrefix, with the end given or
// not, through the section layer over a memory stream (bytes read ahead
// in pieces) or the memory stream itself (the whole source at hand).
Outcome ReadPart(const std::vector<uint8_t>& bytes, uint64_t partEnd, bool layer, uint64_t limit, std::size_t want) {
  Outcome o;
  QmgMemoryInputStream base(bytes.data(), bytes.size());
  QmgDataInputStream data(&base, bytes.size(), true);
  QmgInputStream& stream = layer ? static_cast<QmgInputStream&>(data) : base;
  if (!stream.Seek(kPrefix)) return o;
  stream.SetInflateLimit(limit);
  stream.SetCompressedPartEnd(partEnd);
  if (!layer && !stream.StartCompressedPart()) return o;
  QmgDeserialization r(&stream, 0, false);
  uint32_t v = 0;
  while (o.bytes.size() < want && r.ReadBits(8, &v)) o.bytes.push_back(static_cast<uint8_t>(v));
  o.error = r.GetError();
  if (o.error == 0 && want >= kPayload) {
    stream.Flush();
    o.after = stream.Tell();
    uint8_t raw = 0;
    if (!layer && stream.ReadAligned(&raw, 1)) o.next = 0x100u | raw;
  }
  return o;
}

struct Case {
  const char* name;
  // Changes the layout's bytes; returns the part end to give (0: none).
  uint64_t (*make)(std::vector<uint8_t>& bytes, std::size_t partBytes);
  uint64_t limit;
};

uint64_t Exact(std::vector<uint8_t>&, std::size_t n) { return kPrefix + n; }
uint64_t IntoTrailer(std::vector<uint8_t>&, std::size_t n) { return kPrefix + n + kTrailer / 2; }
uint64_t Short(std::vector<uint8_t>&, std::size_t n) { return kPrefix + n / 2; }
uint64_t PastTheData(std::vector<uint8_t>& b, std::size_t n) {
  b.resize(kPrefix + n * 2 / 3);  // the data ends inside the part
  return kPrefix + n;
}
uint64_t FlipHeader(std::vector<uint8_t>& b, std::size_t n) {
  b[kPrefix + 3] ^= 0x10;
  return kPrefix + n;
}
uint64_t FlipMiddle(std::vector<uint8_t>& b, std::size_t n) {
  b[kPrefix + n / 2] ^= 0x04;
  return kPrefix + n;
}
uint64_t FlipCheckValue(std::vector<uint8_t>& b, std::size_t n) {
  b[kPrefix + n - 2] ^= 0x01;
  return kPrefix + n;
}
uint64_t SmallWindow(std::vector<uint8_t>& b, std::size_t n) {
  // CINFO 6 (a 16 KB window), the check bits made right again.
  b[kPrefix] = 0x68;
  b[kPrefix + 1] = static_cast<uint8_t>(b[kPrefix + 1] & 0xE0);
  while ((b[kPrefix] * 256u + b[kPrefix + 1]) % 31u != 0) ++b[kPrefix + 1];
  return kPrefix + n;
}
uint64_t Dictionary(std::vector<uint8_t>& b, std::size_t n) {
  b[kPrefix + 1] = static_cast<uint8_t>((b[kPrefix + 1] & 0xE0) | 0x20);
  while ((b[kPrefix] * 256u + b[kPrefix + 1]) % 31u != 0) ++b[kPrefix + 1];
  return kPrefix + n;
}
uint64_t NotZlib(std::vector<uint8_t>& b, std::size_t n) {
  for (std::size_t i = 0; i < 8; ++i) b[kPrefix + i] = static_cast<uint8_t>(0x13 * i + 1);
  return kPrefix + n;
}

constexpr uint64_t kNoLimit = uint64_t{1} << 32;

const Case kCases[] = {
    {"the part's exact end", Exact, kNoLimit},
    {"an end inside the bytes after the part", IntoTrailer, kNoLimit},
    {"an end before the part's", Short, kNoLimit},
    {"data ending inside the part", PastTheData, kNoLimit},
    {"a damaged header", FlipHeader, kNoLimit},
    {"a damaged middle", FlipMiddle, kNoLimit},
    {"a damaged check value", FlipCheckValue, kNoLimit},
    {"a 16 KB window", SmallWindow, kNoLimit},
    {"a dictionary asked for", Dictionary, kNoLimit},
    {"bytes that are not zlib", NotZlib, kNoLimit},
    {"an output over the limit", Exact, 100000},
    {"an output of exactly the limit", Exact, kPayload},
};

TEST(QmgWholeSectionInflate, GivesTheBytesStatusesAndPositionsOfTheStreamingInflate) {
  const Layout layout = MakeLayout(kPayload);
  ASSERT_GT(layout.partBytes, 3u * 65536u);  // several input pieces
  for (const Case& c : kCases) {
    for (bool layer : {true, false}) {
      for (std::size_t want : {std::size_t{1000}, std::size_t{250000}, kPayload, kPayload + 1}) {
        std::vector<uint8_t> bytes = layout.bytes;
        const uint64_t end = c.make(bytes, layout.partBytes);
        const Outcome streaming = ReadPart(bytes, 0, layer, c.limit, want);
        const Outcome whole = ReadPart(bytes, end, layer, c.limit, want);
        EXPECT_EQ(whole, streaming) << c.name << (layer ? ", section layer" : ", memory stream") << ", " << want
                                    << " bytes asked: " << whole.bytes.size() << " / " << streaming.bytes.size()
                                    << " bytes, error " << whole.error << " / " << streaming.error;
      }
    }
  }
  // The sound part reads whole to its end, and the source goes on after it.
  const Outcome sound = ReadPart(layout.bytes, kPrefix + layout.partBytes, false, kNoLimit, kPayload);
  EXPECT_EQ(sound.bytes, Payload(kPayload));
  EXPECT_EQ(sound.after, kPrefix + layout.partBytes);
  EXPECT_EQ(sound.next, 0x100u);
}

}  // namespace
