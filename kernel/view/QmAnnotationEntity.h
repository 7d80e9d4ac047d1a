#pragma once
// QmAnnotationEntity: the root of the annotation entities that group
// the markups of a model (items, sets, tree elements). Type id 1000700.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmAnnotationEntity : public QmStep {
  QM_IDENTITY(QmAnnotationEntity)

 public:
  QmAnnotationEntity() = default;
  QmAnnotationEntity(const QmAnnotationEntity&) = default;
  ~QmAnnotationEntity() override;
};
