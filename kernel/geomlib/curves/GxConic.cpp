/*
 * Evaluates and intersects plane conics: ellipse, hyperbola, parabola and line. Each has a simple
 * rational form in its local frame, which is then turned by m_dAngle and shifted by m_dTx and
 * m_dTy. Intersection puts the parametric form of one conic into the implicit equation of the
 * other and solves the resulting polynomial, so both must first be brought into one frame. The
 * points found are then looked up on the other conic to get its parameter. The stored angle turns
 * clockwise, and its cached sine and cosine must change together with it, as RotateAndTranslate
 * does.
 */
#include "geomlib/curves/GxConic.h"

#include <algorithm>
#include <cmath>

#include "geomlib/nurbs/GwPolynomialRoots.h"

// For ellipse and hyperbola a and b are the semi-axes. The parabola y^2 = 4ax and the line y = a
// use only a.
GxConic::GxConic(uint32_t kind, double a, double b) : GxCurve(2), m_uiKind(kind), m_dA(a), m_dB(b) {}

GxConic::~GxConic() = default;

GxExtent1d* GxConic::GetNaturalInterval(GxExtent1d* interval) const {
  switch (m_uiKind) {
    // Two halves of length 2: [-1, 1] covers the side with x >= 0 and [1, 3] the other, for a
    // positive a.
    case kGxConicEllipse: *interval = {-1.0, 3.0}; break;
    case kGxConicParabola:
    case kGxConicLine: *interval = {-999.0, 999.0}; break;
    // The hyperbola's denominator 1 - t^2 vanishes at -1 and 1, so the interval stops just short
    // of them.
    default: *interval = {-0.999999, 0.999999}; break;
  }
  return interval;
}

GxStatus GxConic::EvaluatePoint(double t, GxVector3d* point) const {
  point->z = 0.0;
  double x = point->x, y = point->y;
  switch (m_uiKind) {
    case kGxConicEllipse: {
      double s = 1.0;
      // Beyond 1 the first half is used again, mirrored through the centre. The parameters 0, 1, 2
      // and 3 give (a, 0), (0, b), (-a, 0) and (0, -b), and 3 meets -1 again.
      if (t > 1.0) {
        t -= 2.0;
        s = -1.0;
      }
      const double q = 1.0 + t * t;
      x = s * m_dA * (1.0 - t * t) / q;
      y = s * m_dB * 2.0 * t / q;
      break;
    }
    case kGxConicHyperbola: {
      // This covers one branch. With a = 3, b = 4 and t = 0.5, q is 0.75 and the point is (5,
      // 5.333), which satisfies x^2/9 - y^2/16 = 1.
      const double q = 1.0 - t * t;
      x = m_dA * (1.0 + t * t) / q;
      y = 2.0 * m_dB * t / q;
      break;
    }
    case kGxConicParabola:
      x = m_dA * t * t;
      y = 2.0 * m_dA * t;
      break;
    case kGxConicLine:
      x = t;
      y = m_dA;
      break;
    default: break;
  }
  if (m_dAngle != 0.0) {
    // The new x waits in rx because the next line still needs the old one. An angle of 90 degrees
    // takes (1, 0) to (0, -1).
    const double rx = x * m_dCosine + y * m_dSine;
    y = y * m_dCosine - x * m_dSine;
    x = rx;
  }
  if (m_dTx != 0.0 || m_dTy != 0.0) {
    x += m_dTx;
    y += m_dTy;
  }
  point->x = x;
  point->y = y;
  return kGxSuccess;
}

// Derivatives are worked out in the local frame and then turned but not shifted, since a
// translation does not change them. For more than two derivatives, entries 0 to 2 are still filled
// before kGxBadArgument is returned.
GxStatus GxConic::Evaluate(double t, uint32_t derivatives, bool, GxVector3d* out) const {
  EvaluatePoint(t, &out[0]);
  if (derivatives == 0) return kGxSuccess;
  double d1x = 0, d1y = 0, d2x = 0, d2y = 0;
  const double a = m_dA, b = m_dB;
  switch (m_uiKind) {
    case kGxConicEllipse: {
      double s = 1.0;
      if (t > 1.0) {
        t -= 2.0;
        s = -1.0;
      }
      const double q = 1.0 + t * t;
      d1x = -4.0 * s * a * t / (q * q);
      d1y = 2.0 * s * b * (1.0 - t * t) / (q * q);
      d2x = s * a * (12.0 * t * t - 4.0) / (q * q * q);
      d2y = s * b * (4.0 * t * t * t - 12.0 * t) / (q * q * q);
      break;
    }
    case kGxConicHyperbola: {
      const double q = 1.0 - t * t;
      d1x = 4.0 * a * t / (q * q);
      d1y = 2.0 * b * (1.0 + t * t) / (q * q);
      d2x = a * (12.0 * t * t + 4.0) / (q * q * q);
      d2y = b * (4.0 * t * t * t + 12.0 * t) / (q * q * q);
      break;
    }
    case kGxConicParabola:
      d1x = 2.0 * a * t;
      d1y = 2.0 * a;
      d2x = 2.0 * a;
      break;
    case kGxConicLine: d1x = 1.0; break;
    default: break;
  }
  auto rotate = [&](double x, double y) {
    if (m_dAngle == 0.0) return GxVector3d{x, y, 0.0};
    return GxVector3d{x * m_dCosine + y * m_dSine, y * m_dCosine - x * m_dSine, 0.0};
  };
  out[1] = rotate(d1x, d1y);
  if (derivatives >= 2) out[2] = rotate(d2x, d2y);
  return derivatives > 2 ? kGxBadArgument : kGxSuccess;
}

// Gives k for k0 x^2 + k1 xy + k2 y^2 + k3 x + k4 y + k5 = 0 by writing the local equation, then
// applying the rotation and after it the shift, the same order as in EvaluatePoint.
GxStatus GxConic::GetImplicitEquation(double k[6]) const {
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;
  switch (m_uiKind) {
    case kGxConicEllipse: A = 1.0 / (m_dA * m_dA), C = 1.0 / (m_dB * m_dB), F = -1.0; break;
    case kGxConicHyperbola: A = 1.0 / (m_dA * m_dA), C = -1.0 / (m_dB * m_dB), F = -1.0; break;
    case kGxConicParabola: C = 1.0, D = -4.0 * m_dA; break;
    case kGxConicLine: E = -1.0 / m_dA, F = 1.0; break;
    default: return kGxBadArgument;
  }
  // The sine is negated because the equation needs the inverse map, from placed coordinates back
  // to local ones.
  const double c = std::cos(m_dAngle), s = -std::sin(m_dAngle);
  const double A1 = A * c * c - B * c * s + C * s * s;
  const double B1 = 2.0 * A * c * s + B * (c * c - s * s) - 2.0 * C * c * s;
  const double C1 = A * s * s + B * c * s + C * c * c;
  const double D1 = D * c - E * s, E1 = D * s + E * c;
  const double tx = m_dTx, ty = m_dTy;
  k[0] = A1;
  k[1] = B1;
  k[2] = C1;
  // Replaces x by x - tx and y by y - ty. A unit circle moved to (3, 0) gets k3 = -6 and k5 = 8,
  // and the point (4, 0) gives 16 - 24 + 8 = 0.
  k[3] = D1 - 2.0 * A1 * tx - B1 * ty;
  k[4] = E1 - 2.0 * C1 * ty - B1 * tx;
  k[5] = A1 * tx * tx + B1 * tx * ty + C1 * ty * ty - D1 * tx - E1 * ty + F;
  return kGxSuccess;
}

// Turns the placed conic anticlockwise about the origin, not about its own centre, and then shifts
// it by d. A conic at (1, 0) turned by 90 degrees with d = (0, 2) ends at (0, 3). The angle is
// subtracted because the stored one runs clockwise.
GxStatus GxConic::RotateAndTranslate(double angle, const GxVector2d& d) {
  m_dAngle -= angle;
  const double c = std::cos(angle), s = std::sin(angle);
  const double tx = c * m_dTx - s * m_dTy + d.x;
  const double ty = s * m_dTx + c * m_dTy + d.y;
  m_dTx = tx;
  m_dTy = ty;
  m_dSine = std::sin(m_dAngle);
  m_dCosine = std::cos(m_dAngle);
  return kGxSuccess;
}

// Uses only the local form of this conic, so k must already be expressed in its local frame.
// Coefficients are listed from the constant term upwards. Found parameters are appended; the list
// is not cleared.
GxStatus GxConic::IntersectImplicitConic(const double k[6], GxTA<double>& parameters, const void*) const {
  const double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];
  double roots[4];
  uint32_t count = 0;
  GxStatus status;
  switch (m_uiKind) {
    case kGxConicEllipse:
      for (double s : {1.0, -1.0}) {
        const double sa = s * m_dA, sb = s * m_dB;
        // The equation with the half's x and y put in, multiplied by (1 + t^2)^2 to clear the
        // denominators.
        const double c[5] = {A * sa * sa + D * sa + F, 2.0 * B * sa * sb + 2.0 * E * sb,
                             -2.0 * A * sa * sa + 4.0 * C * sb * sb + 2.0 * F, -2.0 * B * sa * sb + 2.0 * E * sb,
                             A * sa * sa - D * sa + F};
        if ((status = GwSolveQuartic(c, 1e-12, &count, roots)) != kGxSuccess) return status;
        for (uint32_t i = 0; i < count; ++i) {
          if (s > 0.0 && std::fabs(roots[i]) <= 1.000000000001) parameters.Add(roots[i]);
          // The halves meet at -1 and 1, and the strict test here leaves those points to the first
          // half. The line x = 0 has roots -1 and 1 in both passes, yet gives only two parameters.
          if (s < 0.0 && std::fabs(roots[i]) < 1.0) parameters.Add(roots[i] + 2.0);
        }
      }
      return kGxSuccess;
    case kGxConicHyperbola: {
      const double a = m_dA, b = m_dB;
      const double c[5] = {A * a * a + D * a + F, 2.0 * B * a * b + 2.0 * E * b, 2.0 * A * a * a + 4.0 * C * b * b - 2.0 * F,
                           2.0 * B * a * b - 2.0 * E * b, A * a * a - D * a + F};
      if ((status = GwSolveQuartic(c, 1e-12, &count, roots)) != kGxSuccess) return status;
      for (uint32_t i = 0; i < count; ++i) {
        double t = roots[i];
        // A root just past the end, such as 1.0000005, is pulled back to 0.999999. A root well
        // outside, such as 2, lies on the other branch and is dropped.
        if (std::fabs(t) < 1.000001) t = std::clamp(t, -0.999999, 0.999999);
        if (t >= -0.999999 && t <= 0.999999) parameters.Add(t);
      }
      return kGxSuccess;
    }
    case kGxConicParabola:
    case kGxConicLine: {
      const double a = m_dA;
      const double parabola[5] = {F, 2.0 * E * a, 4.0 * C * a * a + D * a, 2.0 * B * a * a, A * a * a};
      // On the line x is t and y is a, so only a quadratic is left; it is padded with zeros to
      // share the quartic call.
      const double line[5] = {C * a * a + E * a + F, B * a + D, A, 0.0, 0.0};
      if ((status = GwSolveQuartic(m_uiKind == kGxConicParabola ? parabola : line, 1e-12, &count, roots)) !=
          kGxSuccess) {
        return status;
      }
      for (uint32_t i = 0; i < count; ++i) {
        if (roots[i] >= -999.0 && roots[i] <= 999.0) parameters.Add(roots[i]);
      }
      return kGxSuccess;
    }
    default: return kGxBadArgument;
  }
}

// Solves the local y for the parameter, then evaluates there to see whether the point really lies
// on the conic. A point off the conic is no error: the status is success and *found stays 0, with
// *t unwritten.
GxStatus GxConic::FindParameterOfPoint(const GxVector3d& point, uint32_t* found, double* t) const {
  *found = 0;
  const double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
  const double ux = point.x - m_dTx, uy = point.y - m_dTy;
  // Undoes the placement in reverse order, first the shift and then the clockwise turn.
  const double lx = ux * c - uy * s, ly = ux * s + uy * c;
  double candidate = 0.0, alternative = 0.0;
  bool hasAlternative = false;
  double roots[2];
  uint32_t count = 0;
  GxStatus status;
  switch (m_uiKind) {
    case kGxConicEllipse: {
      // From y = 2bt / (1 + t^2). The roots multiply to 1, so one lies within [-1, 1]: for b = 1
      // and y = 0.8 they are 0.5 and 2, and 0.5 is kept.
      const double q[3] = {ly, -2.0 * m_dB, ly};
      if ((status = GwSolveQuadratic(q, 1e-12, &count, roots)) != kGxSuccess) return status;
      if (count == 0) return kGxSuccess;
      candidate = roots[0];
      if (std::fabs(candidate) > 1.000000000001) {
        if (count < 2 || std::fabs(roots[1]) > 1.000000000001) return kGxSuccess;
        candidate = roots[1];
      }
      // The same y occurs on the other half at 2 - t: 0.5 becomes 1.5, where x has the opposite
      // sign.
      if (lx < 0.0) candidate = 2.0 - candidate;
      break;
    }
    case kGxConicHyperbola: {
      // From y = 2bt / (1 - t^2). The roots multiply to -1, so for large y both are close to the
      // ends of the interval. Both are then kept and the evaluation below decides.
      const double q[3] = {-ly, 2.0 * m_dB, ly};
      if ((status = GwSolveQuadratic(q, 1e-12, &count, roots)) != kGxSuccess) return status;
      if (count == 0) return kGxSuccess;
      auto clamp = [](double x) { return std::clamp(x, -0.999999, 0.999999); };
      if (std::fabs(roots[0]) <= 1.0001) {
        candidate = clamp(roots[0]);
        if (count > 1 && std::fabs(roots[1]) <= 1.0001) {
          alternative = clamp(roots[1]);
          hasAlternative = true;
        }
      } else if (count > 1 && std::fabs(roots[1]) <= 1.0001) {
        candidate = clamp(roots[1]);
      } else {
        return kGxSuccess;
      }
      break;
    }
    case kGxConicParabola: candidate = ly / (2.0 * m_dA); break;
    case kGxConicLine: candidate = lx; break;
    default: return kGxSuccess;
  }
  for (int pass = 0; pass < (hasAlternative ? 2 : 1); ++pass) {
    const double u = pass == 0 ? candidate : alternative;
    GxVector3d q;
    EvaluatePoint(u, &q);
    // The tolerance grows with the coordinates: a largest coordinate of 9 gives 1e-5.
    const double tol = (std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)}) + 1.0) * 1e-6;
    if ((q - GxVector3d{point.x, point.y, 0.0}).Length() <= tol) {
      *found = 1;
      *t = u;
      return kGxSuccess;
    }
  }
  return kGxSuccess;
}

GxStatus GxConic::IntersectWithConic(const GxExtent1d&, const GxConic& other, const GxExtent1d&, double tolerance,
                                     GxSolutionArray& solutions) const {
  solutions.Empty();
  // The other conic in this conic's local frame.
  GxConic local(other.m_uiKind, other.m_dA, other.m_dB);
  // Puts the copy where the other conic lies, then undoes this conic's placement. The shift must
  // be undone before the turn, because each rotation also turns the translation about the origin.
  local.RotateAndTranslate(-other.m_dAngle, {other.m_dTx, other.m_dTy});
  local.RotateAndTranslate(0.0, {-m_dTx, -m_dTy});
  local.RotateAndTranslate(m_dAngle, {0.0, 0.0});
  double k[6];
  GxStatus status = local.GetImplicitEquation(k);
  if (status != kGxSuccess) return status;
  GxTA<double> parameters;
  if ((status = IntersectImplicitConic(k, parameters, nullptr)) != kGxSuccess) return status;
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    GxVector3d p, q;
    EvaluatePoint(parameters[i], &p);
    uint32_t found = 0;
    double v = 0.0;
    // The parameter belongs to this conic, so p is in placed coordinates, as this lookup expects.
    if ((status = other.FindParameterOfPoint(p, &found, &v)) != kGxSuccess) return status;
    if (found == 0) continue;
    other.EvaluatePoint(v, &q);
    const double distance = (p - q).Length();
    if (distance > tolerance) continue;
    GxSolution r{};
    r.kind = kGxSolutionPoint;
    r.a.value = distance;
    r.a.t1 = parameters[i];
    r.a.t2 = v;
    solutions.Add(r);
  }
  return kGxSuccess;
}

// Treats both conics as centred on the origin and ignores their translations, so the points are
// relative to the common centre.
GxStatus GxConic::IntersectConcentricConic(const GxConic& other, const void*, GxTA<GxVector2d>& points) const {
  points.SetSize(0);
  if (m_uiKind == kGxConicParabola || other.m_uiKind == kGxConicParabola) return kGxBadArgument;
  if (m_uiKind > kGxConicLine || other.m_uiKind > kGxConicLine) return kGxBadArgument;
  // Order: line, ellipse, hyperbola; the first is parametrised.
  auto rank = [](uint32_t kind) { return kind == kGxConicLine ? 0 : kind == kGxConicEllipse ? 1 : 2; };
  // The conic of lower rank is parametrised, so a line is put into the other's equation and leaves
  // at most a quadratic.
  const bool thisFirst = rank(m_uiKind) <= rank(other.m_uiKind);
  const GxConic& param = thisFirst ? *this : other;
  const GxConic& implicit = thisFirst ? other : *this;
  GxConic I(implicit.m_uiKind, implicit.m_dA, implicit.m_dB);
  GxConic P(param.m_uiKind, param.m_dA, param.m_dB);
  I.RotateAndTranslate(-implicit.m_dAngle, {0.0, 0.0});
  P.RotateAndTranslate(-param.m_dAngle, {0.0, 0.0});
  // Turns the implicit conic into the local frame of the parametrised one, which the substitutions
  // below need. P keeps its own angle, so its points come out in the original orientation.
  I.RotateAndTranslate(param.m_dAngle, {0.0, 0.0});
  double k[6];
  GxStatus status = I.GetImplicitEquation(k);
  if (status != kGxSuccess) return status;
  const double A = k[0], B = k[1], C = k[2], D = k[3], E = k[4], F = k[5];
  GxTA<double> parameters;
  // Numbers the pairs by rank: 0 is line with line, 1 line with ellipse, 2 line with hyperbola,
  // and 4, 5 and 7 the pairs without a line.
  const uint32_t code = rank(param.m_uiKind) * 3 + rank(implicit.m_uiKind) - (rank(param.m_uiKind) > 1 ? 1 : 0);
  const double a = P.m_dA;
  if (code == 0) {
    // The implicit line is Dx + Ey + F = 0 and y is a. A D near zero means parallel lines, which
    // give no point.
    if (std::fabs(D) >= 1e-12) parameters.Add((-a * E - F) / D);
  } else if (code == 1) {
    const double q[3] = {C * a * a + E * a + F, B * a + D, A};
    double roots[2];
    uint32_t count = 0;
    if ((status = GwSolveQuadratic(q, 1e-12, &count, roots)) != kGxSuccess) return status;
    for (uint32_t i = 0; i < count; ++i) parameters.Add(roots[i]);
  } else {
    (void)P.IntersectImplicitConic(k, parameters, nullptr);
  }
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    GxVector3d p;
    P.EvaluatePoint(parameters[i], &p);
    points.Add({p.x, p.y});
  }
  return kGxSuccess;
}
