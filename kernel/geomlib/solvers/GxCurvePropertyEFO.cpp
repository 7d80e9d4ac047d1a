/*
 * Computes one scalar function of the curve parameter and its derivative for a root or extremum
 * search. Evaluate refuses kinds and pointers it can't work with, asks the curve once for the
 * point and a number of derivatives chosen by kind, and combines them in a switch. Evaluate
 * changes no member, so one call doesn't depend on another.
 */
#include "geomlib/solvers/GxCurvePropertyEFO.h"

#include <cmath>

#include "geomlib/curves/GxCurve.h"

namespace {

// The i-th triple: i = 1 reads data[3] to data[5]. The length isn't checked, so kinds 17 to 22,
// which read triples 0 and 1, need six numbers.
GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

// The part of w across the direction L: (L x w) x L.
GxVector3d Across(const GxVector3d& L, const GxVector3d& w) { return Cross(Cross(L, w), L); }

double Component(const GxVector3d& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// The principal normal N = (T x M) x T of the derivatives and its
// derivative; false in the degenerate cases.
bool PrincipalNormal(const GxVector3d& d1, const GxVector3d& d2, const GxVector3d& d3, GxVector3d* N,
                     GxVector3d* dN) {
  // N isn't a unit vector: its length is the sine of the angle between C' and C''. dN includes the
  // change of that length, so f and df built from them agree.
  const double s2 = d1.SquaredLength(), a2 = d2.SquaredLength();
  if (s2 < 1e-12 || a2 < 1e-12) return false;
  const double s = std::sqrt(s2), a = std::sqrt(a2);
  const GxVector3d T = (1.0 / s) * d1, M = (1.0 / a) * d2;
  const GxVector3d dT = (1.0 / s) * (d2 - Dot(T, d2) * T);
  const GxVector3d dM = (1.0 / a) * (d3 - Dot(M, d3) * M);
  const GxVector3d B = Cross(T, M);
  // With a sine below 1e-6 the curve is locally straight and has no usable normal direction; N and
  // dN stay unwritten.
  if (B.SquaredLength() < 1e-12) return false;
  const GxVector3d dB = Cross(dT, M) + Cross(T, dM);
  *N = Cross(B, T);
  *dN = Cross(dB, T) + Cross(B, dT);
  return true;
}

uint32_t DerivativesFor(int32_t kind) {
  switch (kind) {
    case 0: case 1: case 2: case 5: case 6: case 13: case 14: case 20: case 21: return 3;
    case 22: case 23: return 1;
    default: return 2;
  }
}

// Evaluate applies both tests before its switch, so the cases dereference m_pValue and m_pData
// without checks of their own.
bool NeedsValue(int32_t kind) { return kind == 2 || kind == 3 || kind == 16 || kind == 22; }
bool NeedsData(int32_t kind) {
  return kind == 0 || kind == 4 || kind == 5 || kind == 6 || (kind >= 16 && kind <= 23);
}

}  // namespace

GxCurvePropertyEFO::~GxCurvePropertyEFO() = default;

GxStatus GxCurvePropertyEFO::Evaluate(double t, double& f, double& df, bool& done) {
  done = false;
  const int32_t kind = m_iKind;
  if (m_pCurve == nullptr || kind < 0 || kind >= kGxCurvePropertyKinds || kind == 15) return kGxBadArgument;
  if ((NeedsValue(kind) && m_pValue == nullptr) || (NeedsData(kind) && m_pData == nullptr)) return kGxBadArgument;
  GxVector3d d[4];
  const GxStatus status = m_pCurve->Evaluate(t, kind == 16 ? 2 : DerivativesFor(kind), true, d);
  if (status != kGxSuccess) return status;
  const GxVector3d &C = d[0], &d1 = d[1], &d2 = d[2], &d3 = d[3];
  // C'' x C'' vanishes, which leaves C' x C''' as the whole derivative of X.
  const GxVector3d X = Cross(d1, d2), dX = Cross(d1, d3);
  const double s2 = d1.SquaredLength();
  switch (kind) {
    case 0: {
      if (s2 < 1e-12) return kGxBadArgument;
      const GxVector3d D = At(m_pData, 0);
      f = Dot(D, d1);
      df = Dot(D, d2);
      break;
    }
    case 1:
      // f is never negative, so at an inflection it touches zero without changing sign and df
      // vanishes with it; done stops on the size of f instead.
      f = X.SquaredLength();
      df = 2.0 * Dot(X, dX);
      done = f < m_dTolerance;
      break;
    case 2: {
      const double x2 = X.SquaredLength();
      if (s2 < 1e-12 || x2 < 1e-12) return kGxBadArgument;
      const double s = std::sqrt(s2), x = std::sqrt(x2), kappa = x / (s2 * s);
      if (kappa < 1e-24) return kGxBadArgument;
      f = kappa - 1.0 / *m_pValue;
      df = Dot(X, dX) / (x * s2 * s) - 3.0 * kappa * Dot(d1, d2) / s2;
      // The test compares radii, not curvatures, so the tolerance is a length: for a wanted radius
      // 2 and an actual 2.5, f is 0.4 - 0.5 = -0.1 but the test reads 0.5.
      done = std::fabs(1.0 / kappa - *m_pValue) < m_dTolerance;
      break;
    }
    case 3: {
      if (s2 < 1e-24) return kGxBadArgument;
      const double s = std::sqrt(s2);
      f = s - *m_pValue;
      df = Dot(d1, d2) / s;
      done = std::fabs(f) < m_dTolerance;
      break;
    }
    case 4: {
      if (s2 < 1e-24) return kGxBadArgument;
      const double s = std::sqrt(s2);
      const GxVector3d D = At(m_pData, 0), T = (1.0 / s) * d1;
      const GxVector3d dT = GxUnitVectorDerivative(d1, d2);
      const GxVector3d w = Cross(T, D);
      f = w.SquaredLength();
      df = 2.0 * Dot(w, Cross(dT, D));
      break;
    }
    case 5:
    case 6: {
      GxVector3d N, dN;
      const GxVector3d e = kind == 6 ? C - At(m_pData, 0) : At(m_pData, 0);
      if (s2 < 1e-12 || std::fabs(Dot(e, d1)) < 1e-6 || !PrincipalNormal(d1, d2, d3, &N, &dN)) return kGxBadArgument;
      f = Dot(e, N);
      df = Dot(e, dN) + (kind == 6 ? Dot(d1, N) : 0.0);
      break;
    }
    case 7:
    case 8:
    case 9:
      f = Component(d1, kind - 7);
      df = Component(d2, kind - 7);
      if (std::fabs(f) < 1e-12 && std::fabs(df) < 1e-12) return kGxBadArgument;
      break;
    case 10: {
      f = d1.x * d1.y * d1.z;
      df = d2.x * d1.y * d1.z + d1.x * d2.y * d1.z + d1.x * d1.y * d2.z;
      bool replaced = false;
      // A coordinate that stays zero leaves the product of the other two.
      for (int k = 0; k < 3; ++k) {
        // A curve in a plane of constant z would make the product zero everywhere. With C' = (2,
        // 3, 0) and C'' = (1, 0, 0), k = 2 gives f = 2 * 3 = 6 and df = 1 * 3 + 2 * 0 = 3.
        if (std::fabs(Component(d1, k)) >= 1e-12 || std::fabs(Component(d2, k)) >= 1e-12) continue;
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        f = Component(d1, i) * Component(d1, j);
        df = Component(d2, i) * Component(d1, j) + Component(d1, i) * Component(d2, j);
        replaced = true;
      }
      if (replaced && std::fabs(f) < 1e-12 && std::fabs(df) < 1e-12) return kGxBadArgument;
      break;
    }
    case 11:
      f = s2;
      df = 2.0 * Dot(d1, d2);
      break;
    case 12:
      if (s2 * s2 < 1e-24) return kGxBadArgument;
      f = 1.0 / s2;
      df = -2.0 * Dot(d1, d2) / (s2 * s2);
      break;
    case 13:
    case 14: {
      // The squared radius is |C'|^6 / |C' x C''|^2. A circle of radius 2 at speed 1 has s6 = 1
      // and x2 = 0.25, so kind 13 gives 4 and kind 14 gives 0.25.
      const double x2 = X.SquaredLength(), s6 = s2 * s2 * s2;
      if (s2 < 1e-12 || x2 < 1e-24) return kGxBadArgument;
      const double ds6 = 6.0 * s2 * s2 * Dot(d1, d2), dx2 = 2.0 * Dot(X, dX);
      if (kind == 13) {
        f = s6 / x2;
        df = (ds6 * x2 - s6 * dx2) / (x2 * x2);
      } else {
        f = x2 / s6;
        df = (dx2 * s6 - x2 * ds6) / (s6 * s6);
      }
      break;
    }
    case 16: {
      const GxVector3d n = At(m_pData, 0);
      f = Dot(n, C) + *m_pValue;
      df = Dot(n, d1);
      // A tangential contact: the crossing of the tangent's component.
      if (std::fabs(f) < 1e-6 && std::fabs(df) < 1e-6) {
        // f changes meaning here to n.C', so its derivative needs C''.
        f = Dot(n, d1);
        df = Dot(n, d2);
      }
      break;
    }
    case 17:
    case 18:
    case 19: {
      const GxVector3d e = C - At(m_pData, 0), L = At(m_pData, 1);
      // The triple product is zero where the offset, the tangent and L are coplanar. Its
      // derivative has no term from e' = C', because C'.(C' x L) is zero.
      f = Dot(e, Cross(d1, L));
      df = Dot(e, Cross(d2, L));
      break;
    }
    case 20:
    case 21: {
      const GxVector3d L = At(m_pData, 1), w = Across(L, C - At(m_pData, 0)), u = Across(L, d1);
      // This is half the derivative of |w|^2, so its zeros are extremes of the distance from the
      // line. As w' = u, the product rule adds |u|^2 to df.
      f = Dot(u, w);
      df = Dot(Across(L, d2), w) + u.SquaredLength();
      break;
    }
    case 22: {
      const GxVector3d L = At(m_pData, 1), w = Across(L, C - At(m_pData, 0));
      // w is the offset across the line scaled by |L|^2, so f compares true distances when L has
      // unit length.
      f = w.SquaredLength() - *m_pValue * *m_pValue;
      df = 2.0 * Dot(Across(L, d1), w);
      break;
    }
    default: {  // 23
      if (s2 < 1e-12) return kGxBadArgument;
      const GxVector3d e = C - At(m_pData, 0);
      f = e.SquaredLength();
      df = Dot(e, d1);
      break;
    }
  }
  return kGxSuccess;
}
