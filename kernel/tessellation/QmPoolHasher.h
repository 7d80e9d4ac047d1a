#pragma once
// QmPoolHasher: merges coincident points of a float point array with a
// uniform grid of cubic cells of side tolerance. A point's cell key is, per
// coordinate, the bit pattern of floorf(c / tolerance) (single precision)
// read as a signed 32-bit integer; the first point of each cell (in array
// order, then in order of addition) represents it. Two points are merged
// exactly when they share a cell: points closer than the tolerance on both
// sides of a cell boundary stay apart. The hash table has 5003, 17003 or
// 53003 chained buckets chosen from the initial point count and never grows.
// A tolerance that is not a positive finite number with a finite inverse
// gives no grid: then only points of equal coordinates merge.
// QmPoolHasherPoolofPoint hashes the coordinates of a point pool and keeps
// the pool alive. Copies are not offered: the records belong to one hasher.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"


struct QmHashVertex {
  QmHashVertex() = default;
  explicit QmHashVertex(uint32_t index) : m_uiIndex(index) {}

  int32_t m_iKeyX = 0;
  int32_t m_iKeyY = 0;
  int32_t m_iKeyZ = 0;
  // Float offset of the point (3 x its number).
  uint32_t m_uiIndex = 0;
  // The head of the point's cell (the record itself when it heads it).
  QmHashVertex* m_pRepresentative = this;
  QmHashVertex* m_pNext = nullptr;
};

class QM_KERNEL_API QmPoolHasher {
 public:
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  // Hashes every point of points (three floats each); with remap, its count
  // becomes the number of points and entry i the float offset of point i's
  // representative. points must outlive the hasher.
  QmPoolHasher(QmTArray<float>& points, float tolerance, QmTArray<unsigned int>* remap);
  QmPoolHasher(const QmPoolHasher&) = delete;
  QmPoolHasher& operator=(const QmPoolHasher&) = delete;
  virtual ~QmPoolHasher();

  // The representative's float offset; a point in an empty cell is appended
  // to the array first (added = true) and its new offset returned.
  uint32_t AddPoint(const float point[3], bool& added);
  // The representative's offset of the point's cell, kNoIndex when empty.
  uint32_t FindPoint(const float point[3]) const;
  uint32_t FindPoint(double x, double y, double z) const;
  // Links the record into its cell: at the head of its bucket when the cell
  // is new, else attached to the cell's head.
  void Insert(const float* point, QmHashVertex* record);
  virtual QmCstPtr<QmPoolOfPoints> GetPoolOfPoints() const { return {}; }

  uint32_t GetTableSize() const { return m_uiTableSize; }
  // The table size for n points.
  static uint32_t TableSizeFor(uint32_t points);

 protected:
  void Build(QmTArray<unsigned int>* remap);

  bool m_bValid = false;
  QmTArray<float>* m_pPoints = nullptr;
  QmTArray<QmHashVertex*> m_aBuckets;
  uint32_t m_uiTableSize = 0;
  float m_fInverseTolerance = 0.0f;
  // No usable tolerance was given: only equal points merge.
  bool m_bExactOnly = false;
  QmTArray<QmHashVertex*> m_aVertices;

 private:
  void Key(const float* point, int32_t key[3]) const;
  uint32_t Bucket(const int32_t key[3]) const;
};

class QM_KERNEL_API QmPoolHasherPoolofPoint : public QmPoolHasher {
 public:
  // pool must not be null (ThrowStrongAssertFailed).
  QmPoolHasherPoolofPoint(const QmCstPtr<QmPoolOfPoints>& pool, float tolerance, QmTArray<unsigned int>* remap);
  ~QmPoolHasherPoolofPoint() override;

  QmCstPtr<QmPoolOfPoints> GetPoolOfPoints() const override { return m_pPool; }

 private:
  QmCstPtr<QmPoolOfPoints> m_pPool;
};
