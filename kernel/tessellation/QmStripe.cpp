/*
 * Reverses, copies and bounds the pieces of boundary loops. The array's methods walk their stripes
 * through GetStripe, which checks each entry, and pass the caller's pool and matrix on unchanged.
 * Counting and boxing both read points through PoolPoint, so they skip the same indexes. Cloning
 * works from the stripe up, and a copy that cannot be finished is destroyed before the exception
 * leaves.
 */
#include "tessellation/QmStripe.h"

#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "tessellation/QmPoolOfPoints.h"

QmStripe::~QmStripe() {
  QmKGeomFree(m_pBlock2);
  QmKGeomFree(m_pBlock1);
  QmKGeomFree(m_pBlock0);
  m_pBlock0 = m_pBlock1 = m_pBlock2 = nullptr;
}

namespace {

// Reverses the order of the (u, v) pairs of a parameter list in place; a
// trailing odd value stays where it is.
void ReversePairs(QmTArray<double>& pairs) {
  // With 8 values n is 4: pair 0 trades with pair 3 and pair 1 with pair 2, while u stays before v
  // within each pair.
  const uint32_t n = pairs.GetCount() / 2;
  for (uint32_t i = 0; i < n / 2; ++i) {
    const uint32_t j = n - 1 - i;
    std::swap(pairs[2 * i], pairs[2 * j]);
    std::swap(pairs[2 * i + 1], pairs[2 * j + 1]);
  }
}

// The three floats of the point at the coordinate index, or null when the
// index is negative or the point does not lie wholly inside the pool.
const float* PoolPoint(QmPoolOfSharedVector<3, QmgVector3d>* pool, int index) {
  if (pool == nullptr || index < 0) return nullptr;
  const QmTArray<float>* coordinates = pool->GetCoordinates();
  if (coordinates == nullptr) return nullptr;
  const uint32_t first = static_cast<uint32_t>(index);
  // The count is compared first so that the unsigned subtraction cannot wrap. With 9 coordinates,
  // index 6 passes (3 left) and index 7 fails (2 left).
  if (first >= coordinates->GetCount() || coordinates->GetCount() - first < 3) return nullptr;
  return pool->GetPointData(first);
}

}  // namespace

void QmStripe::Reverse() {
  const uint32_t n = m_aIndexes.GetCount();
  for (uint32_t i = 0; i < n / 2; ++i) std::swap(m_aIndexes[i], m_aIndexes[n - 1 - i]);
  ReversePairs(m_aParameters);
  // A start list of pairs A, B and an end list C, D become start D, C and end B, A.
  qmtess::SwapArrays(m_aBoundaryStart, m_aBoundaryEnd);
  ReversePairs(m_aBoundaryStart);
  ReversePairs(m_aBoundaryEnd);
}

uint32_t QmStripe::VisitPoints(QmPoolOfSharedVector<3, QmgVector3d>* pool) const {
  uint32_t read = 0;
  for (uint32_t i = 0; i < m_aIndexes.GetCount(); ++i)
    if (PoolPoint(pool, m_aIndexes.GetData()[i]) != nullptr) ++read;
  return read;
}

void QmStripe::ComputeBoundingBox(QmgBox& box, QmPoolOfSharedVector<3, QmgVector3d>* pool,
                                  const double* matrix) const {
  box.SetEmpty();
  for (uint32_t i = 0; i < m_aIndexes.GetCount(); ++i) {
    const float* p = PoolPoint(pool, m_aIndexes.GetData()[i]);
    if (p == nullptr) continue;
    const double x = p[0], y = p[1], z = p[2];
    if (matrix == nullptr) {
      box.Extend(QmgVector3d(x, y, z));
      continue;
    }
    const double* m = matrix;
    // The translation is in m[12] to m[14]. Elements 3, 7, 11 and 15 are not read, so the matrix
    // is taken as affine and there is no division by a fourth coordinate.
    box.Extend(QmgVector3d(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                           x * m[2] + y * m[6] + z * m[10] + m[14]));
  }
}

QmStripe* QmStripe::Clone() const {
  QmStripe* copy = new QmStripe;
  if (copy == nullptr) return nullptr;
  // The kind is stored as GetKind reads it: a raw 4 has low bits 0 and becomes 2 in the copy. The
  // working blocks are left null, because each stripe's destructor frees its own and shared
  // pointers would be freed twice.
  copy->m_ucKind = GetKind();
  copy->m_iNext = m_iNext;
  try {
    copy->m_aIndexes = m_aIndexes;
    copy->m_aParameters = m_aParameters;
    copy->m_aBoundaryStart = m_aBoundaryStart;
    copy->m_aBoundaryEnd = m_aBoundaryEnd;
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

QmArrayOfStripes::~QmArrayOfStripes() { ClearCountedPtrArray(m_aStripes); }

QmStripe& QmArrayOfStripes::GetStripe(uint32_t position) const {
  // The position is tested first, since the null test already reads the entry.
  if (position >= m_aStripes.m_uiCount || !m_aStripes.m_pData[position]) ThrowStrongAssertFailed();
  return *m_aStripes.m_pData[position];
}

uint32_t QmArrayOfStripes::Add(QmStripe* stripe) { return AddToCountedPtrArray(m_aStripes, stripe); }

QmArrayOfStripes* QmArrayOfStripes::CloneStripes() const {
  QmArrayOfStripes* copy = new QmArrayOfStripes;
  try {
    if (m_aStripes.m_uiCapacity != 0) SetCountedPtrArrayCapacity(copy->m_aStripes, m_aStripes.m_uiCapacity);
    for (uint32_t i = 0; i < m_aStripes.m_uiCount; ++i) {
      QmStripe* clone = GetStripe(i).Clone();
      // A null clone becomes an exception, so the caller gets a complete array or none, and the
      // handler below cleans up.
      if (clone == nullptr) throw QmuMallocException{sizeof(QmStripe)};
      copy->Add(clone);
    }
  } catch (...) {
    // The destructor releases the clones added so far along with the array.
    delete copy;
    throw;
  }
  return copy;
}

uint32_t QmArrayOfStripes::VisitStripePoints(QmPoolOfSharedVector<3, QmgVector3d>* pool) const {
  uint32_t read = 0;
  for (uint32_t i = 0; i < m_aStripes.m_uiCount; ++i) read += GetStripe(i).VisitPoints(pool);
  return read;
}

void QmArrayOfStripes::ComputeBoundingBox(double box[6], QmPoolOfSharedVector<3, QmgVector3d>* pool,
                                          const double* matrix) const {
  QmgBox total;
  for (uint32_t i = 0; i < m_aStripes.m_uiCount; ++i) {
    QmgBox one;
    GetStripe(i).ComputeBoundingBox(one, pool, matrix);
    // The total starts as an empty box, and a stripe without valid points leaves it unchanged.
    total.Extend(one);
  }
  box[0] = total.m_min.m_dX, box[1] = total.m_min.m_dY, box[2] = total.m_min.m_dZ;
  box[3] = total.m_max.m_dX, box[4] = total.m_max.m_dY, box[5] = total.m_max.m_dZ;
}
