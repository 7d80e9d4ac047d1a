/*
 * Strings the edges of a table that belong to one face into runs of points. Start selects the
 * edges naming the face, then Next is called until it answers -1, adding at most one run per call.
 * Between calls the caller hands back the cursor, which says where to go on, and the used marks
 * keep an edge from being walked twice. Searches go through the selected edges in table order, so
 * the earliest match wins.
 */
#include "tessellation/anytessdata/QmTessEdgeChain.h"

#include <cstring>

// Orders by first point, then second; the faces do not count. Edges 1-2 and 2-1 compare as
// different, so both have to be stored in the same point order to match.
int CompareEdgeKeys(const void* a, const void* b) {
  QmTessEdge left, right;
  std::memcpy(&left, a, sizeof(left));
  std::memcpy(&right, b, sizeof(right));
  if (left.m_iFirstPoint != right.m_iFirstPoint) return left.m_iFirstPoint < right.m_iFirstPoint ? -1 : 1;
  if (left.m_iSecondPoint != right.m_iSecondPoint) return left.m_iSecondPoint < right.m_iSecondPoint ? -1 : 1;
  return 0;
}

int32_t FindEdge(const QmTArray<QmTessEdge>& edges, const QmTessEdge& edge) {
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges[i].m_iFirstPoint == edge.m_iFirstPoint && edges[i].m_iSecondPoint == edge.m_iSecondPoint)
      return static_cast<int32_t>(i);
  return -1;
}

const QmTessEdge& QmTessEdgeChain::EdgeOf(uint32_t candidate) const {
  return (*m_pEdges)[static_cast<uint32_t>(m_aCandidates[candidate])];
}

void QmTessEdgeChain::Use(uint32_t candidate) {
  m_aUsed[static_cast<uint32_t>(m_aCandidates[candidate])] = true;
  if (m_uiRemaining != 0) --m_uiRemaining;
}

// Clears all used marks, so an edge walked for one face is free again for the next. The marks go
// by table position, while the candidates list such positions.
uint32_t QmTessEdgeChain::Start(uint32_t capacity, int32_t faceKey) {
  const uint32_t n = m_pEdges->GetCount();
  m_aUsed.SetCapacity(0);
  m_aUsed.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) m_aUsed.Append(false);
  m_aCandidates.SetCapacity(0);
  m_aCandidates.SetCapacity(capacity);
  for (uint32_t i = 0; i < n; ++i) {
    const QmTessEdge& e = (*m_pEdges)[i];
    if (e.m_iFirstFace == faceKey || e.m_iSecondFace == faceKey) m_aCandidates.Append(static_cast<int>(i));
  }
  m_uiRemaining = m_aCandidates.GetCount();
  return m_uiRemaining;
}

// Returns 0 with outCount points added, possibly none, or -1 when no edge is left. The cursor
// comes back as the end point of an open run, or as -1 after a loop.
int32_t QmTessEdgeChain::Next(QmTArray<uint32_t>& out, uint32_t& outCount, int32_t& cursor, uint8_t& closed) {
  closed = 0;
  outCount = 0;
  const uint32_t count = m_aCandidates.GetCount();
  auto used = [&](uint32_t c) { return m_aUsed[static_cast<uint32_t>(m_aCandidates[c])]; };
  auto append = [&](int32_t point) {
    out.Append(static_cast<uint32_t>(point));
    ++outCount;
  };
  int64_t current = -1;
  int32_t first = 0;
  if (cursor != -1) {
    bool sawFree = false;
    for (uint32_t c = 0; c < count && current < 0; ++c) {
      if (used(c)) continue;
      sawFree = true;
      const QmTessEdge& e = EdgeOf(c);
      if (e.m_iFirstPoint == cursor || e.m_iSecondPoint == cursor) current = c;
    }
    // Free edges remain but none touches the cursor: the empty answer resets it, so that the
    // following call starts a new run.
    if (current < 0 && sawFree) {
      cursor = -1;
      return 0;
    }
    if (current >= 0) {
      const QmTessEdge& e = EdgeOf(static_cast<uint32_t>(current));
      first = cursor;
      const int32_t other = e.m_iFirstPoint == cursor ? e.m_iSecondPoint : e.m_iFirstPoint;
      append(cursor);
      append(other);
      Use(static_cast<uint32_t>(current));
      cursor = other;
    }
  }
  if (current < 0) {
    for (uint32_t c = 0; c < count && current < 0; ++c)
      if (!used(c)) current = c;
    if (current < 0) {
      if (m_uiRemaining == 0) return -1;
      cursor = -1;
      return 0;
    }
    const QmTessEdge& e = EdgeOf(static_cast<uint32_t>(current));
    first = e.m_iFirstPoint;
    append(e.m_iFirstPoint);
    append(e.m_iSecondPoint);
    Use(static_cast<uint32_t>(current));
    cursor = e.m_iSecondPoint;
  }
  for (;;) {
    const QmTessEdge& now = EdgeOf(static_cast<uint32_t>(current));
    int64_t next = -1;
    for (uint32_t c = 0; c < count && next < 0; ++c) {
      if (used(c) || c == current) continue;
      const QmTessEdge& e = EdgeOf(c);
      // A run goes on only along the same two faces, in either order, and so breaks where the
      // neighbouring face changes. The next call may resume at that point with a different pair,
      // as its search by cursor ignores the faces.
      const bool samePair = (e.m_iFirstFace == now.m_iFirstFace && e.m_iSecondFace == now.m_iSecondFace) ||
                            (e.m_iFirstFace == now.m_iSecondFace && e.m_iSecondFace == now.m_iFirstFace);
      if (samePair && (e.m_iFirstPoint == cursor || e.m_iSecondPoint == cursor)) next = c;
    }
    if (next < 0) return 0;
    const QmTessEdge& e = EdgeOf(static_cast<uint32_t>(next));
    const int32_t other = e.m_iFirstPoint == cursor ? e.m_iSecondPoint : e.m_iFirstPoint;
    append(other);
    Use(static_cast<uint32_t>(next));
    current = next;
    cursor = other;
    // The first point is added again on closing: edges 0-1, 1-2 and 0-2 give 0, 1, 2, 0 and
    // outCount 4.
    if (other == first) {
      closed = 1;
      cursor = -1;
      return 0;
    }
  }
}
