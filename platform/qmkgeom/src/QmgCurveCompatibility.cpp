// Two rational B-spline curves brought to one degree and one knot vector,
// in homogeneous coordinates so that rational curves keep their shapes:
// degree elevation and knot insertion of QmgBSplineBasis.
#include <algorithm>
#include <cmath>

#include "QmgSurfaceForms.h"
#include "qmkgeom/QmgBSplineBasis.h"

namespace qmg_surface {

namespace {

constexpr uint32_t kStride = 4;  // x w, y w, z w, w

QmgArray<double> Homogeneous(const RationalCurve& c) {
  QmgArray<double> h;
  for (uint32_t i = 0; i < c.points.Count(); ++i) {
    const double w = c.weights.Count() == c.points.Count() ? c.weights[i] : 1.0;
    h.Append(c.points[i].m_dX * w);
    h.Append(c.points[i].m_dY * w);
    h.Append(c.points[i].m_dZ * w);
    h.Append(w);
  }
  return h;
}

void FromHomogeneous(const QmgArray<double>& h, uint32_t degree, const QmgArray<double>& knots,
                     bool keepUnitWeights, RationalCurve* out) {
  out->degree = degree;
  out->knots = knots;
  out->points.Clear();
  out->weights.Clear();
  for (uint32_t k = 0; k + kStride <= h.Count(); k += kStride) {
    const double w = h[k + 3];
    out->points.Append(QmgVector3d(h[k] / w, h[k + 1] / w, h[k + 2] / w));
    out->weights.Append(keepUnitWeights ? 1.0 : w);
  }
}

bool AllUnit(const RationalCurve& c) {
  for (uint32_t i = 0; i < c.weights.Count(); ++i)
    if (c.weights[i] != 1.0) return false;
  return true;
}

// Inserts into knots every distinct value of other's that it lacks (values
// within the tolerance of one of its own count as the same) up to other's
// multiplicity.
bool InsertMissing(uint32_t degree, QmgArray<double>* knots, QmgArray<double>* points,
                   const QmgArray<double>& other, double tolerance) {
  QmgArray<double> distinct, own;
  QmgArray<uint32_t> mult, ownMult;
  if (!QmgBSplineBasis::CompressKnots(other.Data(), other.Count(), &distinct, &mult) ||
      !QmgBSplineBasis::CompressKnots(knots->Data(), knots->Count(), &own, &ownMult))
    return false;
  for (uint32_t j = 1; j + 1 < distinct.Count(); ++j) {
    double value = distinct[j];
    uint32_t have = 0;
    for (uint32_t k = 0; k < own.Count(); ++k)
      if (std::fabs(own[k] - value) <= tolerance) {
        value = own[k];
        have = ownMult[k];
      }
    if (have < mult[j] && !QmgBSplineBasis::InsertKnot(degree, knots, points, kStride, value, mult[j])) return false;
  }
  return true;
}

}  // namespace

bool MakeCompatible(RationalCurve* first, RationalCurve* second) {
  if (first->knots.Count() == 0 || second->knots.Count() == 0) return false;
  const double a0 = first->knots[0], a1 = first->knots[first->knots.Count() - 1];
  const double tolerance = 1e-12 * std::max(1.0, a1 - a0);
  if (std::fabs(a0 - second->knots[0]) > tolerance ||
      std::fabs(a1 - second->knots[second->knots.Count() - 1]) > tolerance)
    return false;
  const uint32_t degree = std::max(first->degree, second->degree);
  QmgArray<double> k1 = first->knots, k2 = second->knots;
  for (uint32_t i = 0; i <= second->degree; ++i) {  // the same range ends, exactly
    k2[i] = a0;
    k2[k2.Count() - 1 - i] = a1;
  }
  QmgArray<double> h1 = Homogeneous(*first), h2 = Homogeneous(*second);
  if (!QmgBSplineBasis::ElevateDegree(first->degree, &k1, &h1, kStride, degree) ||
      !QmgBSplineBasis::ElevateDegree(second->degree, &k2, &h2, kStride, degree))
    return false;
  const QmgArray<double> before1 = k1;
  if (!InsertMissing(degree, &k1, &h1, k2, tolerance) || !InsertMissing(degree, &k2, &h2, before1, tolerance))
    return false;
  if (k1.Count() != k2.Count()) return false;
  for (uint32_t i = 0; i < k1.Count(); ++i)
    if (std::fabs(k1[i] - k2[i]) > tolerance) return false;
  const bool unitFirst = AllUnit(*first), unitSecond = AllUnit(*second);
  FromHomogeneous(h1, degree, k1, unitFirst, first);
  FromHomogeneous(h2, degree, k1, unitSecond, second);  // one knot vector for both
  return true;
}

}  // namespace qmg_surface
