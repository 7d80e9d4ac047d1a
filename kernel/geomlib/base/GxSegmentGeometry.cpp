/*
 * Compares segments by testing ends against the opposite segment first and the supporting lines
 * afterwards, with parameters clamped to 0..1. Results gather in small caller-owned arrays with a
 * count; the two list helpers continue from the count they are given, while the segment functions
 * reset it. The projected variant reduces its input to the plane, reuses the plain intersection
 * and turns the points back into parameters.
 */
#include "geomlib/base/GxSegmentGeometry.h"

#include <cmath>

#include "geomlib/base/GxLineGeometry.h"

// The search for a near point comes before the capacity check, so a repeated point succeeds even
// when the list is full.
GxStatus GxAddDistinctPoint(uint32_t* count, GxVector3d points[3], double tolerance, const GxVector3d& P) {
  for (uint32_t i = 0; i < *count && i < 3; ++i)
    if ((points[i] - P).Length() < tolerance) return kGxSuccess;
  if (*count >= 3) return kGxBadArgument;
  points[(*count)++] = P;
  return kGxSuccess;
}

// Only distances are compared, never parameters. With tolerance 0.1 and a single candidate at 1.0,
// a distance of 1.2 is ignored, 1.05 is added second, 0.95 goes in front of it, and 0.8 replaces
// the list.
void GxKeepBestCandidates(double distance, double s, double t, double tolerance, uint32_t* count, double sList[2],
                          double tList[2], double distances[2]) {
  const auto put = [&](uint32_t i) { sList[i] = s, tList[i] = t, distances[i] = distance; };
  if (*count == 0) {
    put(0);
    *count = 1;
    return;
  }
  const double last = distances[*count - 1];
  if (distance > last + tolerance) return;
  if (distance >= last) {
    if (*count == 1) put(1), *count = 2;
    return;
  }
  if (distance < distances[0] - tolerance) {
    put(0);
    *count = 1;
    return;
  }
  if (*count == 1) {
    // The old best must move to the second slot before put(0) overwrites it.
    sList[1] = sList[0], tList[1] = tList[0], distances[1] = distances[0];
    put(0);
    *count = 2;
  } else {
    put(1);
  }
}

GxStatus GxClosestApproachSegments(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                                   const GxVector3d& B1, double tolerance, uint32_t* count, double s[2], double t[2],
                                   double distances[2]) {
  *count = 0;
  double d = 0.0, p = 0.0;
  // The four end tests pair a fixed 0 or 1 on one segment with the found parameter on the other.
  // They run before the degenerate check so that their candidates survive it.
  if (GxClosestPointOnSegment(A0, A1, B0, &d, &p) == kGxSuccess) GxKeepBestCandidates(d, p, 0.0, tolerance, count, s, t, distances);
  if (GxClosestPointOnSegment(A0, A1, B1, &d, &p) == kGxSuccess) GxKeepBestCandidates(d, p, 1.0, tolerance, count, s, t, distances);
  if (GxClosestPointOnSegment(B0, B1, A0, &d, &p) == kGxSuccess) GxKeepBestCandidates(d, 0.0, p, tolerance, count, s, t, distances);
  if (GxClosestPointOnSegment(B0, B1, A1, &d, &p) == kGxSuccess) GxKeepBestCandidates(d, 1.0, p, tolerance, count, s, t, distances);
  if ((A1 - A0).SquaredLength() < 1e-24 || (B1 - B0).SquaredLength() < 1e-24) return kGxBadArgument;
  double sl = 0.0, tl = 0.0;
  // For parallel segments an end always takes part in a closest pair, so the candidates above
  // suffice.
  if (GxClosestPointsLineLine(A0, A1 - A0, B0, B1 - B0, &sl, &tl) != kGxSuccess) return kGxSuccess;
  // If the lines come closest outside the segments, the true minimum involves an end and was
  // tested above. The clamped pair still lies on both segments, so its distance cannot fall below
  // that minimum.
  sl = std::fmin(1.0, std::fmax(0.0, sl));
  tl = std::fmin(1.0, std::fmax(0.0, tl));
  const double between = ((A0 + sl * (A1 - A0)) - (B0 + tl * (B1 - B0))).Length();
  GxKeepBestCandidates(between, sl, tl, tolerance, count, s, t, distances);
  return kGxSuccess;
}

GxStatus GxIntersectSegmentSegment(const GxVector3d& A0, const GxVector3d& A1, const GxVector3d& B0,
                                   const GxVector3d& B1, double tolerance, uint32_t* count, GxVector3d points[3]) {
  *count = 0;
  // The flags name the segment that is touched: onA[k] means end k of B lies on A, and onB[k]
  // means end k of A lies on B.
  bool onA[2] = {false, false}, onB[2] = {false, false};
  const GxVector3d bEnds[2] = {B0, B1}, aEnds[2] = {A0, A1};
  for (int k = 0; k < 2; ++k) {
    double d = 0.0, p = 0.0;
    if (GxClosestPointOnSegment(A0, A1, bEnds[k], &d, &p) == kGxSuccess && d < tolerance) {
      onA[k] = true;
      GxAddDistinctPoint(count, points, tolerance, A0 + p * (A1 - A0));
    }
  }
  for (int k = 0; k < 2; ++k) {
    double d = 0.0, p = 0.0;
    if (GxClosestPointOnSegment(B0, B1, aEnds[k], &d, &p) == kGxSuccess && d < tolerance) {
      onB[k] = true;
      GxAddDistinctPoint(count, points, tolerance, aEnds[k]);
    }
  }
  // A crossing inside both segments is sought only when no end touches. The degenerate check waits
  // until here too, so a point-like segment can still report a touch.
  if (*count == 0) {
    if ((A1 - A0).SquaredLength() < 1e-24 || (B1 - B0).SquaredLength() < 1e-24) return kGxBadArgument;
    double s = 0.0, t = 0.0;
    if (GxClosestPointsLineLine(A0, A1 - A0, B0, B1 - B0, &s, &t) != kGxSuccess) return kGxSuccess;
    s = std::fmin(1.0, std::fmax(0.0, s));
    t = std::fmin(1.0, std::fmax(0.0, t));
    const GxVector3d a = A0 + s * (A1 - A0);
    if ((a - (B0 + t * (B1 - B0))).Length() <= tolerance) points[(*count)++] = a;
    return kGxSuccess;
  }
  // When one segment lies wholly along the other, the overlap is that segment, so its exact ends
  // replace the gathered points. For A from 0 to 1 on B from 0 to 3, these are A0 and A1.
  if (onB[0] && onB[1]) {
    points[0] = A0, points[1] = A1, *count = 2;
  } else if (onA[0] && onA[1]) {
    points[0] = B0, points[1] = B1, *count = 2;
  }
  return kGxSuccess;
}

// Distances are measured in the projection plane, so a gap along N does not count: segments that
// cross in the view at heights 0 and 5 report a distance near 0.
GxStatus GxIntersectSegmentsInProjection(const GxVector3d& P, const GxVector3d& Q, const GxVector3d& R0,
                                         const GxVector3d& R1, const GxVector3d& N, double tolerance, uint32_t* count,
                                         double s[2], double t[2], double distances[2]) {
  *count = 0;
  GxVector3d Qp, R0p, R1p;
  GxStatus status = GxProjectPointOnPlane(Q, P, N, &Qp);
  if (status == kGxSuccess) status = GxProjectPointOnPlane(R0, P, N, &R0p);
  if (status == kGxSuccess) status = GxProjectPointOnPlane(R1, P, N, &R1p);
  if (status != kGxSuccess) return status;
  const double tol2 = tolerance * tolerance;
  const bool pointPQ = (Qp - P).SquaredLength() < tol2, pointR = (R1p - R0p).SquaredLength() < tol2;
  // A segment seen end on shrinks to a point, where its own parameter has no meaning; 0 is
  // reported for it, or the pairs (0, 0) and (1, 1) when both shrink.
  if (pointPQ) {
    if (pointR) {
      const double d = (P - R0p).Length();
      if (d <= tolerance) {
        s[0] = 0, t[0] = 0, s[1] = 1, t[1] = 1, distances[0] = distances[1] = d;
        *count = 2;
      }
      return kGxSuccess;
    }
    double d = 0.0, p = 0.0;
    if (GxClosestPointOnSegment(R0p, R1p, P, &d, &p) == kGxSuccess && d <= tolerance) {
      s[0] = 0, t[0] = p, distances[0] = d;
      *count = 1;
    }
    return kGxSuccess;
  }
  if (pointR) {
    double d = 0.0, p = 0.0;
    if (GxClosestPointOnSegment(P, Qp, R0p, &d, &p) == kGxSuccess && d <= tolerance) {
      s[0] = p, t[0] = 0, distances[0] = d;
      *count = 1;
    }
    return kGxSuccess;
  }
  uint32_t found = 0;
  GxVector3d points[3];
  status = GxIntersectSegmentSegment(P, Qp, R0p, R1p, tolerance, &found, points);
  if (status != kGxSuccess) return status;
  // Up to three points may come back, but the output arrays hold two.
  for (uint32_t i = 0; i < found && i < 2; ++i) {
    double d = 0.0, sp = 0.0, tp = 0.0;
    GxClosestPointOnSegment(P, Qp, points[i], &d, &sp);
    // This call overwrites d, so the reported distance runs from the point to the projected R0-R1.
    GxClosestPointOnSegment(R0p, R1p, points[i], &d, &tp);
    s[*count] = sp, t[*count] = tp, distances[*count] = d;
    ++*count;
  }
  return kGxSuccess;
}
