#pragma once
// QmOldFeatureBasedSolid: a legacy solid described by features (type id
// 1000200, PRC type 232). It holds nothing beyond the legacy solid model;
// clones are made by the representation-item copy.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldSolidModel.h"

class QM_KERNEL_API QmOldFeatureBasedSolid : public QmOldSolidModel {
  QM_IDENTITY(QmOldFeatureBasedSolid)

 public:
  QmOldFeatureBasedSolid() = default;
  QmOldFeatureBasedSolid(const QmOldFeatureBasedSolid& other) : QmOldSolidModel(other) {}
  ~QmOldFeatureBasedSolid() override;

  QmOldFeatureBasedSolid* Clone() const override { return new QmOldFeatureBasedSolid(*this); }
  QmOldFeatureBasedSolid* DeepClone() const override { return new QmOldFeatureBasedSolid(*this); }
};
