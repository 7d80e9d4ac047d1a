#pragma once
// QmKernelTools::HLR::HLRTriangleTree: the triangles of one hidden-line face
// (element number = triangle index) in a spatial tree over their boxes in
// view coordinates; it answers which leaves lie near a point seen from in
// front.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

namespace QmKernelTools::HLR {

class HLRFace;

class QM_KERNEL_API HLRTriangleTree : public SpacePartition::Tree {
 public:
  // Nodes of this many triangles are split. The searches test each
  // triangle of the leaves they reach by its own box, so the leaves' size
  // changes no answer: leaves this large cost fewer splits, made anew for
  // every picture, than the box tests they add.
  static constexpr uint32_t kSplitFrom = 24;

  explicit HLRTriangleTree(HLRFace* face) : Tree(kSplitFrom), m_pFace(face) {}
  ~HLRTriangleTree() override;

  // The root over every triangle; the levels below are split as queries
  // reach them. 200 without face.
  int32_t Build();
  // The leaves (with elements) whose box has p at or below its z maximum
  // plus the tolerance and p's x, y within it widened by the tolerance,
  // splitting the nodes the search passes (one thread at a time). 0.
  int32_t CollectNodesNearPoint(const double p[3], double tolerance,
                                std::vector<SpacePartition::TreeNode*>& leaves) const;
  // The triangle's corners from the projected coordinates.
  virtual void GetTrianglePoints(uint32_t triangle, double points[3][3]) const;

  HLRFace* m_pFace = nullptr;
};

// The corners of the triangle of the list (three coordinate offsets a
// triangle) from the coordinates; asserted in range. Inline: the visibility
// tests read a triangle's corners for every triangle near a point.
inline void HLRTriangleCorners(const std::vector<uint32_t>& triangles, const std::vector<float>& coordinates,
                               uint32_t triangle, double points[3][3]) {
  if (uint64_t{triangle} * 3 + 3 > triangles.size()) ThrowStrongAssertFailed();
  for (int k = 0; k < 3; ++k) {
    const uint32_t at = triangles[3 * size_t{triangle} + k];
    if (uint64_t{at} + 3 > coordinates.size()) ThrowStrongAssertFailed();
    for (int j = 0; j < 3; ++j) points[k][j] = coordinates[at + j];
  }
}

// Whether p is near the box in that sense (closed).
inline bool HLRIsPointNearBox(const QmgBox& box, const double p[3], double tolerance) {
  return p[2] <= box.m_max.m_dZ + tolerance && p[0] >= box.m_min.m_dX - tolerance &&
         p[0] <= box.m_max.m_dX + tolerance && p[1] >= box.m_min.m_dY - tolerance && p[1] <= box.m_max.m_dY + tolerance;
}

}  // namespace QmKernelTools::HLR
