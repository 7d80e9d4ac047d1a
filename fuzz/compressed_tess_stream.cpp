// A compressed 3D tessellation (type 173) is outside input: the reader must
// answer any bytes with a status, never reading past its data or its
// arrays and never allocating what a count merely claims.
//
// An input that starts with "PRC" is a whole file: the first entity of its
// first file structure's tessellation section is read when it is of type
// 173. Any other input is the entity's content after its type code; its
// first byte chooses the stream version (odd: 8137, even: 7000, which has
// no origin). Seed it with the second writer's corpus:
//   build/fuzz/bin/fuzz_compressed_tess_stream tests/data/prc-nanoprc
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "tessellation/Qm3DTessData.h"

namespace {

uint32_t Word(const uint8_t* data, size_t size, size_t at) {
  if (at + 4 > size) return 0;
  return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
}

void ReadEntity(QmDeserialization& reader) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  if (ReadCompressed3DTessData(reader, *t) == 0) {
    // Whatever was decoded must be walkable.
    (void)t->GetNumberOfTriangles();
    QmTArray<unsigned int> points, normals, textures;
    for (uint32_t f = 0; f < t->GetNumberOfFaces(); ++f) t->CollectFaceTriangles(f, points, normals, &textures);
    // The reader's step after decoding: the wires drawn from the triangles.
    (void)t->Rework(Qm3DTessData::kReworkAfterCompressedRead);
  }
}

void ReadFile(const uint8_t* data, size_t size) {
  if (size < 51 || Word(data, size, 43) == 0 || Word(data, size, 43 + 4 + 16 + 4) < 5) return;
  const uint32_t begin = Word(data, size, 43 + 4 + 16 + 8 + 12);
  const uint32_t end = Word(data, size, 43 + 4 + 16 + 8 + 16);
  if (begin >= end || end > size) return;
  QmDeserialization reader(data + begin, end - begin, false);
  reader.SetVersion(Word(data, size, 7));
  uint32_t code = 0, attributes = 0, count = 0, type = 0;
  bool sameName = false;
  if (!reader.ReadUnsignedInteger(&code) || code != 305 || !reader.ReadUnsignedInteger(&attributes) ||
      attributes != 0 || !reader.ReadBit(&sameName))
    return;
  if (!sameName) {
    char* name = nullptr;
    if (!reader.ReadString(&name)) return;
    QmKGeomFree(name);
  }
  if (!reader.ReadUnsignedInteger(&count) || count == 0 || !reader.ReadUnsignedInteger(&type) || type != 173) return;
  ReadEntity(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 3 && std::memcmp(data, "PRC", 3) == 0) {
    ReadFile(data, size);
    return 0;
  }
  if (size < 1) return 0;
  QmgMemoryInputStream in(data + 1, size - 1);
  QmDeserialization reader(&in, 0, false);
  reader.SetVersion((data[0] & 1) != 0 ? 8137 : 7000);
  ReadEntity(reader);
  return 0;
}
