#pragma once
// QmCoEdge: the use of an edge by a loop, with its orientation and its curve in the face's parameter space (type id 1000007, PRC 147). Its
// members and operations come with the B-rep topology.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "core/QmTopoItem.h"

class QM_KERNEL_API QmCoEdge : public QmTopoItem {
  QM_IDENTITY(QmCoEdge)

 public:
  QmCoEdge() = default;
  QmCoEdge(const QmCoEdge&) = delete;
  QmCoEdge& operator=(const QmCoEdge&) = delete;
  ~QmCoEdge() override;
};
