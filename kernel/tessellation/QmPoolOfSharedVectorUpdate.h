#pragma once
// Point pools with pending points: QmPoolOfSharedVectorUpdate<N, V> looks
// at a coordinate array it does not own (the base's pointer) and keeps
// the points added since in a pool of its own, to be appended to the
// array later. QmPoolOfSharedVector2dUpdate and QmPoolOfSharedVector3dUpdate
// are the concrete classes of the two instances. None has a type identity.
//
// A pending point answers at once under the float index it will keep once
// committed: the shared float count plus its index among the pending
// floats. Reading, searching, boxes, scaling and transforms cover the
// shared points first, then the pending ones. Commit appends the pending
// points to the shared array; a pool destroyed without it leaves the
// shared array as it was.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOf.h"
#include "tessellation/QmPoolOfSharedVector.h"

template <int N, class V>
struct QmPoolOfSharedVectorUpdateTag;
template <>
struct QmPoolOfSharedVectorUpdateTag<3, QmgVector3d> {
  using type = ::qm::ident::QmPoolOfSharedVectorUpdate_3_QmgVector3d;
};
template <>
struct QmPoolOfSharedVectorUpdateTag<2, QmgVector2d> {
  using type = ::qm::ident::QmPoolOfSharedVectorUpdate_2_QmgVector2d;
};

template <int N, class V>
class QM_KERNEL_API QmPoolOfSharedVectorUpdate : public QmPoolOfSharedVector<N, V> {
 public:
  using QmIdentityTag = typename QmPoolOfSharedVectorUpdateTag<N, V>::type;
  static_assert(::qm::ident::AnswersAsRoot<QmIdentityTag>(), "the update pools have no identity");

  // No shared array, no pending point.
  QmPoolOfSharedVectorUpdate() = default;
  // Over the given array, no pending point.
  explicit QmPoolOfSharedVectorUpdate(QmTArray<float>* coordinates)
      : QmPoolOfSharedVector<N, V>(coordinates) {}
  // The same shared array and a copy of the pending points.
  QmPoolOfSharedVectorUpdate(const QmPoolOfSharedVectorUpdate&) = default;
  QmPoolOfSharedVectorUpdate& operator=(const QmPoolOfSharedVectorUpdate&) = delete;
  ~QmPoolOfSharedVectorUpdate() override;

  float* GetPointData(uint32_t floatIndex) override;
  uint32_t GetNumberOfPoints() const override;
  uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) override;
  void Scale(double factor) override;
  void Transform(const QmMatrix* matrix) override;
  // The last shared point within the tolerance, else the last pending one.
  bool FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) override;

  // Adds a pending point; its float index after Commit.
  uint32_t AddPoint(const V& point);
  // Appends the pending points to the shared array (grown to exactly the
  // new count when its capacity is short) and empties the pending pool.
  // Without a shared array the points stay pending.
  void Commit();

  QmPoolOf<N, V> m_oPending;
};

// The point of the pool at the float index (x, y), read through
// GetPointData.
QM_KERNEL_API QmgVector2d GetPoolPoint2d(QmPoolOfSharedVector<2, QmgVector2d>& pool, uint32_t floatIndex);

extern template class QmPoolOfSharedVectorUpdate<3, QmgVector3d>;
extern template class QmPoolOfSharedVectorUpdate<2, QmgVector2d>;

class QM_KERNEL_API QmPoolOfSharedVector2dUpdate : public QmPoolOfSharedVectorUpdate<2, QmgVector2d> {
 public:
  using QmIdentityTag = ::qm::ident::QmPoolOfSharedVector2dUpdate;

  QmPoolOfSharedVector2dUpdate() = default;
  explicit QmPoolOfSharedVector2dUpdate(QmTArray<float>* coordinates)
      : QmPoolOfSharedVectorUpdate<2, QmgVector2d>(coordinates) {}
  QmPoolOfSharedVector2dUpdate(const QmPoolOfSharedVector2dUpdate&) = default;
  ~QmPoolOfSharedVector2dUpdate() override;
};

class QM_KERNEL_API QmPoolOfSharedVector3dUpdate : public QmPoolOfSharedVectorUpdate<3, QmgVector3d> {
 public:
  using QmIdentityTag = ::qm::ident::QmPoolOfSharedVector3dUpdate;

  QmPoolOfSharedVector3dUpdate() = default;
  explicit QmPoolOfSharedVector3dUpdate(QmTArray<float>* coordinates)
      : QmPoolOfSharedVectorUpdate<3, QmgVector3d>(coordinates) {}
  QmPoolOfSharedVector3dUpdate(const QmPoolOfSharedVector3dUpdate&) = default;
  ~QmPoolOfSharedVector3dUpdate() override;
};
