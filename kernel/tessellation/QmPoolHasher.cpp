/*
 * Gives points that fall in one grid cell a common representative, found through chained hash
 * buckets. Construction inserts the array's points in order and AddPoint sends later ones through
 * the same Insert, so the earliest point of a cell stays its head. Inserting and finding share Key
 * and Bucket and therefore agree on where a cell lives. The records belong to m_aVertices; the
 * buckets only link the heads.
 */
#include "tessellation/QmPoolHasher.h"

#include <cmath>
#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"

namespace {

QmTArray<float>& PoolCoordinates(const QmCstPtr<QmPoolOfPoints>& pool) {
  // Null has to be caught here, while the base constructor's arguments are evaluated, because that
  // constructor takes a plain reference.
  if (pool.Get() == nullptr || pool->GetCoordinates() == nullptr) ThrowStrongAssertFailed();
  return *pool->GetCoordinates();
}

}  // namespace

// The limits are exclusive: 5002 points get 5003 buckets, 5003 points already get 17003.
uint32_t QmPoolHasher::TableSizeFor(uint32_t points) {
  if (points < 5003) return 5003;
  if (points < 17003) return 17003;
  return 53003;
}

// The inverse itself is tested too: 1e-39 is positive and finite, but its inverse exceeds the
// float range.
QmPoolHasher::QmPoolHasher(QmTArray<float>& points, float tolerance, QmTArray<unsigned int>* remap)
    : m_pPoints(&points), m_fInverseTolerance(1.0f / tolerance) {
  // A tolerance of zero, below zero, not finite or so small that its
  // inverse overflows would put every point into one of a few infinite
  // cells and merge points any distance apart: such a hasher merges equal
  // points only.
  m_bExactOnly = !(tolerance > 0.0f) || !std::isfinite(tolerance) || !std::isfinite(m_fInverseTolerance);
  Build(remap);
}

void QmPoolHasher::Build(QmTArray<unsigned int>* remap) {
  m_bValid = true;
  const uint32_t n = m_pPoints->GetCount() / 3;
  m_uiTableSize = TableSizeFor(n);
  m_aBuckets.SetCapacity(m_uiTableSize);
  for (uint32_t i = 0; i < m_uiTableSize; ++i) m_aBuckets.Append(nullptr);
  if (remap != nullptr) {
    remap->SetCapacity(0);
    if (n != 0) remap->SetCapacity(n);
  }
  if (n != 0) m_aVertices.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) {
    m_aVertices.Append(new QmHashVertex(3 * i));
    if (remap != nullptr) remap->Append(3 * i);
  }
  // Array order makes the lowest offset the head: if points 0 and 2 of three share a cell, remap
  // ends as 0, 3, 0.
  for (uint32_t i = 0; i < n; ++i) Insert(m_pPoints->GetData() + 3 * i, m_aVertices.GetData()[i]);
  if (remap == nullptr) return;
  for (uint32_t i = 0; i < n; ++i) {
    const QmHashVertex* v = m_aVertices.GetData()[i];
    if (v->m_pRepresentative != v) remap->GetData()[i] = v->m_pRepresentative->m_uiIndex;
  }
}

QmPoolHasher::~QmPoolHasher() {
  m_aBuckets.SetCapacity(0);
  // Deleting through this list also reaches the duplicates, which no bucket links.
  for (uint32_t i = m_aVertices.GetCount(); i > 0; --i) delete m_aVertices.GetData()[i - 1];
}

void QmPoolHasher::Key(const float* point, int32_t key[3]) const {
  for (int k = 0; k < 3; ++k) {
    // Without a usable tolerance the key is the coordinate itself (-0 as
    // +0, so that equal coordinates share it).
    const float cell = m_bExactOnly ? (point[k] == 0.0f ? 0.0f : point[k]) : std::floor(m_fInverseTolerance * point[k]);
    // The bits are copied, not converted, so a cell number beyond the int32_t range still yields a
    // key. With tolerance 0.5, 0.6 and 0.9 both fall in cell 1, and 1.0 in cell 2.
    std::memcpy(&key[k], &cell, sizeof(float));
  }
}

uint32_t QmPoolHasher::Bucket(const int32_t key[3]) const {
  const int64_t h = 17 * int64_t{key[0]} + 101 * int64_t{key[1]} + int64_t{key[2]};
  int64_t b = h % static_cast<int64_t>(m_uiTableSize);
  // The remainder takes the sign of h, which is negative for many negative coordinates: -1 with
  // 5003 buckets becomes 5002.
  if (b < 0) b += m_uiTableSize;
  return static_cast<uint32_t>(b);
}

void QmPoolHasher::Insert(const float* point, QmHashVertex* record) {
  int32_t key[3];
  Key(point, key);
  const uint32_t b = Bucket(key);
  for (QmHashVertex* v = m_aBuckets.GetData()[b]; v != nullptr; v = v->m_pNext) {
    // Different cells can share a bucket, so the whole key decides.
    if (v->m_iKeyX == key[0] && v->m_iKeyY == key[1] && v->m_iKeyZ == key[2]) {
      record->m_pRepresentative = v;
      return;
    }
  }
  record->m_pNext = m_aBuckets.GetData()[b];
  record->m_pRepresentative = record;
  record->m_iKeyX = key[0];
  record->m_iKeyY = key[1];
  record->m_iKeyZ = key[2];
  m_aBuckets.GetData()[b] = record;
}

uint32_t QmPoolHasher::AddPoint(const float point[3], bool& added) {
  if (!m_bValid) return kNoIndex;
  // The point may live in the array that grows below.
  const float p[3] = {point[0], point[1], point[2]};
  // The current float count is the offset the point will have if its three floats are appended
  // below.
  auto* record = new QmHashVertex(m_pPoints->GetCount());
  try {
    m_aVertices.Append(record);
  } catch (...) {
    delete record;
    throw;
  }
  Insert(p, record);
  if (record->m_pRepresentative != record) {
    // The duplicate's record stays in m_aVertices until destruction, though the point array does
    // not grow.
    added = false;
    return record->m_pRepresentative->m_uiIndex;
  }
  for (float c : p) m_pPoints->Append(c);
  added = true;
  return record->m_uiIndex;
}

uint32_t QmPoolHasher::FindPoint(const float point[3]) const {
  if (!m_bValid) return kNoIndex;
  int32_t key[3];
  Key(point, key);
  // Chains hold only cell heads, so a match's own offset is the representative's.
  for (const QmHashVertex* v = m_aBuckets.GetData()[Bucket(key)]; v != nullptr; v = v->m_pNext)
    if (v->m_iKeyX == key[0] && v->m_iKeyY == key[1] && v->m_iKeyZ == key[2]) return v->m_uiIndex;
  return kNoIndex;
}

uint32_t QmPoolHasher::FindPoint(double x, double y, double z) const {
  // Narrowed first, so the lookup rounds exactly as float input does.
  const float p[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  return FindPoint(p);
}

QmPoolHasherPoolofPoint::QmPoolHasherPoolofPoint(const QmCstPtr<QmPoolOfPoints>& pool, float tolerance,
                                                 QmTArray<unsigned int>* remap)
    : QmPoolHasher(PoolCoordinates(pool), tolerance, remap), m_pPool(pool) {}

// The base destructor, which runs next, never touches the coordinates, so the pool may go first.
QmPoolHasherPoolofPoint::~QmPoolHasherPoolofPoint() { m_pPool.Reset(); }
