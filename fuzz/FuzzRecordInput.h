#pragma once
// The input shape of the record fuzz targets: byte 0 picks the reader (its
// low bits, read by each target) and the stream version (bits 4 to 6, an
// entry of the target's table of eight versions); the bytes after it are the
// record's bit stream.
#include <cstddef>
#include <cstdint>

#include "product/QmKernelStart.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"

struct FuzzRecordInput {
  // size must be at least 1.
  FuzzRecordInput(const uint8_t* data, std::size_t size, const uint32_t (&versions)[8])
      : pick(data[0]), version(versions[(data[0] >> 4) & 7]), stream(data + 1, size - 1) {}

  const uint8_t pick;
  const uint32_t version;
  QmgMemoryInputStream stream;
};

// The reader every record target starts from: the input above, the file's
// read data at the picked version and the bit reader over the record's
// bytes, bound to that read data. With oldFormBelow6300 the reader takes the
// older stream form when the picked version is below 6300.
struct FuzzRecordReader {
  // size must be at least 1.
  FuzzRecordReader(const uint8_t* data, std::size_t size, const uint32_t (&versions)[8],
                   bool oldFormBelow6300 = false)
      : input(data, size, versions),
        readData(input.version),
        reader(&input.stream, 0, oldFormBelow6300 && input.version < 6300) {
    reader.SetFileReadData(&readData);
  }

  FuzzRecordInput input;
  QmDeserializationHelper readData;
  QmDeserialization reader;
};

// The record targets read with the kernel started once, without fonts:
// this defines the fuzzer's initialization that does it.
#define QM_FUZZ_RECORD_TARGET_INITIALIZE()          \
  extern "C" int LLVMFuzzerInitialize(int*, char***) { \
    StartKernel(0, nullptr);                        \
    return 0;                                       \
  }
