/*
 * Works in double precision throughout: float input is widened first, and only AppendPointAsFloats
 * narrows. The two line tests share one plan: take the triangle's normal, meet the line with its
 * plane, then check that the meeting point lies within the border. The output point is written
 * only on success, so a caller's value survives a miss or an empty list.
 */
#include "representation/CadMapGeometry.h"

#include <cmath>

#include "representation/GeometryUtilities.h"

namespace {

QmgVector3d Normalised(const QmgVector3d& v) {
  const double squared = v.SquaredLength();
  // Avoids dividing by a length near zero. The side test in IntersectLineWithTriangle relies on
  // the zero vector, whose dot products are 0 and so never count as opposed.
  if (squared <= 1e-24) return QmgVector3d(0, 0, 0);
  return v * (1.0 / std::sqrt(squared));
}

QmgVector3d Minus(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dX - b.m_dX, a.m_dY - b.m_dY, a.m_dZ - b.m_dZ);
}

QmgVector3d Normal(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c) {
  return Normalised(Minus(b, a).Cross(Minus(c, a)));
}

QmgVector3d Widened(const float v[3]) { return QmgVector3d(v[0], v[1], v[2]); }

}  // namespace

uint32_t AppendPointAsFloats(const double point[3], QmTArray<float>& floats) {
  const uint32_t before = floats.GetCount();
  for (int i = 0; i < 3; ++i) floats.Append(static_cast<float>(point[i]));
  return before;
}

int32_t ComputeCentroidOfFloatPoints(const QmArrayBase<float>& floats, QmgVector3d& centroid) {
  // Integer division drops a partial triple: 7 floats give 2 points and the seventh is not read.
  const uint32_t points = floats.m_uiCount / 3;
  if (points == 0) return -1;
  double sum[3] = {0, 0, 0};
  for (uint32_t i = 0; i < points; ++i)
    for (int k = 0; k < 3; ++k) sum[k] += floats.m_pData[3 * i + k];
  centroid = QmgVector3d(sum[0] / points, sum[1] / points, sum[2] / points);
  return 0;
}

int32_t ComputeCentroidOfPoints(const QmArrayBase<QmgVector3d>& points, QmgVector3d& centroid) {
  const uint32_t count = points.m_uiCount;
  if (count == 0) return -1;
  double sum[3] = {0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    sum[0] += points.m_pData[i].m_dX;
    sum[1] += points.m_pData[i].m_dY;
    sum[2] += points.m_pData[i].m_dZ;
  }
  centroid = QmgVector3d(sum[0] / count, sum[1] / count, sum[2] / count);
  return 0;
}

// For a positive b the second test decides: b = 1e-15 needs a above 0.001. For a negative b the
// quotient lies far below b, so the first test decides.
bool IsMuchGreater(double a, double b) { return a > b && a > b / 1e-12; }

bool IntersectLineWithTriangle(const QmgVector3d& point, const QmgVector3d& direction, const QmgVector3d& a,
                               const QmgVector3d& b, const QmgVector3d& c, double tolerance, QmgVector3d& hit) {
  const QmgVector3d normal = Normal(a, b, c);
  QmgVector3d x;
  if (!IntersectLineWithPlane(point, direction, a, normal, tolerance, x)) return false;
  // x is inside when the triangles it forms with the three edges all turn
  // the same way (a degenerate one, with x on that edge, turns no way).
  const QmgVector3d n1 = Normal(x, a, b);
  const QmgVector3d n2 = Normal(x, b, c);
  const QmgVector3d n3 = Normal(x, c, a);
  // All three pairs are needed. With a (0,0,0), b (1,0,0), c (0,1,0) and x (2,0,0), n1 is zero
  // because x lies on the line through a and b, and only n2 against n3, which point opposite ways,
  // rejects x.
  if (n1.Dot(n2) < 0 || n2.Dot(n3) < 0 || n3.Dot(n1) < 0) return false;
  hit = x;
  return true;
}

bool IntersectLineWithFloatTriangle(const QmgVector3d& point, const QmgVector3d& direction, const float a[3],
                                    const float b[3], const float c[3], double tolerance, QmgVector3d& hit) {
  const QmgVector3d wa = Widened(a), wb = Widened(b), wc = Widened(c);
  const QmgVector3d normal = Normal(wa, wb, wc);
  QmgVector3d x;
  if (!IntersectLineWithPlane(point, direction, wa, normal, tolerance, x)) return false;
  if (!IsPointInTriangle(wa, wb, wc, x)) return false;
  hit = x;
  return true;
}
