#pragma once
// The trimming records a face's trimmed-surface cache hangs on the leaves
// of its patch tree: one ring of vertex records and one ring of edge
// records per leaf. A ring is circular and doubly linked; the leaf holds
// its head, and a new record goes in front of the head and becomes the new
// head, so a ring lists its records newest first. The records are plain
// pool elements, released with their pool.

class GxEdgeuse;
class GxVertexuse;

// A vertex-use at its parameter point, with the half extents of its
// tolerance box in the parameter plane.
struct GxTrimVertexRecord {
  GxTrimVertexRecord* m_pNext;
  GxTrimVertexRecord* m_pPrevious;
  GxVertexuse* m_pVertexuse;
  double m_dU;
  double m_dV;
  double m_dHalfU;
  double m_dHalfV;
};

// An edge-use whose parameter curve crosses the leaf.
struct GxTrimEdgeRecord {
  GxTrimEdgeRecord* m_pNext;
  GxTrimEdgeRecord* m_pPrevious;
  GxEdgeuse* m_pEdgeuse;
};

// Puts the record in front of the ring's head (a null head: a ring of the
// record alone) and makes it the head.
template <typename Record>
void GxPushRingFront(void*& head, Record* record) {
  auto* first = static_cast<Record*>(head);
  if (first == nullptr) {
    record->m_pNext = record->m_pPrevious = record;
  } else {
    Record* last = first->m_pPrevious;
    record->m_pNext = first;
    record->m_pPrevious = last;
    last->m_pNext = record;
    first->m_pPrevious = record;
  }
  head = record;
}
