// Compressed B-rep bodies from outside: the body reader must answer any
// bits with a status, without crashing, reading out of bounds, looping or
// allocating what the data merely claims.
//
// The first byte chooses the form: even, one body (the UnsignedInteger
// 156, then its base content and content) at version 8137; odd, an
// uncompressed geometry section (its contexts and their bodies, as the
// corpus files hold them). Seed it with the corpus's inflated geometry
// sections:
//   build/fuzz/bin/fuzz_compressed_brep fuzz/seeds/compressed_brep
#include <cstddef>
#include <cstdint>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/vj/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"

namespace {

constexpr uint32_t kVersion = 8137;

bool ReadBody(QmgDeserialization& reader) {
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type) || type != 156) return false;
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return false;
  QmCstPtr<QmBrepData> body(raw);
  return ReadCompressedBrepDataFromStream(reader, kVersion, kVersion, *body) == 1;
}

bool SkipBase(QmgDeserialization& reader) {
  uint32_t attributes = 0;
  bool same = false;
  if (!reader.ReadUnsignedInteger(&attributes) || attributes != 0 || !reader.ReadBit(&same)) return false;
  if (!same) {
    char* name = nullptr;
    if (!reader.ReadString(&name)) return false;
    QmKGeomFree(name);
  }
  return true;
}

void ReadSection(QmgDeserialization& reader) {
  uint32_t type = 0, contexts = 0;
  if (!reader.ReadUnsignedInteger(&type) || type != 306 || !SkipBase(reader)) return;
  if (!reader.ReadUnsignedInteger(&contexts)) return;
  for (uint32_t c = 0; c < contexts && c < 64; ++c) {
    char behaviour = 0;
    double value = 0;
    bool has = false;
    uint32_t bodies = 0;
    if (!reader.ReadUnsignedInteger(&type) || type != 141 || !SkipBase(reader)) return;
    if (!reader.ReadCharacter(&behaviour) || !reader.ReadDouble(&value) || !reader.ReadDouble(&value)) return;
    for (int k = 0; k < 2; ++k)
      if (!reader.ReadBit(&has) || (has && !reader.ReadDouble(&value))) return;
    if (!reader.ReadUnsignedInteger(&bodies)) return;
    for (uint32_t b = 0; b < bodies && b < 256; ++b)
      if (!ReadBody(reader)) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QmgMemoryInputStream memory(data + 1, size - 1);
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  if ((data[0] & 1) == 0)
    ReadBody(reader);
  else
    ReadSection(reader);
  return 0;
}
