/*
 * Represents a plane by a frame, two parameter scales and a rectangular domain, and answers
 * evaluation, projection and line intersection in closed form. The same plane is also kept as a
 * bilinear B-spline patch built from its four domain corners, so a change to the scales has to
 * rebuild that patch. The factories construct first and then pass the object through Finish, which
 * checks the frame before building the patch. Projection into parameters inverts evaluation but
 * does not clamp, so each query applies its own limits. Solutions refer back to the plane by
 * pointer, so it must outlive them.
 */
#include "geomlib/surfaces/GxPlane.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

// IsBounded compares with these limits exactly, so a plane meant to be unbounded must carry these
// very values.
const GxExtent2d kInfinite(-kGxUnboundedRange, -kGxUnboundedRange, kGxUnboundedRange, kGxUnboundedRange);

bool Finite(const GxVector3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// A constructor cannot return a status, so the outcome of the frame is kept in m_uiFrameStatus for
// Finish to check.
GxPlane::GxPlane(const GxVector3d& origin, const GxVector3d& x, const GxVector3d& y, double scaleU, double scaleV,
                 const GxExtent2d& domain)
    : m_oDomain(domain), m_dScaleU(scaleU), m_dScaleV(scaleV) {
  SetSurfaceFormCode(kGxSurfaceFormPlane);
  m_uiFrameStatus = m_oFrame.SetOriginAndAxes(origin, x, y);
}

GxPlane::GxPlane(const GxVector3d& origin, const GxVector3d& normal) : m_oDomain(kInfinite) {
  SetSurfaceFormCode(kGxSurfaceFormPlane);
  GxVector3d x, y, z;
  m_uiFrameStatus = GxCompleteOrthonormalFrame(normal, nullptr, &z, &x, &y);
  if (m_uiFrameStatus == kGxSuccess) m_uiFrameStatus = m_oFrame.SetOriginAndAxes(origin, x, y);
}

GxPlane::~GxPlane() = default;

// Unbounded means all four limits are at the extremes. A strip that is unbounded in u but runs
// from 0 to 1 in v counts as bounded.
bool GxPlane::IsBounded() const {
  return !(m_oDomain.UMin() == -kGxUnboundedRange && m_oDomain.UMax() == kGxUnboundedRange &&
           m_oDomain.VMin() == -kGxUnboundedRange && m_oDomain.VMax() == kGxUnboundedRange);
}

namespace {

// Takes ownership of the new plane: it is either handed out complete or deleted, and the caller's
// pointer is set only on success. The frame is checked first because the patch is evaluated from
// it.
GxStatus Finish(GxPlane* made, GxPlane*& plane) {
  if (made == nullptr) return kGxOutOfMemory;
  GxStatus status = made->GetFrameStatus();
  if (status == kGxSuccess && !Finite(made->GetFrame().m_oOrigin)) status = kGxDegenerate;
  if (status == kGxSuccess) status = made->BuildBSplineData();
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  plane = made;
  return kGxSuccess;
}

}  // namespace

// The nine numbers are the origin, the x axis and the y axis, three each. The caller must supply
// all of them, as the array is read without a check.
GxStatus GxPlane::CreateFromOriginAndAxes(GxContext* context, const double d[9], GxPlane*& plane) {
  return Finish(new (context) GxPlane({d[0], d[1], d[2]}, {d[3], d[4], d[5]}, {d[6], d[7], d[8]}, 1.0, 1.0, kInfinite),
                plane);
}

GxStatus GxPlane::CreateFromOriginAndNormal(GxContext* context, const GxVector3d& origin, const GxVector3d& normal,
                                            GxPlane*& plane) {
  return Finish(new (context) GxPlane(origin, normal), plane);
}

GxStatus GxPlane::Copy(GxContext* context, GxSurface** copy) const {
  GxPlane* made = new (context) GxPlane(*this);
  if (made == nullptr) return kGxOutOfMemory;
  *copy = made;
  return kGxSuccess;
}

// A bilinear patch through the four corners reproduces the plane exactly. It depends on the frame,
// the scales and the domain, so all three must be set beforehand.
GxStatus GxPlane::BuildBSplineData() {
  GxTA<GxVector3d> corners;
  const double us[2] = {m_oDomain.UMin(), m_oDomain.UMax()}, vs[2] = {m_oDomain.VMin(), m_oDomain.VMax()};
  // The v index runs fastest: (u0, v0), (u0, v1), (u1, v0), (u1, v1). This order must match how
  // the surface constructor below reads its control points.
  for (double u : us)
    for (double v : vs) {
      GxVector3d p;
      const GxStatus status = EvaluatePoint(u, v, &p);
      if (status != kGxSuccess) return status;
      corners.Add(p);
    }
  GxTA<unsigned long> twice;
  // Degree 1 with both end knots doubled gives the knots u0, u0, u1, u1 in each direction, which
  // is what two control points need (2 + 1 + 1 = 4).
  twice.Add(2);
  twice.Add(2);
  GxTA<double> ku, kv;
  ku.Add(us[0]);
  ku.Add(us[1]);
  kv.Add(vs[0]);
  kv.Add(vs[1]);
  GxBSplineSurface* patch = nullptr;
  const GxStatus status =
      GxBSplineSurface::CreateWithMultiplicities(GetContext(), 1, 1, corners, twice, twice, ku, kv, nullptr, patch);
  if (status != kGxSuccess) return status;
  // The data is duplicated before the temporary patch is deleted, so what this plane adopts does
  // not depend on the patch.
  GwSurface* data = GwDuplicateSurface(patch->GetSurfaceData(), GetContext() != nullptr ? GetContext()->GetMemPool() : nullptr);
  delete patch;
  if (data == nullptr) return kGxOutOfMemory;
  AdoptData(data);
  return kGxSuccess;
}

GxStatus GxPlane::EvaluatePoint(double u, double v, GxVector3d* point) const {
  // std::clamp would let a NaN through and requires its lower limit not to exceed the upper one.
  // An infinite parameter is accepted and ends up on the domain's edge.
  if (std::isnan(u) || std::isnan(v) || !(m_oDomain.UMin() <= m_oDomain.UMax())) return kGxBadArgument;
  u = std::clamp(u, m_oDomain.UMin(), m_oDomain.UMax());
  v = std::clamp(v, m_oDomain.VMin(), m_oDomain.VMax());
  *point = m_oFrame.m_oOrigin + (u * m_dScaleU) * m_oFrame.m_oX + (v * m_dScaleV) * m_oFrame.m_oY;
  return kGxSuccess;
}

GxStatus GxPlane::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t, uint32_t, uint16_t,
                           GxVector3d* out) const {
  if (ou > kGwMaxDegree || ov > kGwMaxDegree) return kGxDegenerate;
  // The second and higher partials of a plane are zero, so clearing the table fills in everything
  // but the point and the two tangents.
  for (uint32_t i = 0; i < (ou + 1) * (ov + 1); ++i) out[i] = {};
  const GxStatus status = EvaluatePoint(u, v, out);
  if (status != kGxSuccess) return status;
  if (ov >= 1) out[1] = m_dScaleV * m_oFrame.m_oY;
  // The stride is ov + 1. For orders (1, 2) the table has six entries, with the v tangent at 1 and
  // the u tangent at 3.
  if (ou >= 1) out[ov + 1] = m_dScaleU * m_oFrame.m_oX;
  return kGxSuccess;
}

GxStatus GxPlane::ComputeUnitNormal(double, double, uint32_t, uint32_t, GxVector3d* normal) const {
  *normal = m_oFrame.m_oZ;
  return kGxSuccess;
}

GxStatus GxPlane::SetParameterScales(double su, double sv) {
  // ProjectPointToUV divides by the scales, so zero is refused. The negated comparison also
  // catches NaN.
  if (!(std::fabs(su) > 0.0) || !(std::fabs(sv) > 0.0) || !std::isfinite(su) || !std::isfinite(sv)) {
    return kGxDegenerate;
  }
  m_dScaleU = su;
  m_dScaleV = sv;
  // The domain keeps its numbers while the geometry it covers changes: u from 0 to 3 spans 6 units
  // at scale 2. The corners of the stored patch therefore move and it must be rebuilt.
  return BuildBSplineData();
}

// Dropping the component along the normal gives the foot of the perpendicular, provided the
// frame's axes are unit length and perpendicular. At scale 2, a point 6 units along x has u = 3.
// The result may lie outside the domain or overflow, which callers have to check.
void GxPlane::ProjectPointToUV(const GxVector3d& point, double* u, double* v) const {
  const GxVector3d d = point - m_oFrame.m_oOrigin;
  *u = Dot(d, m_oFrame.m_oX) / m_dScaleU;
  *v = Dot(d, m_oFrame.m_oY) / m_dScaleV;
}

GxStatus GxPlane::SolvePointDistance(const GxExtent2d& extent, uint32_t type, const GxVector3d& point, double tolerance,
                                     const double* distanceBound, bool, GxSolutionArray& solutions) const {
  // Cleared before any check, so a refused call leaves no stale solutions behind.
  solutions.Empty();
  if ((type != 0 && type != 3 && type != 4 && type != 5) || !Finite(point) || !(extent.UMin() <= extent.UMax()) ||
      !(extent.VMin() <= extent.VMax())) {
    return kGxBadArgument;
  }
  const double ulo = std::max(extent.UMin(), m_oDomain.UMin()), uhi = std::min(extent.UMax(), m_oDomain.UMax());
  const double vlo = std::max(extent.VMin(), m_oDomain.VMin()), vhi = std::min(extent.VMax(), m_oDomain.VMax());
  // An extent that misses the domain altogether is an error, whereas a search that merely finds
  // nothing returns success with an empty array.
  if (!(ulo <= uhi) || !(vlo <= vhi)) return kGxBadArgument;
  // A negative or NaN tolerance becomes zero.
  const double tol = tolerance > 0.0 ? tolerance : 0.0;
  auto add = [&](double u, double v, double distance) {
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = distance;
    s.a.t1 = u;
    s.a.t2 = v;
    s.curve1 = this;
    solutions.Add(s);
  };
  if (type == 4) {
    // The maxima of the distance over a rectangle are corners: a corner
    // clearly farther replaces those kept, one within the tolerance of the
    // farthest so far joins them.
    const double corners[4][2] = {{ulo, vlo}, {ulo, vhi}, {uhi, vlo}, {uhi, vhi}};
    double distances[4];
    for (int i = 0; i < 4; ++i) {
      GxVector3d p;
      const GxStatus status = EvaluatePoint(corners[i][0], corners[i][1], &p);
      if (status != kGxSuccess) return status;
      distances[i] = (p - point).Length();
    }
    int kept[4] = {0};
    int count = 1;
    // Corner 0 starts as the farthest. With distances 5, 7, 7, 5 and tolerance 0.01, corner 1
    // resets the list, corner 2 joins it and corner 3 is skipped, which leaves two solutions.
    double best = distances[0];
    for (int i = 1; i < 4; ++i) {
      if (distances[i] < best - tol) continue;
      if (distances[i] > best + tol) count = 0;
      best = std::max(best, distances[i]);
      kept[count++] = i;
    }
    for (int k = 0; k < count; ++k) add(corners[kept[k]][0], corners[kept[k]][1], distances[kept[k]]);
    return kGxSuccess;
  }
  double u, v;
  ProjectPointToUV(point, &u, &v);
  // Finite input can still overflow in the projection, and a NaN would slip through the range
  // tests and clamps below.
  if (!std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  // The only critical point of the distance inside the rectangle is the
  // foot itself.
  if (type == 5 && (u < ulo || u > uhi || v < vlo || v > vhi)) return kGxSuccess;
  // The parametrisation is orthogonal: the nearest point of a rectangle is
  // the foot clamped in each parameter.
  u = std::clamp(u, ulo, uhi);
  v = std::clamp(v, vlo, vhi);
  GxVector3d foot;
  const GxStatus status = EvaluatePoint(u, v, &foot);
  if (status != kGxSuccess) return status;
  // Measured from the clamped foot, so it covers both the height above the plane and the overshoot
  // past the rectangle: 3 above and 4 beyond an edge gives 5. For type 0 a single test therefore
  // rejects points off the plane and points outside the rectangle.
  const double distance = (foot - point).Length();
  if (distanceBound != nullptr && distance > *distanceBound + tol) return kGxSuccess;
  // Type 0 asks where the point lies on the plane.
  if (type == 0 && distance > tol) return kGxSuccess;
  add(u, v, distance);
  return kGxSuccess;
}


GxStatus GxPlane::IntersectLineInPlane(const GxVector3d& point, const GxVector3d& direction, double lo, double hi,
                                       const GxExtent2d& extent, double distance, GxSolutionArray& solutions) const {
  // The line's image in the parameters runs as uv0 + t duv: cut [lo, hi]
  // to the part inside the rectangle, coordinate by coordinate.
  double uv0[2], uv1[2];
  ProjectPointToUV(point, &uv0[0], &uv0[1]);
  // The projection is linear apart from its offset, so the difference of the two images is the
  // change in (u, v) per unit of t.
  ProjectPointToUV(point + direction, &uv1[0], &uv1[1]);
  const double low[2] = {std::max(extent.UMin(), m_oDomain.UMin()), std::max(extent.VMin(), m_oDomain.VMin())};
  const double high[2] = {std::min(extent.UMax(), m_oDomain.UMax()), std::min(extent.VMax(), m_oDomain.VMax())};
  for (int c = 0; c < 2; ++c) {
    if (!std::isfinite(uv0[c]) || !std::isfinite(uv1[c])) return kGxBadArgument;
    const double d = uv1[c] - uv0[c], e = 1e-12 * (std::fabs(low[c]) + std::fabs(high[c]) + 1.0);
    // The line runs parallel to this pair of sides: it is either outside them for every t or not
    // limited by them. Dividing by d would be meaningless here.
    if (std::fabs(d) <= 1e-15 * (std::fabs(uv0[c]) + 1.0)) {
      if (uv0[c] < low[c] - e || uv0[c] > high[c] + e) return kGxSuccess;
      continue;
    }
    // From uv0 = (-1, 0.5) with a step of (2, 0) on the unit square, u gives a = 0.5 and b = 1,
    // and v sets no limit, so the line lies inside for t from 0.5 to 1.
    double a = (low[c] - uv0[c]) / d, b = (high[c] - uv0[c]) / d;
    // A line running towards smaller parameters meets the high side first, so the two crossings
    // are put in order.
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  if (!(lo <= hi)) return kGxSuccess;
  const auto end = [&](double t) {
    GxSolutionEnd e{};
    e.value = distance;
    e.t1 = t;
    // Rounding can carry an end slightly past the side it was cut at; the clamp puts it back on
    // the rectangle.
    e.t2 = std::clamp(uv0[0] + t * (uv1[0] - uv0[0]), low[0], high[0]);
    e.extra[0] = std::clamp(uv0[1] + t * (uv1[1] - uv0[1]), low[1], high[1]);
    return e;
  };
  GxSolution s{};
  // Touching only a corner leaves lo equal to hi, which is recorded as a single point without a
  // second end.
  s.kind = lo < hi ? kGxSolutionRange : kGxSolutionPoint;
  s.a = end(lo);
  if (lo < hi) s.b = end(hi);
  s.curve2 = this;
  solutions.Add(s);
  return kGxSuccess;
}

// A plane is met in one record at most: the first hit is every hit.
GxStatus GxPlane::IntersectLine(const GxVector3d& point, const GxVector3d& direction, const GxExtent1d* interval,
                                bool, const GxExtent2d& extent, double tolerance, GxSolutionArray& solutions) const {
  solutions.Empty();
  // Written as a negated comparison so that a NaN length is also turned away.
  if (!(direction.SquaredLength() >= 1e-24)) return kGxDegenerate;
  if (!Finite(point) || !Finite(direction)) return kGxBadArgument;
  const GxVector3d& z = m_oFrame.m_oZ;
  // along is how fast the line moves along the normal per unit of t, and offset is the signed gap
  // from the line's start to the plane.
  const double along = Dot(direction, z), offset = Dot(m_oFrame.m_oOrigin - point, z);
  const double tol = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 1e-9;
  const double scale = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
  const double lo = interval != nullptr ? interval->m_dMin : -kGxUnboundedRange;
  const double hi = interval != nullptr ? interval->m_dMax : kGxUnboundedRange;
  // The limit scales with the direction's largest component, so lengthening the direction does not
  // change whether the line counts as parallel.
  if (std::fabs(along) <= 1e-12 * scale + 1e-24) {
    if (std::fabs(offset) > tol) return kGxSuccess;
    return IntersectLineInPlane(point, direction, lo, hi, extent, std::fabs(offset), solutions);
  }
  // A line starting 10 above the plane with direction (0, 0, -2) has along = -2 and offset = -10,
  // so it meets the plane at t = 5.
  const double t = offset / along;
  if (!(t >= lo - 1e-12 * (std::fabs(lo) + 1.0) && t <= hi + 1e-12 * (std::fabs(hi) + 1.0))) return kGxSuccess;
  double u, v;
  ProjectPointToUV(point + t * direction, &u, &v);
  const double ulo = std::max(extent.UMin(), m_oDomain.UMin()), uhi = std::min(extent.UMax(), m_oDomain.UMax());
  const double vlo = std::max(extent.VMin(), m_oDomain.VMin()), vhi = std::min(extent.VMax(), m_oDomain.VMax());
  // The slack admits hits that rounding has pushed just past an edge. Their parameters are clamped
  // onto the rectangle when recorded, while t is kept as computed.
  const double eu = 1e-12 * (std::fabs(u) + 1.0), ev = 1e-12 * (std::fabs(v) + 1.0);
  if (!(u >= ulo - eu && u <= uhi + eu && v >= vlo - ev && v <= vhi + ev)) return kGxSuccess;
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.t1 = t;
  s.a.t2 = std::clamp(u, ulo, uhi);
  s.a.extra[0] = std::clamp(v, vlo, vhi);
  s.curve2 = this;
  solutions.Add(s);
  return kGxSuccess;
}

// Treats the plane as endless: the extent, tolerance and distance bound are not consulted, and u
// and v may lie outside the domain.
GxStatus GxPlane::ProjectPointWithExtension(const GxExtent2d&, uint32_t, const GxVector3d& point, double,
                                            const double*, bool, bool, GxSolutionArray& solutions) const {
  if (!Finite(point)) return kGxBadArgument;
  double u = 0, v = 0;
  ProjectPointToUV(point, &u, &v);
  // Computed from the frame directly, because EvaluatePoint would clamp the parameters into the
  // domain and return a point on its edge.
  const GxVector3d foot = m_oFrame.m_oOrigin + (u * m_dScaleU) * m_oFrame.m_oX + (v * m_dScaleV) * m_oFrame.m_oY;
  GxSolution s{};
  s.kind = kGxSolutionPoint;
  s.a.value = (point - foot).Length();
  s.a.t1 = u;
  s.a.t2 = v;
  s.curve1 = this;
  solutions.Add(s);
  return kGxSuccess;
}
