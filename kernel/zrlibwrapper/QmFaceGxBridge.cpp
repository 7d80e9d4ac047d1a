// The conversion of one kernel face into a one-face GxBrep: the face with
// its surface (or the caller's substitute) and domain, its loops outer
// loop first, each co-edge's edge (made once per kernel edge) with its
// vertices, 3D curve, interval and the co-edge's uv curve fitted to the
// edge-use.
#include "zrlibwrapper/QmFaceGxBridge.h"

#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmLoopPeriodicWinding.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "zrlibwrapper/QmFaceGxBridgeState.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepConversionContext.h"
#include "zrlibwrapper/QmGxSameInterval.h"
#include "zrlibwrapper/QmGxUVCurveToGx.h"

namespace {

constexpr uint32_t kStatusFailure = 0xFFFFFFFFu;
constexpr uint32_t kStatusMissing = 200;

uint32_t stTrace(uint32_t status, int32_t line) {
  return QmGxBridgeTrace(status, u"zrlibwrapper/topology_bridge2gx", line);
}

// Reports a refused library step: 300 for an interruption, else -1.
uint32_t stLibraryFailure(GxStatus status, int32_t line) {
  return QmGxBridgeLibraryFailure(status, u"zrlibwrapper/topology_bridge2gx", L"zrlibwrapper/topology_bridge2gx",
                                  line);
}

void stAttachGraphics(const QmStep& step, GxAObject* entity) { QmCreateGxBrepAttachGraphics(step, entity); }

// The kernel data a new library edge or face carries across.
void stCopyAttributes(const QmTopoItem& kernel, GxAObject* entity) {
  stAttachGraphics(kernel, entity);
  CopyGenericAttributeToGx(&kernel, entity, 106);
  CopyModellerAttributesToGx(&kernel, entity);
}

// The tolerance of the face's B-rep: the context's, raised where the
// largest tolerance of the face, its edges and their vertices would lie
// near or beyond the band the library holds a valid B-rep's tolerances
// in. A wide edge (as some files give) keeps its width, and the B-rep
// stays valid for the operations that check it; the way back takes only
// tolerances above the B-rep's, so the raised floor does not reach the
// kernel's entities.
double stFloorTolerance(const QmFace& face, double contextTolerance) {
  double largest = face.GetTolerance();
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
    if (edge == nullptr) continue;
    largest = std::max(largest, edge->GetTolerance());
    for (const QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex != nullptr) largest = std::max(largest, vertex->GetTolerance());
  }
  // A tolerance that is not finite is left to the checks that refuse it.
  if (!std::isfinite(largest)) return contextTolerance;
  // Room above the largest: a cut raises the tolerances of what it meets
  // to what its merge needs (a vertex to twice its own and the gap, in
  // single precision). What the library raises above the B-rep's
  // tolerance comes back to the kernel's entities, so the room is kept
  // small.
  constexpr double kRoom = 4.0;
  return std::max(contextTolerance, kRoom * largest / kGxToleranceBand);
}

// A curve the maker did not take goes with this step.
struct CurveHold {
  GxCurve* m_pCurve = nullptr;
  CurveHold() = default;
  CurveHold(const CurveHold&) = delete;
  CurveHold& operator=(const CurveHold&) = delete;
  ~CurveHold() { delete m_pCurve; }
  GxCurve* Release() {
    GxCurve* curve = m_pCurve;
    m_pCurve = nullptr;
    return curve;
  }
};

// The co-edge's uv curve for its edge-use: the library copy, run over the
// edge's interval when the edge has a 3D curve and the intervals differ,
// and against its natural interval when the uv curve runs against the
// co-edge.
uint32_t stFitUVCurve(const QmCoEdge& coEdge, const GxEdge& edge, bool hasEdgeCurve, CurveHold& uv) {
  if (const uint32_t status = ConvertUVCurveToGx(coEdge.GetUVCurve(), &uv.m_pCurve); status != 0)
    return stTrace(status, __LINE__);
  if (uv.m_pCurve == nullptr) return stTrace(kStatusMissing, __LINE__);
  if (hasEdgeCurve) {
    const GxExtent1d natural = GetGxNaturalInterval(*uv.m_pCurve);
    const GxExtent1d& interval = edge.GetInterval();
    if (!QmGxSameInterval(natural.m_dMin, natural.m_dMax, interval.m_dMin, interval.m_dMax)) {
      if (const GxStatus status = uv.m_pCurve->Reparametrize(interval); status != kGxSuccess)
        return stLibraryFailure(status, __LINE__);
    }
  }
  if (coEdge.GetUVOrientation() != coEdge.GetOrientation()) {
    if (const GxStatus status = ReverseGxCurve(uv.m_pCurve); status != kGxSuccess)
      return stLibraryFailure(status, __LINE__);
  }
  return 0;
}

// The face's domain kept within its surface's in each direction the
// surface is bounded and not closed in: there is no surface beyond it, and
// a loop box that reaches a rounding past a boundary (a parameter curve
// along it) would make the library's cuts fail. A closed direction keeps
// the face's own range (a face may run across its seam), and so does an
// unbounded one (a plane's, a cylinder's height, whose range is only the
// marker of no bound); a domain that would come out empty is kept as it is.
void ClampToOpenDirections(const QmgSurface& surface, QmgDomain& domain) {
  const QmgDomain own = surface.GetDomain();
  if (own.IsEmpty()) return;
  auto clamp = [](double& lo, double& hi, double ownLo, double ownHi) {
    if (ownLo <= -kQmgUnboundedParameter || ownHi >= kQmgUnboundedParameter) return;
    const double a = std::max(lo, ownLo), b = std::min(hi, ownHi);
    if (a < b) lo = a, hi = b;
  };
  if (!surface.IsClosedInDirection(true)) clamp(domain.m_min.m_dX, domain.m_max.m_dX, own.m_min.m_dX, own.m_max.m_dX);
  if (!surface.IsClosedInDirection(false)) clamp(domain.m_min.m_dY, domain.m_max.m_dY, own.m_min.m_dY, own.m_max.m_dY);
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
  m_uiOrientation = 0;
  m_ucIgnoreUV = 0;
  delete m_pBrep;
  m_pBrep = nullptr;
  m_pSurfaceOverride.Reset();
}

uint32_t QmFaceGxBridge::Build(QmFace* face, uint32_t orientation, QmgSurface* surface, const QmgDomain* domain,
                               uint8_t ignoreUV) {
  // The substitute is held before the reset, which releases the previous
  // one: the caller may hand the same surface in again.
  const QmCstPtr<QmgSurface> substitute(surface);
  Reset();
  if (face == nullptr || m_pTopoContext == nullptr || m_pBody == nullptr) return stTrace(kStatusMissing, __LINE__);
  QmFaceGxBridgeState state;
  state.m_pVertexMap = &m_oVertexMap;
  state.m_pEdgeMap = &m_oEdgeMap;
  state.m_pFirstCoEdgeMap = &m_oFirstCoEdgeMap;
  state.m_pEdgeuseMap = &m_oEdgeuseMap;
  state.m_pCurveMap = &m_oCurveMap;
  state.m_pTopoContext = m_pTopoContext;
  state.m_dFloorTolerance = stFloorTolerance(*face, m_pTopoContext->GetTolerance());
  state.m_pSurfaceOverride = substitute;
  state.m_pDomainOverride = domain;
  state.m_ucIgnoreUV = ignoreUV;
  GxBrepMaker maker;
  maker.Init();
  try {
    m_pBrep = maker.MakeBrep(GxBridgeContext(), state.m_dFloorTolerance);
    if (m_pBrep == nullptr) return stLibraryFailure(kGxOutOfMemory, __LINE__);
    m_pBrep->SetCompressed(m_pBody->IsCompressed() ? 1 : 0);
    if (const GxStatus status = maker.MakeShells(nullptr, nullptr); status != kGxSuccess)
      return stLibraryFailure(status, __LINE__);
    if (const uint32_t status = ConvertFace(maker, state, *face, orientation); status != 0)
      return stTrace(status, __LINE__);
  } catch (...) {
    return stTrace(kStatusFailure, __LINE__);
  }
  maker.EndShell();
  maker.EndBrep();
  m_pFace = face;
  m_pGxFace = state.m_pGxFace;
  m_uiOrientation = state.m_uiOrientation;
  m_pGxSurface = m_pGxFace != nullptr ? m_pGxFace->GetSurface() : nullptr;
  m_pSurfaceOverride = substitute;
  m_ucIgnoreUV = ignoreUV;
  return 0;
}

uint32_t QmFaceGxBridge::ConvertFace(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmFace& face,
                                     uint32_t orientation) {
  if (orientation == 2) {
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  const uint32_t code = orientation == 1 ? 1 : 2;
  GxFace* made = maker.MakeFace(code);
  if (made == nullptr) return stTrace(kStatusMissing, __LINE__);
  made->SetTolerance(std::max(face.GetTolerance(), state.m_dFloorTolerance));
  const QmCstPtr<QmgSurface> surface(state.m_pSurfaceOverride ? state.m_pSurfaceOverride.Get() : face.GetSurface());
  if (!surface) return stTrace(kStatusMissing, __LINE__);
  GxSurface* converted = nullptr;
  if (const uint32_t status = ConvertKernelSurfaceToGx(QmgCountedPtr<QmgSurface>(surface.Get()), true, true,
                                                       &converted);
      status != 0)
    return stTrace(status, __LINE__);
  QmgDomain domain;
  if (state.m_pDomainOverride != nullptr)
    domain = *state.m_pDomainOverride;
  else
    face.GetUVDomain(domain);
  if (domain.IsEmpty()) domain = surface->GetDomain();
  ClampToOpenDirections(*surface, domain);
  if (const GxStatus status = maker.SetFaceSurface(converted, ConvertKernelDomain(domain)); status != kGxSuccess) {
    delete converted;
    return stLibraryFailure(status, __LINE__);
  }

  const uint32_t count = face.GetNumberOfLoops();
  int32_t outer = face.GetOuterLoopIndexSigned();
  if (count > 0 && outer == -1) outer = 0;
  const bool closedU = surface->IsClosedInDirection(true);
  const bool closedV = surface->IsClosedInDirection(false);
  for (uint32_t i = 0; i < count; ++i) {
    // The outer loop first; the loop at position 0 takes its turn.
    const int32_t k = i == 0 ? outer : (static_cast<int32_t>(i) == outer ? 0 : static_cast<int32_t>(i));
    if (k < 0 || static_cast<uint32_t>(k) >= count) {
      stTrace(kStatusMissing, __LINE__);
      return kStatusFailure;
    }
    QmLoop* loop = face.GetLoop(static_cast<uint32_t>(k));
    if (loop == nullptr) return stTrace(kStatusMissing, __LINE__);
    GxLoop* gxLoop = nullptr;
    if (const uint32_t status = ConvertLoop(maker, state, *loop, &gxLoop); status != 0)
      return stTrace(status, __LINE__);
    if (closedU && closedV && gxLoop != nullptr) {
      // A loop that winds round a surface closed both ways cuts the face
      // open in that direction: the library's face operations read the
      // mask to learn around which directions the face is wrapped.
      uint8_t mask = 0;
      const double tolerance = state.m_dFloorTolerance;
      QmKernelTools::ComputeLoopPeriodicWinding(loop, &tolerance, &mask, &closedU, &closedV);
      if (mask != 0) {
        gxLoop->SetCuttingLoop(mask);
        QmToolDebugEvent("SET_CUTTING_LOOP_KERNEL");
      }
    }
  }
  stCopyAttributes(face, made);
  maker.EndFace();
  state.m_pGxFace = made;
  state.m_uiOrientation = code;
  return 0;
}

uint32_t QmFaceGxBridge::ConvertLoop(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmLoop& loop, GxLoop** out) {
  const uint8_t orientation = loop.GetOrientation();
  if (orientation == 2) {
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  *out = nullptr;
  GxLoop* made = nullptr;
  if (loop.IsVertexLoop(nullptr)) {
    // A point loop becomes a vertex loop at the start of its edge.
    QmgVector3d point;
    loop.IsVertexLoop(&point);
    if (loop.GetCoEdgeCount() != 0) {
      QmCstPtr<QmVertex> start;
      loop.GetCoEdge(0)->GetEdgeStartVertex(start);
      if (start) start->GetPoint(point);
    }
    made = maker.MakeVertexLoop(GxVector3d{point.m_dX, point.m_dY, point.m_dZ});
    if (made == nullptr) return stTrace(kStatusMissing, __LINE__);
  } else {
    const uint32_t count = loop.GetCoEdgeCount();
    if (count == 0) {
      stTrace(kStatusMissing, __LINE__);
      return kStatusFailure;
    }
    made = maker.MakeLoop();
    if (made == nullptr) return stTrace(kStatusMissing, __LINE__);
    for (uint32_t k = 0; k < count; ++k) {
      QmCoEdge* coEdge = loop.GetCoEdge(orientation == 1 ? k : count - 1 - k);
      if (coEdge == nullptr) return stTrace(kStatusMissing, __LINE__);
      if (const uint32_t status = ConvertCoEdge(maker, state, *coEdge, orientation); status != 0)
        return stTrace(status, __LINE__);
    }
    maker.EndLoop();
  }
  stAttachGraphics(loop, made);
  *out = made;
  return 0;
}

uint32_t QmFaceGxBridge::ConvertCoEdge(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmCoEdge& coEdge,
                                       uint8_t loopOrientation) {
  if (coEdge.GetOrientation() == 2) {
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  const uint32_t code = (coEdge.GetOrientation() == 1) == (loopOrientation == 1) ? 1 : 2;
  QmEdge* kernelEdge = coEdge.GetEdge();
  if (kernelEdge == nullptr) return stTrace(kStatusMissing, __LINE__);
  const auto shared = state.m_oEdgeTable.find(kernelEdge);
  GxEdge* existing = shared != state.m_oEdgeTable.end() ? shared->second : nullptr;
  QmCstPtr<QmVertex> startVertex, endVertex;
  coEdge.GetEdgeStartVertex(startVertex);
  coEdge.GetEdgeEndVertex(endVertex);
  GxVertex* start = nullptr;
  GxVertex* end = nullptr;
  if (startVertex) {
    if (const uint32_t status = FindOrCreateVertex(maker, state, startVertex.Get(), &start); status != 0)
      return status;
  }
  if (endVertex) {
    if (const uint32_t status = FindOrCreateVertex(maker, state, endVertex.Get(), &end); status != 0) return status;
  }
  if (code == 2) std::swap(start, end);
  GxEdge* edge = maker.MakeEdge(code, existing, start, end);
  if (edge == nullptr) return stTrace(kStatusMissing, __LINE__);
  if (existing == nullptr) {
    state.m_oEdgeTable[kernelEdge] = edge;
    (*state.m_pEdgeMap)[edge] = kernelEdge;
  }
  state.m_oCoEdgeTable[&coEdge] = maker.m_pEdgeuse;
  (*state.m_pEdgeuseMap)[maker.m_pEdgeuse] = &coEdge;

  QmCstPtr<QmgCurve> curve;
  coEdge.GetEdgeCurve(curve);
  const bool useUV = coEdge.GetUVCurve() != nullptr && state.m_ucIgnoreUV == 0;
  if (existing == nullptr) {
    edge->SetTolerance(std::max(kernelEdge->GetTolerance(), state.m_dFloorTolerance), true);
    if (curve) {
      if (const uint32_t status = SetGxEdgeCurveFromKernel(maker, *curve, *kernelEdge, &stLibraryFailure);
          status != 0)
        return stTrace(status, __LINE__);
    } else if (!useUV) {
      // Neither a 3D curve nor a uv curve to make one from.
      stTrace(kStatusMissing, __LINE__);
      return kStatusFailure;
    }
    stCopyAttributes(*kernelEdge, edge);
  }
  if (useUV) {
    CurveHold uv;
    if (const uint32_t status = stFitUVCurve(coEdge, *edge, static_cast<bool>(curve), uv); status != 0) return status;
    if (!curve) {
      // The edge-use takes the uv curve and the edge a 3D curve made from
      // it on the face's surface.
      const GxStatus status = maker.SetEdgeCurve(uv.m_pCurve, 1);
      // The edge-use keeps a curve it took, also when the 3D curve could
      // not be made from it.
      if (maker.m_pEdgeuse->GetParameterCurve() == uv.m_pCurve) uv.Release();
      if (status != kGxSuccess) return stTrace(kStatusFailure, __LINE__);
    } else if (uv.m_pCurve->IsKindOf(kGxClassBSplineCurve)) {
      if (const GxStatus status = maker.SetEdgeusePCurve(uv.m_pCurve); status != kGxSuccess)
        return stLibraryFailure(status, __LINE__);
      uv.Release();
    }
  }
  if (existing == nullptr) (*state.m_pFirstCoEdgeMap)[kernelEdge] = &coEdge;
  return 0;
}

uint32_t QmFaceGxBridge::FindOrCreateVertex(GxBrepMaker& maker, QmFaceGxBridgeState& state, QmVertex* vertex,
                                            GxVertex** out) {
  *out = nullptr;
  if (vertex == nullptr) return stTrace(kStatusMissing, __LINE__);
  if (const auto found = state.m_oVertexTable.find(vertex); found != state.m_oVertexTable.end()) {
    *out = found->second;
    return 0;
  }
  QmgVector3d point;
  vertex->GetPoint(point);
  const double tolerance = std::max(vertex->GetTolerance(), state.m_dFloorTolerance);
  GxVertex* made = maker.MakeVertex(GxVector3d{point.m_dX, point.m_dY, point.m_dZ}, tolerance);
  if (made == nullptr) return stTrace(kStatusMissing, __LINE__);
  state.m_oVertexTable[vertex] = made;
  (*state.m_pVertexMap)[made] = vertex;
  *out = made;
  return 0;
}
