/*
 * Keeps a vertex record's creating co-edge from being replaced: it must be cleared before another
 * is set.
 */
#include "serialization/compressedbrep/QmVJVertex.h"

QM_CHECK_IDENTITY(QmVJVertex, QmTarget);

QmVJVertex::~QmVJVertex() = default;

bool QmVJVertex::SetCreatingCoEdge(QmCoEdge* coEdge) {
  if (m_pCreatingCoEdge != nullptr && coEdge != nullptr) return false;
  m_pCreatingCoEdge = coEdge;
  return true;
}
