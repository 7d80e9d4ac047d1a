#pragma once
// QmKRiNoa: a note attached to the whole part. Type id 15, kind chain
// 15, 7, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiNote.h"

class QM_KERNEL_API QmKRiNoa : public QmKRiNote {
  QM_IDENTITY(QmKRiNoa)

 public:
  QmKRiNoa() = default;
  QmKRiNoa(const QmKRiNoa&) = default;
  ~QmKRiNoa() override;
};
