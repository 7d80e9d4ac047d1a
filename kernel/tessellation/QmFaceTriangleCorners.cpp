/*
 * Flattens a face's triangles and strips into one triangle list, plain triangles first, from which
 * the corner variant keeps just the point indexes.
 */
#include "tessellation/QmFaceTriangleCorners.h"

#include <utility>

#include "tessellation/QmSolidFaceTessData.h"

std::vector<QmFaceTriangle> CollectFaceTriangles(const QmSolidFaceTessData& face) {
  std::vector<QmFaceTriangle> out(face.m_aTriangles.GetData(),
                                  face.m_aTriangles.GetData() + face.m_aTriangles.GetCount());
  const uint32_t vertices = face.m_aStripVertices.GetCount();
  uint32_t at = 0;
  for (uint32_t s = 0; s < face.m_aStripLengths.GetCount(); ++s) {
    const uint32_t n = face.m_aStripLengths[s];
    // A length beyond the vertices left ends the walk and keeps the triangles found so far; at
    // never passes vertices, so the subtraction cannot wrap.
    if (n > vertices - at) break;
    for (uint32_t i = 0; i + 2 < n; ++i) {
      QmFaceTriangle t;
      for (int k = 0; k < 3; ++k) t.m_aVertices[k] = face.m_aStripVertices[at + i + k];
      const uint32_t a = t.m_aVertices[0].m_uiPoint, b = t.m_aVertices[1].m_uiPoint, c = t.m_aVertices[2].m_uiPoint;
      if (a == b || b == c || a == c) continue;
      // Every second strip triangle runs the other way round: vertices 0 1 2 3 give (0,1,2) and
      // (2,1,3). Parity follows the strip position, so skipped degenerate triangles do not upset
      // it.
      if (i % 2 == 1) std::swap(t.m_aVertices[0], t.m_aVertices[1]);
      out.push_back(t);
    }
    at += n;
  }
  return out;
}

std::vector<std::array<uint32_t, 3>> CollectFaceTriangleCorners(const QmSolidFaceTessData& face) {
  const std::vector<QmFaceTriangle> triangles = CollectFaceTriangles(face);
  std::vector<std::array<uint32_t, 3>> out;
  out.reserve(triangles.size());
  for (const QmFaceTriangle& t : triangles)
    out.push_back({t.m_aVertices[0].m_uiPoint, t.m_aVertices[1].m_uiPoint, t.m_aVertices[2].m_uiPoint});
  return out;
}
