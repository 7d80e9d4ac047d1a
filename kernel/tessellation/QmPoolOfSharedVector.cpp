/*
 * Measures, moves and searches points held as floats in an array that belongs to someone else.
 * Boxes and transforms widen each point to double, while scaling and searching stay mostly in
 * single precision. Whatever moves points works in place and finishes with the virtual
 * OnPointsChanged, so a derived pool can react. Loops are bounded by FloatCount, which makes a
 * null array behave as an empty one.
 */
#include "tessellation/QmPoolOfSharedVector.h"

#include "base/QmStrongAssertFailed.h"
#include "transformation/QmMatrix.h"

namespace {

// The point at a float index widened to doubles (z 0 for 2D points).
template <int N>
QmgVector3d Widen(const float* p) {
  if constexpr (N == 3)
    return {double(p[0]), double(p[1]), double(p[2])};
  else
    return {double(p[0]), double(p[1]), 0.0};
}

// The affine image of a point (the bottom row is ignored).
QmgVector3d Map(const QmMatrix& m, const QmgVector3d& p) {
  // Column-major: the translation sits in a[12] to a[14]. With a[12] = 5 on an otherwise identity
  // matrix, (1, 2, 3) maps to (6, 2, 3).
  const double* a = m.m_ad;
  return {a[0] * p.m_dX + a[4] * p.m_dY + a[8] * p.m_dZ + a[12],
          a[1] * p.m_dX + a[5] * p.m_dY + a[9] * p.m_dZ + a[13],
          a[2] * p.m_dX + a[6] * p.m_dY + a[10] * p.m_dZ + a[14]};
}

}  // namespace

template <int N, class V>
QmPoolOfSharedVector<N, V>::~QmPoolOfSharedVector() = default;

template <int N, class V>
float* QmPoolOfSharedVector<N, V>::GetPointData(uint32_t floatIndex) {
  // Only this one float is checked, so a caller that reads a whole point must pass the index of
  // its first coordinate.
  if (floatIndex >= FloatCount()) ThrowStrongAssertFailed();
  return m_pCoordinates->GetData() + floatIndex;
}

template <int N, class V>
uint32_t QmPoolOfSharedVector<N, V>::GetNumberOfPoints() const {
  return FloatCount() / N;
}

template <int N, class V>
uint32_t QmPoolOfSharedVector<N, V>::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) {
  box = QmgBox();
  // GetNumberOfPoints is virtual and may count points kept outside this array, as the update pools
  // do; FloatCount / N stays within it.
  const uint32_t points = FloatCount() / N;  // this pool's own array
  for (uint32_t i = 0; i < points; ++i) {
    QmgVector3d p = Widen<N>(GetPointData(i * N));
    if (matrix != nullptr) p = Map(*matrix, p);
    // The first point replaces both corners, so the empty box's 1 and -1 never mix into the
    // result.
    if (!box.IsValid()) {
      box.m_min = p;
      box.m_max = p;
      continue;
    }
    // Per axis: below the minimum it becomes the minimum, otherwise above
    // the maximum it becomes the maximum.
    double* lo[3] = {&box.m_min.m_dX, &box.m_min.m_dY, &box.m_min.m_dZ};
    double* hi[3] = {&box.m_max.m_dX, &box.m_max.m_dY, &box.m_max.m_dZ};
    const double v[3] = {p.m_dX, p.m_dY, p.m_dZ};
    for (int k = 0; k < 3; ++k) {
      if (v[k] < *lo[k])
        *lo[k] = v[k];
      else if (v[k] > *hi[k])
        *hi[k] = v[k];
    }
  }
  return 0;
}

template <int N, class V>
void QmPoolOfSharedVector<N, V>::Scale(double factor) {
  const float f = static_cast<float>(factor);
  const uint32_t count = FloatCount();
  float* data = count ? m_pCoordinates->GetData() : nullptr;
  for (uint32_t i = 0; i < count; ++i) data[i] *= f;
  OnPointsChanged(nullptr);
}

template <int N, class V>
void QmPoolOfSharedVector<N, V>::ReservedPoolOperation1() {}

template <int N, class V>
void QmPoolOfSharedVector<N, V>::Transform(const QmMatrix* matrix) {
  if (matrix != nullptr && !matrix->IsExactIdentity()) {
    const uint32_t points = FloatCount() / N;  // this pool's own array
    float* data = points ? m_pCoordinates->GetData() : nullptr;
    for (uint32_t i = 0; i < points; ++i) {
      float* p = data + i * N;
      // All axes are computed before any is stored, since each result needs the old x, y and z.
      const QmgVector3d q = Map(*matrix, Widen<N>(p));
      p[0] = static_cast<float>(q.m_dX);
      p[1] = static_cast<float>(q.m_dY);
      if constexpr (N == 3) p[2] = static_cast<float>(q.m_dZ);
    }
  }
  OnPointsChanged(matrix);
}

template <int N, class V>
bool QmPoolOfSharedVector<N, V>::FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) {
  // The query is rounded like the stored points: searching for 0.1 meets a stored 0.1f at distance
  // 0.
  const float px = static_cast<float>(point.m_dX);
  const float py = static_cast<float>(point.m_dY);
  [[maybe_unused]] const float pz = static_cast<float>(point.m_dZ);
  floatIndex = 0xFFFFFFFFu;
  // Squaring drops the sign, so -0.5 searches like 0.5, and a tolerance of 0 matches nothing, not
  // even an equal point.
  const double t2 = tolerance * tolerance;
  const uint32_t points = FloatCount() / N;  // this pool's own array
  const float* data = points ? m_pCoordinates->GetData() : nullptr;
  for (uint32_t i = 0; i < points; ++i) {
    const float* p = data + i * N;
    const float dx = p[0] - px;
    const float dy = p[1] - py;
    double d2 = double(dx * dx) + double(dy * dy);
    if constexpr (N == 3) {
      const float dz = p[2] - pz;
      d2 += double(dz * dz);
    }
    // Strict, and the scan runs to the end: the last match wins.
    if (t2 > d2) floatIndex = i * N;
  }
  return floatIndex != 0xFFFFFFFFu;
}

template <int N, class V>
void QmPoolOfSharedVector<N, V>::OnPointsChanged(const QmMatrix*) {}

template <int N, class V>
void QmPoolOfSharedVector<N, V>::ReservedPoolOperation2() {}

// The header declares these two instances extern, so their bodies must be instantiated here.
template class QmPoolOfSharedVector<3, QmgVector3d>;
template class QmPoolOfSharedVector<2, QmgVector2d>;
