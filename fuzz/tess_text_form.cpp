// The text form of a 3D tessellation is hostile input: the reader must stop
// cleanly on any bytes without allocating by a count it cannot fill, and
// face records given kinds over what was read must be checked against its
// arrays before their primitives are walked.
#include <cstdint>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Two bytes of kinds, one of texture entries per vertex, one of sizes,
  // then the text.
  const uint16_t kinds = static_cast<uint16_t>(data[0] | data[1] << 8);
  const uint16_t textureEntries = data[2] & 3;
  const uint32_t sizeEntry = data[3];
  data += 4;
  size -= 4;

  QmCstPtr<Qm3DTessData> t;
  const uint32_t status = Qm3DTessData::ReadText(reinterpret_cast<const char*>(data), size, t);
  if (t.Get() == nullptr) __builtin_trap();
  (void)t->GetNumberOfTriangles();
  if (status != 0) return 0;

  uint32_t faceCount = 0;
  QmFaceTessData* faces = t->GetFaceTessDataArray(faceCount);
  const uint32_t entries = t->m_aTriangulatedIndexes.GetCount();
  uint32_t skipped = 0;
  for (uint32_t f = 0; f < faceCount; ++f) {
    QmFaceTessData& face = faces[f];
    face.m_usUsedEntitiesFlag = kinds;
    face.m_usNumberOfTextureCoordinateIndexes = textureEntries;
    face.m_uiStartTriangulated = entries == 0 ? 0 : (f * 7u) % (entries + 1);
    face.m_aSizesTriangulated.Append(sizeEntry & 0x0F);
    face.m_aSizesTriangulated.Append(sizeEntry >> 4);
    face.m_aSizesTriangulated.Append(sizeEntry | kQmTessOneNormalEntry);
    if (!face.CheckIndexesAfterRead(*t, t->m_aTriangulatedIndexes, t->m_aWireIndexes, false, skipped)) continue;
    // A record that passed refers only to entries inside the stream.
    const uint32_t primitives = face.GetNumberOfPrimitives();
    for (uint32_t p = 0; p < primitives; ++p) {
      const uint32_t* entry = nullptr;
      uint32_t vertexCount = 0, oneNormal = 0;
      uint16_t kind = 0;
      face.FindPrimitive(t->m_aTriangulatedIndexes.GetData(), p, entry, vertexCount, oneNormal, kind);
      if (entry != nullptr && vertexCount != 0) {
        const uint32_t first = static_cast<uint32_t>(entry - t->m_aTriangulatedIndexes.GetData());
        if (first >= entries) __builtin_trap();
      }
    }
    (void)face.GetTriangleCount();
    (void)face.GetNumberOfVertexReferences();
  }
  return 0;
}
