#pragma once
// What a pick on poly B-rep data designates (QmPolyBrepData::
// ExtractEntityGeometry), the curve of one numbered outline edge of an
// entity, and the neighbours of the triangles of a list.
//
// Numbered outline edges: a triangle's edge e runs from vertex e to vertex
// (e + 1) mod 3; a fan has its first spoke (0), its rim joined into one
// curve (1) and its last spoke (2); a strip its start cap (0), the side that
// ends at V(n-2) (1), its end cap (2) and the side that ends at V(n-1) (3);
// a poly-face loop of m vertices its m sides, the last one closing on V0.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmObjectArray.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/QmTriangleBasedEntity.h"

class QmPolyBrepData;

struct QmPolyBrepPick {
  uint32_t m_uiEntity = 0xFFFFFFFFu;
  // The loop of a poly face (0xFFFFFFFF: none).
  uint32_t m_uiSubEntity = 0xFFFFFFFFu;
  // The outline edge (0xFFFFFFFF: the whole entity).
  uint32_t m_uiEdge = 0xFFFFFFFFu;
  // The whole entity as a poly B-rep model rather than its B-rep form, for
  // poly faces and triangles, and for fans and strips.
  uint8_t m_ucWholePolyFaceOrTriangle = 0;
  uint8_t m_ucWholeRun = 0;
};

namespace qmpoly {

// The curve of outline edge `edge` (of loop `loop` for a poly face) of the
// entity. 0; 0xFFFFFFFF for a bad entity, loop or edge index or a curve that
// cannot be made; 200 for an index outside the pool.
QM_KERNEL_API uint32_t CreateEdgeCurve(const QmPolyBrepData& data, int32_t entity, uint32_t loop, uint32_t edge,
                                       QmgCountedPtr<QmgCurve>& out);
// neighbours[3 i + e]: the triangle across edge e (vertex e to e + 1) of
// triangle i, or the triangle count when there is none. With more than two
// triangles on an edge only two of them are paired.
QM_KERNEL_API void ComputeTriangleNeighbours(const QmObjectArray<QmPolyBrepTriangle>& triangles,
                                             QmTArray<uint32_t>& neighbours);

}  // namespace qmpoly
