// The plane's changes of domain, placement and parametrisation, and the
// curves and surfaces derived from it, all in closed form.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

constexpr uint32_t kEventAboutToChange = 3;

// The largest distance of the plane's four domain corners to the plane
// through the origin with the unit normal.
GxStatus LargestCornerDistance(const GxPlane& corners, const GxVector3d& origin, const GxVector3d& normal,
                               double* largest) {
  // The distance below is a bare dot product, which is a length only for a unit normal, so any
  // other normal is refused before the result is written.
  if (std::fabs(normal.SquaredLength() - 1.0) > 1e-12) return kGxBadArgument;
  const GxExtent2d d = corners.GetNaturalUVDomain();
  *largest = 0.0;
  // The signed distance to a plane is linear in u and v, so its largest absolute value over a
  // rectangle falls on a corner and four evaluations are enough.
  for (double u : {d.UMin(), d.UMax()})
    for (double v : {d.VMin(), d.VMax()}) {
      GxVector3d p;
      const GxStatus status = corners.EvaluatePoint(u, v, &p);
      if (status != kGxSuccess) return status;
      *largest = std::max(*largest, std::fabs(Dot(p - origin, normal)));
    }
  return kGxSuccess;
}

// A line from p at parameter a to q at parameter b.
GxStatus MakeLine(GxContext* context, uint32_t dimension, const GxVector3d& p, const GxVector3d& q, double a,
                  double b, GxLine** line) {
  *line = nullptr;
  GxVector3d d = q - p;
  const double length = d.Length();
  // Written as a negated comparison so that a NaN length is refused too; it also guards the
  // division by the length below.
  if (!(length >= 1e-12)) return kGxDegenerate;
  if (!(b > a)) return kGxBadArgument;
  // With d a unit vector, the origin is stepped back from p so that parameter a lands on p. For p
  // = (0, 0, 0), q = (6, 0, 0), a = 1, b = 4 the scale is 6 / 3 = 2 and the origin (-2, 0, 0):
  // parameter 1 gives x = 0, parameter 4 gives x = 6.
  d = (1.0 / length) * d;
  *line = new (context) GxLine(p - (a * length / (b - a)) * d, d, {a, b}, length / (b - a), dimension);
  return *line != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxExtent2d Union(const GxExtent2d& a, const GxExtent2d& b) {
  return GxExtent2d(std::min(a.UMin(), b.UMin()), std::min(a.VMin(), b.VMin()), std::max(a.UMax(), b.UMax()),
                    std::max(a.VMax(), b.VMax()));
}

GxExtent2d Grown(const GxExtent2d& e, double u, double v) {
  // An inverted u range means empty and is replaced by the point. Passing it to Union would keep a
  // stale bound: [1, 0] with u = 5 would become [1, 5].
  if (e.UMin() > e.UMax()) return GxExtent2d(u, v, u, v);
  return Union(e, GxExtent2d(u, v, u, v));
}

}  // namespace

GxStatus GxPlane::Transform(const GxAxis2Placement& frame, const double* scales) {
  if (!GxIsUniformScale(scales)) return kGxBadArgument;
  if (scales != nullptr && !(scales[0] == 1.0 && scales[1] == 1.0 && scales[2] == 1.0)) {
    const double k = std::sqrt(scales[0] * scales[0] + scales[1] * scales[1] + scales[2] * scales[2]) / std::sqrt(3.0);
    if (k != 1.0) {
      // Scaling O + (u su) X + (v sv) Y by k multiplies O, su and sv, while the axes keep unit
      // length and the domain its numbers. With O = (1, 0, 0), su = 1 and k = 2, the point at u =
      // 3 along the x axis moves from 4 to 2 + 6 = 8.
      const GxStatus status = m_oFrame.SetOriginAndAxes(k * m_oFrame.m_oOrigin, m_oFrame.m_oX, m_oFrame.m_oY);
      if (status != kGxSuccess) return status;
      m_dScaleU *= k;
      m_dScaleV *= k;
    }
  }
  GxAxis2Placement composed;
  // Runs after the scaling, so the placement's own translation is not scaled.
  const GxStatus status = GxAxis2Placement::Compose(m_oFrame, frame, &composed);
  if (status != kGxSuccess) return status;
  m_oFrame = composed;
  return BuildBSplineData();
}

GxStatus GxPlane::SetUVDomain(const GxExtent2d& extent) {
  // Containment both ways means the same extent, so the rebuild is skipped.
  if (extent.IsInside(m_oDomain) && m_oDomain.IsInside(extent)) return kGxSuccess;
  const GxExtent2d old = m_oDomain;
  // BuildBSplineData takes no extent and works from the members, so the domain is stored first and
  // put back if the rebuild fails.
  m_oDomain = extent;
  const GxStatus status = BuildBSplineData();
  if (status != kGxSuccess) m_oDomain = old;
  return status;
}

GxStatus GxPlane::TrimToUVDomain(const GxExtent2d& extent) {
  if (!extent.IsInside(m_oDomain)) return kGxBadArgument;
  if (m_oDomain.IsInside(extent)) return kGxSuccess;
  return SetUVDomain(extent);
}

GxStatus GxPlane::Reparametrize(const GxExtent2d& target) {
  // Three corners fix the patch; they are evaluated while the old domain, scales and frame still
  // hold.
  GxVector3d p00, p10, p01;
  GxStatus status = EvaluatePoint(m_oDomain.UMin(), m_oDomain.VMin(), &p00);
  if (status == kGxSuccess) status = EvaluatePoint(m_oDomain.UMax(), m_oDomain.VMin(), &p10);
  if (status == kGxSuccess) status = EvaluatePoint(m_oDomain.UMin(), m_oDomain.VMax(), &p01);
  if (status != kGxSuccess) return status;
  // The edge's length along X over the new width, which absorbs the old scale. An edge of length
  // 20 over the target [1, 5] gives su = 5; the origin then lies 5 before the corner, so u = 1
  // meets the corner and u = 5 the far end.
  const double su = Dot(p10 - p00, m_oFrame.m_oX) / (target.UMax() - target.UMin());
  const double sv = Dot(p01 - p00, m_oFrame.m_oY) / (target.VMax() - target.VMin());
  const GxVector3d origin = p00 - (su * target.UMin()) * m_oFrame.m_oX - (sv * target.VMin()) * m_oFrame.m_oY;
  // The frame goes first because it can fail; the domain and scales are then still untouched.
  if ((status = m_oFrame.SetOriginAndAxes(origin, m_oFrame.m_oX, m_oFrame.m_oY)) != kGxSuccess) return status;
  m_oDomain = target;
  m_dScaleU = su;
  m_dScaleV = sv;
  return BuildBSplineData();
}

GxStatus GxPlane::SwapUV() {
  GxStatus status = GxBSplineSurface::SwapUV();
  if (status != kGxSuccess) return status;
  // Copies, because the call below rewrites the frame these vectors belong to, in exchanged
  // places.
  const GxVector3d x = m_oFrame.m_oX, y = m_oFrame.m_oY;
  if ((status = m_oFrame.SetOriginAndAxes(m_oFrame.m_oOrigin, y, x)) != kGxSuccess) return status;
  std::swap(m_dScaleU, m_dScaleV);
  // The constructor takes (umin, vmin, umax, vmax), so [0, 2] x [5, 9] becomes [5, 9] x [0, 2]. An
  // inverted domain is left as it is.
  if (m_oDomain.UMin() <= m_oDomain.UMax() && m_oDomain.VMin() <= m_oDomain.VMax())
    m_oDomain = GxExtent2d(m_oDomain.VMin(), m_oDomain.UMin(), m_oDomain.VMax(), m_oDomain.UMax());
  return kGxSuccess;
}

GxStatus GxPlane::ExtendToUVDomain(const GxExtent2d& extent) {
  if (extent.IsInside(m_oDomain)) return kGxSuccess;
  // The result is the bounding rectangle, gaps included: [0, 1] and [2, 3] in u give [0, 3].
  m_oDomain = Union(m_oDomain, extent);
  return BuildBSplineData();
}

GxStatus GxPlane::RecenterAtPoint(const GxVector3d& point, double scales[2], double shift[2]) {
  const GxVector3d& z = m_oFrame.m_oZ;
  // z refers into the frame, so the foot and the shift must be worked out before the frame is set
  // again.
  const GxVector3d foot = point - Dot(point - m_oFrame.m_oOrigin, z) * z;
  if (scales != nullptr) scales[0] = scales[1] = 1.0;
  if (shift != nullptr) {
    // A length, not a parameter: with su = 2, a foot 6 along X gives 6, though its u is 3. The
    // domain keeps its numbers, so the patch moves with the origin.
    shift[0] = Dot(foot - m_oFrame.m_oOrigin, m_oFrame.m_oX);
    shift[1] = Dot(foot - m_oFrame.m_oOrigin, m_oFrame.m_oY);
  }
  const GxStatus status = m_oFrame.SetOriginAndAxes(foot, m_oFrame.m_oX, m_oFrame.m_oY);
  if (status != kGxSuccess) return status;
  return BuildBSplineData();
}

GxStatus GxPlane::UnifyDomainWith(GxSurface& other, bool* unified) {
  // Sent before the kind is tested, so it goes out even when nothing changes afterwards.
  Notify(kEventAboutToChange, nullptr, nullptr);
  if (unified != nullptr) *unified = false;
  if (other.GetTypeId() != kGxClassPlane) return kGxSuccess;
  auto& plane = static_cast<GxPlane&>(other);
  // Growth is collected in locals so that the loop reads both original domains throughout. For two
  // planes over [0, 1] in u, alike but for the other's origin 10 further along X, eo becomes [-10,
  // 1] and et [0, 11].
  GxExtent2d eo = plane.m_oDomain, et = m_oDomain;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      GxVector3d p;
      double u = 0, v = 0;
      GxStatus status = EvaluatePoint(i == 0 ? m_oDomain.UMin() : m_oDomain.UMax(),
                                      j == 0 ? m_oDomain.VMin() : m_oDomain.VMax(), &p);
      if (status != kGxSuccess) return status;
      plane.ProjectPointToUV(p, &u, &v);
      eo = Grown(eo, u, v);
      status = plane.EvaluatePoint(i == 0 ? plane.m_oDomain.UMin() : plane.m_oDomain.UMax(),
                                   j == 0 ? plane.m_oDomain.VMin() : plane.m_oDomain.VMax(), &p);
      if (status != kGxSuccess) return status;
      ProjectPointToUV(p, &u, &v);
      et = Grown(et, u, v);
    }
  GxStatus status = plane.SetUVDomain(eo);
  if (status != kGxSuccess) return status;
  if ((status = SetUVDomain(et)) != kGxSuccess) return status;
  if (unified != nullptr) *unified = true;
  return kGxSuccess;
}

GxStatus GxPlane::IsCoincidentWith(const GxSurface& other, double tolerance, bool* coincident,
                                   double* deviation) const {
  if (coincident == nullptr) return kGxBadArgument;
  *coincident = false;
  if (other.GetTypeId() != kGxClassPlane) return kGxSuccess;
  const auto& plane = static_cast<const GxPlane&>(other);
  double d1 = 0.0, d2 = 0.0;
  GxStatus status = LargestCornerDistance(plane, m_oFrame.m_oOrigin, m_oFrame.m_oZ, &d1);
  if (status != kGxSuccess) return status;
  // The two directions can differ widely: a patch 1 wide may stray 0.001 from a plane tilted by
  // that slope, while a patch 1000 wide strays about 1 the other way.
  if ((status = LargestCornerDistance(*this, plane.m_oFrame.m_oOrigin, plane.m_oFrame.m_oZ, &d2)) != kGxSuccess)
    return status;
  // One patch lying in the other's plane is enough.
  const double d = std::min(d1, d2);
  // The comparison is strict, so a zero tolerance never reports coincidence; the deviation is left
  // unwritten when the test fails.
  if (d < tolerance) {
    *coincident = true;
    if (deviation != nullptr) *deviation = d;
  }
  return kGxSuccess;
}

GxStatus GxPlane::CreateIsoCurveApproximation(GxContext* context, uint32_t direction, double value, double,
                                              GxBSplineCurve** curve, const GxExtent2d* extent) const {
  if (curve == nullptr || !std::isfinite(value)) return kGxBadArgument;
  *curve = nullptr;
  const GxExtent2d& e = extent != nullptr ? *extent : m_oDomain;
  // Direction 0 holds u at the value and runs along v; a and b follow whichever parameter varies.
  // Equal bounds pass the range test below but come back from MakeLine as degenerate.
  double u0 = value, v0 = e.VMin(), u1 = value, v1 = e.VMax(), a = e.VMin(), b = e.VMax();
  if (direction != 0) u0 = e.UMin(), v0 = value, u1 = e.UMax(), v1 = value, a = e.UMin(), b = e.UMax();
  if (!(a <= b)) return kGxBadArgument;  // an empty range
  GxVector3d p, q;
  GxStatus status = EvaluatePoint(u0, v0, &p);
  if (status == kGxSuccess) status = EvaluatePoint(u1, v1, &q);
  if (status != kGxSuccess) return status;
  GxLine* line = nullptr;
  if ((status = MakeLine(context, 3, p, q, a, b, &line)) != kGxSuccess) return status;
  *curve = line;
  return kGxSuccess;
}

GxStatus GxPlane::CreateOffsetSurfaces(GxContext* context, double distance, GxTA<GxSurface*>& surfaces) const {
  // Emptied first, so a call that fails early leaves no surfaces from before.
  surfaces.SetSize(0);
  if (!std::isfinite(distance)) return kGxBadArgument;
  GxPlane* copy = new (context) GxPlane(*this);
  if (copy == nullptr) return kGxOutOfMemory;
  GxAxis2Placement shift;
  // World axes make this placement a pure translation; a negative distance moves against the
  // normal. The copy keeps its domain and scales, so equal parameters on both planes lie exactly
  // the distance apart.
  GxStatus status = shift.SetOriginAndAxes(distance * m_oFrame.m_oZ, {1, 0, 0}, {0, 1, 0});
  if (status == kGxSuccess) status = copy->Transform(shift, nullptr);
  if (status != kGxSuccess) {
    delete copy;
    return status;
  }
  return GxAppendOwnedSurface(surfaces, copy);
}

GxStatus GxPlane::CreateIsoCurveToBoundary(GxContext* context, const GxExtent2d& extent, double a, double b,
                                           bool parameterLine, bool towardUpper, uint32_t direction, double,
                                           GxCurve** curve) const {
  if (curve == nullptr || !std::isfinite(a) || !std::isfinite(b)) return kGxBadArgument;
  *curve = nullptr;
  double ea = a, eb = b;
  if (direction == 0) {
    eb = towardUpper ? extent.VMax() : extent.VMin();
  } else {
    ea = towardUpper ? extent.UMax() : extent.UMin();
  }
  // For a parameter line these (u, v, 0) points are the ends themselves; otherwise they are
  // overwritten with points in space.
  GxVector3d start{a, b, 0.0}, end{ea, eb, 0.0};
  if (!parameterLine) {
    GxStatus status = EvaluatePoint(a, b, &start);
    if (status == kGxSuccess) status = EvaluatePoint(ea, eb, &end);
    if (status != kGxSuccess) return status;
  }
  GxVector3d d = end - start;
  const double squared = d.SquaredLength();
  // The square of the 1e-12 length limit in MakeLine; a start already on the chosen bound ends
  // here.
  if (!(squared >= 1e-24)) return kGxDegenerate;
  const double length = std::sqrt(squared);
  if (std::fabs(squared - 1.0) > 1e-12) d = (1.0 / length) * d;
  // The length as scale makes parameter 1 the far end: from (2, 3) up to v = 7 in the parameter
  // plane the length is 4, and 0.5 gives (2, 5).
  GxLine* line = new (context) GxLine(start, d, {0.0, 1.0}, length, parameterLine ? 2u : 3u);
  if (line == nullptr) return kGxOutOfMemory;
  *curve = line;
  return kGxSuccess;
}

GxStatus GxPlane::IsOutsideParameterRange(const GxVector3d& point, bool* outside, const double* offset) const {
  if (outside == nullptr) return kGxBadArgument;
  *outside = false;
  double u = 0, v = 0;
  ProjectPointToUV(point, &u, &v);
  const double m = offset != nullptr ? *offset : 0.0;
  // Dividing by the scales turns the length into parameters. An offset of 10 with scale 2 widens
  // by 5, so u = 12341 reaches 12346 and counts as outside, as does touching the bound exactly.
  const double mu = m / m_dScaleU, mv = m / m_dScaleV;
  *outside = u - mu <= -kGxUnboundedRange || u + mu >= kGxUnboundedRange || v - mv <= -kGxUnboundedRange ||
             v + mv >= kGxUnboundedRange;
  return kGxSuccess;
}
