#include "transformation/QmTransformationFactories.h"

#include <cmath>

#include "qmkgeom/QmgTransformation.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

bool stNormalize(QmgVector3d& v) {
  const double sq = v.SquaredLength();
  if (!(sq > qm::transform::kSquaredLengthTolerance)) return false;
  v = v * (1.0 / std::sqrt(sq));
  return true;
}

}  // namespace

double ComputeMatrixScaleFactor(const QmMatrix& matrix) {
  const double* m = matrix.m_ad;
  const double d = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                   m[8] * (m[1] * m[6] - m[5] * m[2]);
  const double s = std::pow(std::fabs(d), 0.3333333333333333);
  return s == 0.0 ? 1.0 : s;
}

QmCartesianTransformation3d* CreateCartesianTransformationFromAxes(const double a[12], double tol) {
  const QmgVector3d c0(a[0], a[1], a[2]), c1(a[3], a[4], a[5]), c2(a[6], a[7], a[8]);
  const double d = c0.Cross(c1).Dot(c2);
  if (!(std::fabs(d) >= tol)) return nullptr;
  QmgVector3d x = c0, y1 = c1;
  if (!stNormalize(x) || !stNormalize(y1)) return nullptr;
  QmgVector3d z = x.Cross(y1);
  if (!stNormalize(z)) return nullptr;
  QmgVector3d y = z.Cross(x);
  if (!(y.SquaredLength() > qm::transform::kSquaredLengthTolerance)) return nullptr;
  const double scale[3] = {std::sqrt(c0.SquaredLength()), std::sqrt(c1.SquaredLength()),
                           std::sqrt(c2.SquaredLength())};
  QmgTransformation frame;
  if (frame.Init(QmgVector3d(a[9], a[10], a[11]), x, y, 0) != 0) return nullptr;
  return new QmCartesianTransformation3d(frame.GetPlacement(), scale, !(d > 0.0));
}

QmTransformation3d* CreateTransformationFromMatrix(const QmMatrix& matrix) {
  uint8_t bits = 0;
  if (matrix.ComputeBehaviour(false, bits) != 0) return nullptr;
  if (bits & (kQmBehaviourNonOrthogonal | kQmBehaviourHomogeneous)) return new QmGeneralTransformation3d(matrix);
  const double* m = matrix.m_ad;
  const double axes[12] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], m[12], m[13], m[14]};
  QmTransformation3d* cartesian = CreateCartesianTransformationFromAxes(axes, 1e-12);
  if (cartesian != nullptr) return cartesian;
  return new QmGeneralTransformation3d(matrix);
}
