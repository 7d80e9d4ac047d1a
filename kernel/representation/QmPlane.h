#pragma once
// QmPlane: a plane item (type id 1000055, PRC 235): a B-rep model of one
// planar face; it starts with the B-rep model's defaults.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBrepModel.h"

class QM_KERNEL_API QmPlane : public QmBrepModel {
  QM_IDENTITY(QmPlane)

 public:
  QmPlane() = default;
  ~QmPlane() override;
};
