/*
 * Folds settled samples upwards, from edge to loop to face, by counting down what is still pending
 * at each level. The caller must write a sample's state before calling, because the last call
 * reads them all.
 */
#include "tools/compare/QmCompareFaceData.h"

namespace QmKernelTools::Compare {

int32_t CompleteCoEdgeMatching(QmCompareEdgeData& edge) {
  QmCompareLoopData* loop = edge.m_pLoop;
  QmCompareFaceData* face = edge.m_pFace;
  // A settled edge is not settled twice (its counts would wrap around).
  if (edge.m_uiPendingSamples == 0 || loop == nullptr || face == nullptr) return -1;
  if (--edge.m_uiPendingSamples != 0) return 0;

  edge.m_eState = kMatchingOnBoundary;
  for (uint32_t k = 0; k < edge.m_aSampleStates.GetCount(); ++k) {
    const EMatchingType state = edge.m_aSampleStates[k];
    // Sample states 1, 2, 1 make the edge 2, while 1, 2, 0 make it 0 and mark the face at once,
    // without waiting for the rest of the loop.
    if (state == kMatchingDifferent) {
      edge.m_eState = kMatchingDifferent;
      face->m_eMatchingType = kMatchingDifferent;
      break;
    }
    if (state == kMatchingInside) edge.m_eState = kMatchingInside;
  }

  if (loop->m_uiPendingEdges == 0) return -1;
  if (--loop->m_uiPendingEdges != 0) return 0;

  loop->m_eState = kMatchingOnBoundary;
  for (const QmCompareEdgeData& other : loop->m_aEdges) {
    if (other.m_eState == kMatchingDifferent) {
      loop->m_eState = kMatchingDifferent;
      break;
    }
    if (other.m_eState == kMatchingInside) loop->m_eState = kMatchingInside;
  }
  if (face->m_uiPendingLoops != 0) --face->m_uiPendingLoops;
  if (loop->m_eState != kMatchingOnBoundary) face->m_bBoundary = 0;
  return 0;
}

}  // namespace QmKernelTools::Compare
