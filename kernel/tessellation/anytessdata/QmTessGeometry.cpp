/*
 * Carries float triples through a matrix and derives unit normals, point order and matrices from
 * them. Apply fixes the matrix layout that the rest relies on: elements 0-2, 4-6 and 8-10 are the
 * images of the x, y and z axes, and 12-14 hold the translation. The matrix builders at the end
 * fill their arrays in that same layout.
 */
#include "tessellation/anytessdata/QmTessGeometry.h"

#include <cmath>

#include "qmkgeom/QmgAxis2Placement.h"
#include "transformation/QmMatrix.h"

namespace {

void Apply(const double* m, const float* in, double out[3], bool translate) {
  const double x = in[0], y = in[1], z = in[2];
  out[0] = x * m[0] + y * m[4] + z * m[8] + (translate ? m[12] : 0.0);
  out[1] = x * m[1] + y * m[5] + z * m[9] + (translate ? m[13] : 0.0);
  out[2] = x * m[2] + y * m[6] + z * m[10] + (translate ? m[14] : 0.0);
}

void TransformTriples(const QmMatrix& matrix, QmTArray<float>& values, bool translate) {
  float* d = values.GetData();
  // One or two values left over after the last whole triple stay unchanged.
  const uint32_t triples = values.GetCount() / 3;
  for (uint32_t i = 0; i < triples; ++i) {
    double out[3];
    Apply(matrix.m_ad, d + 3 * i, out, translate);
    for (int k = 0; k < 3; ++k) d[3 * i + k] = static_cast<float>(out[k]);
  }
}

}  // namespace

void qmstored::TransformPoints(const QmMatrix& matrix, QmTArray<float>& points) {
  TransformTriples(matrix, points, true);
}

void qmstored::TransformVectors(const QmMatrix& matrix, QmTArray<float>& vectors) {
  TransformTriples(matrix, vectors, false);
}

bool qmstored::Normalize(double v[3]) {
  const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // The limit is a length of 1e-12. The negated test also sends a NaN length here, so the result
  // is either a unit vector or zero.
  if (!(squared > 1e-24)) {
    v[0] = v[1] = v[2] = 0.0;
    return false;
  }
  const double length = std::sqrt(squared);
  for (int k = 0; k < 3; ++k) v[k] /= length;
  return true;
}

// The matrix is applied to the points before the cross product, so the normal is that of the
// transformed triangle, even under uneven scaling. Points (0,0,0), (1,0,0), (0,1,0) give (0,0,1);
// swapping the last two gives (0,0,-1).
void qmstored::TriangleUnitNormal(const float* p0, const float* p1, const float* p2, const QmMatrix* matrix,
                                  double normal[3]) {
  double a[3], b[3], c[3];
  if (matrix != nullptr) {
    Apply(matrix->m_ad, p0, a, true);
    Apply(matrix->m_ad, p1, b, true);
    Apply(matrix->m_ad, p2, c, true);
  } else {
    for (int k = 0; k < 3; ++k) a[k] = p0[k], b[k] = p1[k], c[k] = p2[k];
  }
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  normal[0] = u[1] * v[2] - u[2] * v[1];
  normal[1] = u[2] * v[0] - u[0] * v[2];
  normal[2] = u[0] * v[1] - u[1] * v[0];
  // The limit applies to the cross product, not to the edges: legs of 1e-7 at a right angle give
  // 1e-14 and so the zero vector.
  Normalize(normal);
}

// Exact, without a tolerance: (1,5,0) against (1,2,9) is decided by y and gives 1.
int qmstored::CompareVector3d(const double a[3], const double b[3]) {
  for (int k = 0; k < 3; ++k) {
    if (a[k] > b[k]) return 1;
    if (a[k] < b[k]) return -1;
  }
  return 0;
}

QmMatrix qmstored::PlacementMatrix(const QmgAxis2Placement& placement, double scale) {
  double m[16] = {0};
  const QmgVector3d* axes[3] = {&placement.m_xAxis, &placement.m_yAxis, &placement.m_zAxis};
  for (int c = 0; c < 3; ++c) {
    // Scale lengthens the axes only; the origin below is not scaled.
    m[4 * c + 0] = scale * axes[c]->m_dX;
    m[4 * c + 1] = scale * axes[c]->m_dY;
    m[4 * c + 2] = scale * axes[c]->m_dZ;
  }
  m[12] = placement.m_origin.m_dX;
  m[13] = placement.m_origin.m_dY;
  m[14] = placement.m_origin.m_dZ;
  m[15] = 1.0;
  return QmMatrix(m);
}

QmMatrix qmstored::DiagonalMatrix(const double scale[3]) {
  double m[16] = {0};
  m[0] = scale[0], m[5] = scale[1], m[10] = scale[2], m[15] = 1.0;
  return QmMatrix(m);
}
