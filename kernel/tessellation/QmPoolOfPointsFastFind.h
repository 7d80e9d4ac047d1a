#pragma once
// QmPoolOfPointsFastFind: a point pool with three search indexes, the float
// indexes of its points ordered by x, y and z (then by index), for large
// pools that are searched repeatedly. It answers with the identity of
// QmPoolOfPoints. Points added through AddPoint enter the indexes; a change
// of all points (scale, transform) rebuilds them.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmPoolOfPointsFastFind : public QmPoolOfPoints {
 public:
  QmPoolOfPointsFastFind() = default;
  QmPoolOfPointsFastFind(const QmPoolOfPointsFastFind&) = default;
  ~QmPoolOfPointsFastFind() override;

  // The closest point within the tolerance among those the ordered walk
  // visits: from the first entry of each index not below the query minus
  // the tolerance, the three indexes are stepped in turn while the entry's
  // coordinate stays below the query plus the tolerance; an exact hit ends
  // the walk. True when a point was found.
  bool FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) override;
  void OnPointsChanged(const QmMatrix* matrix) override;
  // Clears the indexes and enters every point.
  void RebuildIndex();
  // Clears the indexes, which are rebuilt at the next search (a pool that
  // is never searched again never pays for them); points added meanwhile
  // enter with the rest. The searches answer as after RebuildIndex.
  void DeferIndex();
  // Enters the point at the float index (once). Past a few hundred points,
  // points come first into a short ordered list per axis beside the index,
  // which joins the index in one merge once it holds about four times the
  // square root of the index's count, so that a point costs far less than
  // a move of the whole index; the search reads both as one order.
  void AddToIndex(uint32_t floatIndex) override;
  // The number of points entered in the search.
  uint32_t GetIndexedCount() const {
    return m_bIndexDeferred ? GetNumberOfPoints()
                            : m_oIndexByX.GetCount() + static_cast<uint32_t>(m_aRecent[0].size());
  }

  // The indexes, without the points still in the lists beside them.
  QmTArray<uint32_t> m_oIndexByX;
  QmTArray<uint32_t> m_oIndexByY;
  QmTArray<uint32_t> m_oIndexByZ;

 private:
  // Moves the lists beside the indexes into them.
  void MergeRecent();
  // Fills the keys of the index of the axis from the points.
  void FillIndexKeys(int axis);
  std::vector<uint32_t> m_aRecent[3];
  // The coordinate of the axis of each entry of the index and of the list
  // beside it, in the same order: the bisection that starts a search reads
  // these rather than going from each entry to its point.
  std::vector<float> m_aIndexKeys[3];
  std::vector<float> m_aRecentKeys[3];
  bool m_bIndexDeferred = false;
};
