#pragma once
// QmKBoxList: the line boxes of a laid-out text, in groups (one group per
// text block). A box is four corners: 0 top left, 1 bottom left, 2 bottom
// right, 3 top right. Boxes are numbered across the groups, group after
// group.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;

class QM_KERNEL_API QmKBoxList {
 public:
  using Box = std::array<QmgVector3d, 4>;

  void Clear() { m_aGroups.clear(); }
  void SetGroupCount(uint32_t count) { m_aGroups.resize(count); }
  uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_aGroups.size()); }
  // Nothing for a group out of range.
  void SetBoxCount(uint32_t group, uint32_t count);
  uint32_t GetBoxCount(uint32_t group) const;
  // The number of boxes of all groups.
  uint32_t GetTotalBoxCount() const;
  // Ignored when an index is out of range (corner 0 to 3).
  void SetCorner(uint32_t group, uint32_t box, uint32_t corner, const QmgVector3d& point);
  bool GetCorner(uint32_t group, uint32_t box, uint32_t corner, QmgVector3d& out) const;
  const Box* GetBox(uint32_t group, uint32_t box) const;
  // Box k counted across the groups; null past the last.
  const Box* GetNumberedBox(uint32_t k) const;
  const std::vector<Box>* GetGroup(uint32_t group) const {
    return group < m_aGroups.size() ? &m_aGroups[group] : nullptr;
  }

  // Over every box, the per-axis minimum and maximum of its bottom-left
  // and top-right corners; with a matrix both results are mapped by its
  // rotation part. false when there is no box.
  bool ComputeBox(QmgVector3d& min, QmgVector3d& max, const QmMatrix* matrix) const;
  // (min x, mean y, min z) and (max x, mean y, min z) of that box.
  bool ComputeLeftMiddle(QmgVector3d& out, const QmMatrix* matrix) const;
  bool ComputeRightMiddle(QmgVector3d& out, const QmMatrix* matrix) const;
  // Inside (inclusively) the axis-aligned box of the corners of some box.
  bool ContainsPoint(const QmgVector3d& point) const;

 private:
  std::vector<std::vector<Box>> m_aGroups;
};

// The point of a text quad for an anchor code (0, 1, 2, 10, 11, 12, 20,
// 21, 22); code -1 succeeds without writing; any other code fails.
QM_KERNEL_API bool GetQuadAnchorPoint(const QmKBoxList::Box& quad, int32_t code, QmgVector3d& out);
// Corner 0 to 3 of a quad; false for 4 and above.
QM_KERNEL_API bool GetQuadCorner(const QmKBoxList::Box& quad, uint32_t corner, QmgVector3d& out);
// The anchor point of line box k (numbered across the groups).
QM_KERNEL_API bool GetTextLineAnchorPoint(const QmKBoxList& boxes, int32_t line, int32_t code, QmgVector3d& out);
