// Compressed B-rep bodies from outside: the body reader must answer any
// bits with a status, without crashing, reading out of bounds, looping or
// allocating what the data merely claims.
//
// The low two bits of the first byte choose the form: 0, one body (the
// UnsignedInteger 156, then its base content and content) at version 8137,
// of authoring version 8137, or 5000 when bit 2 is set (the older record
// layouts and torus seams);
// 1, an uncompressed geometry section (its contexts and their bodies, as
// the corpus files hold them); 2, the block of a body served by a
// model-file server (its length, then the body stream); 3, a compressed
// wire body after its type code, of authoring version 8137, or 6000 (the
// tolerance a multiple of a unit of 0.001) when bit 2 is set, or with bit
// 3 set the compressed geometry of a curve item below version 6300 (its
// compressed flag, then the factor of the same unit and the record). Seeds: the
// corpus's inflated geometry sections (*.geometry), the sample bodies
// written by the coder (*.body), served blocks (*.served), wire bodies
// (*.wire) and curve items (*.curve):
//   build/fuzz/bin/fuzz_compressed_brep fuzz/seeds/compressed_brep
#include <cstddef>
#include <cstdint>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "representation/QmCurve.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJCompressedCurveItem.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "serialization/compressedbrep/QmVJServedBody.h"
#include "topology/QmBrepData.h"
#include "topology/QmSingleWireBody.h"

namespace {

constexpr uint32_t kVersion = 8137;

bool ReadBody(QmgDeserialization& reader, uint32_t authoring = kVersion) {
  uint32_t type = 0;
  if (!reader.ReadUnsignedInteger(&type) || type != 156) return false;
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return false;
  QmCstPtr<QmBrepData> body(raw);
  return ReadCompressedBrepDataFromStream(reader, kVersion, authoring, *body) == 1;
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
  if (size < 1 || size - 1 > 0xFFFFFFFFu) return 0;
  const uint32_t form = data[0] & 3u;
  if (form == 2) {
    QmBrepData* raw = nullptr;
    if (QmBrepData::Create(nullptr, 0, raw) != 0) return 0;
    QmCstPtr<QmBrepData> body(raw);
    ReadServedBodyCompressed(data + 1, static_cast<uint32_t>(size - 1), *body);
    return 0;
  }
  QmgMemoryInputStream memory(data + 1, size - 1);
  QmgDeserialization reader(&memory, 0, false);
  reader.SetVersion(kVersion);
  if (form == 0) {
    ReadBody(reader, (data[0] & 4u) != 0 ? 5000 : kVersion);
  } else if (form == 1) {
    ReadSection(reader);
  } else if ((data[0] & 8u) != 0) {
    QmCstPtr<QmCurve> item(new QmCurve());
    bool compressed = false;
    if (reader.ReadBoolean(&compressed) && compressed) ReadCompressedCurveItemFromStream(reader, 6000, *item, 0.001);
  } else {
    QmSingleWireBody* raw = nullptr;
    if (QmSingleWireBody::Create(nullptr, 0, raw) != 0) return 0;
    QmCstPtr<QmSingleWireBody> wire(raw);
    const bool old = (data[0] & 4u) != 0;
    ReadCompressedWireBodyFromStream(reader, old ? 6000 : kVersion, *wire, old ? 0.001 : 0.0);
  }
  return 0;
}
