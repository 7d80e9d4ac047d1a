/*
 * Appends points to the pool's own array as consecutive floats, and instantiates the two pool
 * types the header declares extern.
 */
#include "tessellation/QmPoolOf.h"

template <int N, class V>
QmPoolOf<N, V>::~QmPoolOf() = default;

template <int N, class V>
uint32_t QmPoolOf<N, V>::AddPoint(const V& point) {
  // Read before appending: with two 3D points stored, it is 6.
  const uint32_t index = m_oOwnCoordinates.GetCount();
  m_oOwnCoordinates.Append(static_cast<float>(point.m_dX));
  m_oOwnCoordinates.Append(static_cast<float>(point.m_dY));
  if constexpr (N == 3) m_oOwnCoordinates.Append(static_cast<float>(point.m_dZ));
  return index;
}

template class QmPoolOf<3, QmgVector3d>;
template class QmPoolOf<2, QmgVector2d>;
