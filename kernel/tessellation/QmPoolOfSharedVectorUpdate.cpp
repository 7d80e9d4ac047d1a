/*
 * Presents a shared array and a private pool of pending points as one continuous pool. Operations
 * run the base version on the shared floats, then the same one on m_oPending, and shift pending
 * indexes by the shared float count. AddPoint touches only the pending pool; Commit moves its
 * contents into the shared array.
 */
#include "tessellation/QmPoolOfSharedVectorUpdate.h"

template <int N, class V>
QmPoolOfSharedVectorUpdate<N, V>::~QmPoolOfSharedVectorUpdate() = default;

template <int N, class V>
float* QmPoolOfSharedVectorUpdate<N, V>::GetPointData(uint32_t floatIndex) {
  // With 9 shared floats, index 12 is float 3 of the pending pool.
  const uint32_t shared = this->FloatCount();
  if (floatIndex < shared) return QmPoolOfSharedVector<N, V>::GetPointData(floatIndex);
  return m_oPending.GetPointData(floatIndex - shared);
}

template <int N, class V>
uint32_t QmPoolOfSharedVectorUpdate<N, V>::GetNumberOfPoints() const {
  return QmPoolOfSharedVector<N, V>::GetNumberOfPoints() + m_oPending.GetNumberOfPoints();
}

template <int N, class V>
uint32_t QmPoolOfSharedVectorUpdate<N, V>::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) {
  QmPoolOfSharedVector<N, V>::ComputeBoundingBox(box, matrix);
  QmgBox pending;
  m_oPending.ComputeBoundingBox(pending, matrix);
  // An empty pending box must not be merged, as its placeholder corners would distort the result.
  if (!pending.IsValid()) return 0;
  if (!box.IsValid())
    box = pending;
  else
    box.Extend(pending);
  return 0;
}

template <int N, class V>
void QmPoolOfSharedVectorUpdate<N, V>::Scale(double factor) {
  QmPoolOfSharedVector<N, V>::Scale(factor);
  m_oPending.Scale(factor);
}

template <int N, class V>
void QmPoolOfSharedVectorUpdate<N, V>::Transform(const QmMatrix* matrix) {
  // This pool's OnPointsChanged runs inside the base call, before the pending points have moved.
  QmPoolOfSharedVector<N, V>::Transform(matrix);
  m_oPending.Transform(matrix);
}

template <int N, class V>
bool QmPoolOfSharedVectorUpdate<N, V>::FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) {
  if (QmPoolOfSharedVector<N, V>::FindPoint(point, tolerance, floatIndex)) return true;
  if (!m_oPending.FindPoint(point, tolerance, floatIndex)) return false;
  // Shifted only after a hit, so the not-found value is never offset.
  floatIndex += this->FloatCount();
  return true;
}

template <int N, class V>
uint32_t QmPoolOfSharedVectorUpdate<N, V>::AddPoint(const V& point) {
  // The index holds only while the shared array keeps its length until Commit.
  return this->FloatCount() + m_oPending.AddPoint(point);
}

template <int N, class V>
void QmPoolOfSharedVectorUpdate<N, V>::Commit() {
  QmTArray<float>* shared = this->m_pCoordinates;
  if (shared == nullptr) return;
  const QmTArray<float>& pending = m_oPending.GetOwnCoordinates();
  // Summed in 64 bits because 32 would wrap: 0xFFFFFFFF + 3 would give 2. The check precedes any
  // change to either array.
  const uint64_t count = uint64_t{shared->GetCount()} + pending.GetCount();
  if (count > 0xFFFFFFFFull) ThrowStrongAssertFailed();
  if (shared->GetCapacity() < count) shared->SetCapacity(static_cast<uint32_t>(count));
  for (uint32_t i = 0; i < pending.GetCount(); ++i) shared->Append(pending.GetData()[i]);
  // Emptied once copied, otherwise each point would be answered twice.
  m_oPending.Clear();
}

QmgVector2d GetPoolPoint2d(QmPoolOfSharedVector<2, QmgVector2d>& pool, uint32_t floatIndex) {
  // The virtual call lets pending points be read too.
  const float* point = pool.GetPointData(floatIndex);
  return QmgVector2d(point[0], point[1]);
}

template class QmPoolOfSharedVectorUpdate<3, QmgVector3d>;
template class QmPoolOfSharedVectorUpdate<2, QmgVector2d>;

QmPoolOfSharedVector2dUpdate::~QmPoolOfSharedVector2dUpdate() = default;

QmPoolOfSharedVector3dUpdate::~QmPoolOfSharedVector3dUpdate() = default;
