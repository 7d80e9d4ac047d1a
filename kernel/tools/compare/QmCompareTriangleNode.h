#pragma once
// QmKernelTools::Compare::QmCompareTriangleNode: a node of the triangle box
// tree of a compared face or of a mesh of the deviation check. The root
// lists the triangles (their numbers in the mesh's triangle list) under the
// union of their boxes; the splitters (TriangleTreeSplitter.h) divide it.
// A node with children is searched through them, a node without children
// through its list. A node owns its children and its list.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

struct QM_KERNEL_API QmCompareTriangleNode {
  QmgBox m_oBox;
  std::unique_ptr<QmCompareTriangleNode> m_pFirst;
  std::unique_ptr<QmCompareTriangleNode> m_pSecond;
  QmTArray<uint32_t> m_aTriangles;

  bool IsLeaf() const { return m_pFirst == nullptr; }
  // The node becomes an empty leaf: empty box, no children, no list.
  void Reset();
};

// One box per triangle of three consecutive point numbers (the boxes start
// empty and take their corners by the point rule). A point number past the
// points ends in ThrowStrongAssertFailed. Returns 0.
QM_KERNEL_API int32_t ComputeTriangleBoxes(const QmTArray<QmgVector3d>& points, const QmTArray<uint32_t>& triangles,
                                           std::vector<QmgBox>& boxes);

// The root of a mesh's tree: every triangle's box goes into the root box,
// and every triangle none of whose edges is shorter than 1e-6 (squared
// length below 1e-12) is listed; then the mesh splitter divides it, keeping
// in largestLeaf the largest number of triangles it leaves in one leaf.
// 0 or the splitter's status.
QM_KERNEL_API int32_t BuildMeshTriangleTree(const QmTArray<QmgVector3d>& points, const QmTArray<uint32_t>& triangles,
                                            const std::vector<QmgBox>& boxes, QmCompareTriangleNode& root,
                                            uint32_t* largestLeaf);

// The triangle tree of a compared face from the first tessellation of its
// tessellation set: the root is reset, lists every triangle under the union
// of their boxes and is divided by the face splitter. -1 (after the traced
// status 200) when the face has no tessellation set, the set holds no face
// tessellation or it has no point pool; else the splitter's status.
QM_KERNEL_API int32_t BuildFaceTriangleTree(QmCompareFaceData& face);

}  // namespace QmKernelTools::Compare
