#pragma once
// QmWireBody: a body of wires (type id 1000019, PRC type 157).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"

class QM_KERNEL_API QmWireBody : public QmBody {
  QM_IDENTITY(QmWireBody)

 public:
  QmWireBody() = default;
  QmWireBody(const QmWireBody&) = delete;
  QmWireBody& operator=(const QmWireBody&) = delete;
  // Releases the wires.
  ~QmWireBody() override;

  // The wire array, after the content of a swapped-out context was read
  // back.
  QmArrayBase<QmCstPtr<QmTopoItem>>& GetWires();

  // Counted block (QmCountedArrays.h); emptied by the out-of-core store
  // while the context is on disk.
  QmArrayBase<QmCstPtr<QmTopoItem>> m_aWires;
};
