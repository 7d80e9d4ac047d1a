#pragma once
// Lines, planes and point maps of the C-level routines: line and plane
// records, the overflow test of one floating-point operation, normalisation
// guarded by it, line/line and line/plane intersection, the foot of a point
// on a line, and the map of a homogeneous point by a 4 x 4 matrix. They
// answer 0 for success and 1 for an operation that would overflow.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

// bounded 1: the segment point + t direction, t in [0, 1].
struct GwLine {
  double point[3];
  double direction[3];
  uint16_t bounded;
};

struct GwPlane {
  double point[3];
  double normal[3];
};

enum GwOperation : int { kGwAdd = 1, kGwSubtract = 2, kGwMultiply = 3, kGwDivide = 4 };

// 1 when a op b would overflow or underflow a double (also a division by
// zero, any other operation, and operands that are not finite), else 0.
QM_GEOMLIB_API int GwWouldOverflow(double a, double b, int operation);
QM_GEOMLIB_API int GwNormalizeInPlace(double v[3]);
QM_GEOMLIB_API int GwNormalizeCopy(const double v[3], double unit[3], double* length);
QM_GEOMLIB_API void GwSetLine(GwLine* line, const double point[3], const double direction[3], uint16_t bounded);
QM_GEOMLIB_API void GwSetPlane(GwPlane* plane, const double point[3], const double normal[3]);
// The mutual closest points of the two lines: found 0 for parallel lines
// or parameters outside a bounded line; otherwise the midpoint of the two
// closest points and the parameters in units of the given directions. The
// directions are normalised in place in the records.
QM_GEOMLIB_API int GwIntersectLines(GwLine* a, GwLine* b, double point[3], double* s, double* t, int* found);
QM_GEOMLIB_API int GwIntersectLinePlane(GwLine* line, GwPlane* plane, double point[3], double* t, int* found);
// The foot of x on the line.
QM_GEOMLIB_API int GwProjectPointOnLine(GwLine* line, const double x[3], double foot[3], double* t, int* found);
// The point mapped by the matrix (rows 0 to 2 affine, row 3 projective) in
// Cartesian form and re-weighted with its weight; a planar point uses x and
// y only and stays planar. 1 when the projective divisor is 0.
QM_GEOMLIB_API int GwTransformPoint(const GwPoint& point, const double (*matrix)[4], GwPoint* out);
