#include "zrlibwrapper/QmFaceGxBridge.h"

#include "geomlib/topology/GxBrep.h"
#include "topology/QmFace.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

namespace {

constexpr uint32_t kStatusFailure = 0xFFFFFFFFu;

uint32_t stTrace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, u"zrlibwrapper/topology_bridge2gx", line, 0);
  return status;
}

}  // namespace

QmFaceGxBridge::~QmFaceGxBridge() { Reset(); }

void QmFaceGxBridge::Reset() {
  m_oVertexMap.clear();
  m_oEdgeMap.clear();
  m_oEdgeuseMap.clear();
  m_oFirstCoEdgeMap.clear();
  m_oCurveMap.clear();
  m_pFace = nullptr;
  m_pGxFace = nullptr;
  m_pGxSurface = nullptr;
  delete m_pBrep;
  m_pBrep = nullptr;
  m_pSurfaceOverride.Reset();
}

uint32_t QmFaceGxBridge::Build(QmFace*, uint32_t, QmgSurface*, const QmgDomain*, uint8_t) {
  Reset();
  return stTrace(kStatusFailure, __LINE__);
}

uint32_t QmFaceGxBridge::CreateKernelFaces(QmCountedPtrArray<QmFace>& faces, QmTArray<uint8_t>& orientations) {
  faces.Clear();
  orientations.SetSize(0);
  if (m_pBrep == nullptr) return 0;
  return stTrace(kStatusFailure, __LINE__);
}

uint32_t QmFaceGxBridge::ConvertFace(GxBrepMaker&, QmFaceGxBridgeState&, QmFace&, uint32_t) {
  return stTrace(kStatusFailure, __LINE__);
}
uint32_t QmFaceGxBridge::ConvertLoop(GxBrepMaker&, QmFaceGxBridgeState&, QmLoop&, GxLoop** out) {
  if (out != nullptr) *out = nullptr;
  return stTrace(kStatusFailure, __LINE__);
}
uint32_t QmFaceGxBridge::ConvertCoEdge(GxBrepMaker&, QmFaceGxBridgeState&, QmCoEdge&, uint8_t) {
  return stTrace(kStatusFailure, __LINE__);
}
uint32_t QmFaceGxBridge::FindOrCreateVertex(GxBrepMaker&, QmFaceGxBridgeState&, QmVertex*, GxVertex** out) {
  if (out != nullptr) *out = nullptr;
  return stTrace(200, __LINE__);
}
