// QmBrepModel::GetCoEdgeCurve: the curve item of one co-edge of a face.
#include "qmkgeom/QmKGeomJoinCurvesOnSurface.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmNewPureFace.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr const char16_t* kSource = u"qmbrepmodel";

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// The image of the co-edge's UV curve on the face's surface; null when
// either is missing or they cannot be combined.
QmgCountedPtr<QmgCurve> ImageOnFace(const QmCoEdge& coEdge, const QmFace& face) {
  QmgCountedPtr<QmgCurve> image;
  QmgSurface* surface = face.GetSurface();
  const QmgCurve* uv = coEdge.GetUVCurve();
  if (surface == nullptr || uv == nullptr || QmKGeomCombineCountedGeometries(surface, uv, &image) != 0)
    return QmgCountedPtr<QmgCurve>();
  return image;
}

}  // namespace

uint32_t QmBrepModel::GetCoEdgeCurve(int32_t face, int32_t loop, int32_t coEdge, const double* tolerance,
                                     QmCurve*& out) {
  out = nullptr;
  if (face < 0 || static_cast<uint32_t>(face) > GetNumberOfFaces() || loop < 0 || coEdge < 0) return 0xFFFFFFFFu;
  QmCstPtr<QmNewPureFace> pure;
  GetPureFace(pure, static_cast<uint32_t>(face));
  if (!pure) return Traced(200, __LINE__);
  double t = tolerance != nullptr ? *tolerance : 0.0;
  if (t == 0.0) t = GetTolerance();
  if (const double scale = GetScale(); scale != 0.0) t /= scale;

  QmBrepData* body = GetBrepData();
  const QmFace* own = body != nullptr ? body->GetFace(static_cast<uint32_t>(face), nullptr, nullptr) : nullptr;
  if (own == nullptr) return Traced(200, __LINE__);
  const QmLoop* ring = static_cast<uint32_t>(loop) < own->GetNumberOfLoops() ? own->GetLoop(loop) : nullptr;
  if (ring == nullptr) {
    Traced(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  const QmCoEdge* coEdgeItem =
      static_cast<uint32_t>(coEdge) < ring->GetCoEdgeCount() ? ring->GetCoEdge(static_cast<uint32_t>(coEdge)) : nullptr;
  if (coEdgeItem == nullptr) {
    Traced(200, __LINE__);
    return 0xFFFFFFFFu;
  }

  QmCstPtr<QmgCurve> edgeCurve;
  coEdgeItem->GetEdgeCurve(edgeCurve);
  if (edgeCurve) return pure->CreateCoEdgeCurve(t, loop, coEdge, out);

  // The face on the other side of the edge, through the neighbour's loop.
  const QmCoEdge* neighbour = coEdgeItem->GetNextNeighbour();
  QmFace* other = nullptr;
  if (neighbour != nullptr && neighbour != coEdgeItem && neighbour->GetLoop() != nullptr)
    neighbour->GetLoop()->GetFace(body, other);
  if (other == nullptr) return Traced(pure->CreateCoEdgeCurve(t, loop, coEdge, out), __LINE__);

  // The two images of the edge, one on each face, joined into one curve;
  // they run alike when both co-edges run alike along the edge (each UV
  // curve follows its co-edge).
  const QmgCountedPtr<QmgCurve> first = ImageOnFace(*coEdgeItem, *own);
  const QmgCountedPtr<QmgCurve> second = ImageOnFace(*neighbour, *other);
  QmgCountedPtr<QmgCurve> joined;
  const bool sameSense = (coEdgeItem->GetOrientation() == 1) == (neighbour->GetOrientation() == 1);
  if (first && second && QmKGeomJoinCurvesOnSurface(first.Get(), second.Get(), sameSense, t, &joined) == 0 &&
      joined) {
    QmCstPtr<QmTopoContext> context;
    if (const uint32_t status = QmTopoContext::CreateFrom(body->GetTopoContext(), context); status != 0)
      return Traced(status, __LINE__);
    return Traced(QmCurve::Create(joined.Get(), nullptr, context.Get(), out), __LINE__);
  }
  return pure->BuildCoEdgeCurve(t, loop, coEdge, false, out);
}
