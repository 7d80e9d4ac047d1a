#pragma once
// Finishing a flat mesh (QmMesh) for a writer module: one vertex index per
// (point, normal) pair, the display style of the whole mesh and of each of
// its faces from the cascaded attributes, and a copy placed in world space.
//
// A mesh is read as: m_aFaces the triangle count of each face, in face
// order; m_aTriangles and m_aTriangleNormals one entry per corner, the
// position of the point's x in m_aPoints and of the normal's x in
// m_aNormals; m_usStyle the style of the whole mesh and m_aFaceStyles one
// style per face (empty when the whole mesh has one).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCascadedAttributes.h"

class QmCategory1LineStyle;
class QmMesh;
class QmFace;
class QmRepresentationItem;
class QmCoordinateSystem;

// Status of a missing item or face.
inline constexpr uint32_t kQmMeshMissingEntity = 200;
// Status of a mesh whose corners or indexes do not fit its arrays.
inline constexpr uint32_t kQmMeshInconsistent = 200;
// Status of a copy without a placement, or of coordinates not in triples.
inline constexpr uint32_t kQmMeshNotTransformed = 20;

// The index of the line style in the session's line-style table (found,
// or appended when absent; the low 16 bits); 65535 without a table.
QM_KERNEL_API uint16_t SessionStyleIndex(const QmCategory1LineStyle& style);

// Re-indexes the mesh so that every distinct (point, normal) pair of its
// corners becomes one vertex, numbered in the order of first use: the
// points and normals become the vertices' own, m_aTriangles holds vertex
// numbers and the normal of vertex v is the v-th normal (m_aTriangleNormals
// keeps its old values). Corners, their order and with them each
// triangle's winding and face stay. 0; kQmMeshInconsistent, with the mesh
// unchanged, when the triangle counts ask for more corners than the index
// arrays hold or an index points past its array.
QM_KERNEL_API uint32_t ComputeMeshUniqueVertices(QmMesh& mesh);

struct QmMeshItemStyle {
  uint32_t status = 0;
  QmCascadedAttributes attributes;
};

// The item's cascaded attributes from the father's (the defaults without a
// father) and the mesh's style index from their line style, found or added
// in the session's line-style table. Without an item: kQmMeshMissingEntity,
// default attributes and the mesh untouched.
QM_KERNEL_API QmMeshItemStyle ComputeMeshItemStyle(const QmRepresentationItem* item, QmMesh& mesh,
                                                   QmCascadedAttributes* father);

// The style of each face (faces in the order of the mesh's faces): with
// item attributes, the face's cascaded line style when it has a colour;
// without them, the style of the face's own graphics. Faces that all share
// one style collapse into the mesh's style index; otherwise the mesh gets
// one style per face (65535 for a face without one) and the style index
// 65535. When no face has a style nothing changes. A missing face ends the
// operation at once with kQmMeshMissingEntity: the per-face styles set so
// far stay, and they are not collapsed.
QM_KERNEL_API uint32_t ComputeMeshFaceStyles(const QmTArray<QmFace*>& faces, QmMesh& mesh,
                                             QmCascadedAttributes* itemAttributes);

// Copies source into destination (every member), then places the copy's
// points and normals by the coordinate system's global transformation.
// kQmMeshNotTransformed without a coordinate system or transformation, or
// when the points or normals are not in triples (the copy stays as made).
QM_KERNEL_API uint32_t CopyAndTransformMesh(const QmMesh& source, QmMesh& destination,
                                            const QmCoordinateSystem* placement);
