#pragma once
// QmKernelTools::Boolean::Tessellated::HaussdorfDistance: how far two 3D
// tessellations lie from each other (the Hausdorff distance, taken both
// ways), approximated from the vertices and the triangles of both against a
// face-triangle tree of the other. Built to tell whether the distance lies
// below a threshold: every search is bounded by it and the passes stop once
// it is reached, so the result is exact only below the threshold. The
// tessellations are not owned and must not change after Initialize.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "tools/spacepartitionning/FaceTriangleTree.h"

class Qm3DTessData;

namespace QmKernelTools::Boolean::Tessellated {

class QM_KERNEL_API HaussdorfDistance {
 public:
  HaussdorfDistance() = default;
  HaussdorfDistance(const HaussdorfDistance&) = delete;
  HaussdorfDistance& operator=(const HaussdorfDistance&) = delete;

  // Records both tessellations and builds a tree over the triangles of
  // each. 200 for a null tessellation or a coordinate that is not a finite
  // number; -1 for a tessellation without coordinates, a triangle whose point
  // lies past the coordinates, or a second call; else 0.
  int32_t Initialize(Qm3DTessData* first, Qm3DTessData* second);
  // The largest distance of a vertex, a triangle, or the centroid of a
  // triangle touching the other surface, from the other tessellation: exact
  // below threshold, at least threshold otherwise. 0, or the status of a
  // failing search (distance then holds the value reached so far); -1
  // before Initialize.
  int32_t Compute(double& distance, double threshold);

  Qm3DTessData* m_apTessellations[2] = {nullptr, nullptr};
  SpacePartition::FaceTriangleTree m_aTrees[2];
};

}  // namespace QmKernelTools::Boolean::Tessellated
