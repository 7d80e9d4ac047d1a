/*
 * Looks, for the four boundary iso-curves of a B-spline surface, for a plane that holds the curve
 * and leaves the surface's control net on one side. GetBoundaryPlane runs Analyse until it has
 * succeeded once and then answers from the member arrays. Analyse takes a candidate plane from
 * three curve points or, for a straight curve, from a tangent and the surface normal at one
 * corner. The candidate must then hold the whole curve and pass the net test before it is stored.
 */
#include "geomlib/cache/GxSrfBoundaryPlanes.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

GxStatus GxThreePointPlane(const GxVector3d& p0, const GxVector3d& p1, const GxVector3d& p2, GxVector3d* point,
                           GxVector3d* normal, double tolerance, bool* plane, bool* straight) {
  *plane = *straight = false;
  if ((p0 - p1).Length() < tolerance || (p1 - p2).Length() < tolerance || (p2 - p0).Length() < tolerance)
    return kGxSuccess;
  // The differences run round the triangle, so their cross products point the same way. For
  // (0,0,0), (1,0,0), (0,1,0) they are about 0.71, 0.71 and 1 long, all along +z.
  GxVector3d d[3] = {p0 - p1, p1 - p2, p2 - p0};
  for (GxVector3d& e : d)
    if (e.Normalize() != kGxSuccess) return kGxSuccess;
  const GxVector3d c[3] = {Cross(d[0], d[1]), Cross(d[1], d[2]), Cross(d[2], d[0])};
  const double l[3] = {c[0].Length(), c[1].Length(), c[2].Length()};
  // These lengths are the sines of the triangle's angles; 0.01 is about 0.57 degrees. Between the
  // two limits neither flag is set and the answer is still success.
  if (l[0] >= 0.01 && l[1] >= 0.01 && l[2] >= 0.01) {
    if (Dot(c[0], c[1]) < 0.0 || Dot(c[1], c[2]) < 0.0 || Dot(c[2], c[0]) < 0.0) return kGxBadArgument;
    *point = (1.0 / 3.0) * (p0 + p1 + p2);
    *normal = c[0] + c[1] + c[2];
    if (normal->Normalize() != kGxSuccess) return kGxBadArgument;
    *plane = true;
  } else if (l[0] < 1e-6 && l[1] < 1e-6 && l[2] < 1e-6) {
    *straight = true;
  }
  return kGxSuccess;
}

GxStatus GxIsNetOnOneSideOfPlane(const GxBSplineSurface& surface, const GxVector3d& point, const GxVector3d& normal,
                                 bool* oneSided, bool* positive) {
  // The coefficients of a power-basis patch do not hold the surface: no
  // side is known from them.
  if (surface.IsPowerBasis()) {
    *oneSided = false;
    return kGxSuccess;
  }
  const GwSurface* data = surface.GetSurfaceData();
  if (data == nullptr || data->net == nullptr || data->net->rows == nullptr) return kGxBadArgument;
  const GwPointMatrix& net = *data->net;
  // Stays 0 until a point clear of the plane is met. A net lying wholly within 1e-6 of the plane
  // therefore ends as one-sided with positive false.
  int sign = 0;
  for (uint32_t i = 0; i <= net.lastRow; ++i) {
    const GwPoint* row = net.rows[i];
    if (row == nullptr) return kGxBadArgument;
    for (uint32_t j = 0; j <= net.lastColumn; ++j) {
      const GwPoint& h = row[j];
      // Control points are homogeneous, so the coordinates are divided by the weight. Two marker
      // values stand for a net without weights and for one without z.
      const double w = h.w == kGwNonRationalW ? 1.0 : h.w;
      const double z = h.z == kGwPlanarZ ? 0.0 : h.z / w;
      const double d = Dot(GxVector3d{h.x / w, h.y / w, z} - point, normal);
      // A NaN would pass the next test and then count as a point on the negative side.
      if (!std::isfinite(d)) return kGxBadArgument;
      if (std::fabs(d) < 1e-6) continue;
      const int s = d > 0.0 ? 1 : -1;
      if (sign == 0) {
        sign = s;
      } else if (s != sign) {
        *oneSided = false;
        return kGxSuccess;
      }
    }
  }
  *oneSided = true;
  *positive = sign > 0;
  return kGxSuccess;
}

GxStatus GxSrfBoundaryPlanes::GetBoundaryIsoCurve(uint32_t i, GxBSplineCurve** curve) const {
  // Indexed by boundary number: the even ones fix v, the odd ones fix u.
  const double values[4] = {m_oDomain.VMin(), m_oDomain.UMax(), m_oDomain.VMax(), m_oDomain.UMin()};
  return m_pSurface->CreateIsoCurveApproximation(m_pSurface->GetContext(), i % 2 == 0 ? 1 : 0, values[i], 1e20, curve,
                                                 nullptr);
}

GxStatus GxSrfBoundaryPlanes::Analyse() {
  if (m_pSurface == nullptr || m_pSurface->GetTypeId() != kGxClassBSplineSurface) return kGxOutOfMemory;
  const auto& surface = static_cast<const GxBSplineSurface&>(*m_pSurface);
  for (uint32_t i = 0; i < 4; ++i) {
    // Cleared here because an earlier run that failed may have left answers behind.
    m_aPlane[i] = m_aClosed[i] = false;
    GxBSplineCurve* curve = nullptr;
    GxStatus status = GetBoundaryIsoCurve(i, &curve);
    if (status != kGxSuccess || curve == nullptr) {
      delete curve;
      return status != kGxSuccess ? status : kGxOutOfMemory;
    }
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    GxVector3d start[2], middle, end[2];
    // Element 0 receives the point and element 1 the first derivative, which serves as the tangent
    // of a straight boundary.
    status = curve->Evaluate(interval.m_dMin, 1, true, start);
    if (status == kGxSuccess) status = curve->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &middle);
    if (status == kGxSuccess) status = curve->Evaluate(interval.m_dMax, 1, false, end);
    if (status != kGxSuccess) {
      delete curve;
      return status;
    }
    // The closing tolerance grows with the start point's coordinates but not below 1e-9: a largest
    // coordinate of 250 gives 2.5e-7.
    const double size = std::max({std::fabs(start[0].x), std::fabs(start[0].y), std::fabs(start[0].z), 1.0});
    if (curve->IsClosed(interval, size * 1e-9)) {
      m_aClosed[i] = true;
      delete curve;
      continue;
    }
    GxVector3d point, normal;
    bool plane = false, straight = false;
    status = GxThreePointPlane(start[0], middle, end[0], &point, &normal, 1e-4, &plane, &straight);
    if (status == kGxSuccess && straight) {
      // A straight boundary: the plane through it that holds the surface's
      // normal at its start corner.
      point = (1.0 / 3.0) * (start[0] + middle + end[0]);
      // Boundaries 0 and 3 start at the corner (u min, v min), while 1 and 2 end at (u max, v
      // max). Tangent and normal are thus taken at the same corner.
      const bool low = i == 0 || i == 3;
      GxVector3d n;
      status = m_pSurface->ComputeUnitNormal(low ? m_oDomain.UMin() : m_oDomain.UMax(),
                                             low ? m_oDomain.VMin() : m_oDomain.VMax(), 1, 1, &n);
      GxVector3d t = low ? start[1] : end[1];
      if (status == kGxSuccess && t.Normalize() == kGxSuccess) {
        // Perpendicular to both, so the plane holds the line and the surface normal. If the two
        // are parallel there is no plane, which is no error.
        normal = Cross(t, n);
        plane = normal.Normalize() == kGxSuccess;
      }
    }
    if (status == kGxSuccess && plane) {
      bool inPlane = false, oneSided = false, positive = false;
      double distance = 0.0;
      // Three points say nothing of the curve between them, so the whole curve is tested.
      status = curve->IsInPlane(point, normal, 1e-4, &inPlane, &distance);
      if (status == kGxSuccess && inPlane) {
        status = GxIsNetOnOneSideOfPlane(surface, point, normal, &oneSided, &positive);
        if (status == kGxSuccess && oneSided) {
          m_aPlane[i] = true;
          m_aPoints[i] = point;
          // A net on the positive side turns the normal round, so that it points away from the
          // surface.
          m_aNormals[i] = positive ? -1.0 * normal : normal;
          m_aDistances[i] = distance;
        }
      }
    }
    delete curve;
    if (status != kGxSuccess) return status;
  }
  // Set after the fourth boundary; an earlier return leaves it false and the next request starts
  // over.
  m_bAnalysed = true;
  return kGxSuccess;
}

GxStatus GxSrfBoundaryPlanes::GetBoundaryPlane(uint32_t i, bool* plane, bool* closed, GxVector3d* point,
                                               GxVector3d* normal, double* distance) {
  if (i > 3 || plane == nullptr || closed == nullptr) return kGxBadArgument;
  *plane = *closed = false;
  // The analysis covers plain B-spline surfaces; another kind has no
  // boundary plane. A failed analysis is answered as such.
  if (m_pSurface == nullptr || m_pSurface->GetTypeId() != kGxClassBSplineSurface) return kGxSuccess;
  if (!m_bAnalysed) {
    const GxStatus status = Analyse();
    if (status != kGxSuccess) return status;
  }
  // The closed flag is reported for a boundary without a plane; point, normal and distance are
  // left untouched then.
  if (m_aPlane[i]) {
    if (point != nullptr) *point = m_aPoints[i];
    if (normal != nullptr) *normal = m_aNormals[i];
    if (distance != nullptr) *distance = m_aDistances[i];
    *plane = true;
  } else {
    *closed = m_aClosed[i];
  }
  return kGxSuccess;
}
