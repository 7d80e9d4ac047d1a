#pragma once
// The records of the face comparison: one QmCompareFaceData per compared
// single-face B-rep model, one QmCompareLoopData per boundary loop of its
// face and one QmCompareEdgeData per co-edge of a loop, with the matching
// state that faces, loops, edges and edge samples share.
//
// Face records live in the leaves of a face tree (QmCompareFaceNode.h),
// which own them; the matching fills their loops, tessellation and
// triangle tree when it first meets a face.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmStripe.h"
#include "tools/compare/QmCompareTriangleNode.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"

class QmBrepModel;

namespace QmKernelTools::Compare {

// Folding states (edge from its samples, loop from its edges): 0 wins over
// 2 and 2 over 1.
enum EMatchingType : uint32_t {
  kMatchingDifferent = 0,      // no counterpart within the tolerance
  kMatchingOnBoundary = 1,     // on a boundary edge of the other model
  kMatchingInside = 2,         // inside a face of the other model (a face: unchanged)
  kMatchingUndecided = 3,      // not yet decided
  kMatchingNotComparable = 4,  // comparing the face failed: skipped
};

struct QmCompareFaceData;
struct QmCompareLoopData;
class QmCompareFaceNode;

struct QM_KERNEL_API QmCompareEdgeData {
  // How far the polyline strays from the exact edge curve: the largest
  // distance of a segment midpoint from the curve below the owning face's
  // distance allowance (the allowance when none is), in the model frame
  // scaled by the placement's largest scale factor. Computed on first use.
  double GetDeviation();
  // A co-edge without edge curve, or a missing owning face, ends in
  // ThrowStrongAssertFailed.
  void ComputeDeviation();

  QmCstPtr<QmCoEdge> m_pCoEdge;
  QmgBox m_oBox;
  // The edge's polyline in the owning face's tessellation (coordinate
  // indices into the tessellation set's point pool); not owned.
  QmStripe* m_pPolyline = nullptr;
  EMatchingType m_eState = kMatchingUndecided;
  QmTArray<EMatchingType> m_aSampleStates;
  uint32_t m_uiPendingSamples = 0;
  QmCompareFaceData* m_pFace = nullptr;
  QmCompareLoopData* m_pLoop = nullptr;
  // Negative until computed.
  double m_dDeviation = -1.0;
};

struct QM_KERNEL_API QmCompareLoopData {
  QmCstPtr<QmLoop> m_pLoop;
  QmgBox m_oBox;
  std::vector<QmCompareEdgeData> m_aEdges;
  EMatchingType m_eState = kMatchingUndecided;
  uint32_t m_uiPendingEdges = 0;
};

struct QM_KERNEL_API QmCompareFaceData {
  QmCompareFaceData() = default;
  QmCompareFaceData(const QmCompareFaceData&) = delete;
  QmCompareFaceData& operator=(const QmCompareFaceData&) = delete;

  // The compared model (kept in memory by the run, not counted).
  QmBrepModel* m_pItem = nullptr;
  // World coordinates.
  QmgBox m_oBox;
  QmCompareFaceNode* m_pLeaf = nullptr;
  std::vector<QmCompareLoopData> m_aLoops;
  uint32_t m_uiPendingLoops = 0xFFFFFFFFu;
  // Set while every settled loop lies on a boundary of the other model.
  uint8_t m_bBoundary = 1;
  EMatchingType m_eMatchingType = kMatchingUndecided;
  uint8_t m_bClosedU = 0;
  uint8_t m_bClosedV = 0;
  // 1 once the face is prepared.
  uint32_t m_uiPreparationLevel = 0;
  QmCstPtr<QmArrayOfTessData> m_pTessellation;
  // 5 x the chord height of the face's tessellation.
  double m_dDistanceAllowance = 0.0;
  // One UV pair per tessellation point.
  QmTArray<QmgVector2d> m_aUV;
  QmCompareTriangleNode m_oTriangleTree;
  // The samples of the other model's edges found inside this face: their
  // UV on this face and their projection (world frame).
  QmTArray<QmgVector2d> m_aConstraintUV;
  QmTArray<QmgVector3d> m_aConstraintPoints;
  // The other model's edges whose samples were found inside this face (not
  // owned: they belong to the other face's loops).
  QmTArray<QmCompareEdgeData*> m_aForeignEdges;
};

// One sample of the edge has been settled: once every sample is, the edge
// takes its state (0 also makes its face 0), and once every edge of its
// loop is settled, the loop takes its state and the face's pending loops
// drop by one (a loop settled other than on the boundary clears the face's
// boundary flag). Returns 0; -1 when the edge has no pending sample or no
// owning loop and face.
QM_KERNEL_API int32_t CompleteCoEdgeMatching(QmCompareEdgeData& edge);

}  // namespace QmKernelTools::Compare
