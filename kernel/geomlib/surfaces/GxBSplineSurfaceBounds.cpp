// Bounding volumes of a B-spline surface from the convex hull of its
// control net: an axis-aligned box and a slab along the net's corner
// quadrilateral, with the points of a slightly extended boundary merged in,
// and the cone of its normals from the net's tangent directions.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxDirectionCone.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwPoints.h"
#include "geomlib/nurbs/GwSurfaceEvaluation.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

// Sides of the natural domain.
enum Side : uint32_t { kSideUMin = 1, kSideUMax = 2, kSideVMin = 3, kSideVMax = 4 };

// The unit frame of the slab: along e1, then across e1 in the plane of
// e1 and e2, then their normal.
GxStatus SlabDirections(const GxVector3d& e1, const GxVector3d& e2, GxVector3d d[3]) {
  d[0] = e1;
  if (d[0].Normalize() != kGxSuccess) return kGxDegenerate;
  d[2] = Cross(d[0], e2);
  if (!(d[2].SquaredLength() > 1e-24) || d[2].Normalize() != kGxSuccess)
    return GxCompleteOrthonormalFrame(e1, nullptr, &d[0], &d[1], &d[2]);
  d[1] = Cross(d[2], d[0]);
  return d[1].Normalize();
}


// Adds a net step to a tangent cone unless it is null.
void AddStep(GxDirectionCone& cone, const GxVector3d& step) {
  if (step.SquaredLength() > 1e-24) (void)cone.AddDirection(step);
}

// A bilinear net of one span: its normal at (u, v) is a positive
// combination of its four corner normals, so they bound all of them. (A
// single span of degree 1 by 2 is not bounded that way: the middle row of
// its net tilts the normals inside it past those of the corners.)
bool IsSmallNet(uint32_t p, uint32_t q, uint32_t knotsU, uint32_t knotsV) {
  return p == 1 && q == 1 && knotsU <= 4 && knotsV <= 4;
}

// The normals of a small net: the cone about the mean of its corner
// normals Su x Sv, each taken from the two net edges at the corner; a
// corner (or mean) normal that vanishes is evaluated at the extent's
// corner (or centre) instead. Unbounded when the normals cannot be found.
GxStatus SmallNetNormalCone(const GxBSplineSurface& surface, const GxTA<GxVector3d>& points, uint32_t nu,
                            uint32_t nv, const GxExtent2d& extent, GxDirectionCone* cone) {
  const auto P = [&](uint32_t i, uint32_t j) -> const GxVector3d& { return points[i * nv + j]; };
  const uint32_t L = nu - 1, M = nv - 1;
  GxVector3d n[4] = {Cross(P(1, 0) - P(0, 0), P(0, 1) - P(0, 0)), Cross(P(L, 0) - P(L - 1, 0), P(L, 1) - P(L, 0)),
                     Cross(P(1, M) - P(0, M), P(0, M) - P(0, M - 1)),
                     Cross(P(L, M) - P(L - 1, M), P(L, M) - P(L, M - 1))};
  const double u[4] = {extent.UMin(), extent.UMax(), extent.UMin(), extent.UMax()};
  const double v[4] = {extent.VMin(), extent.VMin(), extent.VMax(), extent.VMax()};
  for (uint32_t k = 0; k < 4; ++k) {
    if (n[k].SquaredLength() >= (k == 0 ? 1e-24 : 1e-12)) continue;
    const GxStatus status = surface.ComputeUnitNormal(u[k], v[k], 1, 1, &n[k]);
    if (status != kGxSuccess) return status;
  }
  GxVector3d c = 0.25 * (n[0] + n[1] + n[2] + n[3]);
  if (c.SquaredLength() < 1e-24) {
    const GxStatus status = surface.ComputeUnitNormal(0.5 * (extent.UMin() + extent.UMax()),
                                                      0.5 * (extent.VMin() + extent.VMax()), 1, 1, &c);
    if (status != kGxSuccess) return status;
  }
  *cone = GxDirectionCone(c);
  for (uint32_t k = 0; k < 4 && cone->IsBounded(); ++k)
    if (cone->AddDirection(n[k]) != kGxSuccess) cone->SetUnbounded();
  if (!cone->IsBounded()) cone->SetUnbounded();
  return kGxSuccess;
}

// The normals of any net: Su lies in the cone of the net's steps along u
// and Sv in that of its steps along v, each cone centred on the surface's
// tangents at the middle of the domain and at its far sides first.
GxStatus NetNormalCone(const GxBSplineSurface& surface, const GxTA<GxVector3d>& points, uint32_t nu, uint32_t nv,
                       GxDirectionCone* cone) {
  const GxExtent2d d = surface.GetNaturalUVDomain();
  const double cu = 0.5 * (d.UMin() + d.UMax()), cv = 0.5 * (d.VMin() + d.VMax());
  GxDirectionCone tangentsU, tangentsV;
  const double seeds[3][2] = {{cu, cv}, {d.UMax(), cv}, {cu, d.VMax()}};
  for (uint32_t k = 0; k < 3; ++k) {
    GxVector3d point, su, sv;
    const GxStatus status =
        surface.EvaluatePointAndTangents(std::clamp(seeds[k][0], d.UMin(), d.UMax()),
                                         std::clamp(seeds[k][1], d.VMin(), d.VMax()), 1, 1, &point, &su, &sv);
    if (status != kGxSuccess) return status;
    if (k != 2) AddStep(tangentsU, su);
    if (k != 1) AddStep(tangentsV, sv);
  }
  for (uint32_t i = 0; i < nu; ++i)
    for (uint32_t j = 1; j < nv; ++j) AddStep(tangentsV, points[i * nv + j] - points[i * nv + j - 1]);
  for (uint32_t j = 0; j < nv; ++j)
    for (uint32_t i = 1; i < nu; ++i) AddStep(tangentsU, points[i * nv + j] - points[(i - 1) * nv + j]);
  return GxDirectionCone::CombineTangentCones(tangentsU, tangentsV, cone);
}

}  // namespace

GxStatus GxBSplineSurface::EstimateBoundaryDerivative(uint32_t side, double* bound) const {
  if (bound == nullptr || side < kSideUMin || side > kSideVMax) return kGxBadArgument;
  if (IsPowerBasis()) return GxUnsupportedOperation();
  uint32_t p = 0, q = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> mu, mv;
  GxTA<double> ku, kv, weights;
  const GxStatus status = GetDefinition(&p, &q, points, mu, mv, ku, kv, weights);
  if (status != kGxSuccess) return status;
  uint32_t nu = 0, nv = 0;
  for (uint32_t i = 0; i < mu.GetCount(); ++i) nu += static_cast<uint32_t>(mu[i]);
  for (uint32_t i = 0; i < mv.GetCount(); ++i) nv += static_cast<uint32_t>(mv[i]);
  nu -= p + 1;
  nv -= q + 1;
  if (nu < 2 || nv < 2 || points.GetCount() != nu * nv || ku.GetCount() < 2 || kv.GetCount() < 2)
    return kGxBadArgument;
  const bool alongU = side == kSideUMin || side == kSideUMax;
  double d = 0.0;
  if (alongU) {
    const uint32_t i0 = side == kSideUMin ? 0 : nu - 1, i1 = side == kSideUMin ? 1 : nu - 2;
    for (uint32_t j = 0; j < nv; ++j) d = std::max(d, (points[i1 * nv + j] - points[i0 * nv + j]).Length());
  } else {
    const uint32_t j0 = side == kSideVMin ? 0 : nv - 1, j1 = side == kSideVMin ? 1 : nv - 2;
    for (uint32_t i = 0; i < nu; ++i) d = std::max(d, (points[i * nv + j1] - points[i * nv + j0]).Length());
  }
  const GxTA<double>& k = alongU ? ku : kv;
  const uint32_t n = k.GetCount();
  const double h = side == kSideUMin || side == kSideVMin ? k[1] - k[0] : k[n - 1] - k[n - 2];
  if (!(h > 0.0)) return kGxBadArgument;
  *bound = d * (alongU ? p : q) / h;
  return kGxSuccess;
}

GxStatus GxBSplineSurface::ComputeBoundingVolume(const GxExtent2d& extent, GxExtent3d* box, GxParallelepiped* slab,
                                                 GxDirectionCone* normalCone) const {
  // Power-basis coefficients are no hull of the patch: its volumes are
  // those of its evaluation cache, as for any evaluated surface.
  if (IsPowerBasis()) return GxSurface::ComputeBoundingVolume(extent, box, slab, normalCone);
  // The net's Cartesian points, as the definition gives them, read in
  // place (a small net kept on the stack): the cache asks for the volumes
  // of every patch it makes.
  const GwSurface* data = m_pSurface;
  if (data == nullptr || GwCheckSurfaceShape(data) != 0) return kGxBadArgument;
  const uint32_t p = data->p, q = data->q;
  const uint32_t knotsU = data->knotsU->m + 1, knotsV = data->knotsV->m + 1;
  constexpr uint32_t kHeld = 64;
  GxVector3d held[kHeld];
  GxTA<GxVector3d> points(held, kHeld);
  for (uint32_t i = 0; i <= data->net->lastRow; ++i)
    for (uint32_t j = 0; j <= data->net->lastColumn; ++j) {
      const GwPoint c = GwToCartesian(data->net->rows[i][j]);
      points.Add({c.x, c.y, c.z});
    }
  GxStatus status = kGxSuccess;
  const uint32_t nu = knotsU - (p + 1), nv = knotsV - (q + 1);
  if (knotsU <= p + 1 || knotsV <= q + 1 || points.GetCount() != nu * nv) return kGxBadArgument;
  if (normalCone != nullptr) {
    *normalCone = GxDirectionCone();
    if (nu < 2 || nv < 2) {
      normalCone->SetUnbounded();
    } else {
      status = IsSmallNet(p, q, knotsU, knotsV) ? SmallNetNormalCone(*this, points, nu, nv, extent, normalCone)
                                                : NetNormalCone(*this, points, nu, nv, normalCone);
      if (status != kGxSuccess) return status;
    }
  }

  // Points of an extended boundary that the hull of the net does not hold:
  // a shift between 1e-9 and 1e-5 is sampled, a smaller one ignored, a
  // larger one left uncorrected.
  const GxExtent2d d = GetNaturalUVDomain();
  GxTA<GxVector3d> samples;
  if (!extent.IsInside(d)) {
    const double bounds[4] = {extent.UMin(), extent.UMax(), extent.VMin(), extent.VMax()};
    const double own[4] = {d.UMin(), d.UMax(), d.VMin(), d.VMax()};
    for (uint32_t s = 0; s < 4; ++s) {
      const double e = bounds[s], b = own[s];
      const bool outside = s % 2 == 0 ? e < b : e > b;
      if (!outside || !(std::fabs(e - b) >= (std::fabs(e) + 1.0) * 1e-12)) continue;
      double rate = 0.0;
      if ((status = EstimateBoundaryDerivative(s + 1, &rate)) != kGxSuccess) return status;
      const double shift = rate * std::fabs(e - b);
      if (!(shift > 1e-9 && shift <= 1e-5)) continue;
      const bool fixesU = s < 2;
      const double a = fixesU ? extent.VMin() : extent.UMin(), z = fixesU ? extent.VMax() : extent.UMax();
      for (int k = 0; k <= 9; ++k) {
        const double t = std::clamp(a + (k / 9.0) * (z - a), a, z);
        GxVector3d point;
        if ((status = EvaluatePointWithExtension(fixesU ? e : t, fixesU ? t : e, true, &point)) != kGxSuccess)
          return status;
        samples.Add(point);
      }
    }
  }
  if (box != nullptr) {
    *box = GxExtent3d{};
    for (uint32_t i = 0; i < points.GetCount(); ++i) box->Add(points[i]);
    for (uint32_t i = 0; i < samples.GetCount(); ++i) box->Add(samples[i]);
  }
  if (slab != nullptr) {
    const GxVector3d &a = points[0], &b = points[(nu - 1) * nv], &c = points[nv - 1], &e = points[nu * nv - 1];
    const GxVector3d e1 = (a - b) + (c - e), e2 = (a - c) + (b - e);
    *slab = GxParallelepiped();
    GxVector3d axes[3];
    if (e1.SquaredLength() > 1e-24 && SlabDirections(e1, e2, axes) == kGxSuccess)
      (void)slab->SetDirections(axes[0], axes[1], axes[2]);
    for (uint32_t i = 0; i < points.GetCount(); ++i) slab->AddPoint(points[i]);
    for (uint32_t i = 0; i < samples.GetCount(); ++i) slab->AddPoint(samples[i]);
  }
  return kGxSuccess;
}
