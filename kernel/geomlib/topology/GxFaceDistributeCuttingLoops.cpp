// After a split of a face on a surface closed in both directions: the
// loops that wind around the surface go with the face that holds them,
// and a ray from each other loop of the new face tells whether it lies in
// it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClipLineToExtent2d.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// Decides which of the two faces left by a split holds each loop. If neither given loop is a
// cutting loop, nothing moves. Otherwise the other cutting loops of this face go to the new face;
// where there are none, one of the given loops comes back instead and the work ends. After a move,
// a ray runs from the first edge of each remaining edge loop to the border of the parameter
// domain, and the loop returns to this face if the ray does not start inside the new one. *placed
// becomes 1 when the new face has no loops.
constexpr uint32_t kRayPieces = 16;

// The direction of the parameter plane at (u, v) whose image on the
// surface is nearest the 3D direction: the least-squares solve over the
// two first partials; zero where they are parallel.
GxVector3d stParameterDirection(const GxSurface& surface, double u, double v, const GxVector3d& direction) {
  GxVector3d point, su, sv;
  if (surface.EvaluatePointAndTangents(u, v, 1, 1, &point, &su, &sv) != kGxSuccess) return {};
  // The normal equations of x * su + y * sv = direction. For su = (2,0,0), sv = (0,1,0) and
  // direction (1,1,0): a = 4, b = 0, c = 1, det = 4, and the result is (0.5, 1).
  const double a = Dot(su, su), b = Dot(su, sv), c = Dot(sv, sv);
  const double det = a * c - b * b;
  // Written as a negated comparison so that a determinant that is not a number also gives the zero
  // direction.
  if (!(std::fabs(det) > 1e-30)) return {};
  const double ru = Dot(su, direction), rv = Dot(sv, direction);
  return {(c * ru - b * rv) / det, (a * rv - b * ru) / det, 0.0};
}

void stMoveLoop(GxLoop* loop, GxFace* from, GxFace* to) {
  from->Notify(kGxEventAboutToChange, from, nullptr);
  to->Notify(kGxEventAboutToChange, to, nullptr);
  // Added only once the removal has succeeded, so that a loop is never entered in both faces.
  if (from->RemoveLoop(loop) == kGxSuccess) to->AddLoop(loop);
}

uint8_t stLoopless(const GxFace* face) {
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  return loops.GetCount() == 0 ? 1 : 0;
}

}  // namespace

void GxFace::DistributeCuttingLoops(GxLoop* old, GxLoop* added, GxFace* newFace, uint8_t* placed) {
  if (newFace == nullptr || placed == nullptr) return;
  const bool oldCuts = old != nullptr && old->IsCuttingLoop();
  const bool addedCuts = added != nullptr && added->IsCuttingLoop();
  if (!oldCuts && !addedCuts) {
    *placed = stLoopless(newFace);
    return;
  }
  // The loops are collected into an array first, so moving one does not disturb the walk over the
  // rest.
  GxTA<GxLoop*> loops;
  GetLoops(loops);
  uint32_t moved = 0;
  for (uint32_t i = 0; i < loops.GetCount(); ++i) {
    GxLoop* loop = loops[i];
    if (loop == old || loop == added || !loop->IsCuttingLoop()) continue;
    stMoveLoop(loop, this, newFace);
    ++moved;
  }
  if (moved == 0) {
    newFace->GetLoops(loops);
    for (uint32_t i = 0; i < loops.GetCount(); ++i) {
      if (loops[i] != old && loops[i] != added) continue;
      stMoveLoop(loops[i], newFace, this);
      break;
    }
    *placed = stLoopless(newFace);
    return;
  }

  if (m_pSurface == nullptr || newFace->GetFaceuse() == nullptr) return;
  const GxSurface& surface = *m_pSurface;
  const GxExtent2d domain = surface.GetNaturalUVDomain();
  GxTA<GxLoopuse*> loopuses;
  newFace->GetFaceuse()->GetChildrenAs(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxLoopuse* use = loopuses[l];
    GxLoop* loop = use->GetLoop();
    if (loop == old || loop == added || use->IsVertexLoop()) continue;
    GxTA<GxEdgeuse*> edgeuses;
    use->GetEdgeuses(edgeuses);
    if (edgeuses.GetCount() == 0 || edgeuses[0]->GetEdge() == nullptr) continue;
    const GxExtent1d& range = edgeuses[0]->GetEdge()->GetInterval();
    // For a range from 2 to 6 this gives t = 3.9506. The clamp holds rounding inside the range and
    // requires m_dMin not to exceed m_dMax.
    const double t = std::clamp(range.m_dMin + (range.m_dMax - range.m_dMin) * 0.48765, range.m_dMin, range.m_dMax);
    GxVector3d point, binormal, tangent, uv;
    edgeuses[0]->EvaluateFrameOnFace(t, true, &point, &binormal, &tangent, nullptr, &uv);
    GxVector3d direction = stParameterDirection(surface, uv.x, uv.y, binormal);
    const double length = std::hypot(direction.x, direction.y);
    // At unit length the clip parameter s is a distance in the parameter plane; a direction too
    // short to scale is left as it is.
    if (length >= 1e-12) direction = {direction.x / length, direction.y / length, 0.0};
    uint32_t crosses = 0;
    double interval[2] = {1e20, -1e20};
    GxClipLineToExtent2d(domain, GxVector2d{uv.x, uv.y}, GxVector2d{direction.x, direction.y}, &crosses, interval);
    const double s = interval[1];
    if (std::fabs(s) < 1e-12) return;
    GxBSplineCurve* line = nullptr;
    const GxVector3d end{uv.x + s * direction.x, uv.y + s * direction.y, 0.0};
    if (GxBSplineCurve::CreateLine(surface.GetContext(), 2, GxVector3d{uv.x, uv.y, 0.0}, end, line) != kGxSuccess)
      return;
    if (line == nullptr) continue;
    // The classifier is given bare pointers to the line, the ray and the storage, so all three are
    // declared before it and outlive it.
    std::unique_ptr<GxBSplineCurve> lineHolder(line);
    GxExtent1d lineInterval;
    line->GetNaturalInterval(&lineInterval);
    GxBSplineCurve* ray = nullptr;
    double deviation = 0.0;
    // The 3D ray is asked for at half the face tolerance, while the classifier works with the
    // whole: for 0.001 the curve gets 0.0005.
    if (surface.CreateCurveFromUVCurve(surface.GetContext(), domain, *line, lineInterval, 0.5 * m_dTolerance,
                                       &deviation, &ray, false) != kGxSuccess ||
        ray == nullptr)
      continue;
    std::unique_ptr<GxBSplineCurve> rayHolder(ray);
    GxExtent1d rayInterval;
    ray->GetNaturalInterval(&rayInterval);
    GxClassInterval storage[kRayPieces];
    GxCurveClass classifier(ray, rayInterval, line, m_dTolerance, kRayPieces, storage);
    newFace->ClassifyCurve(0, classifier);
    // The first piece is the stretch that leaves the loop, before any crossing further out. A
    // piece still unclassified counts as not inside, so its loop moves too.
    if (classifier.GetPieceCount() > 0 && classifier.GetPiece(0)->m_oInside.m_uiKind != kGxClassInside)
      stMoveLoop(loop, newFace, this);
  }
  *placed = 0;
}
