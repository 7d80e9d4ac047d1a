// Point/surface distance problems of a surface of revolution in closed
// form: the profile's solve for the point turned into the profile's
// half-plane, carried to the point's angles through the polar tables of
// the B-spline form's angular parameter.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

// Every foot of the profile, not only the nearest.
constexpr uint32_t kAllFeet = 16;
constexpr uint32_t kProfileSamples = 9;

}  // namespace

GxStatus GxSurfOfRevolution::BuildPolarConversion() {
  m_oPolarConversion.Invalidate();
  if (m_pProfile == nullptr || GetSurfaceData() == nullptr || m_uiFrameStatus != kGxSuccess) return kGxSuccess;
  // The arc of the profile point farthest from the axis.
  const double c0 = m_oDomain.VMin(), c1 = m_oDomain.VMax();
  double farthest = -1.0, at = c0, size = 0.0;
  for (uint32_t k = 0; k < kProfileSamples; ++k) {
    const double t = std::clamp(c0 + (c1 - c0) * k / (kProfileSamples - 1), c0, c1);
    GxVector3d p;
    const GxStatus status = m_pProfile->EvaluatePoint(t, &p);
    if (status != kGxSuccess) return status;
    const GxVector3d d = p - m_oFrame.m_oOrigin;
    const double r = (d - Dot(d, m_oFrame.m_oZ) * m_oFrame.m_oZ).Length();
    size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    if (r > farthest) farthest = r, at = t;
  }
  if (!(farthest > (size + 1.0) * 1e-9)) return kGxSuccess;
  GxBSplineCurve* arc = nullptr;
  GxStatus status = CreateIsoCurveApproximation(GetContext(), m_uiUVSwapped != 0 ? 0 : 1, at, 0.0, &arc, nullptr);
  if (status != kGxSuccess || arc == nullptr) {
    delete arc;
    return status != kGxSuccess ? status : kGxOutOfMemory;
  }
  status = m_oPolarConversion.BuildFromArc(*arc, m_oFrame, m_oDomain.UMin());
  delete arc;
  // A form whose arcs the tables cannot describe answers the general way.
  if (status == kGxBadArgument) {
    m_oPolarConversion.Invalidate();
    return kGxSuccess;
  }
  return status;
}

GxStatus GxSurfOfRevolution::SolvePointDistanceAnalytically(const GxExtent2d& extent, uint32_t type,
                                                            const GxVector3d& point, const GxVector3d* direction,
                                                            double tolerance, const double* distanceBound,
                                                            bool allSolutions, GxSolutionArray& solutions) const {
  if (!m_oPolarConversion.IsValid() || m_uiProfileInAxisPlane == 0 || m_pProfile == nullptr ||
      GetSurfaceData() == nullptr)
    return kGxBadArgument;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return kGxBadArgument;
  // The tables describe the form as it was built: not reparametrised or
  // trimmed since.
  const uint32_t angular = m_uiUVSwapped != 0 ? 1 : 0;
  const GxExtent2d natural = GetNaturalUVDomain();
  const double n0 = angular == 0 ? natural.UMin() : natural.VMin(), n1 = angular == 0 ? natural.UMax() : natural.VMax();
  const GxTA<double>& parameters = m_oPolarConversion.GetParameters();
  const double e = (std::fabs(n0) + std::fabs(n1) + 1.0) * 1e-9;
  if (std::fabs(parameters[0] - n0) > e || std::fabs(parameters[parameters.GetCount() - 1] - n1) > e)
    return kGxBadArgument;
  // The point's angles are taken over the whole range: a part of it is
  // solved the general way.
  const double a0 = angular == 0 ? extent.UMin() : extent.VMin(), a1 = angular == 0 ? extent.UMax() : extent.VMax();
  if (!(a0 <= n0 + e && a1 >= n1 - e)) return kGxBadArgument;
  // The point's meridian holds its nearest points only where the profile
  // keeps to one side of the axis (its hull does).
  if (!m_pProfile->IsKindOf(kGxClassBSplineCurve)) return kGxBadArgument;
  {
    GxTA<GxVector3d> hull;
    GxTA<double> weights;
    if (static_cast<const GxBSplineCurve*>(m_pProfile)->GetControlPointsAndWeights(hull, weights) != kGxSuccess)
      return kGxBadArgument;
    for (uint32_t i = 0; i < hull.GetCount(); ++i) {
      const GxVector3d d = hull[i] - m_oFrame.m_oOrigin;
      const double size = std::max({std::fabs(hull[i].x), std::fabs(hull[i].y), std::fabs(hull[i].z)}) + 1.0;
      if (!(Dot(d, m_oFrame.m_oX) >= -size * 1e-12)) return kGxBadArgument;
    }
  }
  solutions.Empty();
  GxVector3d q;
  uint32_t count = 0;
  double angles[2] = {0.0, 0.0};
  GxStatus status = ComputeAngleParameters(point, &q, &count, angles);
  if (status != kGxSuccess) return status;
  // At the seam a direction picks the candidate on its side.
  if (count == 2 && direction != nullptr) {
    const double s = Dot(*direction, m_oFrame.m_oY);
    if (s > 1e-6) {
      count = 1;
    } else if (s < -1e-6) {
      angles[0] = angles[1];
      count = 1;
    }
  }
  GxExtent1d range;
  m_pProfile->GetNaturalInterval(&range);
  const double p0 = angular == 0 ? extent.VMin() : extent.UMin(), p1 = angular == 0 ? extent.VMax() : extent.UMax();
  if (p0 <= p1) {
    range.m_dMin = std::max(range.m_dMin, p0);
    range.m_dMax = std::min(range.m_dMax, p1);
    if (!(range.m_dMin <= range.m_dMax)) return kGxSuccess;
  }
  GxSolutionArray feet;
  if ((status = m_pProfile->SolvePointDistance(range, type, q, tolerance, distanceBound, nullptr,
                                               allSolutions ? kAllFeet : 0, feet)) != kGxSuccess)
    return status;
  const bool closedProfile = feet.GetCount() > 1 && direction != nullptr && m_pProfile->IsSmoothlyClosed(range);
  for (uint32_t c = 0; c < count; ++c) {
    double s = 0.0;
    uint32_t kind = 0;
    if ((status = m_oPolarConversion.AngleToParameter(angles[c], &s, &kind)) != kGxSuccess) return status;
    for (uint32_t f = 0; f < feet.GetCount(); ++f) {
      const double t = feet[f].a.t1;
      double a = s;
      if (kind == 0) {
        // A segment of other weights: the parameter of the exact point on
        // the angular iso-curve, from the table's.
        GxBSplineCurve* iso = nullptr;
        if ((status = CreateIsoCurveApproximation(GetContext(), angular == 0 ? 1 : 0, t, 0.0, &iso, nullptr)) !=
                kGxSuccess ||
            iso == nullptr) {
          delete iso;
          return status != kGxSuccess ? status : kGxOutOfMemory;
        }
        GxExtent1d interval;
        iso->GetNaturalInterval(&interval);
        GxVector3d exact;
        uint32_t found = 0;
        GxSolution refined{};
        status = EvaluateAnalyticPoint(angles[c], t, &exact);
        if (status == kGxSuccess && !iso->IsClosed(interval, tolerance))
          status = iso->SolvePointCurveLocally(interval, kGxProblemNearest, exact, &tolerance, nullptr, nullptr, s,
                                               &found, &refined);
        else
          found = 1, refined.a.t1 = s;
        delete iso;
        if (status != kGxSuccess) return status;
        if (found == 0) return kGxBadArgument;
        a = refined.a.t1;
      }
      const double u = angular == 0 ? a : t, v = angular == 0 ? t : a;
      // On a smoothly closed profile an end solution stays only where the
      // direction enters the surface along the profile.
      if (closedProfile) {
        const bool atStart = std::fabs(t - range.m_dMin) <= (std::fabs(t) + 1.0) * 1e-12;
        const bool atEnd = std::fabs(t - range.m_dMax) <= (std::fabs(t) + 1.0) * 1e-12;
        if (atStart || atEnd) {
          GxVector3d partials[4];
          if ((status = Evaluate(u, v, 1, 1, 1, 1, 1, partials)) != kGxSuccess) return status;
          const double along = Dot(*direction, angular == 0 ? partials[1] : partials[2]);
          if ((atStart && along < -1e-6) || (atEnd && along > 1e-6)) continue;
        }
      }
      GxVector3d x;
      if ((status = EvaluatePoint(u, v, &x)) != kGxSuccess) return status;
      const double distance = (x - point).Length();
      if (type == kGxProblemNearest0 && distance > tolerance) continue;
      if (type != kGxProblemNearest0 && direction == nullptr) {
        // A foot lies on the point's meridian: the offset is normal to the
        // parallel circle there. An end of the range standing in for an
        // angle beyond it is none.
        GxVector3d partials[4];
        if ((status = Evaluate(u, v, 1, 1, 1, 1, 1, partials)) != kGxSuccess) return status;
        const GxVector3d& around = angular == 0 ? partials[2] : partials[1];
        const double size = std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)}) + 1.0;
        if (std::fabs(Dot(x - point, around)) > (1e-6 * distance + size * 1e-12) * around.Length()) continue;
      }
      GxSolution r{};
      r.kind = kGxSolutionPoint;
      r.a.value = distance;
      r.a.t1 = u;
      r.a.t2 = v;
      r.curve1 = this;
      solutions.Add(r);
    }
  }
  return kGxSuccess;
}
