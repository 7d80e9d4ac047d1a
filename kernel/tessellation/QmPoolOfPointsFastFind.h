#pragma once
// QmPoolOfPointsFastFind: a point pool with three search indexes, the float
// indexes of its points ordered by x, y and z (then by index), for large
// pools that are searched repeatedly. It answers with the identity of
// QmPoolOfPoints. Points added through AddPoint enter the indexes; a change
// of all points (scale, transform) rebuilds them.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmPoolPointGrid.h"

class QM_KERNEL_API QmPoolOfPointsFastFind : public QmPoolOfPoints {
 public:
  QmPoolOfPointsFastFind() = default;
  QmPoolOfPointsFastFind(const QmPoolOfPointsFastFind&) = default;
  ~QmPoolOfPointsFastFind() override;

  // The closest point within the tolerance among those the ordered walk
  // visits: from the first entry of each index not below the query minus
  // the tolerance, the three indexes are stepped in turn while the entry's
  // coordinate stays below the query plus the tolerance; an exact hit ends
  // the walk. True when a point was found. A hashed grid of the points
  // answers first where it can: no point within the tolerance, one at the
  // very place (the walk's answer then is the first such point), or a
  // nearest one inside the walk's bounds with no other as near; only the
  // rest take the walk.
  bool FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) override;
  void OnPointsChanged(const QmMatrix* matrix) override;
  // Clears the indexes and enters every point.
  void RebuildIndex();
  // Clears the indexes, which take every point at the next search and are
  // built when a search first takes the walk (a pool that is never
  // searched again never pays for them); points added meanwhile enter with
  // the rest. The searches answer as after RebuildIndex.
  void DeferIndex();
  // Enters the point at the float index (once). Past a few hundred points,
  // points come first into a short ordered list per axis beside the index,
  // which joins the index in one merge once it holds about four times the
  // square root of the index's count, so that a point costs far less than
  // a move of the whole index; the search reads both as one order. A point
  // waits in a list of its own until a search takes the walk: the indexes
  // then take the waiting points in the order they came.
  void AddToIndex(uint32_t floatIndex) override;
  // The number of points entered in the search. The indexes leave out a
  // point with a coordinate that is not a number (no search finds one),
  // which they then do not count.
  uint32_t GetIndexedCount() const {
    return m_bIndexDeferred ? GetNumberOfPoints()
                            : m_oIndexByX.GetCount() + static_cast<uint32_t>(m_aRecent[0].size() + m_aWaiting.size()) +
                                  (m_bBuildWaiting ? m_uiBuildPoints : 0);
  }

  // The indexes, without the points still in the lists beside them and
  // those still waiting.
  QmTArray<uint32_t> m_oIndexByX;
  QmTArray<uint32_t> m_oIndexByY;
  QmTArray<uint32_t> m_oIndexByZ;

 private:
  // Moves the lists beside the indexes into them.
  void MergeRecent();
  // Clears the indexes and builds them over the first points.
  void BuildIndex(uint32_t points);
  // Every point of the pool entered, none waiting, no grid.
  void TakeAllPoints();
  // Enters the point in the indexes or the lists beside them.
  void EnterInIndex(uint32_t floatIndex);
  // Enters the waiting points.
  void EnterWaiting();
  // The grid's answer for the points entered: 0 none within the tolerance,
  // 1 the walk's point (in floatIndex), 2 for the walk to say.
  int AnswerByCells(const float query[3], double tolerance, uint32_t& floatIndex);
  // The hashed grid over the coordinates it was made for: a copy of the
  // pool starts without one.
  struct Cells {
    Cells() = default;
    Cells(const Cells&) {}
    Cells& operator=(const Cells&) {
      m_pGrid.reset();
      m_pOver = nullptr;
      return *this;
    }
    std::unique_ptr<QmPoolPointGrid> m_pGrid;
    const QmTArray<float>* m_pOver = nullptr;
  };
  Cells m_oCells;
  std::vector<uint32_t> m_aNear;
  // The points added and not yet in the indexes, in the order they came.
  std::vector<uint32_t> m_aWaiting;
  // By point: whether it was entered (in the indexes, the lists beside
  // them or waiting). Known unless a float index off a point's first
  // coordinate was entered; the grid answers only while it is.
  std::vector<uint8_t> m_aEntered;
  bool m_bEnteredKnown = true;
  // The indexes are still to be built over that many first points (a
  // deferred index searched), before the waiting points enter.
  bool m_bBuildWaiting = false;
  uint32_t m_uiBuildPoints = 0;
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
