#pragma once
// QmPoolOf<N, V>: a point pool that owns its coordinate array and points
// its shared pointer at it. A copy owns a copy of the coordinates.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOfSharedVector.h"

template <int N, class V>
struct QmPoolOfTag;
template <>
struct QmPoolOfTag<3, QmgVector3d> {
  using type = ::qm::ident::QmPoolOf_3_QmgVector3d;
};
template <>
struct QmPoolOfTag<2, QmgVector2d> {
  using type = ::qm::ident::QmPoolOf_2_QmgVector2d;
};

template <int N, class V>
class QM_KERNEL_API QmPoolOf : public QmPoolOfSharedVector<N, V> {
 public:
  using QmIdentityTag = typename QmPoolOfTag<N, V>::type;
  static_assert(::qm::ident::AnswersAsRoot<QmIdentityTag>(), "the owning pools have no identity");

  // An empty owned array, current index -1.
  QmPoolOf() : QmPoolOfSharedVector<N, V>(&m_oOwnCoordinates) {}
  // The copy points at its own copy of the coordinates, never at the
  // source's array.
  QmPoolOf(const QmPoolOf& other)
      : QmPoolOfSharedVector<N, V>(other),
        m_oOwnCoordinates(other.m_oOwnCoordinates),
        m_iCurrentIndex(other.m_iCurrentIndex),
        m_ullValue(other.m_ullValue) {
    this->m_pCoordinates = &m_oOwnCoordinates;
  }
  QmPoolOf& operator=(const QmPoolOf&) = delete;
  ~QmPoolOf() override;

  QmTArray<float>& GetOwnCoordinates() { return m_oOwnCoordinates; }
  // Appends the point (its coordinates as floats) and returns its float
  // index (the float count before).
  uint32_t AddPoint(const V& point);
  // No point left; the storage stays.
  void Clear() { m_oOwnCoordinates.m_uiCount = 0; }

  QmTArray<float> m_oOwnCoordinates;
  int32_t m_iCurrentIndex = -1;
  uint64_t m_ullValue = 0;
};

extern template class QmPoolOf<3, QmgVector3d>;
extern template class QmPoolOf<2, QmgVector2d>;
