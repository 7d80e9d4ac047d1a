#pragma once
// QmgListOfIntersect: the segments of a loop's UV polygon, each linked to
// the one before it, and the crossings that the intersection search finds
// between segments that are not neighbours.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"

struct QmgIntersectRecord {
  // Position of the previous record (-1 for the first).
  int32_t m_iLink = -1;
  // The segment runs from the previous point to the point; for a crossing
  // record, the two segments' positions and the crossing point.
  QmgVector2d m_previous;
  QmgVector2d m_point;
  int32_t m_aiSegments[2] = {-1, -1};
};

class QM_KERNEL_API QmgListOfIntersect {
 public:
  QmgListOfIntersect() = default;
  QmgListOfIntersect(const QmgListOfIntersect&) = delete;
  QmgListOfIntersect& operator=(const QmgListOfIntersect&) = delete;
  virtual ~QmgListOfIntersect();

  // Empties both arrays, then appends copies of the other list's records.
  virtual void Assign(const QmgListOfIntersect& other);

  // Appends a segment linked to the last one appended.
  void AddSegment(const QmgVector2d& from, const QmgVector2d& to);

  // Records every proper crossing of two segments that do not share an end
  // (neighbours on the polygon touch at their common point) and returns
  // the number found: 0 for a simple polygon.
  uint32_t FindIntersections();

  QmTArray<QmgIntersectRecord> m_aSegments;
  QmTArray<QmgIntersectRecord> m_aCrossings;
};
