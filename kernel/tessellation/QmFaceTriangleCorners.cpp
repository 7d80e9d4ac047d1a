#include "tessellation/QmFaceTriangleCorners.h"

#include "tessellation/QmSolidFaceTessData.h"

std::vector<std::array<uint32_t, 3>> CollectFaceTriangleCorners(const QmSolidFaceTessData& face) {
  std::vector<std::array<uint32_t, 3>> out;
  out.reserve(face.m_aTriangles.GetCount());
  for (uint32_t t = 0; t < face.m_aTriangles.GetCount(); ++t) {
    const QmFaceTriangle& tri = face.m_aTriangles[t];
    out.push_back({tri.m_aVertices[0].m_uiPoint, tri.m_aVertices[1].m_uiPoint, tri.m_aVertices[2].m_uiPoint});
  }
  const uint32_t vertices = face.m_aStripVertices.GetCount();
  uint32_t at = 0;
  for (uint32_t s = 0; s < face.m_aStripLengths.GetCount(); ++s) {
    const uint32_t n = face.m_aStripLengths[s];
    if (n > vertices - at) break;
    for (uint32_t i = 0; i + 2 < n; ++i) {
      uint32_t a = face.m_aStripVertices[at + i].m_uiPoint;
      uint32_t b = face.m_aStripVertices[at + i + 1].m_uiPoint;
      const uint32_t c = face.m_aStripVertices[at + i + 2].m_uiPoint;
      if (a == b || b == c || a == c) continue;
      if (i % 2 == 1) std::swap(a, b);
      out.push_back({a, b, c});
    }
    at += n;
  }
  return out;
}
