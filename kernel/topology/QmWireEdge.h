#pragma once
// QmWireEdge: an edge of a wire body: a curve and its interval (type id 1000017, PRC 145). Its
// members and operations come with the B-rep topology.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "core/QmTopoItem.h"

class QM_KERNEL_API QmWireEdge : public QmTopoItem {
  QM_IDENTITY(QmWireEdge)

 public:
  QmWireEdge() = default;
  QmWireEdge(const QmWireEdge&) = delete;
  QmWireEdge& operator=(const QmWireEdge&) = delete;
  ~QmWireEdge() override;
};
