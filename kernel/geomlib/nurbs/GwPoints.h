#pragma once
// Point arithmetic on homogeneous points that keeps the planar and
// non-rational marks.
#include <cmath>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/nurbs/GwRecords.h"

// The Cartesian point (w of the non-rational mark): a weighted point is
// divided by its weight, a planar z becomes 0.
inline GwPoint GwToCartesian(const GwPoint& point) {
  GwPoint result = point;
  if (point.w != kGwNonRationalW) {
    result.x = point.x / point.w;
    result.y = point.y / point.w;
    if (point.z != kGwPlanarZ) result.z = point.z / point.w;
  }
  if (point.z == kGwPlanarZ) result.z = 0.0;
  result.w = kGwNonRationalW;
  return result;
}

// The position of a control-net point: divided by its weight, a planar z
// as 0. A weight of 0 (a point at infinity, which no valid net holds) is
// read as no weight, so that the position stays finite.
inline GxVector3d GwNetPointPosition(const GwPoint& P) {
  const double z = P.z == kGwPlanarZ ? 0.0 : P.z;
  if (P.w == kGwNonRationalW || P.w == 0.0) return {P.x, P.y, z};
  return {P.x / P.w, P.y / P.w, z / P.w};
}

// a·P + b·Q on all four components; the result is planar when either
// point is, non-rational when either point is.
inline GwPoint GwCombinePoints(double a, const GwPoint& P, double b, const GwPoint& Q) {
  GwPoint R;
  R.x = a * P.x + b * Q.x;
  R.y = a * P.y + b * Q.y;
  R.z = (P.z == kGwPlanarZ || Q.z == kGwPlanarZ) ? kGwPlanarZ : a * P.z + b * Q.z;
  R.w = (P.w == kGwNonRationalW || Q.w == kGwNonRationalW) ? kGwNonRationalW : a * P.w + b * Q.w;
  return R;
}

// α·P + (1 - α)·Q.
inline GwPoint GwInterpolatePoints(double alpha, const GwPoint& P, const GwPoint& Q) {
  return GwCombinePoints(alpha, P, 1.0 - alpha, Q);
}

// Q += a·P; a mark of P carries over to Q.
inline void GwAddScaledPoint(double a, const GwPoint& P, GwPoint* Q) {
  Q->x += a * P.x;
  Q->y += a * P.y;
  Q->z = P.z == kGwPlanarZ ? kGwPlanarZ : Q->z + a * P.z;
  Q->w = P.w == kGwNonRationalW ? kGwNonRationalW : Q->w + a * P.w;
}

// s·P; the marks stay.
inline GwPoint GwScalePoint(double s, const GwPoint& P) {
  return {s * P.x, s * P.y, P.z == kGwPlanarZ ? kGwPlanarZ : s * P.z, P.w == kGwNonRationalW ? kGwNonRationalW : s * P.w};
}

// The distance of the stored values: z left out for a planar P, w for a
// non-rational P.
inline double GwPointDistance(const GwPoint& P, const GwPoint& Q) {
  const double dx = P.x - Q.x, dy = P.y - Q.y;
  double sum = dx * dx + dy * dy;
  if (P.z != kGwPlanarZ) sum += (P.z - Q.z) * (P.z - Q.z);
  if (P.w != kGwNonRationalW) sum += (P.w - Q.w) * (P.w - Q.w);
  return std::sqrt(sum);
}

// The point with the weight w (the non-rational mark gives a Cartesian
// point).
inline GwPoint GwMakeWeightedPoint(double x, double y, double z, double w) {
  if (w == kGwNonRationalW) return {x, y, z, kGwNonRationalW};
  return {w * x, w * y, z == kGwPlanarZ ? kGwPlanarZ : w * z, w};
}
