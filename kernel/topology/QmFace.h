#pragma once
// QmFace: a face of a shell (type id 1000009, PRC type 149). Its loops,
// surface and tolerance come with the B-rep topology.
#include "base/QmKernelExport.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFace : public QmTopoItem {
  QM_IDENTITY(QmFace)

 public:
  QmFace() = default;
  QmFace(const QmFace&) = delete;
  QmFace& operator=(const QmFace&) = delete;
  ~QmFace() override;
};
