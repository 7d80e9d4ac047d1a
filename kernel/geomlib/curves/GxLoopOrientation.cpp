/*
 * Finds which way a closed loop of curves runs around an axis. The curves are first joined into
 * one polygon, each walked in its given sense; a second pass over the corners adds up signed
 * triangle areas and turning angles. The area decides the result unless it is within 1e-6 of zero,
 * and then the sign of the turning does. Each polygon point remembers its curve, so that a near
 * reversal can be measured on the curve itself.
 */
#include "geomlib/curves/GxLoopOrientation.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"

GxStatus GxComputeLoopOrientation(const GxTA<GxCurve*>& curves, const GxTA<int32_t>& senses, const GxVector3d& axis,
                                  int32_t* orientation, GxExtent2d* extent, double* totalAngle) {
  GxTA<GxVector3d> polygon;
  GxTA<const GxCurve*> owners;
  GxStatus status;
  double xMin = kGxNoBound, yMin = kGxNoBound, xMax = -kGxNoBound, yMax = -kGxNoBound;
  // A valid incoming extent is grown by the loop; an empty one is ignored and replaced.
  if (extent != nullptr && !(extent->UMin() > extent->UMax() || extent->VMin() > extent->VMax())) {
    xMin = extent->UMin(), yMin = extent->VMin(), xMax = extent->UMax(), yMax = extent->VMax();
  }
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    const GxCurve* curve = curves[i];
    if (curve == nullptr) return kGxBadArgument;
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    GxTA<GxVector3d> samples;
    if (curve->IsKindOf(kGxClassLine)) {
      samples.SetSize(2);
      if (samples.GetCount() != 2) return kGxOutOfMemory;
      if ((status = curve->EvaluatePoint(range.m_dMin, &samples[0])) != kGxSuccess) return status;
      if ((status = curve->EvaluatePoint(range.m_dMax, &samples[1])) != kGxSuccess) return status;
    } else if ((status = curve->Tessellate(range, 0.0, 10.0, 3, nullptr, samples)) != kGxSuccess) {
      return status;
    }
    // A missing sense counts as reversed, as does any value but 1.
    const bool forward = i < senses.GetCount() && senses[i] == 1;
    for (uint32_t k = 0; k < samples.GetCount(); ++k) {
      const GxVector3d& p = samples[forward ? k : samples.GetCount() - 1 - k];
      xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y), xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
      // The joint between two curves is stored twice, once from each; the short-step test below
      // skips the copy.
      polygon.Add(p);
      owners.Add(curve);
    }
  }
  if (extent != nullptr && polygon.GetCount() > 0) *extent = GxExtent2d(xMin, yMin, xMax, yMax);
  const uint32_t n = polygon.GetCount();
  if (n < 2) {
    *orientation = kGxLoopClockwise;
    if (totalAngle != nullptr) *totalAngle = 0.0;
    return kGxSuccess;
  }
  double area = 0.0, sum = 0.0;
  // In a closed loop the last point repeats the first, so the corner at polygon[0] is entered from
  // the point before the last.
  GxVector3d prev = polygon[n - 2], cur = polygon[0];
  const GxCurve* current = owners[n - 2];
  const GxVector3d origin{};
  for (uint32_t i = 1; i < n; ++i) {
    const GxVector3d next = polygon[i];
    GxVector3d d1 = cur - prev, d2 = next - cur;
    // prev and cur stay put here, so tiny steps add up until the polygon has moved by 1e-6.
    if (d2.SquaredLength() < 1e-12) continue;
    GxVector3d a, b;
    if ((status = GxProjectPointOnPlane(cur, origin, axis, &a)) != kGxSuccess) return status;
    if ((status = GxProjectPointOnPlane(next, origin, axis, &b)) != kGxSuccess) return status;
    if (a.SquaredLength() > 1e-24) {
      GxVector3d unit = a;
      (void)unit.Normalize();
      // h is the height of b over the line from the origin through a: a = (2, 0, 0) and b = (1, 3,
      // 0) give h = 3 and area 3, positive about +z.
      const double h = (b - Dot(b, unit) * unit).Length();
      const double triangle = 0.5 * a.Length() * h;
      area += Dot(Cross(a, b), axis) >= 0.0 ? triangle : -triangle;
    }
    double angle = 0.0;
    if ((status = GxAngleAroundAxis(axis, d1, d2, &angle)) != kGxSuccess) return status;
    if (std::fabs(angle) > 2.8797932657906435) {
      // A hairpin: the longer segment's direction from the foot of the far
      // point on its own curve.
      const bool incoming = d1.SquaredLength() > d2.SquaredLength();
      const GxCurve* curve = incoming ? current : owners[i];
      // Near a reversal a small error can flip the sign of the angle. A longer incoming segment is
      // remeasured from the foot of next on its curve, a longer outgoing one from the foot of
      // prev.
      const GxVector3d& point = incoming ? next : prev;
      GxExtent1d range;
      curve->GetNaturalInterval(&range);
      GxSolutionArray solutions;
      if ((status = curve->SolvePointDistance(range, kGxProblemNearest, point, 1e-6, nullptr, nullptr, 0,
                                              solutions)) != kGxSuccess) {
        return status;
      }
      if (solutions.GetCount() == 0) return kGxBadArgument;
      GxVector3d foot;
      if ((status = curve->EvaluatePoint(solutions[0].a.t1, &foot)) != kGxSuccess) return status;
      if (incoming) d1 = cur - foot; else d2 = foot - cur;
      if ((status = GxAngleAroundAxis(axis, d1, d2, &angle)) != kGxSuccess) return status;
    }
    sum += angle;
    prev = cur;
    cur = next;
    current = owners[i];
  }
  *orientation = area > 1e-6 ? kGxLoopCounterClockwise
                 : area < -1e-6 ? kGxLoopClockwise
                 : sum > 0.0 ? kGxLoopCounterClockwise
                             : kGxLoopClockwise;
  if (totalAngle != nullptr) *totalAngle = sum;
  return kGxSuccess;
}
