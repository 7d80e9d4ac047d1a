#pragma once
// Point pools: a flat array of single-precision coordinates, N per point
// (three for 3D pools, two for 2D pools), shared by reference between the
// pool and whoever built the array.
//
// QmPoolOfSharedVector<N, V> reads and changes the array it points at but
// does not own it (QmPoolOf<N, V> owns one). Point i occupies the floats
// N i ... N i + N - 1. A float index is the position of a point's first
// coordinate (N x point index); the search answers in float indexes.
//
// Points are stored as floats to halve the memory of large tessellations;
// the geometric arithmetic runs in double precision and is rounded back to
// float on store. Every operation that moves points ends by calling
// OnPointsChanged, which pools with a search index use to rebuild it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;

template <int N, class V>
struct QmPoolOfSharedVectorTag;
template <>
struct QmPoolOfSharedVectorTag<3, QmgVector3d> {
  using type = ::qm::ident::QmPoolOfSharedVector_3_QmgVector3d;
};
template <>
struct QmPoolOfSharedVectorTag<2, QmgVector2d> {
  using type = ::qm::ident::QmPoolOfSharedVector_2_QmgVector2d;
};

template <int N, class V>
class QM_KERNEL_API QmPoolOfSharedVector : public QmMemoryManageableObject {
  static_assert(N == 2 || N == 3, "2D or 3D points");

 public:
  // Keeps the root identity (id 0, "Unknown").
  using QmIdentityTag = typename QmPoolOfSharedVectorTag<N, V>::type;
  static_assert(::qm::ident::AnswersAsRoot<QmIdentityTag>(), "the shared-vector pools have no identity");

  static constexpr uint32_t kDimension = N;

  // No array: a pool of 0 points until one is given.
  QmPoolOfSharedVector() = default;
  explicit QmPoolOfSharedVector(QmTArray<float>* coordinates) : m_pCoordinates(coordinates) {}
  QmPoolOfSharedVector(const QmPoolOfSharedVector&) = default;
  QmPoolOfSharedVector& operator=(const QmPoolOfSharedVector&) = default;
  ~QmPoolOfSharedVector() override;

  // The float at the index of the coordinate array. An index at or past
  // the float count ends in ThrowStrongAssertFailed.
  virtual float* GetPointData(uint32_t floatIndex);
  // The float count divided by N (a trailing partial point is no point).
  virtual uint32_t GetNumberOfPoints() const;
  // The box of all points, each mapped by the matrix first when one is
  // given (a 2D point has z 0); an empty pool leaves the empty box (min x 1,
  // max x -1, the rest 0). Returns 0.
  virtual uint32_t ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix);
  // Multiplies every float of the array by the factor (in single
  // precision), then OnPointsChanged (null).
  virtual void Scale(double factor);
  // Does nothing in every pool.
  virtual void ReservedPoolOperation1();
  // Maps every point by the matrix unless it is null or exactly the
  // identity; then, in every case, OnPointsChanged (matrix).
  virtual void Transform(const QmMatrix* matrix);
  // True when some point lies strictly closer than the tolerance; the out
  // index receives the float index of the last such point in array order
  // (0xFFFFFFFF when none). A linear scan: callers that search a growing
  // pool point by point go through QmPoolPointGrid, which answers the same.
  virtual bool FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex);
  // Nothing here; pools with a search index rebuild it.
  virtual void OnPointsChanged(const QmMatrix* matrix);
  // Does nothing in these pools.
  virtual void ReservedPoolOperation2();

  QmTArray<float>* GetCoordinates() const { return m_pCoordinates; }
  void SetCoordinates(QmTArray<float>* coordinates) { m_pCoordinates = coordinates; }

 protected:
  uint32_t FloatCount() const { return m_pCoordinates ? m_pCoordinates->GetCount() : 0; }

  QmTArray<float>* m_pCoordinates = nullptr;
};

extern template class QmPoolOfSharedVector<3, QmgVector3d>;
extern template class QmPoolOfSharedVector<2, QmgVector2d>;
