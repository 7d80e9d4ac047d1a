#pragma once
// The parameters of a feature: a 32-bit value with the entity (or
// entities) it applies to, held by counted references.
//
//   QmFeatureParameter         1000252  the root; IsEqual is abstract
//   QmFeatureParameterSingle   1000253  one entity
//   QmFeatureParameterArray    1000254  an array of entities
//   QmFeatureParameterCopy     1000255  one entity (a copied parameter),
//                                       the transformation of the copy and
//                                       the parameter it copies
//
// Two parameters are equal when they are of the same type, hold equal
// values and the very same entities (compared by address, not content).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "transformation/QmTransformation3d.h"

class QM_KERNEL_API QmFeatureParameter : public QmMemoryManageableObject {
  QM_IDENTITY(QmFeatureParameter)

 public:
  QmFeatureParameter() = default;
  QmFeatureParameter(const QmFeatureParameter&) = default;
  ~QmFeatureParameter() override;

  virtual bool IsEqual(const QmFeatureParameter& other) const = 0;

  uint32_t m_uiValue = 0;
};

class QM_KERNEL_API QmFeatureParameterSingle : public QmFeatureParameter {
  QM_IDENTITY(QmFeatureParameterSingle)

 public:
  // Value 0, no entity.
  QmFeatureParameterSingle() = default;
  QmFeatureParameterSingle(const QmFeatureParameterSingle&) = default;
  // Releases the entity.
  ~QmFeatureParameterSingle() override;

  // Same type id, same value, same entity pointer.
  bool IsEqual(const QmFeatureParameter& other) const override;

  QmCstPtr<QmStep> m_pEntity;
};

class QM_KERNEL_API QmFeatureParameterCopy : public QmFeatureParameter {
  QM_IDENTITY(QmFeatureParameterCopy)

 public:
  // Value 0, no entity.
  QmFeatureParameterCopy() = default;
  QmFeatureParameterCopy(const QmFeatureParameterCopy&) = default;
  // Releases the entity.
  ~QmFeatureParameterCopy() override;

  // Same type id, same value, same entity pointer.
  bool IsEqual(const QmFeatureParameter& other) const override;

  QmCstPtr<QmStep> m_pEntity;
  QmCstPtr<QmTransformation3d> m_pTransformation;
  QmCstPtr<QmFeatureParameter> m_pCopiedParameter;
};

class QM_KERNEL_API QmFeatureParameterArray : public QmFeatureParameter {
  QM_IDENTITY(QmFeatureParameterArray)

 public:
  // Value 0, no entity.
  QmFeatureParameterArray() = default;
  QmFeatureParameterArray(const QmFeatureParameterArray&) = default;
  // Releases every entity.
  ~QmFeatureParameterArray() override;

  // Same type id, same value, same count and the same pointer at every
  // index (two empty arrays are equal).
  bool IsEqual(const QmFeatureParameter& other) const override;

  QmCountedPtrArray<QmStep> m_apEntities;
};
