// Curvature of surfaces from the first and second fundamental forms.
#include <algorithm>
#include <cmath>

#include "geomlib/surfaces/GxSurface.h"

namespace {

// The unit tangent of the principal direction of curvature k: a non-zero
// solution (du, dv) of (L - kE) du + (M - kF) dv = 0 and
// (M - kF) du + (N - kG) dv = 0, the better conditioned row taken.
GxVector3d PrincipalDirection(const GxVector3d& su, const GxVector3d& sv, double E, double F, double G, double L,
                              double M, double N, double k) {
  // Each row (a, b) is solved by (b, -a). At a principal curvature the two rows are proportional,
  // so either would do in exact arithmetic, but a row close to zero holds mostly rounding error;
  // hence the longer one is used.
  const double a1 = L - k * E, b1 = M - k * F, a2 = M - k * F, b2 = N - k * G;
  double du = b1, dv = -a1;
  if (a2 * a2 + b2 * b2 > a1 * a1 + b1 * b1) du = b2, dv = -a2;
  GxVector3d t = du * su + dv * sv;
  // When both rows vanish there is no preferred direction, and the zero vector returned tells the
  // caller so.
  if (t.Normalize() != kGxSuccess) return {};
  return t;
}

}  // namespace

// Expects the partial of order k in u and l in v at d[3 * k + l]; only the first and second
// partials are read. Every output pointer may be null. The signs of the mean and principal
// curvatures follow the normal Su x Sv, so swapping u and v flips them.
GxStatus GxComputeCurvatureFromDerivatives(const GxVector3d d[9], double* gaussian, double* mean, double* maximum,
                                           double* minimum, double first[3], double second[3],
                                           GxVector3d* maximumDirection, GxVector3d* minimumDirection) {
  const GxVector3d &sv = d[1], &svv = d[2], &su = d[3], &suv = d[4], &suu = d[6];
  GxVector3d n = Cross(su, sv);
  // Parallel or vanishing tangents leave no normal to measure against, so such points are refused
  // before any output is written.
  if (n.SquaredLength() < 1e-24 || n.Normalize() != kGxSuccess) return kGxBadArgument;
  const double E = Dot(su, su), F = Dot(su, sv), G = Dot(sv, sv);
  const double L = Dot(suu, n), M = Dot(suv, n), N = Dot(svv, n);
  const double det = E * G - F * F;
  if (!(det > 0.0)) return kGxBadArgument;
  // On a cylinder of radius 2 with unit tangents, u running around it and the normal outward, E =
  // G = 1, F = 0, L = -0.5 and M = N = 0. That gives K = 0 and H = -0.25, so root is 0.25, kmax 0
  // and kmin -0.5.
  const double K = (L * N - M * M) / det, H = (E * N - 2.0 * F * M + G * L) / (2.0 * det);
  // H * H - K is never negative in exact arithmetic, but where the two curvatures agree rounding
  // can take it just below zero, and the square root would then be NaN.
  const double root = std::sqrt(std::max(0.0, H * H - K));
  const double kmax = H + root, kmin = H - root;
  if (gaussian != nullptr) *gaussian = K;
  if (mean != nullptr) *mean = H;
  if (maximum != nullptr) *maximum = kmax;
  if (minimum != nullptr) *minimum = kmin;
  if (first != nullptr) first[0] = E, first[1] = F, first[2] = G;
  if (second != nullptr) second[0] = L, second[1] = M, second[2] = N;
  if (maximumDirection != nullptr || minimumDirection != nullptr) {
    GxVector3d dmax = PrincipalDirection(su, sv, E, F, G, L, M, N, kmax);
    // At an umbilic every direction is principal: Su and its normal turn.
    if (dmax.SquaredLength() == 0.0) {
      dmax = su;
      if (dmax.Normalize() != kGxSuccess) return kGxDegenerate;
    }
    // Principal directions are perpendicular, so the second comes from turning the first about the
    // normal. Solving for it separately could give a pair that is not quite orthogonal. The
    // maximum direction, minimum direction and normal form a right-handed set.
    GxVector3d dmin = Cross(n, dmax);
    dmin.Normalize();
    if (maximumDirection != nullptr) *maximumDirection = dmax;
    if (minimumDirection != nullptr) *minimumDirection = dmin;
  }
  return kGxSuccess;
}

GxStatus GxSurface::EvaluateCurvature(double u, double v, uint32_t sideU, uint32_t sideV, double* gaussian,
                                      double* mean, double* maximum, double* minimum, double first[3],
                                      double second[3], GxVector3d* maximumDirection,
                                      GxVector3d* minimumDirection) const {
  GxVector3d d[9];
  // The evaluator hands back point, Su, Sv, Suv, Suu, Svv; the slots chosen here put them into the
  // d[3 * k + l] order that GxComputeCurvatureFromDerivatives reads.
  const GxStatus status = EvaluateSecondDerivatives(u, v, sideU, sideV, &d[0], &d[3], &d[1], &d[4], &d[6], &d[2]);
  if (status != kGxSuccess) return status;
  return GxComputeCurvatureFromDerivatives(d, gaussian, mean, maximum, minimum, first, second, maximumDirection,
                                           minimumDirection);
}

// The curvature of the surface's normal section along the direction, found as the ratio of the
// second to the first fundamental form. The direction's length cancels out, so it need not be a
// unit vector.
GxStatus GxSurface::EvaluateNormalCurvature(double u, double v, uint32_t sideU, uint32_t sideV,
                                            const GxVector3d& direction, GxVector3d* tangent, double* curvature,
                                            GxVector3d* normal) const {
  GxVector3d p, su, sv, suv, suu, svv;
  GxStatus status = EvaluateSecondDerivatives(u, v, sideU, sideV, &p, &su, &sv, &suv, &suu, &svv);
  if (status != kGxSuccess) return status;
  GxVector3d n = Cross(su, sv);
  if (n.SquaredLength() < 1e-24 || n.Normalize() != kGxSuccess) return kGxBadArgument;
  double uv[1][2];
  status = GxDecomposeInTangentBasis(su, sv, 1, &direction, uv);
  if (status != kGxSuccess) return status;
  const double du = uv[0][0], dv = uv[0][1];
  const double I = du * du * Dot(su, su) + 2.0 * du * dv * Dot(su, sv) + dv * dv * Dot(sv, sv);
  // The first form is the squared length of du * Su + dv * Sv; when it vanishes there is no
  // tangent to follow and the division below would fail.
  if (!(I > 1e-300)) return kGxDegenerate;
  const double II = du * du * Dot(suu, n) + 2.0 * du * dv * Dot(suv, n) + dv * dv * Dot(svv, n);
  GxVector3d t = du * su + dv * sv;
  t.Normalize();
  if (tangent != nullptr) *tangent = t;
  // On the cylinder of radius 2 above, (du, dv) = (1, 1) gives I = 2 and II = -0.5, so the
  // curvature is -0.25, halfway between 0 and -0.5.
  if (curvature != nullptr) *curvature = II / I;
  if (normal != nullptr) *normal = n;
  return kGxSuccess;
}

// Finds a normal even where Su x Sv breaks down, trying the plain cross product of the given
// tangents first and evaluating second partials only if that fails. The normal is written only on
// success.
GxStatus GxSurface::ComputeDegenerateNormal(double u, double v, uint32_t sideU, uint32_t sideV,
                                            const GxVector3d& point, GxVector3d su, GxVector3d sv,
                                            GxVector3d* normal) const {
  if (normal == nullptr) return kGxBadArgument;
  // The length below which a tangent counts as collapsed scales with the point's largest
  // coordinate: at (99, 0, 0) it is 1e-10.
  const double e = (std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)}) + 1.0) * 1e-12;
  // Written as a negated comparison so that a NaN length also counts as flat.
  const bool flatU = !(su.Length() >= e), flatV = !(sv.Length() >= e);
  if (su.SquaredLength() >= 1e-24) su.Normalize();
  if (sv.SquaredLength() >= 1e-24) sv.Normalize();
  GxVector3d n = Cross(su, sv);
  if (!flatU && !flatV && n.Normalize() == kGxSuccess) {
    *normal = n;
    return kGxSuccess;
  }
  // With both tangents collapsed, no remaining tangent is left to cross with the twist.
  if (flatU && flatV) return kGxDegenerate;
  // d[3 k + l]: the partial of order k in u and l in v.
  GxVector3d d[9];
  const GxStatus status = Evaluate(u, v, 2, 2, sideU, sideV, 0, d);
  if (status != kGxSuccess) return status;
  const GxExtent2d domain = GetNaturalUVDomain();
  GxVector3d twist = d[4];
  if (flatU || flatV) {
    // Near a collapsed edge Su x Sv tends to the twist crossed with the
    // other tangent, with the sign of the side the edge lies on.
    const bool reversed = flatU ? std::fabs(v - domain.VMax()) > std::fabs(v - domain.VMin())
                                : std::fabs(u - domain.UMax()) <= std::fabs(u - domain.UMin());
    GxVector3d other = flatU ? d[1] : d[3];
    if (other.Normalize() != kGxSuccess || twist.Normalize() != kGxSuccess) return kGxDegenerate;
    n = Cross((reversed ? -1.0 : 1.0) * other, twist);
  } else {
    // Reached when both tangents have length but are parallel; the second partials then supply a
    // vector off their common line.
    const GxVector3d w = 0.5 * (d[6] + d[4] + d[2]);
    n = Cross(w, sv);
  }
  if (n.Normalize() != kGxSuccess) return kGxDegenerate;
  *normal = n;
  return kGxSuccess;
}
