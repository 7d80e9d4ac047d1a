#pragma once
// TJunction: a candidate T-junction between two free edges that share a
// vertex: the far end of one edge lies on the other edge (within the
// tolerance), so the triangle owning that longer edge is to be split at
// that far end. The vertex is an existing point; the split adds at most a
// normal and one texture coordinate per layer for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/QmPoolOfSharedVectorUpdate.h"
#include "tools/repair/tessellation/tjunction/TriangleWithEdges.h"

class Qm3DTessData;

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API TJunction {
 public:
  // Stores the edges and runs the detection on the tessellation's points.
  TJunction(TriangleEdge* a, TriangleEdge* b, Qm3DTessData& tessellation, double tolerance);

  // Detected, and both edges still free.
  bool IsValid() const;
  // The two triangles replacing the split one; its edges whose keys are
  // among the free keys are free in them. 0; 20 (traced) when nothing was
  // detected; 200 (traced) without split triangle; -1 (traced) for an
  // index missing from its triangle or its arrays; the failure of the
  // split otherwise.
  int32_t ComputeSplit(Qm3DTessData& tessellation, QmPoolOfSharedVector3dUpdate& normals,
                       QmPoolOfSharedVector2dUpdate& textures, double angularTolerance,
                       const std::vector<EdgeKey>& freeKeys);
  std::unique_ptr<TriangleWithEdges> TakeFirst() { return std::move(m_pFirst); }
  std::unique_ptr<TriangleWithEdges> TakeSecond() { return std::move(m_pSecond); }

  TriangleEdge* m_pEdgeA = nullptr;
  TriangleEdge* m_pEdgeB = nullptr;
  bool m_bDetected = false;
  TriangleEdge* m_pSplitEdge = nullptr;
  uint32_t m_uiCommon = 0xFFFFFFFFu;
  uint32_t m_uiJunction = 0xFFFFFFFFu;
  TriangleEdge* m_pFarEdge = nullptr;  // of the second new triangle: (junction, far end of the split edge)

 private:
  std::unique_ptr<TriangleWithEdges> m_pFirst;
  std::unique_ptr<TriangleWithEdges> m_pSecond;
};

}  // namespace QmKernelTools::Repair::Tessellation
