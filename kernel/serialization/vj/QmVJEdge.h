#pragma once
// QmVJEdge: the edge record of the compressed B-rep coder (type id
// 1001146). Its content comes with the coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmVJEdge : public QmTarget {
  QM_IDENTITY(QmVJEdge)

 public:
  QmVJEdge() = default;
  QmVJEdge(const QmVJEdge&) = default;
  ~QmVJEdge() override;
};
