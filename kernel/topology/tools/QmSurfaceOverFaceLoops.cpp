#include "topology/tools/QmSurfaceOverFaceLoops.h"

#include <algorithm>
#include <cmath>

#include "base/QmTArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmBrepDataTools {

namespace {

constexpr char16_t kUnit[] = u"topology/tools/surfaceoverloops";

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// Loop points sampled along each co-edge's parameter curve.
constexpr int kSamplesPerCoEdge = 16;

// How far in space the loops run past the surface's border: the largest
// distance, over points sampled along the loops' parameter curves outside
// the natural domain, between the continued surface's point there and its
// point at the nearest parameters inside; and the largest tolerance of
// the loops' edges (the context's for an edge without its own). false
// when a point cannot be had.
bool ReachPastBorder(const QmFace& face, const QmTopoContext& context, const QmgSurface& continued,
                     const QmgDomain& natural, double& reach, double& tolerance) {
  reach = 0.0;
  tolerance = context.GetTolerance();
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      if (coEdge == nullptr || coEdge->GetUVCurve() == nullptr) return false;
      if (const QmEdge* edge = coEdge->GetEdge(); edge != nullptr) tolerance = std::max(tolerance, edge->GetTolerance());
      const QmgCurve& uv = *coEdge->GetUVCurve();
      const QmgInterval interval = uv.GetInterval();
      for (int i = 0; i <= kSamplesPerCoEdge; ++i) {
        QmgVector3d at;
        if (uv.Evaluate(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / kSamplesPerCoEdge, 0.0, 0, &at) !=
            0)
          return false;
        const QmgVector2d inside(std::clamp(at.m_dX, natural.m_min.m_dX, natural.m_max.m_dX),
                                 std::clamp(at.m_dY, natural.m_min.m_dY, natural.m_max.m_dY));
        if (inside.m_dX == at.m_dX && inside.m_dY == at.m_dY) continue;
        QmgVector3d out, in;
        if (continued.Evaluate(QmgVector2d(at.m_dX, at.m_dY), &out) != 0 || continued.Evaluate(inside, &in) != 0)
          return false;
        reach = std::max(reach, std::sqrt((out - in).SquaredLength()));
      }
    }
  }
  return true;
}

// least: the share of the range the loops must leave it by to be
// followed.
uint32_t Continued(QmFace& face, QmTopoContext& context, double least, QmgCountedPtr<QmgSurface>& out) {
  out = QmgCountedPtr<QmgSurface>();
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeBSplineSurface || !face.HasAllUVCurves(false)) return 0;
  QmgDomain loops;
  if (face.ComputeUVDomain(context, true, loops, false) != 0 || loops.IsEmpty()) return 0;
  const QmgDomain natural = surface->GetNaturalDomain();
  // A periodic direction is not continued: its domain moves instead.
  QmgDomain target = loops;
  bool past = false, withinShare = true;
  for (const bool u : {true, false}) {
    const double from = u ? natural.m_min.m_dX : natural.m_min.m_dY, to = u ? natural.m_max.m_dX : natural.m_max.m_dY;
    double& low = u ? target.m_min.m_dX : target.m_min.m_dY;
    double& high = u ? target.m_max.m_dX : target.m_max.m_dY;
    if (surface->IsPeriodicInDirection(u)) {
      low = from, high = to;
      continue;
    }
    const double beyond = std::max(from - low, high - to);
    if (!(beyond > (to - from) * least)) continue;
    if (!(beyond <= (to - from) * kLoopsFarPastSurfaceRange)) return Trace(kQmToolRefused, __LINE__);
    past = true;
    withinShare = withinShare && beyond <= (to - from) * kLoopsPastSurfaceRange;
  }
  if (!past) return 0;
  QmgCountedPtr<QmgBSplineSurface> extended;
  if (const uint32_t status = static_cast<const QmgBSplineSurface*>(surface)->ExtendEndSpans(target, &extended);
      status != 0 || !extended)
    return Trace(status != 0 ? status : kQmToolMissing, __LINE__);
  if (!withinShare) {
    double reach = 0.0, tolerance = 0.0;
    if (!ReachPastBorder(face, context, *extended, natural, reach, tolerance) || !(reach <= tolerance))
      return Trace(kQmToolRefused, __LINE__);
  }
  out = extended.Get();
  return 0;
}

}  // namespace

uint32_t SurfaceOverFaceLoops(QmFace& face, QmTopoContext& context, QmgCountedPtr<QmgSurface>& out) {
  return QmToolGuarded(kUnit, __LINE__, [&] { return Continued(face, context, 1e-6, out); });
}

uint32_t ExtendSurfacesOverFaceLoops(QmBrepData& body) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    QmTopoContext* context = body.GetTopoContext();
    if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
    QmTArray<QmFace*> faces;
    if (const uint32_t status = body.GetFaces(faces, nullptr); status != 0) return Trace(status, __LINE__);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      if (faces[i] == nullptr) continue;
      QmgCountedPtr<QmgSurface> extended;
      if (Continued(*faces[i], *context, 1e-10, extended) == 0 && extended) faces[i]->SetSurface(extended.Get());
    }
    return 0;
  });
}

}  // namespace QmBrepDataTools
