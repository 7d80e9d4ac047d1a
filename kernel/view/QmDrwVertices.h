#pragma once
// QmDrwVertices: a set of vertices of a drawing. Type id 1000166, PRC
// type 1313.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwVertices : public QmDrwEntity {
  QM_IDENTITY(QmDrwVertices)

 public:
  QmDrwVertices() = default;
  QmDrwVertices(const QmDrwVertices&) = default;
  ~QmDrwVertices() override;
};
