// Point/surface distance problems of a surface of revolution answered in
// its analytic parameters: the general solve runs on the B-spline form
// over the part of it that the analytic extent covers, and each solution's
// parameters are taken back to (angle, profile parameter).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/curves/GxPolarConversion.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace

GxStatus GxSurfOfRevolution::MapAngleToBSplineParameter(double angle, double* parameter) const {
  const double a0 = m_oDomain.UMin(), a1 = m_oDomain.UMax();
  const double e = (std::fabs(a0) + std::fabs(a1) + 1.0) * 1e-12;
  if (!std::isfinite(angle) || !(a0 < a1) || angle < a0 - e || angle > a1 + e) return kGxBadArgument;
  // The arcs of the B-spline form: equal sweeps of at most a quarter turn,
  // each from its start angle to its end angle in parameter.
  const double sweep = a1 - a0;
  const uint32_t arcs = static_cast<uint32_t>(std::ceil(sweep / 90.0 - 1e-9));
  const double step = sweep / arcs;
  const uint32_t k = std::min(static_cast<uint32_t>(std::max(angle - a0, 0.0) / step), arcs - 1);
  const double start = a0 + k * step;
  double s = 0.0;
  const GxStatus status = GxArcParameterAtAngle(0.0, step * kRadiansPerDegree,
                                                std::clamp(angle - start, 0.0, step) * kRadiansPerDegree, &s);
  if (status != kGxSuccess) return status;
  *parameter = start + s * step;
  return kGxSuccess;
}

GxStatus GxSurfOfRevolution::SolvePointDistanceSpecialized(const GxExtent2d& extent, uint32_t type,
                                                           const GxVector3d& point, double tolerance,
                                                           const double* distanceBound, bool allSolutions,
                                                           GxSolutionArray& solutions) const {
  solutions.Empty();
  if (GetSurfaceData() == nullptr) return kGxBadArgument;
  const GxExtent2d natural = GetNaturalUVDomain();
  const uint32_t angular = m_uiUVSwapped != 0 ? 1 : 0;
  const double n0 = angular == 0 ? natural.UMin() : natural.VMin(), n1 = angular == 0 ? natural.UMax() : natural.VMax();
  // The B-spline form's angular parameters are the domain's angles (the
  // form was not reparametrised since it was built).
  const double e = (std::fabs(n0) + std::fabs(n1) + 1.0) * 1e-9;
  if (std::fabs(n0 - m_oDomain.UMin()) > e || std::fabs(n1 - m_oDomain.UMax()) > e) return kGxBadArgument;
  if (!(extent.UMin() <= extent.UMax()) || !(extent.VMin() <= extent.VMax()) ||
      extent.VMin() < m_oDomain.VMin() - e || extent.VMax() > m_oDomain.VMax() + e)
    return kGxBadArgument;
  double s0 = 0.0, s1 = 0.0;
  GxStatus status = MapAngleToBSplineParameter(extent.UMin(), &s0);
  if (status == kGxSuccess) status = MapAngleToBSplineParameter(extent.UMax(), &s1);
  if (status != kGxSuccess) return status;
  const double t0 = std::max(extent.VMin(), m_oDomain.VMin()), t1 = std::min(extent.VMax(), m_oDomain.VMax());
  const GxExtent2d form = angular == 0 ? GxExtent2d(s0, t0, s1, t1) : GxExtent2d(t0, s0, t1, s1);
  if ((status = SolvePointDistance(form, type, point, tolerance, distanceBound, allSolutions, solutions)) !=
      kGxSuccess)
    return status;
  // Back to (angle, profile parameter). The angle comes from the point,
  // except at the far end of the range, which on a full turn is the same
  // meridian as the near end: a solution there keeps the far angle.
  const double seam = (std::fabs(s1) + 1.0) * 1e-9;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxSolution& r = solutions[i];
    const double s = angular == 0 ? r.a.t1 : r.a.t2;
    double u = 0.0, v = 0.0;
    if ((status = MapParametersToAnalytic(r.a.t1, r.a.t2, &u, &v)) != kGxSuccess) return status;
    if (std::fabs(s - s1) <= seam) {
      u = extent.UMax();
    } else if (std::fabs(s - s0) <= seam) {
      u = extent.UMin();
    }
    r.a.t1 = std::clamp(u, extent.UMin(), extent.UMax());
    r.a.t2 = v;
  }
  return kGxSuccess;
}
