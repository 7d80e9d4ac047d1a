// The text form of a 3D tessellation.
#include <algorithm>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessTextReader.h"

namespace {
constexpr uint32_t kFailed = 0xFFFFFFFFu;
// Records beyond the index entries that the text may ask for: a record
// holds nothing read from the text, so the count alone must not decide an
// allocation.
constexpr uint32_t kSpareFaceRecords = 65536;
// First capacity of an array: the arrays then grow with the values read.
constexpr uint32_t kFirstCapacity = 4096;

uint32_t Fail(uint32_t line) {
  QmKGeomTraceError(kFailed, u"tessellation/3dtessdatatext", line, 0);
  return kFailed;
}

// A count that is not negative and a multiple of group.
bool ReadCount(QmTessTextReader& reader, uint32_t group, uint32_t& count) {
  int32_t n = 0;
  if (!reader.ReadInt(n) || n < 0 || static_cast<uint32_t>(n) % group != 0) return false;
  count = static_cast<uint32_t>(n);
  return true;
}

bool ReadFloats(QmTessTextReader& reader, uint32_t count, QmTArray<float>& values) {
  values.SetCapacity(0);
  values.SetCapacity(std::min(count, kFirstCapacity));
  for (uint32_t i = 0; i < count; ++i) {
    float v = 0.0f;
    if (!reader.ReadFloat(v)) return false;
    values.Append(v);
  }
  return true;
}

// The float counts of the three arrays, read before the index streams.
struct ArraySizes {
  uint32_t points = 0;
  uint32_t normals = 0;
  uint32_t textures = 0;
};

bool StartsTriple(uint32_t index, uint32_t floats) { return index % 3 == 0 && index / 3 < floats / 3; }
bool StartsPair(uint32_t index, uint32_t floats) { return index % 2 == 0 && index / 2 < floats / 2; }

// A wire entry names a point.
bool IsWireEntry(uint32_t index, const ArraySizes& sizes) { return StartsTriple(index, sizes.points); }

// The face records of the text form carry no kinds, so a triangulated
// entry may stand for a point, a normal or a texture coordinate: it must
// start a whole one of an array that it may name.
bool IsTriangulatedEntry(uint32_t index, const ArraySizes& sizes) {
  return StartsTriple(index, sizes.points) || StartsTriple(index, sizes.normals) ||
         StartsPair(index, sizes.textures);
}

bool ReadIndexes(QmTessTextReader& reader, uint32_t count, const ArraySizes& sizes,
                 bool (*accepts)(uint32_t, const ArraySizes&), QmTArray<unsigned int>& values) {
  values.SetCapacity(0);
  values.SetCapacity(std::min(count, kFirstCapacity));
  for (uint32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (!reader.ReadInt(v) || v < 0 || !accepts(static_cast<uint32_t>(v), sizes)) return false;
    values.Append(static_cast<unsigned int>(v));
  }
  return true;
}

uint32_t ReadTextForm(QmTessTextReader& reader, Qm3DTessData& t) {
  uint32_t pointFloats = 0;
  if (!ReadCount(reader, 3, pointFloats)) return Fail(__LINE__);
  if (!ReadFloats(reader, pointFloats, t.GetCoordinatesForWrite())) return Fail(__LINE__);
  uint8_t flags = 0;
  if (!reader.ReadByte(flags)) return Fail(__LINE__);
  t.m_usFlags = static_cast<uint16_t>((t.m_usFlags & 0xFF00u) | flags);

  uint32_t normalFloats = 0;
  if (!ReadCount(reader, 3, normalFloats)) return Fail(__LINE__);
  if (!ReadFloats(reader, normalFloats, t.GetNormalsForWrite())) return Fail(__LINE__);
  uint32_t textureFloats = 0;
  if (!ReadCount(reader, 2, textureFloats)) return Fail(__LINE__);
  if (!ReadFloats(reader, textureFloats, t.GetTextureCoordinatesForWrite())) return Fail(__LINE__);

  const ArraySizes sizes{pointFloats, normalFloats, textureFloats};
  uint32_t wireCount = 0;
  if (!ReadCount(reader, 1, wireCount)) return Fail(__LINE__);
  if (!ReadIndexes(reader, wireCount, sizes, IsWireEntry, t.m_aWireIndexes)) return Fail(__LINE__);
  uint32_t entryCount = 0;
  if (!ReadCount(reader, 1, entryCount)) return Fail(__LINE__);
  if (!ReadIndexes(reader, entryCount, sizes, IsTriangulatedEntry, t.m_aTriangulatedIndexes)) return Fail(__LINE__);

  float sphere[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (float& v : sphere)
    if (!reader.ReadFloat(v)) return Fail(__LINE__);
  t.m_oBoundingSphere = QmBoundingSphere(sphere[1], sphere[2], sphere[3], sphere[0]);

  uint32_t faceCount = 0;
  if (!ReadCount(reader, 1, faceCount)) return Fail(__LINE__);
  if (uint64_t{faceCount} > uint64_t{wireCount} + entryCount + kSpareFaceRecords) return Fail(__LINE__);
  t.SetNumberOfFaces(faceCount);

  int32_t mustRecalculate = 0;
  if (!reader.ReadInt(mustRecalculate)) return Fail(__LINE__);
  t.m_ucMustRecalculateNormals = mustRecalculate != 0 ? 1 : 0;
  if (!reader.ReadByte(t.m_ucNormalsRecalculationFlags)) return Fail(__LINE__);
  if (!reader.ReadFloat(t.m_fCreaseAngle)) return Fail(__LINE__);
  return 0;
}
}  // namespace

uint32_t Qm3DTessData::ReadText(std::FILE* file, QmCstPtr<Qm3DTessData>& out) {
  out = new Qm3DTessData;
  if (file == nullptr) return Fail(__LINE__);
  QmTessTextReader reader(file);
  return ReadTextForm(reader, *out);
}

uint32_t Qm3DTessData::ReadText(const char* text, std::size_t size, QmCstPtr<Qm3DTessData>& out) {
  out = new Qm3DTessData;
  if (text == nullptr && size != 0) return Fail(__LINE__);
  QmTessTextReader reader(text, size);
  return ReadTextForm(reader, *out);
}
