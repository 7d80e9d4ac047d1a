#pragma once
// QmMappingOperator: the mapping type "operator" (3) with the projection
// that turns a 3D point and its normal into texture coordinates, in the
// frame of a transformation it owns exclusively (reference count
// 0xFFFFFFFF). No type identity.
//
// Projection codes: 1 planar, 2 cylindrical about Z, 3 spherical about
// the origin, 4 cubical by the normal in the frame, 6 box in world axes
// by the normal, 7 cubical (variant of 4), 8 cylindrical unwrapped by arc
// length with caps, 9 spherical unwrapped by arc length. Codes 0, 5 and
// from 10 on have no projection here.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "graphic/QmMappingType.h"
#include "transformation/QmCartesianTransformation3d.h"

class QM_KERNEL_API QmMappingOperator : public QmMappingType {
  QM_WITHOUT_IDENTITY(QmMappingOperator)

 public:
  // Mapping type 3, operator 0, no transformation.
  QmMappingOperator() : QmMappingType(3) {}
  // The codes and a copy of the source's transformation.
  QmMappingOperator(const QmMappingOperator& other);
  QmMappingOperator& operator=(const QmMappingOperator&) = delete;
  ~QmMappingOperator() override;

  uint32_t GetOperator() const { return m_uiOperator; }
  const QmCartesianTransformation3d* GetTransformation() const { return m_pTransformation; }
  // Stores the transformation exclusively: one referenced elsewhere (count
  // not 0) is copied first; null removes the held one.
  void SetTransformation(QmCartesianTransformation3d* transformation);

  QmMappingType* Clone() const override;
  // Other is an operator with the same mapping type and operator code and
  // the same transformation (within 1e-12), or both have none.
  bool IsEqual(const QmMappingType& other) const override;
  // (u, v) of the point p with normal n; box (minimum x, y, z then maximum
  // x, y, z) is used by code 6 only, which writes nothing without it.
  // 200 (traced) without a transformation, -1 for a code without a
  // projection (uv untouched both times); 0.
  virtual int32_t ComputeTextureCoordinates(const float p[3], const float n[3], float uv[2],
                                            const double* box = nullptr) const;

  uint32_t m_uiOperator = 0;

 private:
  QmCartesianTransformation3d* m_pTransformation = nullptr;
};

// A new operator of the codes with the transformation (copied, since the
// caller holds it) into out (count 0, the caller takes it over). Returns
// 0.
QM_KERNEL_API int32_t CreateMappingOperator(uint32_t mappingType, uint32_t operatorCode,
                                            const QmCstPtr<QmCartesianTransformation3d>& transformation,
                                            QmMappingOperator*& out);
