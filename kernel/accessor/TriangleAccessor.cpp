/*
 * Finds one triangle of a face in the tessellation's shared index array without reading the
 * triangles before it. GetTriangle goes through the face's triangle kinds in a fixed order, adding
 * up the triangles and index entries of the kinds it skips. EntriesPerTriangle gives the width of
 * one triangle of each kind, which both the skipping and the final position depend on.
 */
#include "accessor/TriangleAccessor.h"

#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TriangleIndices.h"

namespace QmKernel::Tessellation {

namespace {

constexpr char16_t kSource[] = u"accessor/triangleaccessor";

// A corner is stored as normal, texture indexes, point; the one-normal kinds store a single normal
// ahead of the three corners. With two textures, 0x0200 takes 3 * 4 = 12 entries and 0x2000 takes
// 1 + 3 * 3 = 10.
uint32_t EntriesPerTriangle(uint16_t kind, uint32_t textures) {
  switch (kind) {
    case 0x0002:
      return 6;
    case 0x0020:
      return 4;
    case 0x0200:
      return 3 * (textures + 2);
    default:
      return 3 * textures + 4;
  }
}

}  // namespace

uint32_t TriangleAccessor::GetTriangle(uint32_t faceIndex, uint32_t triangle, TriangleIndices& out) const {
  const QmFaceTessData* face = faceIndex < m_pTessData->GetNumberOfFaces() ? m_pTessData->GetFaceTessData(faceIndex)
                                                                             : nullptr;
  if (face == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  if ((face->m_usUsedEntitiesFlag & ~0x2222) != 0) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  out.SetFaceAndTriangle(faceIndex, triangle);
  const uint32_t t = face->m_usNumberOfTextureCoordinateIndexes;
  const QmTArray<unsigned int>& indexes = m_pTessData->m_aTriangulatedIndexes;
  uint32_t sizeEntry = 0, passed = 0;
  uint64_t offset = 0;
  for (const uint16_t kind : {uint16_t{0x0002}, uint16_t{0x0020}, uint16_t{0x0200}, uint16_t{0x2000}}) {
    if ((face->m_usUsedEntitiesFlag & kind) == 0) continue;
    // Sizes are stored only for the kinds present, so sizeEntry moves on only past the flag test.
    const uint32_t count = face->GetSizeEntry(sizeEntry++);
    const uint32_t per = EntriesPerTriangle(kind, (kind & 0xEE00) != 0 ? t : 0);
    // With 5 triangles of 0x0002 and 4 of 0x0020, triangle 7 skips the first kind (passed 5,
    // offset 30) and starts at 30 + 2 * 4 = 38 past the face's start. The 64-bit sum cannot wrap.
    if (triangle >= uint64_t{passed} + count) {
      passed += count;
      offset += uint64_t{count} * per;
      continue;
    }
    const uint64_t first = uint64_t{face->m_uiStartTriangulated} + offset + uint64_t{triangle - passed} * per;
    if (first + per > indexes.GetCount()) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 20;
    }
    const uint32_t* e = indexes.GetData() + first;
    const bool oneNormal = kind == 0x0020 || kind == 0x2000;
    const bool textured = kind == 0x0200 || kind == 0x2000;
    const uint32_t stride = textured ? (oneNormal ? t + 1 : t + 2) : (oneNormal ? 1 : 2);
    uint32_t points[3], normals[3];
    for (uint32_t v = 0; v < 3; ++v) {
      const uint32_t base = (oneNormal ? 1 : 0) + v * stride;
      // The point is the last entry of its corner, whatever the kind.
      points[v] = e[base + stride - 1];
      normals[v] = oneNormal ? e[0] : e[base];
    }
    out.SetPointIndices(points[0], points[1], points[2]);
    out.SetNormalIndices(normals[0], normals[1], normals[2]);
    if (textured) {
      std::vector<TriangleIndices::Triple> triples(t);
      for (uint32_t s = 0; s < t; ++s)
        for (uint32_t v = 0; v < 3; ++v) {
          const uint32_t base = (oneNormal ? 1 : 0) + v * stride + (oneNormal ? 0 : 1);
          triples[s][v] = e[base + s];
        }
      out.SetTextureIndices(triples);
    }
    return 0;
  }
  // Reached when the index is past the counts of all kinds present, or when the face has none of
  // them.
  return 20;
}

}  // namespace QmKernel::Tessellation
