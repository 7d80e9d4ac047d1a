#pragma once
// The plain records of the C-level NURBS routines: homogeneous points, knot
// vectors, control polygons and nets, curves, surfaces and matrices.
//
// A point's z of +DBL_MAX marks a planar point (z carries no value, and a
// Cartesian point made from it has z = 0); a w of -DBL_MAX marks a
// non-rational point (x, y, z Cartesian), any other w a weighted point
// (w·x, w·y, w·z, w). Whether a curve is rational or three-dimensional is
// read from its first control point.
#include <cfloat>
#include <cstdint>

inline constexpr double kGwPlanarZ = DBL_MAX;
inline constexpr double kGwNonRationalW = -DBL_MAX;
// The degree of an unset curve or surface.
inline constexpr uint16_t kGwUnsetDegree = 65535;
// The largest degree the library works with, and the highest derivative
// order of the curve evaluators.
inline constexpr uint32_t kGwMaxDegree = 32;
inline constexpr uint32_t kGwMaxDerivativeOrder = 5;

struct GwPoint {
  double x;
  double y;
  double z;
  double w;
};

// m + 1 knots, non-decreasing.
struct GwKnotVector {
  uint32_t m;
  double* knots;
};

// n + 1 points.
struct GwPointVector {
  uint32_t n;
  GwPoint* points;
};

// A well-formed curve has m = n + p + 1.
struct GwCurve {
  GwPointVector* points;
  uint16_t p;
  GwKnotVector* knots;
};

// Rows run along u, columns along v.
struct GwPointMatrix {
  uint32_t lastRow;
  uint32_t lastColumn;
  GwPoint** rows;
};

struct GwSurface {
  GwPointMatrix* net;
  uint16_t p;
  uint16_t q;
  GwKnotVector* knotsU;
  GwKnotVector* knotsV;
};
