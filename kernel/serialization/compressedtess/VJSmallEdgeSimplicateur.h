#pragma once
// Mesh simplification before the traversal encoder: every edge shorter
// than the quantisation tolerance is collapsed onto its end vertex of the
// smaller index (its second vertex merges into its first), keeping every
// edge between at most two triangles; Compact then drops the removed and
// degenerate triangles and rebuilds the adjacency.
#include <cstdint>
#include <deque>
#include <vector>

#include "base/QmKernelExport.h"

class VJTessMesh;
class QmSerializationProgress;

class QM_KERNEL_API VJPrcMeshDataSimplify {
 public:
  VJPrcMeshDataSimplify(double tolerance, VJTessMesh* mesh) : m_dTolerance(tolerance), m_pMesh(mesh) {}
  VJPrcMeshDataSimplify(const VJPrcMeshDataSimplify&) = delete;
  VJPrcMeshDataSimplify& operator=(const VJPrcMeshDataSimplify&) = delete;
  virtual ~VJPrcMeshDataSimplify() = default;

  // Applies the removals: 0, or -1 when every triangle would go.
  virtual int32_t Compact();
  virtual int32_t Run() = 0;

  uint32_t GetNumberOfRemovedTriangles() const { return static_cast<uint32_t>(m_aRemoved.size()); }

 protected:
  double m_dTolerance;
  VJTessMesh* m_pMesh;
  std::vector<uint32_t> m_aRemoved;
};

class QM_KERNEL_API VJSmallEdgeSimplicateur : public VJPrcMeshDataSimplify {
 public:
  // The progress record (not owned, may be null) advances by one every
  // fourth triangle of the first pass when it is counting.
  VJSmallEdgeSimplicateur(double tolerance, VJTessMesh* mesh, QmSerializationProgress* progress = nullptr)
      : VJPrcMeshDataSimplify(tolerance, mesh), m_pProgress(progress) {}
  // 0 on success (also when nothing is short); -1 without a mesh, when
  // compaction fails or every triangle is removed; -2 when a collapse of the
  // first pass meets a configuration it cannot collapse.
  int32_t Run() override;
  // Merges b into a: 0 when nothing was collapsed (refused to keep the mesh
  // manifold), -2 for a configuration it cannot collapse, 1 when the edge is
  // gone.
  int32_t CollapseEdge(uint32_t a, uint32_t b);

 private:
  void ReportTriangle(uint32_t t);
  void Unlink(uint32_t t);
  int32_t Link(uint32_t t);
  std::vector<std::vector<uint32_t>> m_aIncident;
  std::vector<uint8_t> m_aIsRemoved;
  std::deque<uint64_t> m_oPending;
  QmSerializationProgress* m_pProgress = nullptr;
};
