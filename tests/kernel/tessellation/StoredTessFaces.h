#pragma once
// Building stored tessellations in tests: a face record of separate
// triangles appended to a calculated tessellation.
#include <cstdint>
#include <vector>

#include "tessellation/anytessdata/QmStoredSTessData.h"

// Appends a face of the given triangles (three point numbers each, one
// normal, the first, for every vertex) and returns it.
inline QmStoredFaceTessData& AppendTriangleFace(QmStoredSCalcTessData& t,
                                                const std::vector<std::vector<uint32_t>>& triangles) {
  const uint32_t n = t.GetNumberOfFaces();
  t.SetNumberOfFaces(n + 1);
  QmStoredFaceTessData& f = *t.GetFace(static_cast<int32_t>(n));
  QmTArray<uint32_t>& indexes = t.GetTriangulatedIndicesForWrite();
  f.m_uiTriangulatedStart = indexes.GetCount();
  f.m_usUsedEntities = 0x2;
  f.m_aTriangulatedSizes.Append(static_cast<uint32_t>(triangles.size()));
  for (const auto& tri : triangles)
    for (uint32_t p : tri) indexes.Append(0), indexes.Append(3 * p);
  return f;
}
