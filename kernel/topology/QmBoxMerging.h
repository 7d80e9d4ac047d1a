#pragma once
// Growing a 3D box from pieces where an empty box stands for "nothing yet".
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

// The union of two valid boxes, the valid one of a valid and an empty box,
// the empty box of two empty ones.
inline void QmMergeBox(QmgBox& into, const QmgBox& other) {
  if (other.IsEmpty()) return;
  if (into.IsEmpty()) {
    into = other;
    return;
  }
  into.Extend(other);
}

// Extends a box by a point (an empty box becomes the point's box).
inline void QmExtendBox(QmgBox& into, const QmgVector3d& point) {
  if (into.IsEmpty()) {
    into.m_min = into.m_max = point;
    return;
  }
  into.Extend(point);
}
