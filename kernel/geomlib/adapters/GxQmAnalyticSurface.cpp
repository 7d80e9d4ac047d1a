/*
 * Answers surface queries directly in the kernel parameters of a base surface, with neither a
 * parameter map nor a placement applied on the way. The methods that need the base return
 * kGxOutOfMemory without one, except the degeneracy test, which answers 0. The domain starts as
 * the base's kernel box and only TrimToUVDomain changes it; it supplies the knots and the default
 * range of iso-curves, while the other queries work on the extent they are given. Both distance
 * solvers gather candidates through CollectCandidates, then evaluate each one again to get its
 * distance.
 */
#include "geomlib/adapters/GxQmAnalyticSurface.h"

#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

// The kernel box is a pair of intervals, u first and v second, while GxExtent2d is built from its
// two corners; the constructor below makes the opposite conversion.
GxQmKernelBox stBox(const GxExtent2d& e) { return GxQmKernelBox{{e.UMin(), e.UMax()}, {e.VMin(), e.VMax()}}; }

}  // namespace

GxQmAnalyticSurface::GxQmAnalyticSurface(const GxQmSurface* base, uint64_t word) : m_oBase(base), m_uiWord(word) {
  // Without a base the domain keeps its default value, and the object can still be built, copied
  // and asked for its type.
  if (!m_oBase) return;
  const GxQmKernelBox k = m_oBase->GetKernelUVBox();
  m_oDomain = GxExtent2d(k.first.m_dMin, k.second.m_dMin, k.first.m_dMax, k.second.m_dMax);
}

GxQmAnalyticSurface::~GxQmAnalyticSurface() = default;

GxStatus GxQmAnalyticSurface::Create(GxContext* context, const GxQmSurface* base, uint64_t word,
                                     GxQmAnalyticSurface** out) {
  if (out == nullptr) return kGxBadArgument;
  *out = new (context) GxQmAnalyticSurface(base, word);
  return *out != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxQmAnalyticSurface::CollectReferencedObjects(GxTA<void*>& objects) const {
  objects.Add(const_cast<GxQmSurface*>(m_oBase.Get()));
  return kGxSuccess;
}

// The base yields one slanted volume, and the axis-aligned box is grown from its eight corners, so
// the box encloses the volume but may be looser than the surface needs. Each output is optional.
GxStatus GxQmAnalyticSurface::ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                                    GxDirectionCone* normalCone) const {
  if (!m_oBase) return kGxOutOfMemory;
  GxParallelepiped volume;
  GxStatus status = m_oBase->ComputeKernelBoundingVolume(stBox(extent), &volume);
  if (status != kGxSuccess) return status;
  if (box != nullptr) {
    GxVector3d corners[8];
    if ((status = volume.GetCorners(corners)) != kGxSuccess) return status;
    *box = GxExtent3d{};
    for (const GxVector3d& corner : corners) box->Add(corner);
  }
  if (slab != nullptr) *slab = volume;
  // The two null outputs ask the library for the cone alone, so the box and slab filled in above
  // are not replaced by its own.
  if (normalCone != nullptr) return GxSurface::ComputeBoundingVolume(extent, nullptr, nullptr, normalCone);
  return kGxSuccess;
}

GxStatus GxQmAnalyticSurface::Copy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = new (context) GxQmAnalyticSurface(*this);
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

// The iso-curve made by the base is a temporary owned here, and every path after its creation
// deletes it. Only the B-spline form is handed to the caller, and *curve is null on any failure
// before the conversion.
GxStatus GxQmAnalyticSurface::CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value,
                                                          double tolerance, GxBSplineCurve** curve,
                                                          const GxExtent2d* extent) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!m_oBase) return kGxOutOfMemory;
  GxCurve* iso = nullptr;
  GxStatus status = m_oBase->CreateKernelIsoCurve(context, direction, value, tolerance, &iso);
  if (status != kGxSuccess) {
    // A failed call may still have left a curve behind; deleting null does nothing.
    delete iso;
    return status;
  }
  const GxExtent2d& limits = extent != nullptr ? *extent : m_oDomain;
  // Direction 0 fixes u, so the curve runs over the v limits; direction 1 is the reverse. For
  // limits u in [0, 1] and v in [2, 5], direction 0 gives the range [2, 5].
  const GxExtent1d range =
      direction == 0 ? GxExtent1d{limits.VMin(), limits.VMax()} : GxExtent1d{limits.UMin(), limits.UMax()};
  // The cast below is valid only for a GxQmCurve, whose ConvertToBSpline is the one called, so a
  // null curve or one of another class is refused here.
  if (iso == nullptr || !iso->IsKindOf(kGxClassQmCurve)) {
    delete iso;
    return kGxBadArgument;
  }
  // The kernel's iso-curve runs with the running kernel parameter.
  status = static_cast<GxQmCurve*>(iso)->ConvertToBSpline(context, &range, tolerance, true, nullptr, curve);
  delete iso;
  return status;
}

GxStatus GxQmAnalyticSurface::ComputeUnitNormal(double u, double v, uint32_t sideU, uint32_t sideV,
                                                GxVector3d* normal) const {
  if (!m_oBase) return kGxOutOfMemory;
  return m_oBase->ComputeKernelNormal({u, v}, sideU, sideV, 1e-12, false, normal);
}

// The surface counts as one span in each direction, so the domain's two ends are the only knots.
// They are appended to whatever the array already holds, and the multiplicity array is left
// untouched.
GxStatus GxQmAnalyticSurface::GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>*) const {
  if (!m_oBase) return kGxOutOfMemory;
  knots.Add(direction == 0 ? m_oDomain.UMin() : m_oDomain.VMin());
  knots.Add(direction == 0 ? m_oDomain.UMax() : m_oDomain.VMax());
  return kGxSuccess;
}

// Uses the base without testing it, so the caller must have done that, as both solvers do. The one
// tolerance serves for both tolerance arguments of the base.
GxStatus GxQmAnalyticSurface::CollectCandidates(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                double tolerance, const double* bound, uint32_t mode,
                                                bool allowOutside, GxTA<GxVector2d>& out) const {
  return m_oBase->ProjectPointToKernelCandidates(stBox(extent), type, point, tolerance, tolerance, allowOutside, mode,
                                                 out, bound);
}

GxStatus GxQmAnalyticSurface::SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                 double tolerance, const double* distanceBound, bool allSolutions,
                                                 GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!m_oBase) return kGxOutOfMemory;
  GxTA<GxVector2d> candidates;
  GxStatus status =
      CollectCandidates(extent, type, point, tolerance, distanceBound, allSolutions ? 1 : 0, false, candidates);
  if (status != kGxSuccess) return status;
  // The widths set how far out a candidate may lie before it is dropped unevaluated: for the unit
  // square the limit is 0.0001 in each parameter.
  const double su = extent.UMax() - extent.UMin(), sv = extent.VMax() - extent.VMin();
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    const GxVector2d c = candidates[i];
    const bool inside = c.x >= extent.UMin() - 1e-12 && c.x <= extent.UMax() + 1e-12 &&
                        c.y >= extent.VMin() - 1e-12 && c.y <= extent.VMax() + 1e-12;
    const GxVector2d clamped{std::clamp(c.x, extent.UMin(), extent.UMax()),
                             std::clamp(c.y, extent.VMin(), extent.VMax())};
    // Both coordinates must be far out for this shortcut. In the unit square (1.01, -0.01) is
    // dropped here, while (1.01, 0.5) goes on to the test on distances below.
    if (!inside && std::fabs(clamped.x - c.x) > su / 10000 && std::fabs(clamped.y - c.y) > sv / 10000) continue;
    GxVector3d p;
    if ((status = m_oBase->EvaluateKernelPoint(c, tolerance / 2, !inside, &p)) != kGxSuccess) return status;
    double distance = (p - point).Length();
    GxVector2d kept = c;
    if (!inside) {
      GxVector3d q;
      if ((status = m_oBase->EvaluateKernelPoint(clamped, tolerance / 2, false, &q)) != kGxSuccess) return status;
      // An outside candidate survives only if its own point and the clamped one both lie within
      // the tolerance of the given point. The record then carries the clamped parameters and the
      // distance measured there, so the two agree.
      if (distance > tolerance || (q - point).Length() > tolerance) continue;
      kept = clamped;
      distance = (q - point).Length();
    }
    solutions.Add(GxQmSurface::PointSolution(distance, kept));
  }
  return kGxSuccess;
}

// Differs from SolvePointDistance in that clamping is unconditional when allowOutside is false: no
// candidate is dropped for the distance it moved. The distance is computed after clamping and so
// belongs to the recorded parameters.
GxStatus GxQmAnalyticSurface::SolvePointDistanceEx(const GxExtent2d& extent, uint32_t type, const GxVector3d& point,
                                                   double tolerance, const double* bound, uint32_t mode,
                                                   bool allowOutside, GxSolutionArray& solutions) const {
  solutions.Empty();
  if (!m_oBase) return kGxOutOfMemory;
  const GxQmParam2d& map = m_oBase->GetParamMap();
  const GxQmParam1d* maps[2] = {map.GetFirstMap(true), map.GetSecondMap(true)};
  GxTA<GxVector2d> candidates;
  GxStatus status = CollectCandidates(extent, type, point, tolerance, bound, mode, allowOutside, candidates);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < candidates.GetCount(); ++i) {
    GxVector2d c = candidates[i];
    if (!allowOutside)
      c = {std::clamp(c.x, extent.UMin(), extent.UMax()), std::clamp(c.y, extent.VMin(), extent.VMax())};
    GxVector3d p;
    if ((status = m_oBase->EvaluateKernelPoint(c, tolerance / 3, allowOutside, &p)) != kGxSuccess) return status;
    const double distance = (p - point).Length();
    solutions.Add(GxQmSurface::PointSolution(distance, c));
    // On a periodic seam: the same point at the other end of the period.
    GxVector2d moved = c;
    // Each seam record moves one coordinate of c, while moved collects both shifts. With origin 0
    // and period 6 in both parameters, (0, 2) also gives (6, 2), and (0, 0) gives (6, 0), (0, 6)
    // and, through the test after the loop, (6, 6).
    bool seam[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
      // The cast that follows relies on a map that reports itself periodic being a
      // GxQmPeriodicParam1d.
      if (maps[k] == nullptr || !maps[k]->IsPeriodic()) continue;
      const auto* periodic = static_cast<const GxQmPeriodicParam1d*>(maps[k]);
      double& x = k == 0 ? moved.x : moved.y;
      if (std::fabs(x - periodic->GetOrigin()) < (std::fabs(x) + 1.0) * 1e-12) {
        seam[k] = true;
        const GxVector2d other = k == 0 ? GxVector2d{periodic->GetOrigin() + periodic->GetKernelPeriod(), c.y}
                                        : GxVector2d{c.x, periodic->GetOrigin() + periodic->GetKernelPeriod()};
        solutions.Add(GxQmSurface::PointSolution(distance, other));
        x = periodic->GetOrigin() + periodic->GetKernelPeriod();
      }
    }
    if (seam[0] && seam[1]) solutions.Add(GxQmSurface::PointSolution(distance, moved));
  }
  return kGxSuccess;
}

GxStatus GxQmAnalyticSurface::ProjectPointWithTolerance(const GxExtent2d& extent, const GxVector3d& point,
                                                        const GxVector2d& start, double tolerance, bool flag,
                                                        uint32_t* found, bool noWrap) const {
  if (!m_oBase) return kGxOutOfMemory;
  GxVector2d st;
  const GxStatus status =
      m_oBase->ProjectPointKernel(point, start, stBox(extent), tolerance, tolerance, flag, found, &st, noWrap);
  // A failure of the base keeps its own status; the solution in st is discarded either way.
  return status == kGxSuccess ? kGxBadArgument : status;
}

// A failed test and a missing base both read as not degenerate, so 0 does not prove that the point
// is regular. A null tolerance stands for 1e-12.
uint32_t GxQmAnalyticSurface::IsDegenerateAt(double u, double v, uint32_t* direction, const double* tolerance,
                                             bool) const {
  if (!m_oBase) return 0;
  bool degenerate = false;
  const GxStatus status =
      m_oBase->IsKernelDegenerateAt({u, v}, tolerance != nullptr ? *tolerance : 1e-12, direction, &degenerate);
  return status == kGxSuccess && degenerate ? 1 : 0;
}

// The box is compared with the base's kernel box and not with the current domain, so a later call
// may widen a domain that an earlier one narrowed.
GxStatus GxQmAnalyticSurface::TrimToUVDomain(const GxExtent2d& box) {
  if (!m_oBase) return kGxOutOfMemory;
  const GxQmKernelBox k = m_oBase->GetKernelUVBox();
  const double ss = (std::fabs(box.UMin()) + std::fabs(box.UMax()) + 1.0) * 1e-12;
  const double st = (std::fabs(box.VMin()) + std::fabs(box.VMax()) + 1.0) * 1e-12;
  // Written as negated comparisons so that a NaN limit fails as well as a reversed pair. The slack
  // grows with the size of the limits: for [0, 1] it is 2e-12, for [0, 999] it is 1e-9.
  if (!(box.UMin() <= box.UMax()) || !(box.VMin() <= box.VMax()) || box.UMin() < k.first.m_dMin - ss ||
      box.VMin() < k.second.m_dMin - st || box.UMax() > k.first.m_dMax + ss || box.VMax() > k.second.m_dMax + st)
    return kGxBadArgument;
  m_oDomain = box;
  return kGxSuccess;
}

GxStatus GxQmAnalyticSurface::EvaluatePointWithTolerance(double u, double v, double tolerance, bool flag,
                                                         GxVector3d* point) const {
  if (!m_oBase) return kGxOutOfMemory;
  return m_oBase->EvaluateKernelPoint({u, v}, tolerance, flag, point);
}

GxStatus GxQmAnalyticSurface::EvaluateWithTolerance(double u, double v, uint32_t nu, uint32_t nv, uint32_t sideU,
                                                    uint32_t sideV, uint16_t option, double tolerance, bool flag,
                                                    GxVector3d* out) const {
  if (!m_oBase) return kGxOutOfMemory;
  if (out == nullptr) return kGxBadArgument;
  // The caller's array must hold the full grid of (nu + 1)(nv + 1) vectors, so 6 for orders 2 and
  // 1. Clearing it first leaves defined zeros in entries the base does not fill.
  for (uint32_t k = 0; k < (nu + 1) * (nv + 1); ++k) out[k] = GxVector3d{0, 0, 0};
  return m_oBase->EvaluateKernelDerivatives({u, v}, nu, nv, sideU, sideV, option, tolerance, flag, out);
}

GxStatus GxQmAnalyticSurface::ComputeUnitNormalWithTolerance(double u, double v, uint32_t sideU, uint32_t sideV,
                                                             double tolerance, bool flag, GxVector3d* normal) const {
  if (!m_oBase) return kGxOutOfMemory;
  return m_oBase->ComputeKernelNormal({u, v}, sideU, sideV, tolerance, flag, normal);
}

// The plain evaluators are the tolerance versions at the library's fixed evaluation tolerance, so
// the base check and the clearing of the output happen there.
GxStatus GxQmAnalyticSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                       uint16_t totalOrder, GxVector3d* out) const {
  return EvaluateWithTolerance(u, v, ou, ov, sideU, sideV, totalOrder, kGxQmEvaluationTolerance, false, out);
}

GxStatus GxQmAnalyticSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  return EvaluatePointWithTolerance(u, v, kGxQmEvaluationTolerance, false, point);
}
