#pragma once
// The state one QmFaceGxBridge::Build shares between its steps: the kernel
// entities already converted, the face made, the record's maps the steps
// fill and the caller's choices.
#include <cstdint>
#include <map>

#include "core/QmCstPtr.h"

class GxCurve;
class GxEdge;
class GxEdgeuse;
class GxFace;
class GxVertex;
class QmCoEdge;
class QmEdge;
class QmTopoContext;
class QmVertex;
class QmgCurve;
class QmgDomain;
class QmgSurface;

struct QmFaceGxBridgeState {
  std::map<QmVertex*, GxVertex*> m_oVertexTable;
  std::map<QmEdge*, GxEdge*> m_oEdgeTable;
  std::map<QmCoEdge*, GxEdgeuse*> m_oCoEdgeTable;
  // The face made by the face step, and its placement code.
  GxFace* m_pGxFace = nullptr;
  uint32_t m_uiOrientation = 0;
  // The bridge's maps.
  std::map<GxVertex*, QmVertex*>* m_pVertexMap = nullptr;
  std::map<GxEdge*, QmEdge*>* m_pEdgeMap = nullptr;
  std::map<QmEdge*, QmCoEdge*>* m_pFirstCoEdgeMap = nullptr;
  std::map<GxEdgeuse*, QmCoEdge*>* m_pEdgeuseMap = nullptr;
  std::map<GxCurve*, QmCstPtr<QmgCurve>>* m_pCurveMap = nullptr;
  QmTopoContext* m_pTopoContext = nullptr;
  // The context's tolerance: the floor of every tolerance given.
  double m_dFloorTolerance = 0.0;
  QmCstPtr<QmgSurface> m_pSurfaceOverride;
  const QmgDomain* m_pDomainOverride = nullptr;
  uint8_t m_ucIgnoreUV = 0;
};
