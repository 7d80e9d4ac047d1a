#pragma once
// QmPoolOfPoints: the 3D point pool of computed tessellations and poly
// B-rep data (type id 1000085): points are appended, found near a given
// point, and merged when they share a cell of the point hash.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOf.h"

class QM_KERNEL_API QmPoolOfPoints : public QmPoolOf<3, QmgVector3d> {
  QM_IDENTITY(QmPoolOfPoints)

 public:
  QmPoolOfPoints() = default;
  QmPoolOfPoints(const QmPoolOfPoints&) = default;
  ~QmPoolOfPoints() override;

  // Appends the point's three floats to the array in use and returns the
  // index of its first float. It never searches (FindPoint does).
  uint32_t AddPoint(float x, float y, float z);
  // Offers a new point (by its float index) to the search index of pools
  // that keep one; nothing here.
  virtual void AddToIndex(uint32_t /*floatIndex*/) {}
  uint32_t AddPoint(const QmgVector3d& point) {
    return AddPoint(static_cast<float>(point.m_dX), static_cast<float>(point.m_dY), static_cast<float>(point.m_dZ));
  }
  // The same for a point given as three doubles (narrowed to floats) or as
  // three floats.
  uint32_t AddPoint(const double point[3]) {
    return AddPoint(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
  }
  uint32_t AddPointFloats(const float point[3]) { return AddPoint(point[0], point[1], point[2]); }
  // Merges the points that share a cell of the point hash (QmPointHash.h).
  // remap[i] = the new float index of old point i. Without any merge the
  // remap is 0, 3, 6, ... and out is this pool; otherwise out is a new pool
  // of the representing points in their order. 0, or 200 (nothing changed)
  // when the new pool cannot be allocated.
  uint32_t MergeCoincident(float tolerance, QmTArray<uint32_t>& remap, QmCstPtr<QmPoolOfPoints>& out);

  static constexpr uint32_t kNoSplit = 0xFFFFFFFFu;
  // The number of coordinate floats of the first part of the pool when a
  // tessellation travels in two parts (kNoSplit while unset), and the
  // number of coordinate floats in use (0: the whole array).
  uint32_t m_uiSplitCount = kNoSplit;
  uint32_t m_uiUsedLength = 0;
  // The number of coordinate floats after the standard tessellator's face
  // pass and after its interior pass (kNoMark while unset): a later run
  // over the same face records drops what followed a mark before it meshes
  // that part again.
  static constexpr uint32_t kNoMark = 0xFFFFFFFFu;
  uint32_t m_uiFacePassMark = kNoMark;
  uint32_t m_uiInteriorPassMark = kNoMark;
};

// Merges coincident points of a coordinate array in place: the array takes
// the merged coordinates and remap[i] the new float index of old point i.
// When the reference length is above 1e-12 and the tolerance not below it,
// the tolerance becomes a tenth of the reference length. 0, or 200 with the
// array unchanged when memory runs out.
QM_KERNEL_API uint32_t MergeCoincidentCoordinates(float tolerance, QmTArray<float>& coordinates,
                                                  QmTArray<uint32_t>& remap, double referenceLength);

namespace qmtess {
// Exchanges the storage of two arrays.
template <class T>
void SwapArrays(QmTArray<T>& a, QmTArray<T>& b) {
  QmArrayBase<T>& x = a;
  QmArrayBase<T>& y = b;
  const QmArrayBase<T> t = x;
  x = y;
  y = t;
}
}  // namespace qmtess
