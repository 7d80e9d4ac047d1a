// Feeds arbitrary bytes to the PRC bit-stream reader primitives (plain,
// data-layer with inflate, and legacy streams), to the schema reader, the
// additional-data records and to the whole-buffer inflater.
#include <cstddef>
#include <cstdint>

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
  uint8_t* out = nullptr;
  uint32_t outCount = 0;
  if (QmgInflater::Inflate(data, static_cast<uint32_t>(size), &out, &outCount, 1u << 22) == 0) QmKGeomFree(out);
  return 0;
}
