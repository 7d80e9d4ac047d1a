/*
 * Prepares the root of a triangle tree and hands it to the matching splitter. For a mesh the
 * caller first gets the boxes from ComputeTriangleBoxes and passes them in; for a face they are
 * made here from its tessellation. Boxes, triangle lists and corners share one triangle numbering,
 * which has to stay the same through the split.
 */
#include "tools/compare/QmCompareTriangleNode.h"

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/TriangleTreeSplitter.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";

double SquaredDistance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = b - a;
  return d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ;
}

}  // namespace

void QmCompareTriangleNode::Reset() {
  m_oBox.SetEmpty();
  m_pFirst.reset();
  m_pSecond.reset();
  m_aTriangles.SetCapacity(0);
}

int32_t ComputeTriangleBoxes(const QmTArray<QmgVector3d>& points, const QmTArray<uint32_t>& triangles,
                             std::vector<QmgBox>& boxes) {
  // Whole triangles only: 7 point numbers give 2 boxes, and the loop stops after the sixth number.
  boxes.assign(triangles.GetCount() / 3, QmgBox());
  for (uint32_t k = 0; k < boxes.size() * 3; ++k) AddPointToCompareBox(boxes[k / 3], points[triangles[k]]);
  return 0;
}

// The root isn't reset here, unlike a face's, so it has to come in empty; triangles it already
// lists would be divided along with the new ones.
int32_t BuildMeshTriangleTree(const QmTArray<QmgVector3d>& points, const QmTArray<uint32_t>& triangles,
                              const std::vector<QmgBox>& boxes, QmCompareTriangleNode& root, uint32_t* largestLeaf) {
  const uint32_t count = triangles.GetCount() / 3;
  // The vector below is indexed without a check, so a short box list is stopped here; extra boxes
  // do no harm.
  if (boxes.size() < count) ThrowStrongAssertFailed();
  for (uint32_t t = 0; t < count; ++t) {
    AddBoxToCompareBox(root.m_oBox, boxes[t]);
    const QmgVector3d& a = points[triangles[3 * t]];
    const QmgVector3d& b = points[triangles[3 * t + 1]];
    const QmgVector3d& c = points[triangles[3 * t + 2]];
    // Corners 1e-7 apart give 1e-14, so the triangle is left out of the list although its box is
    // already in the root's. A thin triangle with three long edges stays in.
    if (SquaredDistance(a, b) < 1e-12 || SquaredDistance(b, c) < 1e-12 || SquaredDistance(c, a) < 1e-12) continue;
    root.m_aTriangles.Append(t);
  }
  const int32_t status = SplitMeshTriangleNode(root, points, triangles, boxes, largestLeaf);
  if (status != 0) QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
  return status;
}

int32_t BuildFaceTriangleTree(QmCompareFaceData& face) {
  const QmCompareFaceTessellation tessellation(face);
  if (!tessellation.IsUsable()) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return -1;
  }
  QmCompareTriangleNode& root = face.m_oTriangleTree;
  // Comes after the check above, so a face without a usable tessellation keeps the tree it had.
  root.Reset();
  const uint32_t count = tessellation.GetTriangleCount();
  std::vector<QmgBox> boxes(count);
  for (uint32_t t = 0; t < count; ++t) {
    QmgVector3d corners[3];
    tessellation.GetTriangle(t, corners);
    for (const QmgVector3d& corner : corners) AddPointToCompareBox(boxes[t], corner);
    AddBoxToCompareBox(root.m_oBox, boxes[t]);
    // Nothing is filtered here: triangles with very short edges are listed too.
    root.m_aTriangles.Append(t);
  }
  const int32_t status = SplitFaceTriangleNode(root, boxes, face);
  if (status != 0) QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
  return status;
}

}  // namespace QmKernelTools::Compare
