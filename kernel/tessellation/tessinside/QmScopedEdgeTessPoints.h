#pragma once
// QmScopedEdgeTessPoints: an array of edge points that frees its block
// when it goes out of scope.
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

struct QmScopedEdgeTessPoints {
  QmScopedEdgeTessPoints() = default;
  QmScopedEdgeTessPoints(const QmScopedEdgeTessPoints&) = delete;
  QmScopedEdgeTessPoints& operator=(const QmScopedEdgeTessPoints&) = delete;
  ~QmScopedEdgeTessPoints() { FreeEdgeTessPoints(m_a); }

  QmEdgeTessPointArray m_a;
};
