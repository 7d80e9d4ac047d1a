/*
 * Evaluates two equations in the two curve parameters, with their exact first derivatives, for a
 * Newton solve to drive to zero. Both Evaluate methods take the same path: check the inputs,
 * evaluate the curves through Derivatives, size the outputs with Sized, then fill them with Write.
 * The intersection system changes no state between calls. The normal system counts its calls and
 * remembers a coincidence, so its results depend on call order and one object fits one solve.
 */
#include "geomlib/solvers/GxCurveCurveFunctions.h"

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"

namespace {

GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

// The part of v across D, scaled by |D|^2.
GxVector3d Across(const GxVector3d& D, const GxVector3d& v) { return Cross(Cross(D, v), D); }

// Point and derivatives to order n at the parameter; kGxBadArgument where
// the tangent vanishes.
GxStatus Derivatives(const GxCurve& curve, double t, uint32_t n, GxVector3d* out) {
  const GxStatus status = curve.Evaluate(t, n, true, out);
  if (status != kGxSuccess) return status;
  // The test is on the squared speed, so it rejects speeds below 1e-12: a speed of 1e-13 gives
  // 1e-26. It reads out[1], so n must be at least 1.
  return out[1].SquaredLength() < 1e-24 ? kGxBadArgument : kGxSuccess;
}

// The counts are read back to detect a failed allocation. Write indexes both arrays without
// testing their size, so it must come after this.
bool Sized(GxTA<double>& values, GxTA<double>& jacobian) {
  values.SetSize(2);
  jacobian.SetSize(4);
  return values.GetCount() == 2 && jacobian.GetCount() == 4;
}

void Write(GxTA<double>& values, GxTA<double>& jacobian, double f0, double f1, double j00, double j01, double j10,
           double j11) {
  values[0] = f0;
  values[1] = f1;
  jacobian[0] = j00;
  jacobian[1] = j01;
  jacobian[2] = j10;
  jacobian[3] = j11;
}

// The unit tangent's derivative from the tangent T (unit) and the second
// derivative, the speed being L.
GxVector3d UnitDerivative(const GxVector3d& T, const GxVector3d& second, double L) {
  return (1.0 / L) * (second - Dot(second, T) * T);
}

}  // namespace

GxCCIntersectENFO::~GxCCIntersectENFO() = default;

GxStatus GxCCIntersectENFO::Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                                     bool& done) {
  done = false;
  if (m_pCurve1 == nullptr || m_pCurve2 == nullptr || parameters.GetCount() < 2) return kGxBadArgument;
  GxVector3d c[2], d[2];
  GxStatus status = Derivatives(*m_pCurve1, parameters[0], 1, c);
  // Both curves are evaluated before the outputs are sized, so a failed evaluation leaves values
  // and jacobian as they were.
  if (status != kGxSuccess || (status = Derivatives(*m_pCurve2, parameters[1], 1, d)) != kGxSuccess) return status;
  if (!Sized(values, jacobian)) return kGxOutOfMemory;
  const GxVector3d gap = c[0] - d[0];
  // The gap shrinks along curve 2's tangent, hence the minus signs in the second column.
  Write(values, jacobian, Dot(gap, m_oA), Dot(gap, m_oB), Dot(c[1], m_oA), -Dot(d[1], m_oA), Dot(c[1], m_oB),
        -Dot(d[1], m_oB));
  return kGxSuccess;
}

GxFindCCNormalENFO::~GxFindCCNormalENFO() = default;

GxStatus GxFindCCNormalENFO::Evaluate(const GxTA<double>& parameters, GxTA<double>& values, GxTA<double>& jacobian,
                                      bool& done) {
  // Counted before the checks, so a rejected call also uses up the first evaluation, the only one
  // that can newly detect a coincidence.
  ++m_uiEvaluations;
  done = false;
  if (m_pCurve1 == nullptr || m_pCurve2 == nullptr || parameters.GetCount() < 2) return kGxBadArgument;
  const uint32_t type = m_uiProblemType;
  const bool needsData = (type >= 10 && type <= 14) || type == 18 || type == 19;
  if (needsData && m_pData == nullptr) return kGxBadArgument;
  GxVector3d P[3], Q[3];
  GxStatus status = Derivatives(*m_pCurve1, parameters[0], 2, P);
  if (status != kGxSuccess || (status = Derivatives(*m_pCurve2, parameters[1], 2, Q)) != kGxSuccess) return status;
  GxVector3d d = P[0] - Q[0];

  if (type != 6 && type != 18 && (m_uiEvaluations == 1 || m_uiCoincident != 0) &&
      d.SquaredLength() < m_dCoincidence) {
    m_uiCoincident = 1;
    GxVector3d u;
    GxVector3d point, tangent, curvature;
    if ((status = GxEvaluateCurvatureVector(*m_pCurve1, parameters[0], &point, &tangent, &curvature)) != kGxSuccess)
      return status;
    // Where curve 1 is straight it gives no direction to step in, so curve 2's curvature is tried.
    if (curvature.SquaredLength() <= 1e-24) {
      status = GxEvaluateCurvatureVector(*m_pCurve2, parameters[1], &point, &tangent, &curvature);
      if (status != kGxSuccess) return status;
    }
    if (curvature.SquaredLength() > 1e-24) {
      u = curvature;
      if ((status = u.Normalize()) != kGxSuccess) return status;
    }
    // The step goes to the side the tiny gap already points to; a gap of exactly zero takes +u.
    // The cases below use the shifted d in both values and derivatives.
    d = Dot(u, d) >= 0.0 ? (P[0] + u) - Q[0] : (P[0] - u) - Q[0];
  }
  if (!Sized(values, jacobian)) return kGxOutOfMemory;
  const double thr = m_dCoincidence;

  switch (type) {
    case 6: {
      GxVector3d T1 = P[1], T2 = Q[1];
      if ((status = T1.Normalize()) != kGxSuccess || (status = T2.Normalize()) != kGxSuccess) return status;
      // sigma makes f0 compare the sizes of the two projections: 3 and 3 give sigma -1 and 3 - 3 =
      // 0, while 3 and -3 give sigma 1 and again 0.
      const double sigma = Dot(d, P[1]) * Dot(d, Q[1]) > 0.0 ? -1.0 : 1.0;
      const GxVector3d dT1 = UnitDerivative(T1, P[2], P[1].Length());
      const GxVector3d dT2 = UnitDerivative(T2, Q[2], Q[1].Length());
      double f0 = Dot(T1, d) + sigma * Dot(T2, d);
      double f1 = d.SquaredLength() - m_dSquaredValue;
      if (Cross(T1, T2).SquaredLength() < 1e-12) {
        // Parallel tangents: no chord of equal angles is accepted here.
        f0 += 1.0;
        f1 += 1.0;
      }
      Write(values, jacobian, f0, f1, Dot(T1, P[1]) + Dot(d, dT1) + sigma * Dot(T2, P[1]),
            -Dot(T1, Q[1]) + sigma * Dot(d, dT2) - sigma * Dot(T2, Q[1]), 2.0 * Dot(d, P[1]), -2.0 * Dot(d, Q[1]));
      return kGxSuccess;
    }
    case 10: case 11: case 12: {
      // The first value is a triple product, zero when both tangents and A are coplanar; the
      // second is zero when the chord lies in the plane of A and B. With A = (0, 0, 1), tangents
      // (1, 0, 5) and (2, 0, -3) give PA = (0, -1, 0) and a first value of 0.
      const GxVector3d A = At(m_pData, 0), B = At(m_pData, 1), W = Cross(B, A);
      const GxVector3d PA = Cross(P[1], A);
      Write(values, jacobian, Dot(PA, Q[1]), Dot(d, W), Dot(Cross(P[2], A), Q[1]), Dot(PA, Q[2]), Dot(P[1], W),
            -Dot(Q[1], W));
      return kGxSuccess;
    }
    case 13: case 14: {
      const GxVector3d D = At(m_pData, 0);
      // D need not be a unit vector, as every vector gets the same factor and the roots stay put:
      // D = (0, 0, 2) turns (3, 0, 5) into (12, 0, 0), 4 times (3, 0, 0).
      const GxVector3d p1 = Across(D, P[1]), p2 = Across(D, P[2]), q1 = Across(D, Q[1]), q2 = Across(D, Q[2]);
      const GxVector3d dv = Across(D, d);
      const double f0 = Dot(p1, dv), f1 = Dot(q1, dv), d2 = dv.SquaredLength();
      Write(values, jacobian, f0, f1, p1.SquaredLength() + Dot(p2, dv), -Dot(p1, q1), Dot(p1, q1),
            Dot(q2, dv) - q1.SquaredLength());
      done = d2 < thr || (f0 * f0 / d2 < thr && f1 * f1 / d2 < thr);
      return kGxSuccess;
    }
    case 18: {
      const GxVector3d D = At(m_pData, 0);
      const GxVector3d dv = Across(D, d);
      // With dv zero both cross products below vanish, and the pair would pass for a root although
      // no line is defined.
      if (dv.SquaredLength() < thr) return kGxBadArgument;
      const GxVector3d p1 = Across(D, P[1]), p2 = Across(D, P[2]), q1 = Across(D, Q[1]), q2 = Across(D, Q[2]);
      const GxVector3d X1 = Cross(p1, dv), X2 = Cross(q1, dv);
      Write(values, jacobian, X1.SquaredLength(), X2.SquaredLength(), 2.0 * Dot(X1, Cross(p2, dv)),
            -2.0 * Dot(X1, Cross(p1, q1)), 2.0 * Dot(X2, Cross(q1, p1)), 2.0 * Dot(X2, Cross(q2, dv)));
      return kGxSuccess;
    }
    case 19: {
      const GxVector3d D = At(m_pData, 0), axis = At(m_pData, 1);
      const GxVector3d R1 = Across(D, P[0] - axis), R2 = Across(D, Q[0] - axis);
      const GxVector3d p1 = Across(D, P[1]), p2 = Across(D, P[2]), q1 = Across(D, Q[1]), q2 = Across(D, Q[2]);
      GxVector3d U1 = p1, U2 = q1;
      if ((status = U1.Normalize()) != kGxSuccess || (status = U2.Normalize()) != kGxSuccess) return status;
      const GxVector3d dU1 = UnitDerivative(U1, p2, p1.Length()), dU2 = UnitDerivative(U2, q2, q1.Length());
      // This sigma is subtracted, so its sign is opposite to type 6: projections 3 and -3 give
      // sigma -1 and 3 - (-1)(-3) = 0.
      const double sigma = Dot(p1, R1) * Dot(q1, R2) < 0.0 ? -1.0 : 1.0;
      Write(values, jacobian, R1.SquaredLength() - R2.SquaredLength(), Dot(R1, U1) - sigma * Dot(R2, U2),
            2.0 * Dot(p1, R1), -2.0 * Dot(q1, R2), Dot(U1, p1) + Dot(R1, dU1), -sigma * (Dot(U2, q1) + Dot(R2, dU2)));
      return kGxSuccess;
    }
    default: {
      const double f0 = Dot(P[1], d), f1 = Dot(Q[1], d), d2 = d.SquaredLength();
      Write(values, jacobian, f0, f1, P[1].SquaredLength() + Dot(d, P[2]), -Dot(P[1], Q[1]), Dot(P[1], Q[1]),
            Dot(d, Q[2]) - Q[1].SquaredLength());
      // f0 * f0 / d2 is the squared component of the tangent along the chord, so the test does not
      // depend on the distance: f0 = 1e-12 at d2 = 4 gives 2.5e-25, below 1e-24. Testing d2 first
      // keeps a zero d2 out of the divisions.
      done = d2 < thr || (f0 * f0 / d2 < thr && f1 * f1 / d2 < thr);
      return kGxSuccess;
    }
  }
}
