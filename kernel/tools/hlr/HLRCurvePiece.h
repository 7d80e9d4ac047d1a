#pragma once
// QmKernelTools::HLR::HLRCurvePiece: one decided stretch of one hidden-line
// edge as it is handed out: a 2D polyline in view coordinates with the
// B-rep faces and edge it belongs to.
#include <cstdint>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"

class QmEdge;
class QmFace;

namespace QmKernelTools::HLR {

struct HLRCurvePiece {
  // The stretch (view x, y); the piece holds one reference, a receiver
  // that keeps the curve takes its own.
  QmgCountedPtr<QmgCurve> m_pCurve;
  QmFace* m_pFace1 = nullptr;
  QmFace* m_pFace2 = nullptr;
  QmEdge* m_pEdge = nullptr;
  uint32_t m_uFace1Number = 0xFFFFFFFFu;  // tessellation face numbers
  uint32_t m_uFace2Number = 0xFFFFFFFFu;
  uint32_t m_uWireId = 0xFFFFFFFFu;
  uint8_t m_bFace1Flagged = 0;
  uint8_t m_bFace2Flagged = 0;
  uint8_t m_bSilhouette = 0;
  uint8_t m_bSmooth = 0;
  uint8_t m_bOfFlaggedFace = 0;
  uint32_t m_uState = 0;  // 1 visible, 2 hidden
  int32_t m_iTag = 0;
};

}  // namespace QmKernelTools::HLR
