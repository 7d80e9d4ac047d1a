/*
 * Turns curves into the rational B-spline form used by surfaces built on curves, and reads and
 * writes the curve fields of PRC records. CurveToRational converts over a range, then rewrites
 * knots, points and weights so that they run with the curve's parameter. WritePtrCurve and
 * ReadPtrCurve mirror each other: one bit, then the curve's record.
 */
#include "QmgSweptSurfaceUtil.h"

#include <algorithm>

#define QMG_SOURCE_NAME "QmgSweptSurfaceUtil.cpp"
#include "QmgSurfaceUtil.h"

namespace qmg_surface {

uint32_t CurveToRational(const QmgCurve& curve, double t0, double t1, RationalCurve* out) {
  QmgInterval iv(t0, t1);
  QmgCountedPtr<QmgBSplineCurve> b;
  uint32_t status = curve.ConvertToBSpline(&iv, nullptr, &b);
  if (status != 0 || !b) return status != 0 ? status : QMG_FAIL(kQmgSurfaceNotAvailable);
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  if (b->GetControlPoints(&points) != 0 || b->GetWeights(&weights) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  const QmgArray<double>& knots = b->GetFullKnots();
  uint32_t p = b->GetDegree(), n = points.Count();
  if (n <= p || knots.Count() != n + p + 1) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The knots follow the B-spline's own parameter; its parameter t runs
  // through its map, reversed when the map's scale is negative.
  const QmgParam1d* map = b->GetParameterization();
  bool reversed = map != nullptr && map->GetScale() < 0.0;
  double k0 = knots[p], k1 = knots[n];
  if (!(k1 > k0)) return QMG_FAIL(kQmgSurfaceBadArgument);
  out->degree = p;
  out->knots.SetSize(0);
  out->points.SetSize(0);
  out->weights.SetSize(0);
  for (uint32_t i = 0; i < knots.Count(); ++i) {
    double k = reversed ? knots[knots.Count() - 1 - i] : knots[i];
    // Reversed knots are read from the back and measured from k1, so the new sequence still rises.
    // With degree 1, knots 0 0 1 3 3 and the range 10 to 16, the inner knot 1 gives f = 2/3 and
    // lands at 14.
    double f = reversed ? (k1 - k) / (k1 - k0) : (k - k0) / (k1 - k0);
    // The end knots take t0 and t1 outright, so rounding cannot shift the range.
    out->knots.Append(i <= p ? t0 : (i >= n ? t1 : t0 + (t1 - t0) * f));
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t j = reversed ? n - 1 - i : i;
    out->points.Append(points[j]);
    // A weight array whose length differs from the point count is read as weights of 1.
    out->weights.Append(weights.Count() == n ? weights[j] : 1.0);
  }
  return out->points.Count() == n && out->knots.Count() == knots.Count() ? 0 : QMG_FAIL(kQmgSurfaceBadArgument);
}

void WritePtrCurve(QmgSerialization& writer, const QmgCurve* curve) {
  writer.WriteBit(false);
  if (curve == nullptr)
    writer.WriteUnsignedInteger(0);
  else
    curve->SerializePRC(writer);
}

bool ReadPtrCurve(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out, bool allowNone) {
  bool stored = false;
  if (!reader.ReadBit(&stored)) return false;
  if (stored) {
    // Curves are always written in full here; references cannot be resolved.
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceNotAvailable);
    return false;
  }
  if (!QmKGeomDeserializePRCCurve(reader, out)) return false;
  if (!*out) return allowNone;
  if ((*out)->GetDimension() != 3) {
    reader.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  return true;
}

}  // namespace qmg_surface
