#pragma once
// A uniform grid of buckets over the parameter boxes of a list of cells, so
// that the cells near a point or along a segment are found without walking
// the whole list. A query hands back a superset of the cells whose box meets
// the query box (the caller applies its exact test), each cell once, as
// positions in the list the grid was built from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

namespace kernel::tessellation::quadtreetessellation {

class QM_KERNEL_API CellBucketGrid {
 public:
  // One box per listed cell; about one bucket per cell.
  explicit CellBucketGrid(const std::vector<QmgDomain>& boxes);

  // Positions of the cells whose box may meet the box grown by margin.
  void Query(const QmgDomain& box, double margin, std::vector<uint32_t>& out);
  // Positions of the cells whose box may meet the segment p-q grown by
  // margin: the segment is walked in pieces no longer than a bucket.
  void QuerySegment(const QmgVector2d& p, const QmgVector2d& q, double margin, std::vector<uint32_t>& out);

 private:
  void Collect(const QmgDomain& box, double margin, std::vector<uint32_t>& out);
  size_t Column(double u) const;
  size_t Row(double v) const;

  QmgDomain m_box;
  size_t m_uiColumns = 0;
  size_t m_uiRows = 0;
  double m_dWidth = 1.0;
  double m_dHeight = 1.0;
  double m_dSlack = 0.0;
  // Bucket b holds m_aEntries[m_aStarts[b] .. m_aStarts[b + 1]).
  std::vector<size_t> m_aStarts;
  std::vector<uint32_t> m_aEntries;
  std::vector<uint32_t> m_aSeen;
  uint32_t m_uiStamp = 0;
};

}  // namespace kernel::tessellation::quadtreetessellation
