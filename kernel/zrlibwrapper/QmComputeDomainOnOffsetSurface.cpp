#include "zrlibwrapper/QmComputeDomainOnOffsetSurface.h"

#include <cmath>

#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "geomapi/QmgSurfaceTools.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolUVDomain.h"
#include "zrlibwrapper/QmTrimmingToolsSupport.h"

namespace td = qm::tooldomain;

namespace {

constexpr uint32_t kMissing = 200;
constexpr uint32_t kDomainSet = 7;
constexpr uint32_t kNotHandled = 0xFFFFFFFFu;
// Above this many control points a basis surface counts as dense: its
// faces are given a tight domain whatever their size.
constexpr uint32_t kDensePoints = 40000;

void ExtendByVertex(QmgBox& box, const QmCstPtr<QmVertex>& vertex) {
  if (!vertex) return;
  QmgVector3d p;
  box.Extend(vertex->GetPoint(p));
}

// The uv part of a box of uv curves.
void ExtendByUVBox(QmgBox& uv, const QmgBox& box) {
  if (box.IsValid()) uv.Extend(QmgBox(box.m_min.m_dX, box.m_min.m_dY, 0.0, box.m_max.m_dX, box.m_max.m_dY, 0.0));
}

// The intersection of two domains; the empty domain when either is empty
// or they do not meet.
QmgDomain Clip(const QmgDomain& a, const QmgDomain& b) {
  if (a.IsEmpty() || b.IsEmpty()) return QmgDomain();
  const QmgDomain c(std::fmax(a.m_min.m_dX, b.m_min.m_dX), std::fmax(a.m_min.m_dY, b.m_min.m_dY),
                    std::fmin(a.m_max.m_dX, b.m_max.m_dX), std::fmin(a.m_max.m_dY, b.m_max.m_dY));
  return c.IsEmpty() ? QmgDomain() : c;
}

uint32_t Compute(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  // 1. to 3. An offset of a B-spline surface with n control points.
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kQmgTypeOffsetSurface)) return QmTrimmingToolsTraced(kMissing, __LINE__);
  const QmgSurface* basis = static_cast<const QmgOffsetSurface*>(surface)->GetBasisSurface();
  if (basis == nullptr || basis->GetType() != kQmgTypeBSplineSurface) return kNotHandled;
  const auto& spline = static_cast<const QmgBSplineSurface&>(*basis);
  const uint64_t n = uint64_t{spline.GetDirectionProperty(1)} * spline.GetDirectionProperty(0);
  const bool dense = n > kDensePoints;
  // 4. The surface's domain and size.
  out = surface->GetDomain();
  QmgBox surfaceBox;
  if (const uint32_t status = surface->ComputeBox(&out, &surfaceBox); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  const double size = QmTrimmingToolsDiagonal(surfaceBox);
  // 5. A face whose vertices spread over more than a hundredth of the
  // surface keeps the whole domain.
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t status = face.GetCoEdgePointers(coEdges); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  QmgBox vertexBox;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCstPtr<QmVertex> start, end;
    coEdges[i]->GetEdgeStartVertex(start);
    coEdges[i]->GetEdgeEndVertex(end);
    ExtendByVertex(vertexBox, start);
    ExtendByVertex(vertexBox, end);
  }
  if (coEdges.GetCount() >= 3 && !dense && 100.0 * QmTrimmingToolsDiagonal(vertexBox) > size) return 0;
  // 6. So does one whose edge curves do.
  QmgBox uvBox, edgeBox;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    QmgBox box;
    if (const QmgCurve* uv = coEdge->GetUVCurve()) {
      if (const uint32_t status = uv->ComputeBox(nullptr, &box); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      ExtendByUVBox(uvBox, box);
    }
    const QmEdge* edge = coEdge->GetEdge();
    if (const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr) {
      if (const uint32_t status = td::CurveBox(*curve, edge->GetInterval(), box); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      edgeBox.Extend(box);
    }
  }
  if (100.0 * QmTrimmingToolsDiagonal(edgeBox) > size && !dense) return 0;
  // 7. The uv images of the edge curves of co-edges without uv curve.
  const double tolerance = std::fmax(QmTrimmingToolsDiagonal(edgeBox) / 1000.0, context.GetTolerance());
  const QmgCountedPtr<QmgSurface> held(surface);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    const QmEdge* edge = coEdge->GetEdge();
    QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
    if (coEdge->GetUVCurve() != nullptr || curve == nullptr) continue;
    const QmgCountedPtr<QmgCurve> heldCurve(curve);
    QmCountedPtrArray<QmgCurve> images;
    if (QmgSurfaceTools::ComputeUVCurves(held, heldCurve, edge->GetInterval(), tolerance, nullptr, images, false, false,
                                         nullptr) != 0) {
      images.Clear();
      if (const uint32_t status =
              QmgSurfaceTools::DropCurve(held, heldCurve, edge->GetInterval(), tolerance, nullptr, images);
          status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
    }
    for (uint32_t k = 0; k < images.GetCount(); ++k) {
      QmgBox box;
      if (const uint32_t status = images.GetAt(k)->ComputeBox(nullptr, &box); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      ExtendByUVBox(uvBox, box);
    }
  }
  // 8. The uv curves must lie in the face's domain.
  QmgDomain stored;
  face.GetUVDomain(stored);
  const QmgDomain uv = td::OfBox(uvBox);
  if (!td::IsIntervalInside(td::Side(stored, true), td::Side(uv, true)) ||
      !td::IsIntervalInside(td::Side(stored, false), td::Side(uv, false)))
    return kNotHandled;
  // 9. Widened by a hundredth each way, within the face's domain.
  const double du = std::fmax(td::Width(uv, true), 0.0) / 100.0, dv = std::fmax(td::Width(uv, false), 0.0) / 100.0;
  const QmgDomain widened(uv.m_min.m_dX - du, uv.m_min.m_dY - dv, uv.m_max.m_dX + du, uv.m_max.m_dY + dv);
  const QmgDomain tight = Clip(widened, stored);
  // 10.
  if (td::IsDomainInside(tight, stored) && td::IsDomainInside(stored, tight)) return 0;
  out = tight;
  return kDomainSet;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t ComputeDomainOnOffsetSurface(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  return QmToolGuarded(kQmTrimmingToolsSource, __LINE__, [&] { return Compute(context, face, out); });
}

}  // namespace QmTrimmingTools
