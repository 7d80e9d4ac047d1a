// The outer loops of a face tessellation closed along a seam, and the box
// of computed face tessellations.
#include "tessellation/QmSolidFaceTessDataOuterLoops.h"

#include <cfloat>
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSolidFaceTessDataLClosed.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessinside/QmFaceUVContainment.h"
#include "tessellation/tessgaps/QmStripeEntries.h"
#include "transformation/QmMatrix.h"

// Finds the first loop that has the point as one of its stored entries; it is not an area test.
// The coordinates must match exactly, so the point has to come from the same stored values. The
// result is 0 whether or not a loop is found, so callers must test the index against 0xFFFFFFFF.
int32_t FindLoopContainingUV(const QmgVector2d& point, const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops,
                             uint32_t& index) {
  index = 0xFFFFFFFFu;
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = loops.m_pData[l].Get();
    if (loop == nullptr) continue;
    for (uint32_t s = 0; s < loop->GetCount(); ++s) {
      const QmStripe& stripe = loop->GetStripe(s);
      for (uint32_t k = 0; k < StripeEntryCount(stripe); ++k) {
        const QmgVector2d uv = StripeUVAt(stripe, k);
        if (uv.m_dX == point.m_dX && uv.m_dY == point.m_dY) {
          index = l;
          return 0;
        }
      }
    }
  }
  return 0;
}

// The elements being compared are themselves pointers to doubles, hence the two dereferences;
// smaller values go first.
int CompareByFirstValue(const void* a, const void* b) {
  const double x = **static_cast<const double* const*>(a);
  const double y = **static_cast<const double* const*>(b);
  return x - y < 0.0 ? -1 : 1;
}

namespace {
// An index past the end or a null entry ends in the assertion, so the callers can use the
// reference without a check of their own.
const QmArrayOfStripes& ClosedLoop(const QmSolidFaceTessDataLClosed& face, uint32_t i) {
  if (i >= face.m_aClosedLoops.m_uiCount || !face.m_aClosedLoops.m_pData[i])
    ThrowStrongAssertFailed();
  return *face.m_aClosedLoops.m_pData[i];
}
}  // namespace

// Tests one point per loop, its first entry, against the other loops; this stands for the whole
// loop as long as loops do not cross. For a rectangle 0 with holes 1 and 2, the point of 0 lies in
// neither hole and 0 is listed, while the points of 1 and 2 lie inside 0, which leaves {0}. Two
// separate regions give {0, 1}.
int32_t QmSolidFaceTessDataLClosed::ComputeOuterLoops() {
  // Emptied first, so a repeated call does not pile up indexes and a face without closed loops
  // ends with an empty list.
  m_aSeamIndexes.m_uiCount = 0;
  const uint32_t count = m_aClosedLoops.m_uiCount;
  if (count == 0) return -1;
  if (count == 1) {
    m_aSeamIndexes.Append(0);
    return 0;
  }
  QmgVector2d point(0.0, 0.0);
  for (uint32_t i = 0; i < count; ++i) {
    const QmArrayOfStripes& loop = ClosedLoop(*this, i);
    if (loop.GetCount() != 0 && StripeEntryCount(loop.GetStripe(0)) != 0) point = StripeUVAt(loop.GetStripe(0), 0);
    bool inside = false;
    for (uint32_t j = 0; j < count && !inside; ++j)
      if (j != i) inside = IsUVPointInsideLoop(*this, static_cast<int>(j), point);
    if (!inside) m_aSeamIndexes.Append(static_cast<int>(i));
  }
  return m_aSeamIndexes.m_uiCount != 0 ? 0 : -1;
}

uint32_t QmSolidFaceTessDataLClosed::ComputeOuterLoopIndex() {
  // Reset before anything can fail, so the -1 returns leave the index unknown rather than stale.
  m_usOuterLoop = 0xFFFF;
  const uint32_t count = m_aClosedLoops.m_uiCount;
  if (count == 0) return 0xFFFFFFFFu;
  if (count == 1) {
    // A single closed loop gives index 0 at once, without a search among the face's own loops.
    m_usOuterLoop = 0;
    return 0;
  }
  // A list that is already filled is reused. Code that changes the closed loops has to call
  // ComputeOuterLoops again before it relies on this result.
  if (m_aSeamIndexes.m_uiCount == 0 && ComputeOuterLoops() != 0) return 0xFFFFFFFFu;
  const QmTArray<int> listed = m_aSeamIndexes;
  // The v range of the listed closed loops.
  double vMin = DBL_MAX, vMax = -DBL_MAX;
  for (uint32_t l = 0; l < listed.GetCount(); ++l) {
    const QmArrayOfStripes& loop = ClosedLoop(*this, static_cast<uint32_t>(listed[l]));
    for (uint32_t s = 0; s < loop.GetCount(); ++s)
      for (uint32_t k = 0; k < StripeEntryCount(loop.GetStripe(s)); ++k) {
        const double v = StripeUVAt(loop.GetStripe(s), k).m_dY;
        vMin = std::fmin(vMin, v);
        vMax = std::fmax(vMax, v);
      }
  }
  // The tolerance for equal v is relative to the face's v range: for v from 0 to 2 it is 0.00002.
  const double eps = (vMax - vMin) / 100000.0;
  // The lowest point (the smaller u among points of equal v).
  QmgVector2d best(DBL_MAX, DBL_MAX);
  int32_t bestLoop = -1;
  uint32_t bestStripe = 0, bestPoint = 0;
  for (uint32_t l = 0; l < listed.GetCount(); ++l) {
    const QmArrayOfStripes& loop = ClosedLoop(*this, static_cast<uint32_t>(listed[l]));
    for (uint32_t s = 0; s < loop.GetCount(); ++s)
      for (uint32_t k = 0; k < StripeEntryCount(loop.GetStripe(s)); ++k) {
        const QmgVector2d uv = StripeUVAt(loop.GetStripe(s), k);
        // A clearly lower v wins outright; within the tolerance the smaller u wins. With a
        // tolerance of 0.00002 and a best point at (3, 0), an entry at (1, 0.00001) replaces it
        // although its v is slightly higher. The DBL_MAX start lets the first ordinary entry win.
        if (uv.m_dY < best.m_dY - eps || (std::fabs(uv.m_dY - best.m_dY) < eps && uv.m_dX < best.m_dX)) {
          best = uv;
          bestLoop = listed[l];
          bestStripe = s;
          bestPoint = k;
        }
      }
  }
  // Reached without a best loop when the listed closed loops hold no entries. Past this check the
  // chosen loop has at least one stripe, so the modulo below never divides by zero.
  if (bestLoop < 0) return 0xFFFFFFFFu;
  // Walk the closed loop from the lowest point until an entry of one of
  // the face's loops is met.
  const QmArrayOfStripes& loop = ClosedLoop(*this, static_cast<uint32_t>(bestLoop));
  const uint32_t stripes = loop.GetCount();
  // One pass more than there are stripes, because the starting stripe is visited twice. With 3
  // stripes and the lowest point in stripe 1 the order is 1, 2, 0, 1. With one stripe of 8 entries
  // and the lowest at 5, the walk covers 5 to 7 and then 0 to 4.
  for (uint32_t t = 0; t <= stripes; ++t) {
    const uint32_t s = (bestStripe + t) % stripes;
    const QmStripe& stripe = loop.GetStripe(s);
    // The lowest point's own stripe is walked from the point on, and last
    // up to the entry before it.
    const uint32_t from = t == 0 ? bestPoint : 0;
    const uint32_t to = t == stripes ? bestPoint : StripeEntryCount(stripe);
    for (uint32_t k = from; k < to; ++k) {
      uint32_t found = 0xFFFFFFFFu;
      // Entries that belong to none of the face's loops are stepped over. The index found is a
      // position in m_aLoops, not among the closed loops that are being walked.
      FindLoopContainingUV(StripeUVAt(stripe, k), m_aLoops, found);
      if (found != 0xFFFFFFFFu) {
        m_usOuterLoop = static_cast<uint16_t>(found);
        return 0;
      }
    }
  }
  return 0xFFFFFFFFu;
}

namespace {
// The matrix is stored by columns with the translation in elements 12 to 14, and the bottom row is
// ignored, so an affine matrix is expected. With unit axes and a[12] = 5, the point (1, 0, 0) maps
// to (6, 0, 0).
QmgVector3d MapPoint(const QmMatrix* matrix, const QmgVector3d& p) {
  if (matrix == nullptr) return p;
  const double* a = matrix->m_ad;
  return {a[0] * p.m_dX + a[4] * p.m_dY + a[8] * p.m_dZ + a[12], a[1] * p.m_dX + a[5] * p.m_dY + a[9] * p.m_dZ + a[13],
          a[2] * p.m_dX + a[6] * p.m_dY + a[10] * p.m_dZ + a[14]};
}

void Extend(QmgBox& box, const QmgVector3d& p) {
  // A box that is not yet valid takes the point as both corners, so its placeholder values do not
  // enter the union.
  if (!box.IsValid()) {
    box.m_min = p;
    box.m_max = p;
    return;
  }
  box.m_min = {std::fmin(box.m_min.m_dX, p.m_dX), std::fmin(box.m_min.m_dY, p.m_dY), std::fmin(box.m_min.m_dZ, p.m_dZ)};
  box.m_max = {std::fmax(box.m_max.m_dX, p.m_dX), std::fmax(box.m_max.m_dY, p.m_dY), std::fmax(box.m_max.m_dZ, p.m_dZ)};
}

// Union with the box of each stripe set; a set without points adds
// nothing.
void MergeSets(QmgBox& box, const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& sets, QmPoolOfPoints* pool,
               const QmMatrix* matrix) {
  for (uint32_t i = 0; i < sets.m_uiCount; ++i) {
    const QmArrayOfStripes* set = sets.m_pData[i].Get();
    if (set == nullptr) continue;
    double b[6];
    set->ComputeBoundingBox(b, pool, matrix != nullptr ? matrix->m_ad : nullptr);
    // The six values are the minimum corner followed by the maximum corner. A minimum above its
    // maximum marks a set without points, which must not reach Extend.
    const bool valid = b[0] <= b[3] && b[1] <= b[4] && b[2] <= b[5];
    if (!valid) continue;
    // Adding two opposite corners is enough to take in the whole box. They are not mapped again,
    // since the matrix was already handed to the stripe set.
    Extend(box, QmgVector3d(b[0], b[1], b[2]));
    Extend(box, QmgVector3d(b[3], b[4], b[5]));
  }
}
}  // namespace

uint32_t QmSolidFaceTessData::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) {
  box = QmgBox();
  QmPoolOfPoints* pool = GetPoolOfPoints();
  // The loops and stripe sets count only when there are neither triangles nor strip vertices;
  // otherwise the box comes from the mesh alone.
  if (m_aTriangles.GetCount() == 0 && m_aStripVertices.GetCount() == 0) {
    // The interior points may reach beyond the loops' box: a sphere bounded
    // by its seam reaches its sides only with them.
    MergeSets(box, m_aInnerWires, pool, matrix);
    MergeSets(box, m_aIsoULines, pool, matrix);
    MergeSets(box, m_aIsoVLines, pool, matrix);
    MergeSets(box, m_aLoops, pool, matrix);
    return 0;
  }
  // Without a pool the indexes cannot be resolved. The box stays as reset and the result is still
  // 0, so callers should look at the box's validity instead.
  if (pool == nullptr) return 0;
  auto add = [&](uint32_t index) {
    QmgVector3d p;
    // An index that the pool cannot read is left out and the rest still count. Points are mapped
    // before they are added, so the box fits the transformed points rather than being a
    // transformed box.
    if (ReadPoolPoint(*pool, index, p)) Extend(box, MapPoint(matrix, p));
  };
  for (uint32_t t = 0; t < m_aTriangles.GetCount(); ++t)
    for (const QmFaceVertex& v : m_aTriangles[t].m_aVertices) add(v.m_uiPoint);
  for (uint32_t i = 0; i < m_aStripVertices.GetCount(); ++i) add(m_aStripVertices[i].m_uiPoint);
  return 0;
}
