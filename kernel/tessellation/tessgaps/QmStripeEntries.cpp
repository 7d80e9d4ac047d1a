/*
 * Keeps the two parallel arrays of a stripe in step: entry i has its pool index at m_aIndexes[i]
 * and its UV at m_aParameters[2 * i] and [2 * i + 1]. Appending, inserting and reserving touch
 * both arrays, because the UV accessors check a position against the index count alone. Edge point
 * arrays are edited in place within their buffer. Pool points are addressed by the place of their
 * x in a flat float array, and a new one extends the face box before it is stored.
 */
#include "tessellation/tessgaps/QmStripeEntries.h"

#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/tessellationi/QmTessellationState.h"

namespace {
// T must be trivially copyable, as the tail is moved bytewise. The values must lie outside the
// array, whose elements shift before they are read.
template <class T>
void InsertAt(QmTArray<T>& array, uint32_t position, const T* values, uint32_t n) {
  const uint32_t count = array.GetCount();
  if (position > count) ThrowStrongAssertFailed();
  // The appended copies are only filler that raises the count; the move and the final loop
  // overwrite them or the gap.
  for (uint32_t i = 0; i < n; ++i) array.Append(values[0]);  // grows by n
  T* data = array.GetData();
  std::memmove(static_cast<void*>(data + position + n), data + position, std::size_t{count - position} * sizeof(T));
  for (uint32_t i = 0; i < n; ++i) data[position + i] = values[i];
}
}  // namespace

uint32_t StripeEntryCount(const QmStripe& stripe) { return stripe.m_aIndexes.GetCount(); }

uint32_t StripeIndexAt(const QmStripe& stripe, uint32_t position) {
  return static_cast<uint32_t>(stripe.m_aIndexes[position]);
}

QmgVector2d StripeUVAt(const QmStripe& stripe, uint32_t position) {
  if (position >= stripe.m_aIndexes.GetCount()) ThrowStrongAssertFailed();
  return QmgVector2d(stripe.m_aParameters[2 * position], stripe.m_aParameters[2 * position + 1]);
}

void SetStripeUVAt(QmStripe& stripe, uint32_t position, const QmgVector2d& uv) {
  if (position >= stripe.m_aIndexes.GetCount()) ThrowStrongAssertFailed();
  stripe.m_aParameters[2 * position] = uv.m_dX;
  stripe.m_aParameters[2 * position + 1] = uv.m_dY;
}

void SetStripeIndexAt(QmStripe& stripe, uint32_t position, uint32_t index) {
  stripe.m_aIndexes[position] = static_cast<int>(index);
}

void AppendStripeEntry(QmStripe& stripe, uint32_t index, const QmgVector2d& uv) {
  stripe.m_aIndexes.Append(static_cast<int>(index));
  stripe.m_aParameters.Append(uv.m_dX);
  stripe.m_aParameters.Append(uv.m_dY);
}

void InsertStripeEntry(QmStripe& stripe, uint32_t position, uint32_t index, const QmgVector2d& uv) {
  const int value = static_cast<int>(index);
  InsertAt(stripe.m_aIndexes, position, &value, 1);
  const double pair[2] = {uv.m_dX, uv.m_dY};
  // Position 1 in a stripe of three entries is double 2 of 6: four doubles move up to place 4, and
  // the new pair fills 2 and 3.
  InsertAt(stripe.m_aParameters, 2 * position, pair, 2);
}

void ReserveStripeEntries(QmStripe& stripe, uint32_t count) {
  if (stripe.m_aIndexes.GetCapacity() < count) stripe.m_aIndexes.SetCapacity(count);
  if (stripe.m_aParameters.GetCapacity() < 2 * count) stripe.m_aParameters.SetCapacity(2 * count);
}

void AppendBoundaryUV(QmTArray<double>& boundary, const QmgVector2d& uv) {
  boundary.Append(uv.m_dX);
  boundary.Append(uv.m_dY);
}

uint32_t BoundaryCount(const QmTArray<double>& boundary) { return boundary.GetCount() / 2; }

QmgVector2d BoundaryUVAt(const QmTArray<double>& boundary, uint32_t position) {
  return QmgVector2d(boundary[2 * position], boundary[2 * position + 1]);
}

void RemoveEdgePoint(QmEdgeTessPointArray& points, uint32_t position) {
  const uint32_t count = points.m_uiCount;
  if (position >= count) ThrowStrongAssertFailed();
  QmEdgeTessPoint* data = points.m_pData;
  // Removing the last point moves zero bytes, so only the count drops.
  std::memmove(static_cast<void*>(data + position), data + position + 1,
               std::size_t{count - position - 1} * sizeof(QmEdgeTessPoint));
  points.m_uiCount = count - 1;
}

void ReverseEdgePoints(QmEdgeTessPointArray& points) {
  const uint32_t n = points.m_uiCount;
  // With five points 0-4 and 1-3 are swapped and the middle one stays.
  for (uint32_t i = 0; i < n / 2; ++i) {
    const QmEdgeTessPoint t = points[i];
    points[i] = points[n - 1 - i];
    points[n - 1 - i] = t;
  }
}

bool ReadPoolPoint(QmPoolOfPoints& pool, uint32_t floatIndex, QmgVector3d& out) {
  const QmTArray<float>* coordinates = pool.GetCoordinates();
  // The test against the count comes before the unsigned subtraction, which could otherwise wrap.
  // With 9 floats, index 6 passes (3 left) and 7 fails.
  if (coordinates == nullptr || floatIndex == 0xFFFFFFFFu || floatIndex > coordinates->GetCount() ||
      coordinates->GetCount() - floatIndex < 3)
    return false;
  const float* p = pool.GetPointData(floatIndex);
  out = QmgVector3d(p[0], p[1], p[2]);
  return true;
}

uint32_t AddPointToPool(QmPoolOfPoints& pool, const QmgVector3d& point) {
  ExtendTessFaceBox(point);
  return pool.AddPoint(point);
}
