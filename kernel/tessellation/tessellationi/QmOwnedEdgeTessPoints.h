#pragma once
// QmOwnedEdgeTessPoints: an edge point array that owns its block: copies
// copy the points, moves hand the block over, and the block is freed with
// the array. It is a QmEdgeTessPointArray, so it goes wherever one is
// expected by reference. CopyEdgeTessPoints replaces the points of any
// array by those of another.
#include <cstring>
#include <utility>

#include "tessellation/tessellationi/QmEdgeTessPoint.h"

inline void CopyEdgeTessPoints(QmEdgeTessPointArray& to, const QmEdgeTessPointArray& from) {
  if (&to == &from) return;
  to.m_uiCount = 0;
  ReserveEdgeTessPoints(to, from.m_uiCount);
  if (from.m_uiCount != 0) std::memcpy(to.m_pData, from.m_pData, from.m_uiCount * sizeof(QmEdgeTessPoint));
  to.m_uiCount = from.m_uiCount;
}

struct QmOwnedEdgeTessPoints : QmEdgeTessPointArray {
  QmOwnedEdgeTessPoints() = default;
  QmOwnedEdgeTessPoints(const QmOwnedEdgeTessPoints& other) : QmEdgeTessPointArray() { CopyEdgeTessPoints(*this, other); }
  QmOwnedEdgeTessPoints(QmOwnedEdgeTessPoints&& other) noexcept : QmEdgeTessPointArray(other) {
    static_cast<QmEdgeTessPointArray&>(other) = QmEdgeTessPointArray();
  }
  QmOwnedEdgeTessPoints& operator=(const QmOwnedEdgeTessPoints& other) {
    CopyEdgeTessPoints(*this, other);
    return *this;
  }
  QmOwnedEdgeTessPoints& operator=(QmOwnedEdgeTessPoints&& other) noexcept {
    if (this != &other) {
      FreeEdgeTessPoints(*this);
      static_cast<QmEdgeTessPointArray&>(*this) = other;
      static_cast<QmEdgeTessPointArray&>(other) = QmEdgeTessPointArray();
    }
    return *this;
  }
  ~QmOwnedEdgeTessPoints() { FreeEdgeTessPoints(*this); }
};
