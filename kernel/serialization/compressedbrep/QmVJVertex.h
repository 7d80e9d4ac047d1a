#pragma once
// QmVJVertex: the vertex record of the compressed B-rep coder (type id
// 1001151), attached to a kernel vertex while a body is written: its
// index and the co-edge that writes it in full.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

class QmCoEdge;

class QM_KERNEL_API QmVJVertex : public QmTarget {
  QM_IDENTITY(QmVJVertex)

 public:
  QmVJVertex() = default;
  QmVJVertex(const QmVJVertex&) = default;
  ~QmVJVertex() override;

  // Sets the co-edge that writes the vertex in full; false when one is set
  // and the new value is not null. Null clears it.
  bool SetCreatingCoEdge(QmCoEdge* coEdge);

  uint32_t m_uiIndex = 0;
  QmCoEdge* m_pCreatingCoEdge = nullptr;
};
