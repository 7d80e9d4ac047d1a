// Stream layers: sections, compression, file streams, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomByteOrder.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgDeflater.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgFileOutputStream.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgLegacyOutputStream.h"
#include "qmos/File.h"

namespace {

// A small file in the 6300 layout: a raw header, two compressed
// sections, then the header rewritten with the section offsets.
std::vector<uint8_t> WriteTwoSectionFile(uint32_t* off1, uint32_t* off2) {
  std::vector<uint8_t> bytes;
  // Bytes go from w through data, which compresses the sections, into base, which stores them in
  // the vector.
  QmgMemoryOutputStream base(bytes);
  QmgDataOutputStream data(&base, 1000000, true);
  QmgSerialization w(&data);
  // Fixed-width fields give 3 + 4 + 4 = 11 bytes whatever the offsets are, so the second call
  // overwrites exactly what the first wrote and leaves section one in place.
  auto header = [&](uint32_t a, uint32_t b) {
    w.WriteByteBlock(3, "PRC");
    w.WriteUnsigned32(a);
    w.WriteUnsigned32(b);
  };
  // The offsets are not known until the sections are written, so zeros hold their places.
  header(0, 0);
  *off1 = static_cast<uint32_t>(data.Tell());
  w.WriteUnsignedInteger(303);
  w.WriteDouble(2000.0);
  w.WriteString("section one");
  // The flush has to come before Tell: it ends the first zlib stream, so the position taken next
  // is the start of the second.
  EXPECT_TRUE(w.Flush());
  *off2 = static_cast<uint32_t>(data.Tell());
  for (int i = 0; i < 1000; ++i) w.WriteInteger(i - 500);
  EXPECT_TRUE(w.Flush());
  EXPECT_TRUE(data.Seek(0));
  header(*off1, *off2);
  EXPECT_TRUE(w.Flush());
  // The rewind and the second header must not shorten the file: the size still counts both
  // sections, not the 11 bytes written last.
  EXPECT_EQ(w.GetBufferSize(), bytes.size());
  return bytes;
}

TEST(QmgStreams, DataLayerWritesRawHeaderAndZlibSections) {
  uint32_t off1, off2;
  auto bytes = WriteTwoSectionFile(&off1, &off2);
  // Guards the indexing below, which reads header bytes up to index 10.
  ASSERT_GE(bytes.size(), 11u);
  EXPECT_EQ(std::memcmp(bytes.data(), "PRC", 3), 0);
  EXPECT_EQ(QmKGeomDecodeUnsigned32(&bytes[3]), off1);
  EXPECT_EQ(QmKGeomDecodeUnsigned32(&bytes[7]), off2);
  EXPECT_EQ(off1, 11u);
  // zlib requires the first two bytes, read as one big-endian number, to be a multiple of 31:
  // 0x789C is 30876 = 31 * 996.
  EXPECT_EQ(bytes[off1], 0x78);  // zlib header, default level
  EXPECT_EQ(bytes[off1 + 1], 0x9C);

  // Each section is one complete zlib stream ending where the next starts.
  uint8_t* out = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(QmgInflater::Inflate(&bytes[off1], off2 - off1, &out, &n), 0u);
  // Inflate hands its buffer to the caller, so it is freed before the second call reuses the
  // pointer.
  QmKGeomFree(out);
  ASSERT_EQ(QmgInflater::Inflate(&bytes[off2], static_cast<uint32_t>(bytes.size() - off2), &out, &n), 0u);
  QmKGeomFree(out);

  // Read back in section order, through the positions of the header.
  QmgMemoryInputStream base(bytes.data(), bytes.size());
  QmgDataInputStream data(&base, bytes.size(), true);
  QmgDeserialization r(&data, 0, false);
  char sig[3];
  uint32_t a, b;
  ASSERT_TRUE(r.ReadBytes(3, sig));
  ASSERT_TRUE(r.ReadUnsigned32(&a));
  ASSERT_TRUE(r.ReadUnsigned32(&b));
  EXPECT_EQ(a, off1);
  EXPECT_TRUE(data.IsDataStream());
  // Second section first: the data layer follows the positions given.
  ASSERT_TRUE(data.Seek(b));
  for (int i = 0; i < 1000; ++i) {
    int32_t v;
    ASSERT_TRUE(r.ReadInteger(&v));
    ASSERT_EQ(v, i - 500);
  }
  // Ends section two on the reader before the layer is moved back to the earlier offset.
  ASSERT_TRUE(r.Flush());
  ASSERT_TRUE(data.Seek(a));
  uint32_t type;
  double d;
  char* s = nullptr;
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));
  ASSERT_TRUE(r.ReadDouble(&d));
  ASSERT_TRUE(r.ReadString(&s));
  EXPECT_EQ(type, 303u);
  EXPECT_EQ(d, 2000.0);
  EXPECT_STREQ(s, "section one");
  // ReadString allocates the text it returns, and the caller frees it with QmKGeomFree.
  QmKGeomFree(s);
  // After the section's own fields only its zero padding is left.
  ASSERT_TRUE(r.Flush());
  // Tell counts positions in the compressed file, so after the flush it stands where section one's
  // zlib stream ends, which is where section two begins.
  EXPECT_EQ(data.Tell(), off2);
  EXPECT_EQ(r.GetError(), 0u);
}

TEST(QmgStreams, ReaderOverBytesReadsTheDataLayout) {
  uint32_t off1, off2;
  auto bytes = WriteTwoSectionFile(&off1, &off2);
  // Here the reader gets the bytes directly, with no stream objects set up by the test. It must
  // still step from the 11 raw bytes into the first zlib section without a seek, which the value
  // 303 shows.
  QmgDeserialization r(bytes.data(), bytes.size(), false);
  char sig[3];
  uint32_t a, b, type;
  ASSERT_TRUE(r.ReadBytes(3, sig));
  ASSERT_TRUE(r.ReadUnsigned32(&a));
  ASSERT_TRUE(r.ReadUnsigned32(&b));
  ASSERT_TRUE(r.ReadUnsignedInteger(&type));  // the first section follows the header
  EXPECT_EQ(type, 303u);
}

TEST(QmgStreams, UncompressedDataLayerAndKeyTexts) {
  // The layer with compression off packs the bits only.
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream base(bytes);
  QmgDataOutputStream data(&base, 50, false);
  QmgSerialization w(&data);
  for (uint32_t v : {1u, 2u, 3u, 4u, 300u, 0u}) w.WriteUnsignedInteger(v);
  ASSERT_TRUE(w.Flush());
  // The expected bytes come from the same six writes on the helper's writer instead of a fixed
  // table, so both value lists must stay equal.
  auto plain = qmgtest::BytesOf([](QmgSerialization& p) {
    for (uint32_t v : {1u, 2u, 3u, 4u, 300u, 0u}) p.WriteUnsignedInteger(v);
  });
  EXPECT_EQ(bytes, plain);
}

TEST(QmgStreams, NestedSectionOverAParentWriter) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream base(bytes);
  QmgDataOutputStream top(&base, 1000000, true);
  QmgSerialization parent(&top);
  parent.WriteUnsigned32(7);
  {
    // This layer sits on the parent writer instead of a stream, so its zlib section lands in the
    // parent's output. The word 7, written but not flushed by the test, must still come out ahead
    // of it.
    QmgDataOutputStream nested(&parent);
    QmgSerialization child(&nested);
    child.WriteUnsignedInteger(12345);
    // The child has to be flushed before the parent writes again, or the 9 would not follow a
    // finished section.
    ASSERT_TRUE(child.Flush());
  }
  parent.WriteUnsigned32(9);
  ASSERT_TRUE(parent.Flush());
  QmgMemoryInputStream in(bytes.data(), bytes.size());
  // Zero is passed where other tests give the byte count; the reads below must work without it.
  QmgDataInputStream data(&in, 0, true);
  QmgDeserialization r(&data, 0, false);
  uint32_t v;
  ASSERT_TRUE(r.ReadUnsigned32(&v));
  EXPECT_EQ(v, 7u);
  ASSERT_TRUE(r.ReadUnsignedInteger(&v));
  EXPECT_EQ(v, 12345u);
  // The section's zlib stream was read to its end, so the raw word follows.
  uint32_t pad;
  // Uses up the padding bit by bit until a read fails at the section's end. That failure is
  // expected, so the error is cleared before the flush and the raw read.
  while (r.ReadBits(1, &pad)) {
  }
  r.SetError(0);
  ASSERT_TRUE(r.Flush());
  ASSERT_TRUE(r.ReadUnsigned32(&v));
  EXPECT_EQ(v, 9u);
}

TEST(QmgStreams, LegacyLayerWithCompressedPart) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream base(bytes);
  // The writer and the legacy layer need each other: the layer's constructor takes the writer, so
  // the writer starts without a stream and gets the layer through SetStream.
  QmgSerialization w;
  QmgLegacyOutputStream legacy(&w, &base);
  w.SetStream(&legacy);
  w.WriteUnsignedInteger(9121966);
  w.WriteDouble(-0.0);
  // The two values before this call stay outside the compressed part. The reader has to make the
  // matching call at the same point, after the same two reads.
  ASSERT_TRUE(legacy.StartCompressedPart());
  for (int i = 0; i < 500; ++i) w.WriteDouble(i * 0.25);
  ASSERT_TRUE(w.Flush());

  QmgMemoryInputStream in(bytes.data(), bytes.size());
  // The last argument is true for the legacy layout; the tests of the data layout pass false.
  QmgDeserialization r(&in, 0, true);
  uint32_t magic;
  double d;
  ASSERT_TRUE(r.ReadUnsignedInteger(&magic));
  EXPECT_EQ(magic, 9121966u);
  ASSERT_TRUE(r.ReadDouble(&d));
  // Checked by the sign bit because -0.0 == 0.0 holds, so an equality test could not see a lost
  // sign.
  EXPECT_TRUE(std::signbit(d));  // legacy doubles keep the sign of zero
  ASSERT_TRUE(in.StartCompressedPart());
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(r.ReadDouble(&d));
    ASSERT_EQ(d, i * 0.25);
  }
}

TEST(QmgStreams, FileStreamsRoundTrip) {
  std::FILE* f = qmos::CreateTempFile(u"", "qmg");
  ASSERT_NE(f, nullptr);
  {
    QmgFileOutputStream out(f);
    QmgDataOutputStream data(&out, 1000000, true);
    QmgSerialization w(&data);
    w.WriteByteBlock(3, "PRC");
    w.WriteUnsignedInteger(77);
    // 0.1 has no exact binary form, so the exact comparison after reading shows that the double's
    // bits survive.
    w.WriteDouble(0.1);
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(w.GetBuffer(), nullptr);  // not a memory writer
  }
  // The handle is still open after the output streams are gone, and it stands where writing ended,
  // so it is rewound before the input stream reads it. The test itself closes it at the end.
  ASSERT_EQ(qmos::SeekFile(f, 0, SEEK_SET), 0);
  QmgFileInputStream in(f);
  QmgDataInputStream data(&in, 0, true);
  QmgDeserialization r(&data, 0, false);
  char sig[3];
  uint32_t v;
  double d;
  ASSERT_TRUE(r.ReadBytes(3, sig));
  ASSERT_TRUE(r.ReadUnsignedInteger(&v));
  ASSERT_TRUE(r.ReadDouble(&d));
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(d, 0.1);
  qmos::CloseFile(f);
}

TEST(QmgStreams, StreamErrorsAndPassword) {
  // A null file is accepted by the constructor and reported through the status.
  QmgFileOutputStream noFile(nullptr);
  EXPECT_EQ(noFile.GetError(), 3u);
  QmgSerialization w;
  EXPECT_EQ(w.GetError(), 3u);  // no stream
  QmgMemoryOutputStream m;
  EXPECT_FALSE(m.SetPassword(""));
  // 256 characters are one case that is refused; a later valid password is still accepted.
  EXPECT_FALSE(m.SetPassword(std::string(256, 'x').c_str()));
  EXPECT_TRUE(m.SetPassword("secret"));
  EXPECT_STREQ(m.GetPassword(), "secret");
  // The first error is kept: 6 is set, the later 1 does not replace it, and GetError gives 6.
  m.SetErrorOnce(6);
  m.SetErrorOnce(1);
  EXPECT_EQ(m.GetError(), 6u);
}

TEST(QmgStreams, DeflaterAndInflaterRoundTrip) {
  std::vector<uint8_t> data(100000);
  // 7 and 251 have no common factor, so the bytes repeat with a period of 251 and take each value
  // from 0 to 250 once per period.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) % 251);
  uint8_t* packed = nullptr;
  uint32_t packedCount = 0;
  ASSERT_EQ(QmgDeflater::Deflate(data.data(), static_cast<uint32_t>(data.size()), &packed, &packedCount), 0u);
  uint8_t* back = nullptr;
  uint32_t backCount = 0;
  ASSERT_EQ(QmgInflater::Inflate(packed, packedCount, &back, &backCount), 0u);
  ASSERT_EQ(backCount, data.size());
  EXPECT_EQ(std::memcmp(back, data.data(), backCount), 0);
  QmKGeomFree(back);
  // An output beyond the limit fails; exactly at the limit succeeds.
  EXPECT_EQ(QmgInflater::Inflate(packed, packedCount, &back, &backCount, 99999), 5u);
  // The pointer still held the block freed above, so null here proves that a failed call resets it
  // and leaves nothing to free.
  EXPECT_EQ(back, nullptr);
  ASSERT_EQ(QmgInflater::Inflate(packed, packedCount, &back, &backCount, 100000), 0u);
  QmKGeomFree(back);
  // Truncated and flipped data.
  EXPECT_EQ(QmgInflater::Inflate(packed, packedCount / 2, &back, &backCount), 5u);
  std::vector<uint8_t> bad(packed, packed + packedCount);
  // The low four bits of the first byte name the method, 8 for deflate; the flip turns them into
  // 9.
  bad[0] ^= 0x01;
  EXPECT_EQ(QmgInflater::Inflate(bad.data(), packedCount, &back, &backCount), 5u);
  EXPECT_EQ(QmgInflater::Inflate(nullptr, 0, &back, &backCount), 5u);
  QmKGeomFree(packed);
  // Empty input is valid for deflate and gives a real zlib stream that inflates to 0 bytes,
  // whereas no packed bytes at all, as above, are an error.
  ASSERT_EQ(QmgDeflater::Deflate(nullptr, 0, &packed, &packedCount), 0u);
  ASSERT_EQ(QmgInflater::Inflate(packed, packedCount, &back, &backCount), 0u);
  EXPECT_EQ(backCount, 0u);
  QmKGeomFree(back);
  QmKGeomFree(packed);
}

// A section that inflates to far more than the limit: the read ends with
// error 5 without holding the output in memory.
TEST(QmgStreams, DecompressionBombEndsWithError5) {
  // 64 << 20 is 67,108,864 bytes. Deflate shrinks long runs by about 1000 to 1, so the packed form
  // takes some 65 KB, well below the 200,000 checked.
  std::vector<uint8_t> zeros(64u << 20, 0);
  uint8_t* packed = nullptr;
  uint32_t packedCount = 0;
  ASSERT_EQ(QmgDeflater::Deflate(zeros.data(), static_cast<uint32_t>(zeros.size()), &packed, &packedCount), 0u);
  std::vector<uint8_t> bomb(packed, packed + packedCount);
  QmKGeomFree(packed);
  EXPECT_LT(bomb.size(), 200000u);
  zeros.clear();
  // clear alone keeps the capacity; this asks for the 64 MiB to be given back before the read
  // starts.
  zeros.shrink_to_fit();
  QmgMemoryInputStream base(bomb.data(), bomb.size());
  QmgDataInputStream data(&base, bomb.size(), true);
  // Set before the first read, so the limit of 1,048,576 bytes covers the whole section.
  data.SetInflateLimit(1u << 20);
  QmgDeserialization r(&data, 0, false);
  uint32_t v;
  int reads = 0;
  while (r.ReadBits(32, &v)) ++reads;
  EXPECT_EQ(r.GetError(), 5u);
  // The limit holds 1,048,576 / 4 = 262,144 words of 32 bits, with one more allowed. Reading the
  // whole section would take 16,777,216.
  EXPECT_LE(reads, (1 << 20) / 4 + 1);

  uint8_t* out = nullptr;
  uint32_t n;
  EXPECT_EQ(QmgInflater::Inflate(bomb.data(), static_cast<uint32_t>(bomb.size()), &out, &n, 1u << 20), 5u);
}

TEST(QmgStreams, TruncatedAndFlippedSections) {
  uint32_t off1, off2;
  auto bytes = WriteTwoSectionFile(&off1, &off2);
  // Truncated inside the second section's zlib data: end of data (4).
  {
    // Keeps the header, section one and the first 20 bytes of section two, so the seek succeeds
    // and the data runs out during the reads.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + off2 + 20);
    QmgMemoryInputStream base(cut.data(), cut.size());
    QmgDataInputStream data(&base, cut.size(), true);
    QmgDeserialization r(&data, 0, false);
    ASSERT_TRUE(data.Seek(off2));
    int32_t v;
    int ok = 0;
    while (r.ReadInteger(&v)) ++ok;
    // Some integers may come out before the data ends, so their number is bounded but not fixed.
    EXPECT_LT(ok, 1000);
    EXPECT_EQ(r.GetError(), 4u);
  }
  // Every single flipped bit of the sections ends in a clean status.
  int failures = 0;
  // Goes through the bits from 88, the start of section one, in steps of 3. As 3 and 8 have no
  // common factor, the flips reach all eight positions within a byte. For i = 91 the byte is 11
  // and the mask 0x80 >> 3 = 0x10.
  for (std::size_t i = off1 * 8; i < bytes.size() * 8; i += 3) {
    std::vector<uint8_t> bad = bytes;
    bad[i / 8] ^= static_cast<uint8_t>(0x80 >> (i % 8));
    QmgMemoryInputStream base(bad.data(), bad.size());
    QmgDataInputStream data(&base, bad.size(), true);
    QmgDeserialization r(&data, 0, false);
    ASSERT_TRUE(data.Seek(off2));
    int32_t v;
    bool ok = true;
    // The values are not compared: the check is on a failed read, which must carry status 1, 4 or
    // 5.
    for (int k = 0; k < 1000 && ok; ++k) ok = r.ReadInteger(&v);
    if (!ok) {
      ++failures;
      EXPECT_TRUE(r.GetError() == 1 || r.GetError() == 4 || r.GetError() == 5) << r.GetError();
    }
  }
  // Shows that the status check above ran at least once.
  EXPECT_GT(failures, 0);
}

TEST(QmgStreams, GarbageIsNotZlib) {
  const uint8_t junk[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22};
  QmgMemoryInputStream base(junk, sizeof(junk));
  QmgDataInputStream data(&base, sizeof(junk), true);
  QmgDeserialization r(&data, 0, false);
  uint32_t v;
  EXPECT_FALSE(r.ReadUnsignedInteger(&v));
  EXPECT_EQ(r.GetError(), 5u);
  QmKGeomTraceEntry e;
  // The failure is also recorded in the trace, whose last entry carries the same status as the
  // reader.
  ASSERT_TRUE(QmKGeomLastTrace(&e));
  EXPECT_EQ(e.status, 5u);
}

TEST(QmgStreams, LongBitRunsAcrossWindowRefills) {
  // More than one window of raw and of inflated data.
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream base(bytes);
    QmgDataOutputStream data(&base, 4096, true);
    QmgSerialization w(&data);
    for (uint32_t i = 0; i < 300000; ++i) {
      // The product wraps modulo 2^32, which is defined for unsigned values, so the reading loop
      // can compute it again. For i = 2 it is 5308871522 - 4294967296 = 1013904226.
      w.WriteUnsignedInteger(i * 2654435761u);
      // A lone bit between the values shifts what follows it, so values also straddle byte and
      // window boundaries.
      w.WriteBit(i & 1);
      w.WriteDouble(i * 1.5);
    }
    ASSERT_TRUE(w.Flush());
  }
  QmgMemoryInputStream base(bytes.data(), bytes.size());
  QmgDataInputStream data(&base, 0, true);
  QmgDeserialization r(&data, 0, false);
  for (uint32_t i = 0; i < 300000; ++i) {
    uint32_t v;
    bool b;
    double d;
    ASSERT_TRUE(r.ReadUnsignedInteger(&v));
    ASSERT_EQ(v, i * 2654435761u);
    ASSERT_TRUE(r.ReadBit(&b));
    ASSERT_EQ(b, (i & 1) != 0);
    ASSERT_TRUE(r.ReadDouble(&d));
    ASSERT_EQ(d, i * 1.5);
  }
}

TEST(QmgStreams, CompressedPartAfterAFullRawWindowOfAStreamedSource) {
  // A source read in pieces (a file, the data layer without section
  // inflate) reads a window of raw bytes ahead, up to 128 KB: the bytes of
  // the compressed part already in it must all reach the inflate, however
  // many there are, with the part's end given (one-call inflate where the
  // build has it) or not.
  std::vector<uint8_t> payload(300000);
  uint32_t x = 7;
  for (uint8_t& b : payload) {
    // A generator with a fixed start, so each run gets the same bytes. The first step gives 7 *
    // 1103515245 + 12345 = 3429651764 modulo 2^32, whose top byte is 204.
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 24);  // hardly compressible: a part well over a window
  }
  uint8_t* packed = nullptr;
  uint32_t packedCount = 0;
  ASSERT_EQ(QmgDeflater::Deflate(payload.data(), static_cast<uint32_t>(payload.size()), &packed, &packedCount), 0u);
  std::vector<uint8_t> packedBytes(packed, packed + packedCount);
  QmKGeomFree(packed);
  // Makes sure that the packed part alone exceeds 128 KB and cannot fit into one window.
  ASSERT_GT(packedBytes.size(), 2u * 65536u);
  struct Case {
    const char* name;
    bool file;
    std::size_t prefix;
    bool endGiven;
  };
  const Case cases[] = {
      {"file, a short prefix", true, 24, false},
      {"file, a short prefix, the end given", true, 24, true},
      {"file, a prefix of a window and more", true, 140000, false},
      {"data layer, a short prefix", false, 24, false},
      {"data layer, a short prefix, the end given", false, 24, true},
      {"data layer, a prefix past half a window", false, 70000, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.prefix, 0xA5);
    bytes.insert(bytes.end(), packedBytes.begin(), packedBytes.end());
    // Bytes after the compressed part, so that reading past its end would show in Tell below.
    bytes.insert(bytes.end(), 16, 0x5A);
    std::FILE* f = nullptr;
    QmgMemoryInputStream memory(bytes.data(), bytes.size());
    // With inflate off the layer passes raw bytes on, and the compressed part is started by hand.
    QmgDataInputStream layer(&memory, bytes.size(), false);
    std::unique_ptr<QmgFileInputStream> file;
    if (c.file) {
      f = qmos::CreateTempFile(u"", "qmg");
      ASSERT_NE(f, nullptr) << c.name;
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size()) << c.name;
      ASSERT_EQ(qmos::SeekFile(f, 0, SEEK_SET), 0) << c.name;
      file = std::make_unique<QmgFileInputStream>(f);
    }
    // The cast gives both branches the common base type, so the same reads run on either source.
    QmgInputStream& stream = c.file ? static_cast<QmgInputStream&>(*file) : layer;
    QmgDeserialization r(&stream, 0, false);
    // The raw bytes read as a header is, through the window.
    uint32_t v = 0;
    // These reads pull bytes beyond the prefix into the window. After 24 bytes the window already
    // holds a piece of the compressed part; 140,000 bytes are more than 131,072, so the window has
    // been refilled by then.
    for (std::size_t i = 0; i < c.prefix; ++i) ASSERT_TRUE(r.ReadBits(8, &v) && v == 0xA5) << c.name;
    // The end is an absolute position in the source, and it is given before the compressed part
    // starts.
    if (c.endGiven) stream.SetCompressedPartEnd(c.prefix + packedBytes.size());
    EXPECT_TRUE(stream.StartCompressedPart()) << c.name;
    std::vector<uint8_t> read(payload.size());
    EXPECT_TRUE(r.ReadBytes(static_cast<uint32_t>(read.size()), read.data())) << c.name;
    EXPECT_EQ(r.GetError(), 0u) << c.name;
    EXPECT_TRUE(read == payload) << c.name;
    EXPECT_TRUE(stream.Flush()) << c.name;
    // Despite the bytes read ahead, the position after the flush is the end of the compressed
    // part, before the 16 trailing bytes.
    EXPECT_EQ(stream.Tell(), c.prefix + packedBytes.size()) << c.name;
    // The stream uses the handle, so it is destroyed before the file is closed. In the layer cases
    // the pointer is null and this does nothing.
    file.reset();
    if (f != nullptr) qmos::CloseFile(f);
  }
}

}  // namespace
