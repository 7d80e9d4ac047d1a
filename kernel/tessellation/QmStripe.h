#pragma once
// QmStripe: one piece of a face's boundary loop (or of an iso-line), or one
// strip of triangles while strips are being built: its point indexes
// (coordinate indexes in the pool, point number x 3; negative values are
// skipped by every reader), the working blocks of the builder and the kind
// (3 when new). QmArrayOfStripes: one loop, its stripes in loop order.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmPoolOfSharedVector.h"

class QM_KERNEL_API QmStripe : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmStripe)

 public:
  static constexpr uint8_t kDefaultKind = 3;

  QmStripe() = default;
  QmStripe(const QmStripe&) = delete;
  QmStripe& operator=(const QmStripe&) = delete;
  // Frees the three working blocks (sibling-library memory), then the
  // index array.
  ~QmStripe() override;

  // The two low bits of the kind, 0 read as 2: 1, 2 or 3.
  uint8_t GetKind() const {
    const uint8_t kind = m_ucKind & 3;
    return kind == 0 ? 2 : kind;
  }
  // Reverses the point indexes and their parameter pairs in place; the
  // two boundaries swap places and each is reversed (pair by pair).
  void Reverse();
  // A new stripe (count 0) of the same kind and edge number with copies of
  // the point indexes, the parameters and both boundaries; null when there
  // is no memory.
  QmStripe* Clone() const;
  // Reads the pool point of every valid point index (not negative, the
  // whole point inside the pool's coordinates); invalid ones are skipped.
  // Returns the number of points read (0 without a pool).
  uint32_t VisitPoints(QmPoolOfSharedVector<3, QmgVector3d>* pool) const;
  // The box of the valid points (as VisitPoints reads them), each mapped
  // first by the matrix when one is given: 16 doubles, row-vector
  // convention (x' = x m[0] + y m[4] + z m[8] + m[12], and so on). The box
  // starts empty (minimum x 1 above maximum x -1) and stays so without a
  // valid point.
  void ComputeBoundingBox(QmgBox& box, QmPoolOfSharedVector<3, QmgVector3d>* pool, const double* matrix) const;

  QmTArray<int> m_aIndexes;
  // One parameter pair (u, v) per point index, and the two boundaries of
  // the stripe as lists of parameter pairs.
  QmTArray<double> m_aParameters;
  QmTArray<double> m_aBoundaryStart;
  QmTArray<double> m_aBoundaryEnd;
  void* m_pBlock0 = nullptr;
  void* m_pBlock1 = nullptr;
  void* m_pBlock2 = nullptr;
  uint32_t m_uiLength = 0;
  uint8_t m_ucKind = kDefaultKind;
  // On a loop, the number the edge map gives the edge the stripe runs
  // along (-1: none).
  int32_t m_iNext = -1;
};

// The strips of one tessellation.
class QM_KERNEL_API QmArrayOfStripes : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmArrayOfStripes)

 public:
  QmArrayOfStripes() = default;
  QmArrayOfStripes(const QmArrayOfStripes&) = delete;
  QmArrayOfStripes& operator=(const QmArrayOfStripes&) = delete;
  // Releases the stripes.
  ~QmArrayOfStripes() override;

  uint32_t GetCount() const { return m_aStripes.m_uiCount; }
  // The stripe at the position; a position past the count ends in
  // ThrowStrongAssertFailed.
  QmStripe& GetStripe(uint32_t position) const;
  // Appends the stripe (one more reference); returns its position.
  uint32_t Add(QmStripe* stripe);
  // A new array (count 0 for the caller) of the same count and capacity
  // whose entries are clones of the stripes (QmStripe::Clone): nothing is
  // shared with this array. A null entry ends in ThrowStrongAssertFailed.
  QmArrayOfStripes* CloneStripes() const;
  // QmStripe::VisitPoints on every stripe with the pool; returns the total
  // number of points read.
  uint32_t VisitStripePoints(QmPoolOfSharedVector<3, QmgVector3d>* pool) const;
  // The union of the stripes' boxes (QmStripe::ComputeBoundingBox through
  // the pool and the matrix) as minimum x, y, z then maximum x, y, z; the
  // empty box (1, 0, 0)-(-1, 0, 0) when no stripe has a valid point. A
  // stripe's empty box changes nothing.
  void ComputeBoundingBox(double box[6], QmPoolOfSharedVector<3, QmgVector3d>* pool, const double* matrix) const;

  QmArrayBase<QmCstPtr<QmStripe>> m_aStripes;
};
