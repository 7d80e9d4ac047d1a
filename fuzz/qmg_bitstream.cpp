// Feeds arbitrary bytes to the PRC bit-stream reader primitives (plain,
// data-layer with inflate, and legacy streams), to the schema reader, the
// additional-data records and to the whole-buffer inflater; and checks
// that a compressed part whose end is given (inflated in one call where
// the build can) reads as it reads window by window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgSchema.h"

namespace {

// Reads primitives chosen by the data itself until the stream fails.
void ReadPrimitives(QmgDeserialization& r, uint32_t budget) {
  for (uint32_t i = 0; i < budget && !r.HasError(); ++i) {
    uint32_t op;
    if (!r.ReadBits(4, &op)) return;
    uint32_t u;
    int32_t s;
    double d;
    bool b;
    char c;
    char buf[64];
    char* text = nullptr;
    switch (op) {
      case 0: r.ReadUnsignedInteger(&u); break;
      case 1: r.ReadInteger(&s); break;
      case 2: r.ReadDouble(&d); break;
      case 3: r.ReadDoubleLegacy(&d); break;
      case 4: r.ReadBoolean(&b); break;
      case 5: r.ReadCharacter(&c); break;
      case 6: r.ReadUnsigned32(&u); break;
      case 7: r.ReadBytes(7, buf); break;
      case 8: r.ReadCharacterArray(buf, sizeof(buf), &u); break;
      case 9:
        if (r.ReadString(&text)) QmKGeomFree(text);
        break;
      case 10: r.SkipUserData(); break;
      case 11: r.ReadUnsignedIntegerWithBitCount(&u, 1 + (i % 32)); break;
      case 12: r.ReadBits(i % 33, &u); break;
      case 13: r.Flush(); break;
      case 14: {
        QmgSchema schema;
        QmgSchema::Deserialize(&schema, r);
        break;
      }
      default: {
        if (r.ReadTypeId(&u)) delete QmgAdditionalDataBaseTypes::ReadRecordOfType(12070 + (u % 6), r);
        break;
      }
    }
  }
}

// What the compressed part at the start of the data reads as, through the
// data layer or the memory stream, with its end (the data's) given or
// not: a hash of its bytes, their count and the error.
struct PartRead {
  uint64_t hash = 1469598103934665603ull;
  uint64_t count = 0;
  uint32_t error = 0;
  bool operator==(const PartRead&) const = default;
};

PartRead ReadPart(const uint8_t* data, size_t size, bool layered, bool endGiven) {
  PartRead out;
  QmgMemoryInputStream in(data, size);
  QmgDataInputStream layer(&in, size, true);
  QmgInputStream& stream = layered ? static_cast<QmgInputStream&>(layer) : in;
  stream.SetInflateLimit(1u << 22);
  if (endGiven) stream.SetCompressedPartEnd(size);
  if (!layered && !stream.StartCompressedPart()) return out;
  QmgDeserialization r(&stream, 0, false);
  uint32_t v = 0;
  while (out.count <= (1u << 22) && r.ReadBits(8, &v)) {
    out.hash = (out.hash ^ v) * 1099511628211ull;
    ++out.count;
  }
  out.error = r.GetError();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    QmgMemoryInputStream in(data, size);
    QmgDeserialization r(&in, 0, false);
    ReadPrimitives(r, 4096);
  }
  {
    QmgMemoryInputStream in(data, size);
    QmgDataInputStream layer(&in, size, true);
    layer.SetInflateLimit(1u << 22);
    QmgDeserialization r(&layer, 0, false);
    ReadPrimitives(r, 4096);
  }
  {
    QmgMemoryInputStream in(data, size);
    QmgDeserialization r(&in, 0, true);
    if (size > 0 && (data[0] & 1)) in.StartCompressedPart();
    ReadPrimitives(r, 4096);
  }
  for (bool layered : {true, false})
    if (!(ReadPart(data, size, layered, true) == ReadPart(data, size, layered, false))) std::abort();
  uint8_t* out = nullptr;
  uint32_t outCount = 0;
  if (QmgInflater::Inflate(data, static_cast<uint32_t>(size), &out, &outCount, 1u << 22) == 0) QmKGeomFree(out);
  return 0;
}
