#pragma once
// QmTessEdgeChain: turns the edges of an edge table that touch one face
// into polylines. An edge table holds QmTessEdge records sorted by
// CompareEdgeKeys; each edge names the faces on either side (second face -1
// on a free boundary). One Next call yields one piece: it follows edges
// between the same two faces and stops at a change of face pair (the next
// call goes on from the same point) or when the piece closes.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

struct QmTessEdge {
  int32_t m_iFirstPoint = 0;
  int32_t m_iSecondPoint = 0;
  int32_t m_iFirstFace = -1;
  int32_t m_iSecondFace = -1;
};

// -1, 0 or 1 by first point, then second point (signed); a qsort and
// bsearch comparator of edge tables.
QM_KERNEL_API int CompareEdgeKeys(const void* a, const void* b);
// The position of the first edge with the same two points, -1 when none.
QM_KERNEL_API int32_t FindEdge(const QmTArray<QmTessEdge>& edges, const QmTessEdge& edge);

class QM_KERNEL_API QmTessEdgeChain {
 public:
  // The table is not copied; it must outlive the chaining.
  explicit QmTessEdgeChain(const QmTArray<QmTessEdge>& edges) : m_pEdges(&edges) {}

  // Clears the used flags and takes as candidates the edges whose first or
  // second face is faceKey; the number of candidates.
  uint32_t Start(uint32_t capacity, int32_t faceKey);
  // Appends one piece's points to out (outCount its point count). cursor
  // -1 starts a new piece, else the search continues from that point.
  // closed is set when the piece came back to its first point. 0 while
  // edges remain, -1 when every candidate is used.
  int32_t Next(QmTArray<uint32_t>& out, uint32_t& outCount, int32_t& cursor, uint8_t& closed);

  uint32_t GetRemainingCount() const { return m_uiRemaining; }

 private:
  const QmTessEdge& EdgeOf(uint32_t candidate) const;
  void Use(uint32_t candidate);

  const QmTArray<QmTessEdge>* m_pEdges;
  QmTArray<bool> m_aUsed;
  QmTArray<int> m_aCandidates;
  uint32_t m_uiRemaining = 0;
};
