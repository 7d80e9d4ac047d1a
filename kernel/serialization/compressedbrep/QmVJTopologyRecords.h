#pragma once
// How edges and vertices of a compressed body travel: the coder records
// attached to kernel items while a body is written (pointer attribute of
// kind 10001), the vertex reference record (bit 1 and the point for the
// co-edge that writes the vertex in full, bit 0 and the vertex index in W
// bits otherwise) and the record of a curve's two end vertices.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmgObjectWithAdditionalData;
class QmCoEdge;
class QmVertex;
class QmTarget;
class QmVJSerialization;
class QmVJDeserialization;

// The coder record attached to an item, or null.
QM_KERNEL_API QmTarget* GetVJTarget(const QmgObjectWithAdditionalData* item);
// Attaches (replaces) the record; null removes it. -1 for a null item.
QM_KERNEL_API int32_t AttachVJObject(QmgObjectWithAdditionalData* item, QmTarget* record);

// The vertex record of the writer (it must exist).
QM_KERNEL_API bool WriteVJVertexRef(QmVJSerialization& state, const QmCoEdge* current, QmVertex& vertex);
// Reads one vertex reference: *vertex receives the vertex at the index,
// created when needed (a placeholder without point, hasPoint false, for a
// vertex referenced before its full record). An existing vertex passed in
// takes the point of a full record. false with the stream error set.
QM_KERNEL_API bool ReadVJVertexRef(QmVJDeserialization& state, QmVertex*& vertex, bool& hasPoint);

// The two end vertices of the co-edge's edge in the co-edge's direction,
// or, without co-edge, the two points.
QM_KERNEL_API bool WriteVJCurveEnds(QmVJSerialization& state, const QmCoEdge* coEdge, const QmgVector3d& start,
                                    const QmgVector3d& end);
// The start and end vertex of a co-edge in its own direction.
QM_KERNEL_API QmVertex* GetVJCoEdgeStartVertex(const QmCoEdge& coEdge);
QM_KERNEL_API QmVertex* GetVJCoEdgeEndVertex(const QmCoEdge& coEdge);
