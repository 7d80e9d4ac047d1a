/*
 * Edits arrays of edge points held in raw blocks. When an edit needs more room, a new block is
 * allocated, the records are copied over as bytes, the old block is freed and the pointer and
 * capacity are replaced. The array has no destructor, so its holder must call FreeEdgeTessPoints.
 */
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomMemory.h"

namespace {
QmEdgeTessPoint* NewBlock(uint32_t capacity) {
  // Computed in 64 bits, since a 32-bit product could wrap and pass the check below.
  const uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(QmEdgeTessPoint);
  if (bytes > 0xFFFFFFFFu) ThrowStrongAssertFailed();
  auto* block = static_cast<QmEdgeTessPoint*>(QmKGeomAllocate(static_cast<std::size_t>(bytes)));
  if (block == nullptr) ThrowStrongAssertFailed();
  return block;
}

// For full arrays: 5 grows to 10, 50 to 55, 60 to 66.
uint32_t GrownCapacity(uint32_t count, uint32_t capacity) {
  if (count < 5) return 5;
  if (count < 50) return count + 5;
  return capacity + capacity / 10;
}
}  // namespace

void InsertEdgeTessPoint(QmEdgeTessPointArray& array, uint32_t position, const QmEdgeTessPoint& point) {
  const uint32_t n = array.m_uiCount;
  if (position < n) {
    if (n + 1 <= array.m_uiCapacity) {
      // The ranges overlap, so memmove: inserting at 1 of 4 records shifts records 1 to 3 onto 2
      // to 4.
      std::memmove(array.m_pData + position + 1, array.m_pData + position, (n - position) * sizeof(QmEdgeTessPoint));
      array.m_pData[position] = point;
    } else {
      const uint32_t capacity = GrownCapacity(n, array.m_uiCapacity);
      QmEdgeTessPoint* block = NewBlock(capacity);
      std::memcpy(block, array.m_pData, position * sizeof(QmEdgeTessPoint));
      // Copying in two parts leaves the slot at the position free, so no record moves twice.
      std::memcpy(block + position + 1, array.m_pData + position, (n - position) * sizeof(QmEdgeTessPoint));
      block[position] = point;
      QmKGeomFree(array.m_pData);
      array.m_pData = block;
      array.m_uiCapacity = capacity;
    }
    array.m_uiCount = n + 1;
    return;
  }
  // Here position + 1 would wrap to 0 and pass the capacity test.
  if (position == 0xFFFFFFFFu) ThrowStrongAssertFailed();
  // Position 7 in an empty array gives capacity and count 8. Records 0 to 6 become zero bytes, so
  // their pool index is 0, not kQmNoPoolIndex.
  if (position + 1 > array.m_uiCapacity) {
    QmEdgeTessPoint* block = NewBlock(position + 1);
    if (n != 0) std::memcpy(block, array.m_pData, n * sizeof(QmEdgeTessPoint));
    QmKGeomFree(array.m_pData);
    array.m_pData = block;
    array.m_uiCapacity = position + 1;
  }
  // The records between the old end and the position get a defined value.
  if (position > n) std::memset(static_cast<void*>(array.m_pData + n), 0, (position - n) * sizeof(QmEdgeTessPoint));
  array.m_pData[position] = point;
  array.m_uiCount = position + 1;
}

void AppendEdgeTessPoint(QmEdgeTessPointArray& array, const QmEdgeTessPoint& point) {
  if (array.m_uiCount == array.m_uiCapacity) {
    const uint32_t capacity = GrownCapacity(array.m_uiCount, array.m_uiCapacity);
    QmEdgeTessPoint* block = NewBlock(capacity);
    if (array.m_uiCount != 0) std::memcpy(block, array.m_pData, array.m_uiCount * sizeof(QmEdgeTessPoint));
    QmKGeomFree(array.m_pData);
    array.m_pData = block;
    array.m_uiCapacity = capacity;
  }
  array.m_pData[array.m_uiCount++] = point;
}

void ReserveEdgeTessPoints(QmEdgeTessPointArray& array, uint32_t n) {
  // A smaller request never shrinks the block.
  if (n <= array.m_uiCapacity) return;
  QmEdgeTessPoint* block = NewBlock(n);
  if (array.m_uiCount != 0) std::memcpy(block, array.m_pData, array.m_uiCount * sizeof(QmEdgeTessPoint));
  QmKGeomFree(array.m_pData);
  array.m_pData = block;
  array.m_uiCapacity = n;
}

void FreeEdgeTessPoints(QmEdgeTessPointArray& array) {
  QmKGeomFree(array.m_pData);
  array.m_pData = nullptr;
  array.m_uiCount = 0;
  array.m_uiCapacity = 0;
}
