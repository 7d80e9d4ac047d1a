// Two planes met in closed form: the line common to both patches, the
// whole line when one plane is infinite, nothing for parallel planes
// (coincident ones go to the general method).
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxDenseMatrix.h"
#include "geomlib/surfaces/GxPlane.h"

namespace {

// Point at the centre of the parameter extent. A failed evaluation is reported only through
// status, so the caller has to test that before using the point.
GxVector3d Middle(const GxPlane& plane, const GxExtent2d& e, GxStatus* status) {
  GxVector3d p;
  *status = plane.EvaluatePoint(0.5 * (e.UMin() + e.UMax()), 0.5 * (e.VMin() + e.VMax()), &p);
  return p;
}

// The box of the patch over the extent: its four corners.
GxStatus PatchBox(const GxPlane& plane, const GxExtent2d& e, GxExtent3d* box) {
  *box = GxExtent3d{};
  // Four corners are enough because the plane maps the extent affinely: the patch is a
  // parallelogram, whose box is the box of its corners.
  for (double u : {e.UMin(), e.UMax()})
    for (double v : {e.VMin(), e.VMax()}) {
      GxVector3d p;
      const GxStatus status = plane.EvaluatePoint(u, v, &p);
      if (status != kGxSuccess) return status;
      box->Add(p);
    }
  return kGxSuccess;
}

// The parameter range [s0, s1] of p + s d (2D) inside the extent; false
// when the line misses it.
bool ClipToExtent(const double p[2], const double d[2], const GxExtent2d& e, double* s0, double* s1) {
  // Start practically unbounded and let u, then v, narrow the range. With p = (-1, 0.5), d = (4,
  // 0) and the extent [0, 1] x [0, 1], u gives [0.25, 0.5] and v leaves it alone.
  double lo = -1e300, hi = 1e300;
  const double mins[2] = {e.UMin(), e.VMin()}, maxs[2] = {e.UMax(), e.VMax()};
  for (int k = 0; k < 2; ++k) {
    // The line keeps this coordinate constant, so it is inside the strip for all s or for none;
    // dividing by d[k] would be meaningless.
    if (d[k] == 0.0) {
      if (p[k] < mins[k] || p[k] > maxs[k]) return false;
      continue;
    }
    double a = (mins[k] - p[k]) / d[k], b = (maxs[k] - p[k]) / d[k];
    // A negative component reaches the upper bound first, which reverses the two quotients.
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  if (!(lo <= hi)) return false;
  *s0 = lo;
  *s1 = hi;
  return true;
}

}  // namespace

// An empty answer with kGxSuccess means that no common line was found, and a plane passed as its
// own partner ends that way too. Planes not both bounded leave before any clipping; for bounded
// ones the common line is cut by both extents in one shared parameter s.
GxStatus GxPlane::IntersectWithPlane(GxContext* context, const GxExtent2d& extent, const GxPlane& other,
                                     const GxExtent2d& otherExtent, const double* tolerance,
                                     GxAnalyticIntersection& answer) const {
  answer.Clear();
  if (&other == this) return kGxSuccess;
  GxStatus status = kGxSuccess;
  const GxVector3d pa = Middle(*this, extent, &status);
  if (status != kGxSuccess) return status;
  const GxVector3d pb = Middle(other, otherExtent, &status);
  if (status != kGxSuccess) return status;
  // A null or zero tolerance is replaced by one relative to the size of this patch's centre: pa =
  // (3, -9, 2) gives (9 + 1) * 1e-6 = 1e-5.
  const double tau = tolerance != nullptr && *tolerance != 0.0
                         ? *tolerance
                         : (std::max({std::fabs(pa.x), std::fabs(pa.y), std::fabs(pa.z)}) + 1.0) * 1e-6;
  const GxVector3d& na = m_oFrame.m_oZ;
  const GxVector3d& nb = other.m_oFrame.m_oZ;
  GxVector3d w = Cross(na, nb);
  GxExtent3d boxA, boxB;
  // For unit normals the squared length of w is the squared sine of their angle, so planes within
  // about 0.001 radian count as parallel.
  if (w.SquaredLength() < 1e-6) {
    // Parallel: apart, or coincident (the overlap is the general method's).
    if ((status = PatchBox(*this, extent, &boxA)) != kGxSuccess) return status;
    if ((status = PatchBox(other, otherExtent, &boxB)) != kGxSuccess) return status;
    if (boxA.IsSeparatedFrom(boxB)) return kGxSuccess;
    double u = 0, v = 0;
    // Projecting pb and evaluating again gives its foot on this plane; the length of pb - foot is
    // then the gap between the planes, measured at pb.
    ProjectPointToUV(pb, &u, &v);
    GxVector3d foot;
    if ((status = EvaluatePoint(u, v, &foot)) != kGxSuccess) return status;
    if ((pb - foot).Length() <= tau) return answer.GiveUp();
    return kGxSuccess;
  }
  // From here w has unit length, so h * w and scale * w below are true lengths along the line.
  if ((status = w.Normalize()) != kGxSuccess) return status;
  // The point of the common line nearest to the middle of the two centres.
  const GxVector3d m = 0.5 * (pa + pb);
  // Three plane equations fix l0: the rows na and nb keep it on both planes, and the row w puts it
  // level with m along the line. The rows are independent because w is perpendicular to two
  // normals that are not parallel.
  GxDenseMatrix a(3, 3);
  const GxVector3d rows[3] = {na, nb, w};
  for (int i = 0; i < 3; ++i) {
    a[i][0] = rows[i].x;
    a[i][1] = rows[i].y;
    a[i][2] = rows[i].z;
  }
  GxTA<double> b, x;
  b.Add(Dot(na, pa));
  b.Add(Dot(nb, pb));
  b.Add(Dot(w, m));
  if ((status = GxSolveLinearSystem(a, b, &x)) != kGxSuccess) return status;
  const GxVector3d l0{x[0], x[1], x[2]};
  if (!IsBounded() || !other.IsBounded()) {
    // The direction's length comes from this plane's parameter scales: 3 and 4 give a line of
    // speed 5.
    const double scale = std::sqrt(m_dScaleU * m_dScaleU + m_dScaleV * m_dScaleV);
    auto* line = new (context) GxLine(l0, scale * w, 3, false);
    if (line == nullptr) return kGxOutOfMemory;
    return answer.Append(line, kGxIntersectionCurve) ? kGxSuccess : kGxOutOfMemory;
  }
  if ((status = PatchBox(*this, extent, &boxA)) != kGxSuccess) return status;
  if ((status = PatchBox(other, otherExtent, &boxB)) != kGxSuccess) return status;
  if (boxA.IsSeparatedFrom(boxB)) return kGxSuccess;
  double ra = 0, rb = 0;
  boxA.GetCenterAndRadius(nullptr, &ra);
  boxB.GetCenterAndRadius(nullptr, &rb);
  // The radii give e0 and e1 a distance that suits the size of the patches. ClipToExtent does not
  // confine s to [0, 1], so the result does not depend on the segment covering them.
  const double h = 2.0 * (ra + rb);
  const GxVector3d e0 = l0 - h * w, e1 = l0 + h * w;
  // s runs over [0, 1] from e0 to e1 in both planes alike.
  double a0[2], a1[2], b0[2], b1[2];
  ProjectPointToUV(e0, &a0[0], &a0[1]);
  ProjectPointToUV(e1, &a1[0], &a1[1]);
  other.ProjectPointToUV(e0, &b0[0], &b0[1]);
  other.ProjectPointToUV(e1, &b1[0], &b1[1]);
  const double da[2] = {a1[0] - a0[0], a1[1] - a0[1]}, db[2] = {b1[0] - b0[0], b1[1] - b0[1]};
  double sa0 = 0, sa1 = 0, sb0 = 0, sb1 = 0;
  if (!ClipToExtent(a0, da, extent, &sa0, &sa1) || !ClipToExtent(b0, db, otherExtent, &sb0, &sb1))
    return kGxSuccess;
  // The two ranges are disjoint. One is widened once by tau, so that patches that barely miss each
  // other along the line still meet.
  if (!(sb0 <= sa1 && sa0 <= sb1)) {
    sa0 -= tau;
    sa1 += tau;
    if (!(sb0 <= sa1 && sa0 <= sb1)) return kGxSuccess;
  }
  double s0 = std::max(sa0, sb0), s1 = std::min(sa1, sb1);
  // Patches that touch at a point, such as ranges [0.2, 0.4] and [0.4, 0.7], give s0 = s1 = 0.4;
  // widening both ends yields a short line instead of nothing.
  if (s1 - s0 < tau) {
    s0 -= tau;
    s1 += tau;
  }
  GxVector3d q0, q1;
  // Parameters are affine in s, so b0 + s * db is the other plane's image of the point at s.
  if ((status = other.EvaluatePoint(b0[0] + s0 * db[0], b0[1] + s0 * db[1], &q0)) != kGxSuccess) return status;
  if ((status = other.EvaluatePoint(b0[0] + s1 * db[0], b0[1] + s1 * db[1], &q1)) != kGxSuccess) return status;
  const double length = (q1 - q0).Length();
  if (length < 1e-12) return kGxSuccess;
  // w points from e0 to e1 and s0 lies below s1, so q0 + length * w is q1.
  auto* line = new (context) GxLine(q0, w, {0.0, 1.0}, length, 3);
  if (line == nullptr) return kGxOutOfMemory;
  return answer.Append(line, kGxIntersectionCurve) ? kGxSuccess : kGxOutOfMemory;
}
