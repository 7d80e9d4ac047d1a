#pragma once
// The splitters of the comparison's triangle trees. Both divide a node in
// two while it lists 20 triangles or more, on the best of six candidate
// planes (the box centre and the mean centroid on each axis: the one that
// leaves nearest half of the triangles strictly below it), and undo a split
// that leaves less than 5 % of them on one side. They differ only in where
// the corners come from: the mesh splitter reads the mesh's double points
// through its point numbers, the face splitter the point pool of the face's
// first tessellation.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"
#include "tools/compare/QmCompareTriangleNode.h"

namespace QmKernelTools::Compare {

// largestLeaf (or null) is raised to the size of every leaf it leaves. 0;
// a triangle or point number past its array ends in
// ThrowStrongAssertFailed.
QM_KERNEL_API int32_t SplitMeshTriangleNode(QmCompareTriangleNode& node, const QmTArray<QmgVector3d>& points,
                                            const QmTArray<uint32_t>& triangles, const std::vector<QmgBox>& boxes,
                                            uint32_t* largestLeaf);

// -1 after the traced status 200 when the face has no tessellation set, the
// set no face tessellation or no point pool; else 0.
QM_KERNEL_API int32_t SplitFaceTriangleNode(QmCompareTriangleNode& node, const std::vector<QmgBox>& boxes,
                                            QmCompareFaceData& face);

}  // namespace QmKernelTools::Compare
