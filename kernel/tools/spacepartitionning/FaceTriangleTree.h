#pragma once
// QmKernelTools::SpacePartition::FaceTriangleTree: the triangles of the faces
// of a 3D tessellation, optionally placed by a matrix, in a spatial tree
// (ten triangles a leaf) that answers the nearest distance from a point or
// from a triangle. It copies the coordinates (as floats, placed) and the
// triangles' point offsets, and keeps the triangles' boxes in single
// precision too (their bounds are floats) for the split rule's pass; the
// tree is split as the queries reach it.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "tools/spacepartitionning/SpacePartitionTree.h"

class Qm3DTessData;
class QmMatrix;

namespace QmKernelTools::SpacePartition {

class TriangleMortonTree;

class QM_KERNEL_API FaceTriangleTree : public Tree {
 public:
  static constexpr uint32_t kEveryFace = 0xFFFFFFFFu;

  FaceTriangleTree();
  ~FaceTriangleTree() override;

  // The triangles of every face (or of the face of that index), their
  // boxes, centroids and the root; nothing is split. -1 when the
  // tessellation has no coordinates, or when called twice.
  int32_t Initialize(Qm3DTessData& tessellation, const QmMatrix* placement, uint32_t faceIndex = kEveryFace);

  uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_aFaceIndices.size()); }
  // The three corners of the triangle (floats widened).
  void GetTrianglePoints(uint32_t triangle, double points[3][3]) const;
  uint32_t GetFaceIndex(uint32_t triangle) const { return m_aFaceIndices.at(triangle); }

  // The smallest distance from the point to the triangles, or the maximum
  // given when none is nearer (without one, the square root of the largest
  // double for an empty tree). With a distance enough, the search stops at
  // the first triangle found at most that far, whose distance it answers
  // (a caller that needs only to know whether the point lies within it).
  // 0, or the status of a failing split (the distance is then -1).
  int32_t ComputeDistanceToPoint(const double point[3], double& distance, const double* maximum = nullptr,
                                 double enough = 0.0);
  // The same from a triangle (three points).
  int32_t ComputeDistanceToTriangle(const double triangle[3][3], double& distance, const double* maximum = nullptr);

  // The light hierarchy over the same triangles (made on first use, after
  // Initialize), for walks that need only boxes.
  TriangleMortonTree& GetMortonTree();

  std::vector<uint32_t> m_aTriangles;    // three point offsets per triangle
  std::vector<uint32_t> m_aFaceIndices;  // the face of each triangle
  std::vector<float> m_aCoordinates;     // placed copy of the points

 private:
  std::unique_ptr<TriangleMortonTree> m_pMortonTree;

  template <class NodeDistance, class LeafTest>
  int32_t Nearest(NodeDistance nodeDistance, LeafTest leafTest, double& distance, const double* maximum,
                  double enough = 0.0);
};

}  // namespace QmKernelTools::SpacePartition
