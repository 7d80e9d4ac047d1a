#pragma once
// QmOldFeatureBasedSolid: a legacy solid described by features (type id
// 1000200, PRC type 232): its base part (the exact B-rep part it converts
// to) and its features, as its native record holds them. Clones are made by
// the representation-item copy and share the base and the features.
#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldSolidModel.h"

class QM_KERNEL_API QmOldFeatureBasedSolid : public QmOldSolidModel {
  QM_IDENTITY(QmOldFeatureBasedSolid)

 public:
  QmOldFeatureBasedSolid() = default;
  QmOldFeatureBasedSolid(const QmOldFeatureBasedSolid& other)
      : QmOldSolidModel(other), m_pBase(other.m_pBase), m_aFeatures(other.m_aFeatures) {}
  ~QmOldFeatureBasedSolid() override;

  QmOldFeatureBasedSolid* Clone() const override { return new QmOldFeatureBasedSolid(*this); }
  QmOldFeatureBasedSolid* DeepClone() const override { return new QmOldFeatureBasedSolid(*this); }
  // One geometric entity per feature.
  uint32_t GetNumberOfGeometricEntities() const override { return m_aFeatures.GetCount(); }

  // The base part (null without).
  QmRepresentationItem* GetOldBrep() const override { return m_pBase.Get(); }
  void SetOldBrep(const QmCstPtr<QmRepresentationItem>& part) override { m_pBase = part; }

  QmCstPtr<QmRepresentationItem> m_pBase;
  // The features (QmFeature), in order.
  QmCountedPtrArray<QmStep> m_aFeatures;
};
