#pragma once
// QmVJVertex: the vertex record of the compressed B-rep coder (type id
// 1001151). Its content comes with the coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJVertex : public QmTarget {
  QM_IDENTITY(QmVJVertex)

 public:
  QmVJVertex() = default;
  QmVJVertex(const QmVJVertex&) = default;
  ~QmVJVertex() override;
};
