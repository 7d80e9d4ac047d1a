#pragma once
// QmBaseTessData: the root of the PRC tessellations (type id 1000227): the
// point coordinates (three floats per point, a point addressed by the
// index of its x coordinate, point number x 3) in a counted holder that
// several tessellations may share, and the state word (bit 1: the
// tessellation is calculated). It declares the queries through which the
// kernel reads any kind of tessellation; the base answers as a tessellation
// without triangles, faces, normals or texture coordinates.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"

class QmMatrix;
class QmSharedFloatArray;
struct QmFaceTessData;

class QM_KERNEL_API QmBaseTessData : public QmMemoryManageableObject {
  QM_IDENTITY(QmBaseTessData)

 public:
  QmBaseTessData() = default;
  QmBaseTessData(const QmBaseTessData&) = delete;
  QmBaseTessData& operator=(const QmBaseTessData&) = delete;
  // Releases the coordinate holder.
  ~QmBaseTessData() override;

  virtual uint32_t GetNumberOfTriangles() const { return 0; }
  virtual uint32_t GetNumberOfPrimitives() const { return 0; }
  // The count that GetFaceTessDataArray gives.
  uint32_t GetNumberOfFaceTessData() const;
  virtual uint32_t GetNumberOfFaces() const { return 0; }
  virtual QmFaceTessData* GetFaceTessData(uint32_t /*index*/) const { return nullptr; }
  // The face records and their count (null and 0 for kinds without faces).
  virtual QmFaceTessData* GetFaceTessDataArray(uint32_t& count) const {
    count = 0;
    return nullptr;
  }
  virtual uint32_t GetNumberOfNormalCoordinates() const { return 0; }
  virtual uint32_t GetNumberOfTextureCoordinates() const { return 0; }
  // Drops the coordinates (the holder is released).
  virtual void Clear();
  // A new tessellation of the same kind with private copies of its arrays
  // (count 0); the base makes none and gives null.
  virtual QmBaseTessData* Clone() const { return nullptr; }
  // box: minimum x, y, z then maximum x, y, z, of the points transformed by
  // the matrix when one is given. The empty box (1, 0, 0)-(-1, 0, 0) and
  // 0xFFFFFFFF without coordinate storage; 0 otherwise (also for fewer than
  // three floats, box empty).
  virtual uint32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix);

  // The coordinate array, created empty in a new holder when there is
  // none; never null. A shared array is not copied: writes reach every
  // owner. GetCoordinates is the same accessor.
  QmTArray<float>& GetCoordinatesForWrite();
  QmTArray<float>& GetCoordinates() { return GetCoordinatesForWrite(); }
  // The point whose x coordinate is at the float index.
  QmgVector3d& GetPoint(QmgVector3d& point, uint32_t index);
  // A new holder with a copy of the array (same count and capacity); the
  // old holder is released.
  void SetCoordinatesCopy(const QmTArray<float>& coordinates);
  // This tessellation becomes a further owner of the holder's array (null:
  // it is left without coordinates).
  void ShareCoordinates(QmSharedFloatArray* holder);
  QmSharedFloatArray* GetCoordinatesHolder() const { return m_pCoordinates; }
  // The number of coordinate floats (0 without an array).
  uint32_t GetNumberOfCoordinates() const;
  // The capacity becomes exactly count floats (the count is cut when
  // larger; 0 frees the storage).
  void ReserveCoordinates(uint32_t count);
  // The capacity becomes the count.
  void ShrinkCoordinates();

  QmSharedFloatArray* m_pCoordinates = nullptr;
  uint32_t m_uiValue = 0;
  uint16_t m_usFlags = 0;
};

// The point of the three floats at index, index + 1 and index + 2 of the
// array; an index past the array ends in ThrowStrongAssertFailed.
QM_KERNEL_API QmgVector3d& ReadPoint3dFromFloats(QmgVector3d& point, const QmTArray<float>& values, uint32_t index);
