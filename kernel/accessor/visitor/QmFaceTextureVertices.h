#pragma once
// The distinct (point, normal, texture) index triples of the textured
// entities of one face record of a PRC tessellation, in the order of the
// triples. The indexes are float offsets into their arrays.
#include <cstdint>
#include <set>
#include <tuple>

#include "base/QmKernelExport.h"

class Qm3DTessData;
struct QmFaceTessData;

struct QmFaceTextureVertex {
  uint32_t m_uiPoint = 0;
  uint32_t m_uiNormal = 0;
  uint32_t m_uiTexture = 0;
  bool operator<(const QmFaceTextureVertex& o) const {
    return std::tie(m_uiPoint, m_uiNormal, m_uiTexture) < std::tie(o.m_uiPoint, o.m_uiNormal, o.m_uiTexture);
  }
};

// Decodes the textured triangles, fans and strips of the record (with one
// normal per vertex or per primitive) from its start index on; the other
// kinds are skipped. A size entry or an index read past its array, or a
// point, normal or texture pair past the tessellation's arrays, ends in
// ThrowStrongAssertFailed.
QM_KERNEL_API void CollectFaceTextureVertices(const Qm3DTessData& tessellation, const QmFaceTessData& record,
                                              std::set<QmFaceTextureVertex>& vertices);
