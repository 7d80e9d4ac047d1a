#pragma once
// QmEdge: an edge of a B-rep body: a wire edge with its vertices (type id 1000006, PRC 146). Its
// members and operations come with the B-rep topology.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmWireEdge.h"

class QM_KERNEL_API QmEdge : public QmWireEdge {
  QM_IDENTITY(QmEdge)

 public:
  QmEdge() = default;
  QmEdge(const QmEdge&) = delete;
  QmEdge& operator=(const QmEdge&) = delete;
  ~QmEdge() override;
};
