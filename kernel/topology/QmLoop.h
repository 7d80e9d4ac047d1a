#pragma once
// QmLoop: a closed chain of co-edges bounding a face (type id 1000008, PRC
// 148), and its computed forms QmComputedLoop (1000015, PRC 148) and
// QmOuterLoop (1000016, PRC 140), which add nothing to it.
#include "base/QmKernelExport.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLoop : public QmTopoItem {
  QM_IDENTITY(QmLoop)

 public:
  QmLoop() = default;
  QmLoop(const QmLoop&) = delete;
  QmLoop& operator=(const QmLoop&) = delete;
  ~QmLoop() override;
};

class QM_KERNEL_API QmComputedLoop : public QmLoop {
  QM_IDENTITY(QmComputedLoop)

 public:
  QmComputedLoop() = default;
  ~QmComputedLoop() override;
};

class QM_KERNEL_API QmOuterLoop : public QmComputedLoop {
  QM_IDENTITY(QmOuterLoop)

 public:
  QmOuterLoop() = default;
  ~QmOuterLoop() override;
};
