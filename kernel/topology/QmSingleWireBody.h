#pragma once
// QmSingleWireBody: the body of a curve item: one wire edge (type id 1000018, PRC 153). Its
// members and operations come with the B-rep topology.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"

class QM_KERNEL_API QmSingleWireBody : public QmBody {
  QM_IDENTITY(QmSingleWireBody)

 public:
  QmSingleWireBody() = default;
  QmSingleWireBody(const QmSingleWireBody&) = delete;
  QmSingleWireBody& operator=(const QmSingleWireBody&) = delete;
  ~QmSingleWireBody() override;
};
