#include "tools/boolean/TriangleTree.h"

#include <algorithm>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_treetriangles";

// QmgBox::Extend by a point, in line: the tree boxes every triangle of
// the solid, three points each.
inline void Grow(QmgBox& box, const QmgVector3d& p) {
  if (!box.IsValid()) {
    box.m_min = box.m_max = p;
    return;
  }
  box.m_min = {std::min(box.m_min.m_dX, p.m_dX), std::min(box.m_min.m_dY, p.m_dY), std::min(box.m_min.m_dZ, p.m_dZ)};
  box.m_max = {std::max(box.m_max.m_dX, p.m_dX), std::max(box.m_max.m_dY, p.m_dY), std::max(box.m_max.m_dZ, p.m_dZ)};
}
}  // namespace

TriangleTree::~TriangleTree() = default;

int32_t TriangleTree::Initialize(Solid& solid) {
  delete m_pRoot;
  m_pRoot = new SpacePartition::TreeNode;
  size_t count = 0;
  for (Face* face : solid.m_aFaces)
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) count += triangles->m_aSourceTriangles.size();
  m_aTriangles.clear();
  m_aTriangles.reserve(count);
  m_aBoxes.clear();
  m_aBoxes.reserve(count);
  m_aCentres.clear();
  m_aCentres.reserve(count);
  m_pRoot->m_aElements.reserve(count);
  m_aFaceRanges.assign(solid.m_aFaces.size(), FaceRange());
  // The boxes are those of float points, so floats again exactly: the
  // split rule's pass reads them in single precision, as columns of the
  // minima and the maxima, written as the boxes are made.
  const size_t n = count;
  m_aSingleBoxes.clear();
  m_aSingleBoxes.resize(6 * n);
  float* const single = m_aSingleBoxes.data();
  // The pool's floats, read in place (an offset past them ends in
  // ThrowStrongAssertFailed, as GetPoint does).
  const QmTArray<float>* coordinates = solid.m_pPool->GetCoordinates();
  const float* const xyz = coordinates != nullptr ? coordinates->GetData() : nullptr;
  const uint32_t floats = coordinates != nullptr ? coordinates->GetCount() : 0;
  auto pointAt = [xyz, floats](uint32_t offset) {
    if (xyz == nullptr || offset >= floats) ThrowStrongAssertFailed();
    const float* f = xyz + offset;
    return QmgVector3d(f[0], f[1], f[2]);
  };
  m_bPointsMoved = false;
  // A polygon face keeps the box of its loops and gives no triangle.
  for (size_t f = 0; f < solid.m_aFaces.size(); ++f) {
    Face* face = solid.m_aFaces[f];
    if (auto* triangles = dynamic_cast<FaceTriangle*>(face)) {
      m_aFaceRanges[f] = {triangles, static_cast<uint32_t>(m_aTriangles.size()),
                          static_cast<uint32_t>(triangles->m_aSourceTriangles.size())};
      face->m_sBox.SetEmpty();
      for (const TriangleVertexIndices& t : triangles->m_aSourceTriangles) {
        const QmgVector3d p[3] = {pointAt(t.Point(0)), pointAt(t.Point(1)), pointAt(t.Point(2))};
        QmgBox box;
        for (const QmgVector3d& q : p) Grow(box, q);
        const size_t at = m_aTriangles.size();
        m_pRoot->m_aElements.push_back(static_cast<uint32_t>(at));
        m_aTriangles.push_back(t);
        m_aBoxes.push_back(box);
        m_aCentres.push_back((p[0] + p[1] + p[2]) * (1.0 / 3.0));
        const double bounds[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                                  box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
        for (int b = 0; b < 6; ++b) single[b * n + at] = static_cast<float>(bounds[b]);
        // As QmgBox::Extend by the box.
        if (box.IsValid()) {
          Grow(face->m_sBox, box.m_min);
          Grow(face->m_sBox, box.m_max);
        }
      }
    }
    m_pRoot->m_sBox.Extend(face->m_sBox);
  }
  solid.m_sBox = m_pRoot->m_sBox;
  // The nodes split as the queries reach them.
  return 0;
}

TriangleTree::FaceRange* TriangleTree::RangeOf(const FaceTriangle& face) {
  if (m_bPointsMoved || face.m_iIndex < 0 || static_cast<size_t>(face.m_iIndex) >= m_aFaceRanges.size()) return nullptr;
  FaceRange& range = m_aFaceRanges[static_cast<size_t>(face.m_iIndex)];
  if (range.m_pFace != &face || range.m_uiCount != face.m_aSourceTriangles.size()) return nullptr;
  if (!range.m_bChecked) {
    for (uint32_t i = 0; i < range.m_uiCount; ++i)
      for (int c = 0; c < 3; ++c)
        if (m_aTriangles[range.m_uiFirst + i].Point(c) != face.m_aSourceTriangles[i].Point(c)) return nullptr;
    range.m_bChecked = true;
  }
  return &range;
}

const QmgBox* TriangleTree::SourceTriangleBoxes(const FaceTriangle& face) {
  const FaceRange* range = RangeOf(face);
  return range != nullptr ? m_aBoxes.data() + range->m_uiFirst : nullptr;
}

bool TriangleTree::CollectFaceTrianglesInBox(const FaceTriangle& face, const QmgBox& box, std::vector<uint32_t>& out,
                                             int32_t& status) {
  out.clear();
  status = 0;
  const FaceRange* found = RangeOf(face);
  if (found == nullptr) return false;
  const FaceRange& range = *found;
  m_aLeaves.clear();
  if (status = CollectLeavesInBox(box, m_aLeaves); status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    return true;
  }
  for (const SpacePartition::TreeNode* leaf : m_aLeaves)
    for (const uint32_t e : leaf->m_aElements)
      if (e - range.m_uiFirst < range.m_uiCount) out.push_back(e - range.m_uiFirst);
  return true;
}

int32_t TriangleTree::CollectTriangles(const QmgVector3d& point, const QmgVector3d& direction, bool ray,
                                       double tolerance, std::vector<uint32_t>& out, size_t wholeUpTo) {
  out.clear();
  std::vector<SpacePartition::TreeNode*>& leaves = m_aLeaves;
  leaves.clear();
  const int32_t status = ray ? CollectNodesToScanAlongRay(point, direction, tolerance, wholeUpTo, leaves)
                             : CollectLeavesAlongLine(point, direction, tolerance, leaves);
  if (status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    return status;
  }
  for (const SpacePartition::TreeNode* leaf : leaves)
    out.insert(out.end(), leaf->m_aElements.begin(), leaf->m_aElements.end());
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
