#pragma once
// QmKernelTools::Compare::QmCompareFaceTessellation: read access to the
// first face tessellation of a compared face's tessellation set: its
// triangles' corners from the set's point pool (floats widened to double).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmArrayOfTessData;
class QmPoolOfPoints;
class QmSolidFaceTessData;

namespace QmKernelTools::Compare {

struct QmCompareFaceData;

class QM_KERNEL_API QmCompareFaceTessellation {
 public:
  explicit QmCompareFaceTessellation(const QmCompareFaceData& face);
  // The first face tessellation of the set (null allowed).
  explicit QmCompareFaceTessellation(const QmArrayOfTessData* set);

  // False without a tessellation set, without a face tessellation first in
  // it, or without point coordinates.
  bool IsUsable() const { return m_pFace != nullptr && m_pPool != nullptr; }
  QmSolidFaceTessData* GetFace() const { return m_pFace; }
  QmPoolOfPoints* GetPool() const { return m_pPool; }
  uint32_t GetTriangleCount() const;
  // The coordinate indices of the triangle's corners (point number x 3);
  // a triangle past the count ends in ThrowStrongAssertFailed.
  void GetTriangleIndices(uint32_t triangle, uint32_t indices[3]) const;
  // The pool point at the coordinate index; an index past the pool ends in
  // ThrowStrongAssertFailed.
  QmgVector3d GetPoint(uint32_t coordinateIndex) const;
  void GetTriangle(uint32_t triangle, QmgVector3d corners[3]) const;

 private:
  QmSolidFaceTessData* m_pFace = nullptr;
  QmPoolOfPoints* m_pPool = nullptr;
};

}  // namespace QmKernelTools::Compare
