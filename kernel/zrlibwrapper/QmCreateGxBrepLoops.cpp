// The innermost steps of the conversion of a kernel body into a GxBrep:
// each loop of a face, each co-edge of a loop with the edge and vertices
// it needs. One GxEdge per kernel edge and one GxVertex per kernel vertex
// within a shell; every tolerance at least the topology context's.
#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmGxAttributeTransfer.h"
#include "zrlibwrapper/QmGxBrepConversionContext.h"
#include "zrlibwrapper/QmGxSameInterval.h"
#include "zrlibwrapper/QmGxUVCurveToGx.h"

namespace {

constexpr uint32_t kStatusFailure = kQmGxConvFailure;
constexpr uint32_t kStatusMissing = kQmGxConvMissing;

uint32_t stTrace(uint32_t status, int32_t line) { return QmCreateGxBrepTrace(status, line); }
uint32_t stLibraryFailure(GxStatus status, int32_t line) { return QmCreateGxBrepLibraryFailure(status, line); }
void stAttachGraphics(const QmStep& step, GxAObject* entity) { QmCreateGxBrepAttachGraphics(step, entity); }

bool stSame(const GxExtent1d& a, const GxExtent1d& b) {
  return QmGxSameInterval(a.m_dMin, a.m_dMax, b.m_dMin, b.m_dMax);
}

// The vertex of the kernel vertex in this shell, made at its first use.
GxVertex* stVertex(QmGxBrepConversionContext& context, QmVertex* kernel) {
  if (kernel == nullptr) return nullptr;
  void* found = nullptr;
  if (context.m_oEntities.Lookup(kernel, found)) return static_cast<GxVertex*>(found);
  QmgVector3d point;
  kernel->GetPoint(point);
  if (!std::isfinite(point.m_dX) || !std::isfinite(point.m_dY) || !std::isfinite(point.m_dZ)) return nullptr;
  const double tolerance = std::max(kernel->GetTolerance(), context.m_dFloorTolerance);
  GxVertex* vertex = context.m_oMaker.MakeVertex(GxVector3d{point.m_dX, point.m_dY, point.m_dZ}, tolerance);
  if (vertex == nullptr) return nullptr;
  context.m_oEntities.SetAt(kernel, vertex);
  CopyModellerAttributesToGx(kernel, vertex);
  return vertex;
}

// The edge-use's parameter curve, B-spline curves only; the maker owns a
// curve it takes, this step deletes one it refuses.
void stSetEdgeuseCurve(GxBrepMaker& maker, GxCurve* curve) {
  if (curve != nullptr && curve->IsKindOf(kGxClassBSplineCurve) && maker.SetEdgeusePCurve(curve) == kGxSuccess)
    return;
  delete curve;
}

// A further use of an edge the shell already has: only the co-edge's uv
// curve is added.
uint32_t stAddUseOfExistingEdge(QmGxBrepConversionContext& context, const QmCoEdge& coEdge, GxEdge& edge,
                                bool hasEdgeCurve) {
  if (coEdge.GetUVCurve() == nullptr) return 0;
  GxCurve* uv = nullptr;
  if (const uint32_t status = ConvertUVCurveToGx(coEdge.GetUVCurve(), &uv); status != 0) return stTrace(status, __LINE__);
  const GxExtent1d interval = edge.GetInterval();
  if (!stSame(GetGxNaturalInterval(*uv), interval)) {
    if (const GxStatus status = uv->Reparametrize(interval); status != kGxSuccess) {
      delete uv;
      return stLibraryFailure(status, __LINE__);
    }
  }
  if (coEdge.GetUVOrientation() != coEdge.GetOrientation()) ReverseGxCurve(uv);
  if (hasEdgeCurve) uv->Reparametrize(interval);
  stSetEdgeuseCurve(context.m_oMaker, uv);
  return 0;
}

// The first use of the kernel edge in the shell: the new edge gets the
// kernel edge's attributes, tolerance, 3D curve and interval, and the
// edge-use the co-edge's uv curve.
uint32_t stFillNewEdge(QmGxBrepConversionContext& context, const QmCoEdge& coEdge, QmEdge& kernelEdge,
                       GxEdge& edge) {
  GxBrepMaker& maker = context.m_oMaker;
  CopyGenericAttributeToGx(&kernelEdge, &edge, 106);
  CopyGenericAttributeToGx(&kernelEdge, &edge, 107);
  CopyModellerAttributesToGx(&kernelEdge, &edge);
  edge.SetTolerance(std::max(kernelEdge.GetTolerance(), context.m_dFloorTolerance), true);
  QmCstPtr<QmgCurve> curve;
  coEdge.GetEdgeCurve(curve);
  const bool reversedUV = coEdge.GetUVOrientation() != coEdge.GetOrientation();
  if (!curve) {
    // Without a 3D curve the edge gets one made from the uv curve on the
    // face's surface.
    if (coEdge.GetUVCurve() == nullptr) return stTrace(kStatusFailure, __LINE__);
    GxCurve* uv = nullptr;
    if (ConvertUVCurveToGx(coEdge.GetUVCurve(), &uv) != 0 || uv == nullptr) return stTrace(kStatusFailure, __LINE__);
    if (reversedUV) {
      if (const GxStatus status = ReverseGxCurve(uv); status != kGxSuccess) {
        delete uv;
        return stLibraryFailure(status, __LINE__);
      }
    }
    if (maker.SetEdgeCurve(uv, 1) != kGxSuccess) {
      delete uv;
      return stTrace(kStatusFailure, __LINE__);
    }
    return 0;
  }
  if (const uint32_t status = SetGxEdgeCurveFromKernel(maker, *curve, kernelEdge, &stLibraryFailure); status != 0)
    return stTrace(status, __LINE__);
  const GxExtent1d interval = ConvertKernelInterval(kernelEdge.GetInterval());
  if (coEdge.GetUVCurve() == nullptr) return 0;
  GxCurve* uv = nullptr;
  if (ConvertUVCurveToGx(coEdge.GetUVCurve(), &uv) != 0 || uv == nullptr) return stTrace(kStatusFailure, __LINE__);
  if (!stSame(GetGxNaturalInterval(*uv), interval)) {
    if (const GxStatus status = uv->Reparametrize(interval); status != kGxSuccess) {
      delete uv;
      return stLibraryFailure(status, __LINE__);
    }
  }
  if (reversedUV) {
    if (const GxStatus status = ReverseGxCurve(uv); status != kGxSuccess) {
      delete uv;
      return stLibraryFailure(status, __LINE__);
    }
  }
  uv->Reparametrize(interval);
  if (!uv->IsKindOf(kGxClassBSplineCurve)) {
    delete uv;
    return 0;
  }
  if (const GxStatus status = maker.SetEdgeusePCurve(uv); status != kGxSuccess) {
    delete uv;
    return stLibraryFailure(status, __LINE__);
  }
  return 0;
}

}  // namespace

uint32_t SetGxEdgeCurveFromKernel(GxBrepMaker& maker, const QmgCurve& curve, const QmEdge& kernelEdge,
                                  uint32_t (*libraryFailure)(GxStatus, int32_t)) {
  if (!curve.IsKindOf(kQmgTypeParametricCurve)) return kStatusMissing;
  GxCurve* converted = nullptr;
  if (const uint32_t status =
          ConvertKernelCurveToGx(QmgCountedPtr<QmgCurve>(const_cast<QmgCurve*>(&curve)), true, &converted);
      status != 0)
    return status;
  if (maker.SetEdgeCurve(converted, 0) != kGxSuccess) {
    delete converted;
    return stTrace(kStatusFailure, __LINE__);
  }
  // The converted curve answers at the kernel curve's parameters (an exact
  // copy, or an adapter whose map is the identity): the edge keeps the
  // kernel edge's interval.
  const GxExtent1d interval = ConvertKernelInterval(kernelEdge.GetInterval());
  GxEdgeEndSpec start, end;
  start.m_uiKind = end.m_uiKind = 1;
  start.m_dParameter = interval.m_dMin;
  end.m_dParameter = interval.m_dMax;
  if (const GxStatus status = maker.SetEdgeInterval(start, end); status != kGxSuccess)
    return libraryFailure(status, __LINE__);
  return 0;
}

uint32_t ConvertLoopToGx(QmGxBrepConversionContext& context, const QmLoop& loop) {
  const uint8_t orientation = loop.GetOrientation();
  if (orientation == 2) {
    stTrace(kStatusMissing, __LINE__);
    return kStatusFailure;
  }
  GxBrepMaker& maker = context.m_oMaker;
  QmgVector3d pointOfLoop;
  if (loop.IsVertexLoop(&pointOfLoop)) {
    // A point loop gets a private vertex of the B-rep's tolerance.
    QmgVector3d point = pointOfLoop;
    if (loop.GetCoEdgeCount() != 0) {
      QmCstPtr<QmVertex> start;
      loop.GetCoEdge(0)->GetEdgeStartVertex(start);
      if (start) start->GetPoint(point);
    }
    GxLoop* made = maker.MakeVertexLoop(GxVector3d{point.m_dX, point.m_dY, point.m_dZ});
    if (made == nullptr) return stTrace(kStatusFailure, __LINE__);
    stAttachGraphics(loop, made);
    return 0;
  }
  GxLoop* made = maker.MakeLoop();
  if (made == nullptr) return stTrace(kStatusFailure, __LINE__);
  const uint32_t count = loop.GetCoEdgeCount();
  for (uint32_t k = 0; k < count; ++k) {
    QmCoEdge* coEdge = loop.GetCoEdge(orientation == 1 ? k : count - 1 - k);
    if (coEdge == nullptr) return stTrace(kStatusMissing, __LINE__);
    if (const uint32_t status = ConvertCoEdgeToGx(context, loop, *coEdge); status != 0)
      return stTrace(status, __LINE__);
  }
  stAttachGraphics(loop, made);
  if (const GxStatus status = maker.EndLoop(); status != kGxSuccess) return stLibraryFailure(status, __LINE__);
  return 0;
}

uint32_t ConvertCoEdgeToGx(QmGxBrepConversionContext& context, const QmLoop& loop, QmCoEdge& coEdge) {
  if (coEdge.GetOrientation() == 2) return kStatusFailure;
  const uint32_t code = (coEdge.GetOrientation() == 1) == (loop.GetOrientation() == 1) ? 1 : 2;
  GxEdge* partnerEdge = nullptr;
  if (coEdge.GetNextNeighbour() != nullptr && context.m_pShell != nullptr) {
    QmCountedPtrArray<QmCoEdge> partners;
    if (const uint32_t status =
            coEdge.GetNeighboursInShell(*context.m_pShell, &context.m_oCoEdgeFaces, false, partners, nullptr);
        status != 0)
      return stTrace(status, __LINE__);
    // The edge of the first partner already converted: with more than two
    // co-edges on the edge the ring's first one may come later in the walk.
    for (uint32_t i = 0; i < partners.GetCount() && partnerEdge == nullptr; ++i) {
      void* found = nullptr;
      if (context.m_oEntities.Lookup(partners.GetAt(i), found)) partnerEdge = static_cast<GxEdge*>(found);
    }
    if (partners.GetCount() > 1) context.m_bNonManifold = true;
  }
  QmEdge* kernelEdge = coEdge.GetEdge();
  if (kernelEdge == nullptr) return stTrace(kStatusMissing, __LINE__);
  QmCstPtr<QmVertex> startVertex, endVertex;
  coEdge.GetEdgeStartVertex(startVertex);
  coEdge.GetEdgeEndVertex(endVertex);
  GxVertex* start = stVertex(context, startVertex.Get());
  GxVertex* end = stVertex(context, endVertex.Get());
  if ((startVertex && start == nullptr) || (endVertex && end == nullptr)) return stTrace(kStatusFailure, __LINE__);
  GxEdge* edge = context.m_oMaker.MakeEdge(code, partnerEdge, code == 1 ? start : end, code == 1 ? end : start);
  if (edge == nullptr) return stTrace(kStatusMissing, __LINE__);
  context.m_oEntities.SetAt(&coEdge, edge);
  const uint32_t status = partnerEdge != nullptr
                              ? stAddUseOfExistingEdge(context, coEdge, *edge, kernelEdge->GetCurve() != nullptr)
                              : stFillNewEdge(context, coEdge, *kernelEdge, *edge);
  if (status != 0) return status;
  stAttachGraphics(coEdge, edge);
  return 0;
}
