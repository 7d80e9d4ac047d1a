#pragma once
// The working state of one loop's tessellation on a surface closed in U or
// V: the face's domain and seams, the chord under test, the current
// crossing and the loop's first point, kept for the closing chord.
#include <cstdint>

#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

class QmgSurface;
class QmPoolOfPoints;

// A seam line of the UV domain: u = maximum u (the U seam) or v = maximum v
// (the V seam), between two points.
struct QmSeamLine {
  bool m_bPresent = false;
  QmgVector2d m_oStart;
  QmgVector2d m_oEnd;
};

// The seams of the loop's face, stored with the loop's first co-edge and
// reused by the closing chord.
struct QmSeamDescription {
  double m_dUMin = 0.0, m_dUMax = 0.0, m_dVMin = 0.0, m_dVMax = 0.0;
  double m_dUPeriod = 0.0, m_dVPeriod = 0.0;
  bool m_bClosedU = false, m_bClosedV = false;
  QmSeamLine m_oUSeam, m_oVSeam;
};

struct QmLoopSeamContext {
  const QmgSurface* m_pSurface = nullptr;
  QmgDomain m_oDomain;
  // The current crossing: its curve parameter, its UV on the far side of
  // the seam, its UV on the seam and its 3D point.
  double m_dCrossingParameter = 0.0;
  QmgVector2d m_oCrossingFarUV;
  QmgVector2d m_oCrossingUV;
  QmgVector3d m_oCrossingPoint;
  bool m_bWrapBackward = false;
  bool m_bWrapForward = false;
  double m_dSquaredTolerance = 0.0;
  // Position of the current point in the current point array, and the two
  // ends of the chord under test.
  uint32_t m_uiPosition = 0;
  QmgVector2d m_oPreviousUV;
  QmgVector2d m_oCurrentUV;
  // Set once a chord of the loop was tested against a seam.
  uint8_t m_ucCrossingTested = 0;
  QmPoolOfPoints* m_pPool = nullptr;
  bool m_bLoopOrientationIs1 = false;
  // Points of the co-edge being processed (or the closing array).
  QmEdgeTessPointArray* m_pPoints = nullptr;
  QmSeamDescription m_oSeams;
  // The loop's first point.
  QmOwnedEdgeTessPoints m_aClosing;
  // Pool index of the last point of the previous co-edge (all ones first).
  uint32_t m_uiLastPointIndex = kQmNoPoolIndex;
  // Points are never merged (a refinement pass is running).
  bool m_bRefinement = false;
};
