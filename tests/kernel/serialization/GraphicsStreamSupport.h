#pragma once
// Shared pieces of the graphics-record tests: a started kernel (the
// session's tables) restored after each test, and a write-then-read of one
// record through a writer and a reader that carry file write and read data
// of a chosen version. A sentinel after the record checks that the reader
// took exactly the bits the writer wrote. Both sides use memory streams
// and the library's double encoding at every version.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace gfxtest {

inline constexpr uint32_t kSentinel = 0x5A5A;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
  QmStepSession* session = nullptr;
};

// The bytes a write produced, with the write data it used.
struct Written {
  std::vector<uint8_t> bytes;
  uint64_t bits = 0;
};

// Writes with a writer bound to writeData (its version is the stream's),
// then the sentinel.
inline Written Write(QmSerializationHelper& writeData, const std::function<void(QmSerialization&)>& write,
                     bool sentinel = true) {
  Written out;
  QmgMemoryOutputStream stream(out.bytes);
  QmSerialization w(&stream);
  w.SetFileWriteData(&writeData);
  write(w);
  out.bits = w.CurrentBits().BitCount();
  if (sentinel) w.WriteUnsignedInteger(kSentinel);
  w.Flush();
  return out;
}

// Reads with a reader bound to readData; the read must succeed and be
// followed by the sentinel. Returns the reader's answer.
inline int Read(const Written& written, QmDeserializationHelper& readData,
                const std::function<int(QmDeserialization&)>& read, bool sentinel = true) {
  QmgMemoryInputStream stream(written.bytes.data(), written.bytes.size());
  QmDeserialization r(&stream, 0, false);
  r.SetFileReadData(&readData);
  const int result = read(r);
  if (result != 0 && sentinel) {
    uint32_t tail = 0;
    EXPECT_TRUE(r.ReadUnsignedInteger(&tail));
    EXPECT_EQ(tail, kSentinel) << "the reader did not take exactly the bits written";
  }
  return result;
}

// A reader over the bytes, with its read data (for tests of failures).
struct Reader {
  Reader(const Written& written, QmDeserializationHelper& readData)
      : stream(written.bytes.data(), written.bytes.size()), reader(&stream, 0, false) {
    reader.SetFileReadData(&readData);
  }
  QmgMemoryInputStream stream;
  QmDeserialization reader;
};

// Write then read at one version.
inline int RoundTrip(uint32_t version, const std::function<void(QmSerialization&)>& write,
                     const std::function<int(QmDeserialization&)>& read) {
  QmSerializationHelper writeData(version);
  QmDeserializationHelper readData(version);
  return Read(Write(writeData, write), readData, read);
}

// Every prefix of the bytes shorter than the whole: the read must fail
// (answer 0) with an error on the stream, never crash. Returns the number
// of prefixes that were wrongly accepted.
inline int AcceptedPrefixes(const Written& written, uint32_t version,
                            const std::function<int(QmDeserialization&)>& read) {
  int accepted = 0;
  const std::size_t whole = static_cast<std::size_t>((written.bits + 7) / 8);
  for (std::size_t n = 0; n + 1 < whole; ++n) {
    QmDeserializationHelper readData(version);
    QmgMemoryInputStream stream(written.bytes.data(), n);
    QmDeserialization r(&stream, 0, false);
    r.SetFileReadData(&readData);
    if (read(r) != 0) ++accepted;
  }
  return accepted;
}

}  // namespace gfxtest
