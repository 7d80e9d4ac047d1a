// The intersection of two surfaces: the closed forms of planes, cones and
// surfaces of revolution first, the traced intersection otherwise.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

// The allowed difference grows with the values: about 1e-12 near zero and 2e-9 near 1000.
bool SameExtent(const GxExtent2d& a, const GxExtent2d& b) {
  const auto near = [](double x, double y) { return std::fabs(x - y) <= (std::fabs(x) + std::fabs(y) + 1.0) * 1e-12; };
  return near(a.UMin(), b.UMin()) && near(a.VMin(), b.VMin()) && near(a.UMax(), b.UMax()) && near(a.VMax(), b.VMax());
}

// A mark that is neither a touching line nor an overlap boundary counts as a transversal crossing.
GxTsectCurveType KindOfMark(uint32_t mark) {
  switch (mark) {
    case kGxTouchingLine: return kGxTsectCurveTangential;
    case kGxOverlapBoundary: return kGxTsectCurveCoincident;
    default: return kGxTsectCurveTransversal;
  }
}

// Null lists are skipped, since a caller may leave out the outputs it does not want.
void EmptyOutputs(GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uv1, GxTA<GxCurve*>* uv2, GxTA<GxTsectCurveType>* kinds,
                  GxTA<double>* tolerances) {
  for (GxTA<GxCurve*>* out : {curves, uv1, uv2})
    if (out != nullptr) out->SetSize(0);
  if (kinds != nullptr) kinds->SetSize(0);
  if (tolerances != nullptr) tolerances->SetSize(0);
}

// Whether every curve stays on the plane's patch: the closed forms of
// surfaces of revolution meet the plane's whole carrier.
GxStatus CurvesOnPlanePatch(const GxPlane& plane, const GxExtent2d& patch, const GxAnalyticIntersection& answer,
                            bool* inside) {
  // The samples include both ends of the interval: over [0, 4] they lie at 0, 0.5, 1 and so on up
  // to 4.
  constexpr int kSamples = 9;
  *inside = true;
  // Slack for curves that run along the patch's border; a patch of [0, 10] by [0, 10] allows
  // 2.1e-8.
  const double margin = 1e-9 * (std::fabs(patch.UMin()) + std::fabs(patch.UMax()) + std::fabs(patch.VMin()) +
                                std::fabs(patch.VMax()) + 1.0);
  // The first sample outside ends both loops. An answer without curves counts as inside.
  for (uint32_t i = 0; i < answer.curves.GetCount() && *inside; ++i) {
    GxExtent1d interval;
    answer.curves[i]->GetNaturalInterval(&interval);
    for (int k = 0; k < kSamples && *inside; ++k) {
      GxVector3d p;
      const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / (kSamples - 1);
      const GxStatus status = answer.curves[i]->EvaluatePoint(t, &p);
      if (status != kGxSuccess) return status;
      double u = 0.0, v = 0.0;
      plane.ProjectPointToUV(p, &u, &v);
      *inside = u >= patch.UMin() - margin && u <= patch.UMax() + margin && v >= patch.VMin() - margin &&
                v <= patch.VMax() + margin;
    }
  }
  return kGxSuccess;
}

// The closed form where one applies: handled false for the traced way.
GxStatus IntersectInClosedForm(GxContext* context, const GxSurface& a, const GxExtent2d& ea, const GxSurface& b,
                               const GxExtent2d& eb, const double* tolerance, GxAnalyticIntersection& answer,
                               bool* handled) {
  *handled = false;
  GxStatus status = kGxSuccess;
  if (a.IsKindOf(kGxClassPlane) && b.IsKindOf(kGxClassPlane)) {
    // Two planes take their extents into the solve, so they need neither the domain check nor the
    // patch check below.
    status = static_cast<const GxPlane&>(a).IntersectWithPlane(context, ea, static_cast<const GxPlane&>(b), eb,
                                                               tolerance, answer);
  } else {
    // The forms of surfaces of revolution cover their whole domains.
    if (!SameExtent(ea, a.GetUVDomain()) || !SameExtent(eb, b.GetUVDomain())) return kGxSuccess;
    // The surface of revolution is the one asked; when it is the second surface, the plane is
    // passed to it as the other.
    if (a.IsKindOf(kGxClassSurfOfRevolution) && (b.IsKindOf(kGxClassPlane) || b.IsKindOf(kGxClassSurfOfRevolution)))
      status = static_cast<const GxSurfOfRevolution&>(a).IntersectAnalytically(context, b, tolerance, answer);
    else if (b.IsKindOf(kGxClassSurfOfRevolution) && a.IsKindOf(kGxClassPlane))
      status = static_cast<const GxSurfOfRevolution&>(b).IntersectAnalytically(context, a, tolerance, answer);
    else
      return kGxSuccess;
  }
  if (status != kGxSuccess) return status;
  *handled = answer.notHandled == 0;
  const bool planeA = a.IsKindOf(kGxClassPlane), planeB = b.IsKindOf(kGxClassPlane);
  // With exactly one plane the answer may reach beyond the plane's patch. Two planes were given
  // their extents, and two surfaces of revolution are here over their whole domains.
  if (*handled && planeA != planeB) {
    bool inside = true;
    status = CurvesOnPlanePatch(static_cast<const GxPlane&>(planeA ? a : b), planeA ? ea : eb, answer, &inside);
    if (status != kGxSuccess) return status;
    // One sample outside gives up the whole closed form, not just that curve. The answer is
    // cleared and the traced intersection, which is given the extents, runs instead.
    if (!inside) {
      answer.Clear();
      *handled = false;
    }
  }
  return kGxSuccess;
}

}  // namespace

// Tries the closed forms first and traces when none applies. The lists are emptied before the
// first check, so a refused argument leaves them empty too. Null tolerances are accepted, but
// given ones must be finite and positive; the negated comparisons also refuse NaN.
GxStatus GxSurface::IntersectSurface(GxContext* context, const GxExtent2d& extent, const GxSurface& other,
                                     const GxExtent2d& otherExtent, const uint32_t flags[2], const double* tolerance,
                                     const double* angleTolerance, GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves,
                                     GxTA<GxCurve*>* otherUVCurves, GxTA<GxTsectCurveType>* kinds,
                                     GxTA<double>* tolerances) const {
  EmptyOutputs(curves, uvCurves, otherUVCurves, kinds, tolerances);
  if (context == nullptr || !GxIsUsableExtent(extent) || !GxIsUsableExtent(otherExtent) ||
      (tolerance != nullptr && !(std::isfinite(*tolerance) && *tolerance > 0.0)) ||
      (angleTolerance != nullptr && !(std::isfinite(*angleTolerance) && *angleTolerance > 0.0)))
    return kGxBadArgument;
  GxAnalyticIntersection answer;
  bool handled = false;
  GxStatus status = kGxSuccess;
  // The closed forms give no parameter-space curves: a caller that asks
  // for them gets the traced branches, which carry both.
  if (uvCurves == nullptr && otherUVCurves == nullptr)
    status = IntersectInClosedForm(context, *this, extent, other, otherExtent, tolerance, answer, &handled);
  if (status != kGxSuccess) return status;
  if (handled) {
    // Every curve of a closed form gets the caller's tolerance as its own, or 0 when none was
    // given.
    const double fit = tolerance != nullptr ? *tolerance : 0.0;
    for (uint32_t i = 0; i < answer.curves.GetCount(); ++i) {
      bool added = true;
      // The lists start empty and grow together, so the new element's index must be i; another
      // result means the list could not grow. Once one has failed, the remaining lists are left
      // alone.
      if (curves != nullptr) added = curves->Add(answer.curves[i]) == i;
      if (kinds != nullptr) added = added && kinds->Add(KindOfMark(answer.marks[i])) == i;
      if (tolerances != nullptr) added = added && tolerances->Add(fit) == i;
      if (!added) {
        // The answer still holds the curves at this point, so the caller's list must let go of
        // them before the answer goes out of scope.
        if (curves != nullptr) curves->SetSize(0);
        EmptyOutputs(curves, uvCurves, otherUVCurves, kinds, tolerances);
        return kGxOutOfMemory;
      }
    }
    // The curves handed over are the caller's; the others die with the answer.
    if (curves != nullptr) answer.curves.SetSize(0);
    return kGxSuccess;
  }
  GxAdvSurfaceIntersector intersector(this, extent, &other, otherExtent);
  // Without flags both boundary passes are set to 1.
  intersector.SetBoundaryPasses(flags != nullptr ? flags[0] : 1, flags != nullptr ? flags[1] : 1);
  status = intersector.IntersectSurfaces(context, tolerance, angleTolerance, curves, uvCurves, otherUVCurves, kinds,
                                         tolerances);
  // A run cut off by its step bound hands over what it traced.
  if (status != kGxSuccess && status != kGxStepLimitReached)
    EmptyOutputs(curves, uvCurves, otherUVCurves, kinds, tolerances);
  return status;
}
