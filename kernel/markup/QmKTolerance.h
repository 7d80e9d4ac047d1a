#pragma once
// The drawing items of tolerance frames: QmKTolerance, the root, and its
// two kinds, the feature control frame and the size tolerance. No type
// identity; their content comes with the markup tessellation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmKTolerance : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKTolerance)

 public:
  QmKTolerance() = default;
  QmKTolerance(const QmKTolerance&) = default;
  ~QmKTolerance() override;
};

// A feature control frame.
class QM_KERNEL_API QmKFeatureControleFrame : public QmKTolerance {
  QM_WITHOUT_IDENTITY(QmKFeatureControleFrame)

 public:
  QmKFeatureControleFrame() = default;
  QmKFeatureControleFrame(const QmKFeatureControleFrame&) = default;
  ~QmKFeatureControleFrame() override;
};

// A size tolerance.
class QM_KERNEL_API QmKToleranceSize : public QmKTolerance {
  QM_WITHOUT_IDENTITY(QmKToleranceSize)

 public:
  QmKToleranceSize() = default;
  QmKToleranceSize(const QmKToleranceSize&) = default;
  ~QmKToleranceSize() override;
};
