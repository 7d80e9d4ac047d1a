#pragma once
// QmNormalizedPoolOfPoints: a point pool with a second float array
// (type id 1000086), empty when new.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmPoolOfPoints.h"

class QM_KERNEL_API QmNormalizedPoolOfPoints : public QmPoolOfPoints {
  QM_IDENTITY(QmNormalizedPoolOfPoints)

 public:
  QmNormalizedPoolOfPoints() = default;
  QmNormalizedPoolOfPoints(const QmNormalizedPoolOfPoints&) = default;
  ~QmNormalizedPoolOfPoints() override;

  // Merges the points with the point tolerance and the normals (three
  // floats each in m_oNormalizedCoordinates) with the normal tolerance.
  // Without any merge the remaps are 0, 3, 6, ... and out is this pool;
  // otherwise out is a new pool of the representing points and normals, and
  // each remap entry the new float index of the entry's representative. 0,
  // or 200 (nothing changed) when the new pool cannot be allocated.
  uint32_t MergeCoincident(float pointTolerance, float normalTolerance, QmTArray<uint32_t>& pointRemap,
                           QmTArray<uint32_t>& normalRemap, QmCstPtr<QmNormalizedPoolOfPoints>& out);

  QmTArray<float> m_oNormalizedCoordinates;
};
