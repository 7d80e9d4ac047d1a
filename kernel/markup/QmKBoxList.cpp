/*
 * Stores text line boxes in a list of groups and answers geometric questions about them.
 * SetGroupCount and SetBoxCount must make room before SetCorner, which drops writes to boxes that
 * do not exist. The extent and middle-point queries go through ComputeBox, while the anchor
 * functions below work on one quad at a time. GetTextLineAnchorPoint joins the two halves by
 * finding a box through its running number and passing it to GetQuadAnchorPoint.
 */
#include "markup/QmKBoxList.h"

#include <algorithm>

#include "transformation/QmMatrix.h"

void QmKBoxList::SetBoxCount(uint32_t group, uint32_t count) {
  if (group < m_aGroups.size()) m_aGroups[group].resize(count);
}

uint32_t QmKBoxList::GetBoxCount(uint32_t group) const {
  return group < m_aGroups.size() ? static_cast<uint32_t>(m_aGroups[group].size()) : 0u;
}

uint32_t QmKBoxList::GetTotalBoxCount() const {
  size_t n = 0;
  for (const auto& g : m_aGroups) n += g.size();
  return static_cast<uint32_t>(n);
}

void QmKBoxList::SetCorner(uint32_t group, uint32_t box, uint32_t corner, const QmgVector3d& point) {
  if (group >= m_aGroups.size() || box >= m_aGroups[group].size() || corner > 3) return;
  m_aGroups[group][box][corner] = point;
}

bool QmKBoxList::GetCorner(uint32_t group, uint32_t box, uint32_t corner, QmgVector3d& out) const {
  const Box* b = GetBox(group, box);
  if (b == nullptr || corner > 3) return false;
  out = (*b)[corner];
  return true;
}

const QmKBoxList::Box* QmKBoxList::GetBox(uint32_t group, uint32_t box) const {
  if (group >= m_aGroups.size() || box >= m_aGroups[group].size()) return nullptr;
  return &m_aGroups[group][box];
}

// Walks the groups and takes each size off k, so k becomes an index inside the group reached. With
// groups of 2 and 3 boxes, k = 3 skips the first group, becomes 1 and gives the second box of the
// second group. Empty groups take nothing off.
const QmKBoxList::Box* QmKBoxList::GetNumberedBox(uint32_t k) const {
  for (const auto& g : m_aGroups) {
    if (k < g.size()) return &g[k];
    k -= static_cast<uint32_t>(g.size());
  }
  return nullptr;
}

namespace {

// Applies the nine rotation entries only, stored column by column: m[0] to m[2] is the image of
// the x axis. No translation is added.
QmgVector3d Rotated(const QmMatrix& m, const QmgVector3d& v) {
  return {m[0] * v.m_dX + m[4] * v.m_dY + m[8] * v.m_dZ, m[1] * v.m_dX + m[5] * v.m_dY + m[9] * v.m_dZ,
          m[2] * v.m_dX + m[6] * v.m_dY + m[10] * v.m_dZ};
}

}  // namespace

// min and max are written only when a box exists; on false they keep the caller's values.
bool QmKBoxList::ComputeBox(QmgVector3d& min, QmgVector3d& max, const QmMatrix* matrix) const {
  bool any = false;
  for (const auto& g : m_aGroups) {
    for (const Box& b : g) {
      const QmgVector3d& p = b[1];
      const QmgVector3d& q = b[3];
      const QmgVector3d lo(std::min(p.m_dX, q.m_dX), std::min(p.m_dY, q.m_dY), std::min(p.m_dZ, q.m_dZ));
      const QmgVector3d hi(std::max(p.m_dX, q.m_dX), std::max(p.m_dY, q.m_dY), std::max(p.m_dZ, q.m_dZ));
      if (!any) {
        min = lo;
        max = hi;
        any = true;
        continue;
      }
      min = QmgVector3d(std::min(min.m_dX, lo.m_dX), std::min(min.m_dY, lo.m_dY), std::min(min.m_dZ, lo.m_dZ));
      max = QmgVector3d(std::max(max.m_dX, hi.m_dX), std::max(max.m_dY, hi.m_dY), std::max(max.m_dZ, hi.m_dZ));
    }
  }
  // The two corners are mapped one by one and not sorted again. A quarter turn about z takes (0,0)
  // and (4,2) to (0,0) and (-2,4), so min may exceed max on an axis.
  if (any && matrix != nullptr) {
    min = Rotated(*matrix, min);
    max = Rotated(*matrix, max);
  }
  return any;
}

bool QmKBoxList::ComputeLeftMiddle(QmgVector3d& out, const QmMatrix* matrix) const {
  QmgVector3d lo, hi;
  if (!ComputeBox(lo, hi, matrix)) return false;
  out = QmgVector3d(lo.m_dX, (lo.m_dY + hi.m_dY) / 2.0, lo.m_dZ);
  return true;
}

bool QmKBoxList::ComputeRightMiddle(QmgVector3d& out, const QmMatrix* matrix) const {
  QmgVector3d lo, hi;
  if (!ComputeBox(lo, hi, matrix)) return false;
  out = QmgVector3d(hi.m_dX, (lo.m_dY + hi.m_dY) / 2.0, lo.m_dZ);
  return true;
}

// Takes all four corners of each box, unlike ComputeBox, which reads two. The bounds are
// inclusive, so a box flat in z accepts only points of exactly that z.
bool QmKBoxList::ContainsPoint(const QmgVector3d& point) const {
  for (const auto& g : m_aGroups) {
    for (const Box& b : g) {
      QmgVector3d lo = b[0], hi = b[0];
      for (const QmgVector3d& c : b) {
        lo = QmgVector3d(std::min(lo.m_dX, c.m_dX), std::min(lo.m_dY, c.m_dY), std::min(lo.m_dZ, c.m_dZ));
        hi = QmgVector3d(std::max(hi.m_dX, c.m_dX), std::max(hi.m_dY, c.m_dY), std::max(hi.m_dZ, c.m_dZ));
      }
      if (point.m_dX >= lo.m_dX && point.m_dX <= hi.m_dX && point.m_dY >= lo.m_dY && point.m_dY <= hi.m_dY &&
          point.m_dZ >= lo.m_dZ && point.m_dZ <= hi.m_dZ)
        return true;
    }
  }
  return false;
}

bool GetQuadCorner(const QmKBoxList::Box& quad, uint32_t corner, QmgVector3d& out) {
  if (corner > 3) return false;
  out = quad[corner];
  return true;
}

// The tens digit of the code is the row (0 top, 1 middle, 2 bottom) and the units digit the column
// (0 left, 1 centre, 2 right). Code 12 is thus the middle of the right side, between corners 2 and
// 3.
bool GetQuadAnchorPoint(const QmKBoxList::Box& quad, int32_t code, QmgVector3d& out) {
  const auto mid = [](const QmgVector3d& a, const QmgVector3d& b) { return (a + b) * 0.5; };
  switch (code) {
    case -1:
      return true;
    case 0:
      out = quad[0];
      return true;
    case 1:
      out = mid(quad[0], quad[3]);
      return true;
    case 2:
      out = quad[3];
      return true;
    case 10:
      out = mid(quad[0], quad[1]);
      return true;
    case 11:
      out = mid(mid(quad[0], quad[1]), mid(quad[2], quad[3]));
      return true;
    case 12:
      out = mid(quad[2], quad[3]);
      return true;
    case 20:
      out = quad[1];
      return true;
    case 21:
      out = mid(quad[1], quad[2]);
      return true;
    case 22:
      out = quad[2];
      return true;
    default:
      return false;
  }
}

bool GetTextLineAnchorPoint(const QmKBoxList& boxes, int32_t line, int32_t code, QmgVector3d& out) {
  // Must come before the cast, which would turn -1 into a huge box number.
  if (line < 0) return false;
  const QmKBoxList::Box* quad = boxes.GetNumberedBox(static_cast<uint32_t>(line));
  return quad != nullptr && GetQuadAnchorPoint(*quad, code, out);
}
