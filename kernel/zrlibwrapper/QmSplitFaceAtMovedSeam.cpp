#include "zrlibwrapper/QmSplitFaceAtMovedSeam.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "geomlib/adapters/GxQmgSurfaceConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr GxStatus kStatusException = 301;
// The turn of a moved seam, as a share of the period.
constexpr double kSeamTurn = 5.0 / 36.0;
constexpr uint32_t kMoveU = 1;
constexpr uint32_t kMoveV = 2;
constexpr uint32_t kSamples = 10;
constexpr uint32_t kMostMisses = 2;

// Puts the B-rep's tolerance back on every way out.
class BrepToleranceGuard {
 public:
  explicit BrepToleranceGuard(GxBrep& brep) : m_rBrep(brep), m_dTolerance(brep.GetTolerance()) {}
  ~BrepToleranceGuard() { m_rBrep.SetTolerance(m_dTolerance); }
  BrepToleranceGuard(const BrepToleranceGuard&) = delete;
  BrepToleranceGuard& operator=(const BrepToleranceGuard&) = delete;

 private:
  GxBrep& m_rBrep;
  double m_dTolerance;
};

// The library direction in which the seam of the kernel surface may be
// moved: the turn about the axis (u, or v on a swapped surface) of a
// cylinder or a cone. The other kinds keep their seams: the parameter
// curves the move drops are made again by projection, which fails where a
// curve runs into a pole (spheres, surfaces of revolution touching their
// axis) and does not find the right period along a torus's tube seam. A
// B-spline surface is not moved either: turning its control net keeps its
// shape only for a net in unclamped periodic form, which the kernel's
// surfaces do not carry.
uint32_t MoveDirections(const QmgSurface& surface) {
  switch (surface.GetType()) {
    case kQmgTypeCone:
    case kQmgTypeCylinder:
      return surface.HasReversedOrientation() ? kMoveV : kMoveU;
    default:
      return 0;
  }
}

// The uses of the face lose their parameter curves, which no longer fit a
// surface whose seam moves; an edge without 3D curve first gets one made
// from a parameter curve on the face's surface.
GxStatus DropParameterCurves(GxContext* context, GxFace& face, double tolerance) {
  const GxSurface& surface = *face.GetSurface();
  GxTA<GxEdge*> edges;
  face.GetEdges(edges);
  std::set<GxCurve*> dropped;
  GxStatus status = kGxSuccess;
  for (uint32_t e = 0; e < edges.GetCount() && status == kGxSuccess; ++e) {
    GxEdge* edge = edges[e];
    GxTA<GxEdgeuse*> uses;
    if (edge->GetEdgeuses(uses) != kGxSuccess) continue;
    for (uint32_t u = 0; u < uses.GetCount(); ++u) {
      GxEdgeuse* use = uses[u];
      GxCurve* curve = use->GetParameterCurve();
      if (use->GetFace() != &face || curve == nullptr) continue;
      if (edge->GetCurve() == nullptr) {
        GxExtent1d interval;
        curve->GetNaturalInterval(&interval);
        GxBSplineCurve* made = nullptr;
        double deviation = 0.0;
        status = surface.CreateCurveFromUVCurve(context, surface.GetNaturalUVDomain(), *curve, interval, tolerance,
                                                &deviation, &made, false);
        if (status == kGxSuccess && made == nullptr) status = kGxOutOfMemory;
        if (status != kGxSuccess) {
          delete made;
          break;
        }
        edge->SetCurve(made);
        GxSetGeometryOwner(made, edge);
      }
      use->SetParameterCurve(nullptr);
      dropped.insert(curve);
    }
  }
  for (GxCurve* curve : dropped) delete curve;
  return status;
}

// Each edge of the face gets the tolerance its curve keeps from the
// surface, and each end vertex the tolerance it keeps from the curve.
GxStatus RefitTolerances(GxFace& face, double tolerance, double floor) {
  const GxSurface& surface = *face.GetSurface();
  const GxExtent2d box = face.GetParameterBox();
  const GxExtent2d extent = box.UMin() <= box.UMax() && box.VMin() <= box.VMax() ? box : surface.GetNaturalUVDomain();
  GxTA<GxEdge*> edges;
  face.GetEdges(edges);
  for (uint32_t e = 0; e < edges.GetCount(); ++e) {
    GxEdge* edge = edges[e];
    const GxCurve* curve = edge->GetCurve();
    if (curve == nullptr) continue;
    const GxExtent1d interval = edge->GetInterval();
    double largest = 0.0;
    uint32_t misses = 0;
    for (uint32_t i = 0; i <= kSamples && misses <= kMostMisses; ++i) {
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / kSamples;
      GxVector3d point;
      if (const GxStatus status = curve->EvaluatePoint(t, &point); status != kGxSuccess) return status;
      GxSolutionArray feet;
      if (surface.SolvePointDistance(extent, 3, point, tolerance, nullptr, false, feet) != kGxSuccess ||
          feet.GetCount() == 0) {
        ++misses;
        continue;
      }
      largest = std::max(largest, feet[0].a.value);
    }
    edge->SetTolerance(largest >= floor ? 1.1 * largest : floor, false);
    GxVertex* start = edge->GetStartVertex();
    GxVertex* other = start != nullptr ? edge->GetOtherVertex(start) : nullptr;
    for (GxVertex* vertex : {start, other == start ? nullptr : other}) {
      if (vertex == nullptr) continue;
      GxSolutionArray feet;
      if (curve->SolvePointDistance(interval, 3, vertex->GetPoint(), tolerance, nullptr, nullptr, 1, feet) !=
              kGxSuccess ||
          feet.GetCount() == 0)
        continue;
      vertex->SetTolerance(std::max(1.1 * feet[0].a.value, floor), false);
    }
  }
  return kGxSuccess;
}

// The kernel surface converted again with its domain turned in the
// directions, the face's parameter box with it; null (kGxSuccess) when
// no direction was turned.
GxStatus TurnedSurface(const QmgCountedPtr<QmgSurface>& kernelSurface, uint32_t directions, GxFace& face,
                       std::unique_ptr<GxSurface>& out) {
  GxSurface* converted = nullptr;
  if (ConvertKernelSurfaceToGx(kernelSurface, true, true, &converted) != 0 || converted == nullptr)
    return kGxBadArgument;
  std::unique_ptr<GxSurface> made(converted);
  if (!made->IsKindOf(kGxClassKernelSurface)) return kGxSuccess;
  const GxExtent2d domain = made->GetNaturalUVDomain();
  const double du = (directions & kMoveU) != 0 ? (domain.UMax() - domain.UMin()) * kSeamTurn : 0.0;
  const double dv = (directions & kMoveV) != 0 ? (domain.VMax() - domain.VMin()) * kSeamTurn : 0.0;
  if (!std::isfinite(du) || !std::isfinite(dv) || (du == 0.0 && dv == 0.0)) return kGxSuccess;
  const GxExtent2d turned(domain.UMin() + du, domain.VMin() + dv, domain.UMax() + du, domain.VMax() + dv);
  if (const GxStatus status = static_cast<GxQmSurface&>(*made).ReplaceUVDomain(turned); status != kGxSuccess)
    return status;
  const GxExtent2d box = face.GetParameterBox();
  if (box.UMin() <= box.UMax() && box.VMin() <= box.VMax())
    face.SetParameterBox(GxExtent2d(box.UMin() + du, box.VMin() + dv, box.UMax() + du, box.VMax() + dv));
  out = std::move(made);
  return kGxSuccess;
}

// The new surface takes the place of the face's own, which goes when the
// face owned it; a surface of another kind replaces a B-spline surface
// only, as its B-spline form.
GxStatus ReplaceSurface(GxContext* context, GxFace& face, std::unique_ptr<GxSurface> made, double tolerance) {
  GxSurface* old = face.GetSurface();
  if (made->GetTypeId() != old->GetTypeId()) {
    if (!old->IsKindOf(kGxClassBSplineSurface) || !made->IsKindOf(kGxClassKernelSurface)) return kGxBadArgument;
    GxQmApproximationParams options;
    options.m_aucFlags[0] = 1;
    options.m_aucFlags[1] = 3;
    options.m_uiValue = 9;
    options.m_dTolerance = tolerance;
    options.m_dSecondValue = 1.0;
    GxBSplineSurface* spline = nullptr;
    double error = 0.0;
    const GxExtent2d domain = made->GetNaturalUVDomain();
    const GxStatus status =
        static_cast<const GxQmSurface&>(*made).ConvertToBSpline(context, &domain, options, &spline, &error);
    if (status != kGxSuccess) return status;
    if (spline == nullptr) return kGxOutOfMemory;
    made.reset(spline);
  }
  const bool owned = GxGetGeometryOwner(old) == &face;
  GxSurface* placed = made.release();
  face.SetSurface(placed);
  GxSetGeometryOwner(placed, &face);
  if (owned) delete old;
  return kGxSuccess;
}

GxStatus SplitAgain(GxContext* context, double tolerance, GxFace& face, QmFace& kernelFace, GxTA<GxFace*>& faces,
                    uint32_t option) {
  GxBrep* brep = face.GetBrep();
  if (brep == nullptr || face.GetSurface() == nullptr) return kGxBadArgument;
  QmgCountedPtr<QmgSurface> kernelSurface(kernelFace.GetSurface());
  if (!kernelSurface) return kGxBadArgument;
  const uint32_t directions = MoveDirections(*kernelSurface);

  const BrepToleranceGuard guard(*brep);
  const double brepTolerance = brep->GetTolerance();
  const double floor = brepTolerance / 1000.0;
  brep->SetTolerance(floor);
  face.SetTolerance(floor);
  const double working = std::min(tolerance / 100.0, brepTolerance / 100000.0);

  if (directions != 0)
    if (const GxStatus status = DropParameterCurves(context, face, working); status != kGxSuccess) return status;
  if (const GxStatus status = RefitTolerances(face, working, floor); status != kGxSuccess) return status;
  if (directions != 0) {
    std::unique_ptr<GxSurface> turned;
    if (const GxStatus status = TurnedSurface(kernelSurface, directions, face, turned); status != kGxSuccess)
      return status;
    if (turned)
      if (const GxStatus status = ReplaceSurface(context, face, std::move(turned), working); status != kGxSuccess)
        return status;
  }
  GxTA<GxFace*> made;
  if (const GxStatus status = GxFace::SplitAtSeams(context, tolerance, &face, &made, option); status != kGxSuccess)
    return status;
  for (uint32_t i = 0; i < made.GetCount(); ++i) faces.Add(made[i]);
  return kGxSuccess;
}

}  // namespace

GxStatus SplitFaceAtMovedSeam(GxContext* context, double tolerance, GxFace* face, QmFace& kernelFace,
                              GxTA<GxFace*>& faces, uint32_t option) {
  if (face == nullptr) return kGxBadArgument;
  try {
    return SplitAgain(context, tolerance, *face, kernelFace, faces, option);
  } catch (...) {
    return kStatusException;
  }
}

QmBodySeamSplitSource::QmBodySeamSplitSource(QmBrepData& body) : m_rBody(body) {
  m_rBody.GetFaces(m_aFaces, nullptr);
}

QmFace* QmBodySeamSplitSource::KernelFace(uint32_t index) const {
  return index < m_aFaces.GetCount() ? m_aFaces[index] : nullptr;
}

bool ComputeSeamSplitToleranceBound(QmBody& body, QmFace& face, double& value) {
  if (body.GetTopoContext() == nullptr) return false;
  value = face.ComputeMaxTessellationEdge(body.GetContextBehaviour());
  return std::isfinite(value) && value > 0.0;
}

bool QmBodySeamSplitSource::GetToleranceOverride(uint32_t faceIndex, GxFace*, double& value) {
  QmFace* face = KernelFace(faceIndex);
  return face != nullptr && ComputeSeamSplitToleranceBound(m_rBody, *face, value);
}

GxStatus QmBodySeamSplitSource::RetrySplit(GxContext* context, double tolerance, uint32_t faceIndex, GxFace* face,
                                           GxTA<GxFace*>& faces, uint32_t option) {
  QmFace* kernelFace = KernelFace(faceIndex);
  if (kernelFace == nullptr) return kGxBadArgument;
  return SplitFaceAtMovedSeam(context, tolerance, face, *kernelFace, faces, option);
}
