// The frame of an edge-use on its face at a parameter of the edge's curve:
// the point, the (u, v) point, the tangent along the use, the normal of
// the face-use and the binormal normal x tangent, which points from the
// edge into the face.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"

namespace {

constexpr double kDegenerateSquare = 1e-24;
constexpr uint32_t kMaxRetries = 4;

// The retries of an evaluation whose normal fails: how many were made and
// the direction they move in (0 before the first one). Kept per thread.
thread_local uint32_t tlRetryCount = 0;
thread_local int tlRetryDirection = 0;

GxVector3d stClampUV(const GxExtent2d& box, const GxVector3d& uv) {
  if (box.UMin() > box.UMax() || box.VMin() > box.VMax()) return uv;
  return {std::clamp(uv.x, box.UMin(), box.UMax()), std::clamp(uv.y, box.VMin(), box.VMax()), 0.0};
}

// The projections of the point onto the surface within r over the box,
// nearest first; an empty array when none lies within r.
GxStatus stProject(const GxSurface& surface, const GxExtent2d& box, const GxVector3d& point, double r,
                   GxSolutionArray& solutions) {
  solutions.Empty();
  const GxStatus status = surface.SolvePointDistance(box, GxFeetProblemType(surface), point, r, &r, true, solutions);
  if (status != kGxSuccess) return status;
  if (solutions.GetCount() > 0 && solutions[0].a.value > r) solutions.Empty();
  return kGxSuccess;
}

GxVector3d stUVOf(const GxSolution& solution) { return {solution.a.t1, solution.a.t2, 0.0}; }

// A foot on the boundary of a closed direction has a twin one period away
// inside the box: both are feet of the point.
void stAddSeamTwins(const GxSurface& surface, const GxExtent2d& box, std::vector<GxVector3d>& feet) {
  const GxExtent2d domain = surface.GetNaturalUVDomain();
  const size_t count = feet.size();
  for (uint32_t c = 0; c < 2; ++c) {
    const double lo = c == 0 ? domain.UMin() : domain.VMin(), hi = c == 0 ? domain.UMax() : domain.VMax();
    const double boxLo = c == 0 ? box.UMin() : box.VMin(), boxHi = c == 0 ? box.UMax() : box.VMax();
    if (!(hi > lo) || surface.IsClosedInDirection(domain, c, nullptr) != 1) continue;
    const double slack = (std::fabs(lo) + std::fabs(hi) + 1.0) * 1e-9;
    for (size_t i = 0; i < count; ++i) {
      GxVector3d twin = feet[i];
      double& at = c == 0 ? twin.x : twin.y;
      if (std::fabs(at - lo) <= slack) at = hi;
      else if (std::fabs(at - hi) <= slack) at = lo;
      else continue;
      if (at < boxLo - slack || at > boxHi + slack) continue;
      bool known = false;
      for (const GxVector3d& foot : feet) known = known || (foot - twin).SquaredLength() <= slack * slack;
      if (!known) feet.push_back(twin);
    }
  }
}

// The (u, v) point from the pair's parameter curve at the edge parameter.
GxStatus stUVFromCurve(const GxCurve& curve, double t, const GxExtent2d& box, GxVector3d* uv) {
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  if (natural.IsEmpty()) return kGxBadArgument;
  GxVector3d point;
  const GxStatus status = curve.EvaluatePoint(std::clamp(t, natural.m_dMin, natural.m_dMax), &point);
  if (status != kGxSuccess) return status;
  *uv = stClampUV(box, point);
  return kGxSuccess;
}

}  // namespace

GxStatus GxEdgeuse::EvaluateFrameOnFace(double t, bool force, GxVector3d* point, GxVector3d* binormal,
                                        GxVector3d* tangent, GxVector3d* normal, GxVector3d* uv) {
  if (GetParentKind() != kGxClassLoopuse) return kGxDegenerate;
  GxEdge* edge = GetEdge();
  GxFaceuse* faceuse = GetFaceuse();
  GxFace* face = faceuse != nullptr ? faceuse->GetFace() : nullptr;
  if (edge == nullptr || edge->GetCurve() == nullptr || face == nullptr || face->GetSurface() == nullptr)
    return kGxOutOfMemory;
  if (!std::isfinite(t)) return kGxBadArgument;
  const GxCurve& curve = *edge->GetCurve();
  const GxSurface& surface = *face->GetSurface();
  const double s = edge->GetInterval().m_dMin, e = edge->GetInterval().m_dMax;

  // Point and tangent, the tangent nudged off a point where it vanishes.
  GxVector3d out[2];
  GxStatus status = curve.Evaluate(t, 1, true, out);
  if (status != kGxSuccess) return status;
  const GxVector3d p = out[0];
  GxVector3d tan = out[1];
  for (int i = 1; i <= 10 && tan.SquaredLength() < kDegenerateSquare; ++i) {
    const double d = i * 1e-6;
    const bool down = t > s + d, up = e - d > t;
    if (!down && !up) return kGxBadArgument;
    const double nudged = (i % 2 == 1) ? (down ? t - d : t + d) : (up ? t + d : t - d);
    if ((status = curve.Evaluate(nudged, 1, true, out)) != kGxSuccess) return status;
    tan = out[1];
  }
  if (GetSense() == 2) tan = -1.0 * tan;

  const GxExtent2d& box = face->GetParameterBox();
  const bool kernelSurface = surface.IsKindOf(kGxClassKernelSurface);
  if (kernelSurface) force = true;

  // A failed normal moves the parameter by a hundredth of the curve's
  // interval, in one direction for all retries, and starts again.
  auto retry = [&]() -> GxStatus {
    if (++tlRetryCount > kMaxRetries) {
      tlRetryCount = 0;
      tlRetryDirection = 0;
      return kGxBadArgument;
    }
    GxExtent1d natural;
    curve.GetNaturalInterval(&natural);
    if (tlRetryDirection == 0) tlRetryDirection = (natural.m_dMax - t > t - natural.m_dMin) ? 1 : -1;
    const double moved = t + tlRetryDirection * natural.Length() / 100.0;
    const GxStatus result = EvaluateFrameOnFace(moved, force, point, binormal, tangent, normal, uv);
    tlRetryCount = 0;
    tlRetryDirection = 0;
    return result;
  };

  GxVector3d at;
  bool haveUV = false;
  if (!force && GetPairCurve() != nullptr) {
    if ((status = stUVFromCurve(*GetPairCurve(), t, box, &at)) != kGxSuccess) return status;
    haveUV = true;
  }
  if (!haveUV) {
    // The projections must see the whole surface, its border included, not
    // only the face. A curved surface is asked as a free one, whose
    // evaluation cache refines only the patches they reach, where the
    // face's trimmed cache would be built whole first; a plane projects in
    // closed form, and its face's trimmed cache, which the classifications
    // that follow read, is built and paused as the face's.
    auto* free = const_cast<GxSurface*>(&surface);
    const bool plane = surface.IsKindOf(kGxClassPlane);
    if (plane && surface.GetEvalCache() == nullptr) return kGxOutOfMemory;
    std::optional<GxPruningPause> pause;
    if (plane) pause.emplace(free, 1);
    const auto projectOnFree = [&](const GxExtent2d& domain, const GxVector3d& q, double reach,
                                   GxSolutionArray& found) -> GxStatus {
      if (plane) return stProject(surface, domain, q, reach, found);
      GxGeometryOwnerGuard guard(free);
      GxSetGeometryOwner(free, nullptr);
      if (surface.GetEvalCache() == nullptr) return kGxOutOfMemory;
      return stProject(surface, domain, q, reach, found);
    };
    GxSolutionArray solutions;
    double r = edge->GetTolerance() > 0.0 ? edge->GetTolerance() : 1e-9;
    {
      const GxExtent2d natural = surface.GetNaturalUVDomain();
      const GxExtent2d* domains[4] = {&box, &box, &box, kernelSurface ? &natural : nullptr};
      const double factors[4] = {1.0, 10.0, 10.0, 1.0};
      for (int k = 0; k < 4 && solutions.GetCount() == 0 && domains[k] != nullptr; ++k) {
        r *= factors[k];
        if ((status = projectOnFree(*domains[k], p, r, solutions)) != kGxSuccess) return status;
      }
    }
    if (solutions.GetCount() == 0) {
      if (force) return kGxBadArgument;
      GxCurve* computed = nullptr;
      double fit = 0.0;
      if ((status = ComputeCurveOnSurface(&fit, &computed, 0, 0)) != kGxSuccess) return status;
      if (computed == nullptr) return kGxOutOfMemory;
      status = stUVFromCurve(*computed, t, box, &at);
      delete computed;
      if (status != kGxSuccess) return status;
    } else {
      std::vector<GxVector3d> feet;
      for (uint32_t i = 0; i < solutions.GetCount(); ++i) feet.push_back(stUVOf(solutions[i]));
      stAddSeamTwins(surface, box, feet);
      if (feet.size() == 1) {
        at = feet[0];
      } else {
        // Several feet (a seam or a pole): the one next to the foot of a
        // point moved a little into the face.
        GxVector3d n;
        if ((status = surface.ComputeUnitNormal(feet[0].x, feet[0].y, 1, 1, &n)) != kGxSuccess ||
            n.SquaredLength() < kDegenerateSquare)
          return retry();
        if (faceuse->GetSide() == 2) n = -1.0 * n;
        const GxVector3d b0 = Cross(n, tan);
        if (b0.SquaredLength() < kDegenerateSquare) return kGxBadArgument;
        const GxVector3d q = p + (1e-6 / b0.Length()) * b0;
        GxSolutionArray inside;
        if ((status = projectOnFree(box, q, r, inside)) != kGxSuccess) return status;
        if (inside.GetCount() == 0) return kGxBadArgument;
        const GxVector3d target = stUVOf(inside[0]);
        size_t best = 0;
        for (size_t i = 1; i < feet.size(); ++i)
          if ((feet[i] - target).SquaredLength() < (feet[best] - target).SquaredLength()) best = i;
        at = feet[best];
      }
    }
  }

  GxVector3d n;
  if ((status = surface.ComputeUnitNormal(at.x, at.y, 1, 1, &n)) != kGxSuccess || n.SquaredLength() < kDegenerateSquare)
    return retry();
  if (faceuse->GetSide() == 2) n = -1.0 * n;
  GxVector3d b = Cross(n, tan);
  if (b.SquaredLength() < kDegenerateSquare) {
    const double h = (e - s) / 1000.0;
    const double probes[3] = {t, t - h, t + h};
    const bool usable[3] = {true, t > s + h, e - h > t};
    for (int k = 0; k < 3 && b.SquaredLength() < kDegenerateSquare; ++k) {
      if (!usable[k]) continue;
      if ((status = curve.Evaluate(probes[k], 1, k != 0, out)) != kGxSuccess) return status;
      tan = GetSense() == 2 ? -1.0 * out[1] : out[1];
      b = Cross(n, tan);
    }
    if (b.SquaredLength() < kDegenerateSquare) return kGxBadArgument;
  }
  b = (1.0 / b.Length()) * b;
  if (point != nullptr) *point = p;
  if (binormal != nullptr) *binormal = b;
  if (tangent != nullptr) *tangent = tan;
  if (normal != nullptr) *normal = n;
  if (uv != nullptr) *uv = at;
  return kGxSuccess;
}
