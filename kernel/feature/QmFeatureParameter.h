#pragma once
// The parameters of a feature: a kind (m_uiValue; the typed feature API
// files sub-features by kind) with the child features (or entities) it
// holds, by counted references.
//
//   QmFeatureParameter         1000252  the root; IsEqual is abstract
//   QmFeatureParameterSingle   1000253  one entity
//   QmFeatureParameterArray    1000254  an array of entities
//   QmFeatureParameterCopy     1000255  stands for the parameter it copies
//                                       (m_pCopiedParameter), with the
//                                       transformation of the copy and an
//                                       associated entity
//
// Two parameters are equal when they are of the same type, hold equal
// values and the very same entities (compared by address, not content).
// The walks below skip null entries and entities that are not features,
// which a file may hold.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "transformation/QmTransformation3d.h"

class QmFeature;
class QmPRCAllBase;

class QM_KERNEL_API QmFeatureParameter : public QmMemoryManageableObject {
  QM_IDENTITY(QmFeatureParameter)

 public:
  QmFeatureParameter() = default;
  QmFeatureParameter(const QmFeatureParameter&) = default;
  ~QmFeatureParameter() override;

  virtual bool IsEqual(const QmFeatureParameter& other) const = 0;
  bool IsSameAs(const QmFeatureParameter& other) const { return IsEqual(other); }

  // A copy of this parameter (count 0): Copy shares the children,
  // CloneWithClonedFeatures holds their Clone, DeepClone their
  // CloneWithMap. Null when a child cannot be cloned.
  virtual QmFeatureParameter* Copy() const = 0;
  virtual QmFeatureParameter* CloneWithClonedFeatures() const = 0;
  virtual QmFeatureParameter* DeepClone() const = 0;
  // The features held, in order.
  virtual std::vector<QmFeature*> GetFeatures() const = 0;
  // Removes entity from the children (see QmFeature::RemoveLinkedEntity):
  // 1 when the parameter became empty (a single parameter whose child
  // answered 1), else 0; -1 when a child's tree is too deep or leads back
  // to itself.
  virtual uint32_t RemoveLinkedEntity(QmPRCAllBase* entity, bool move) = 0;
  // Every child told; the last child's answer, -1 without children.
  virtual uint32_t AddOwner(QmStep* owner);
  virtual uint32_t RemoveOwner(QmStep* owner);

  uint32_t m_uiValue = 0;
  uint32_t GetKind() const { return m_uiValue; }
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
  QmFeatureParameter* Copy() const override;
  QmFeatureParameter* CloneWithClonedFeatures() const override;
  QmFeatureParameter* DeepClone() const override;
  std::vector<QmFeature*> GetFeatures() const override;
  uint32_t RemoveLinkedEntity(QmPRCAllBase* entity, bool move) override;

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
  // The three copies are one: the same parameter referred to, except
  // while a feature-based entity is copied, where the copy pointer map
  // gives the copied parameter's copy (a parameter it does not know is
  // entered with none, and the copy then refers to nothing).
  QmFeatureParameter* Copy() const override;
  QmFeatureParameter* CloneWithClonedFeatures() const override { return Copy(); }
  QmFeatureParameter* DeepClone() const override { return Copy(); }
  // Those of the parameter referred to.
  std::vector<QmFeature*> GetFeatures() const override;
  uint32_t RemoveLinkedEntity(QmPRCAllBase* entity, bool move) override;
  uint32_t AddOwner(QmStep* owner) override;
  uint32_t RemoveOwner(QmStep* owner) override;

  QmCstPtr<QmStep> m_pEntity;
  QmCstPtr<QmTransformation3d> m_pTransformation;
  QmCstPtr<QmFeatureParameter> m_pCopiedParameter;
};

class QM_KERNEL_API QmFeatureParameterArray : public QmFeatureParameter {
  QM_IDENTITY(QmFeatureParameterArray)

 public:
  // Value 0, no entity.
  QmFeatureParameterArray() = default;
  // The given features (each counted; null entries left out) with the
  // kind.
  QmFeatureParameterArray(QmFeature* const* features, uint32_t count, uint32_t kind);
  QmFeatureParameterArray(const QmFeatureParameterArray&) = default;
  // Releases every entity.
  ~QmFeatureParameterArray() override;

  // Same type id, same value, same count and the same pointer at every
  // index (two empty arrays are equal).
  bool IsEqual(const QmFeatureParameter& other) const override;
  QmFeatureParameter* Copy() const override;
  QmFeatureParameter* CloneWithClonedFeatures() const override;
  QmFeatureParameter* DeepClone() const override;
  std::vector<QmFeature*> GetFeatures() const override;
  // Children that answer 1 leave the array; 0 (an emptied array stays),
  // or -1 as soon as a child answers -1.
  uint32_t RemoveLinkedEntity(QmPRCAllBase* entity, bool move) override;

  QmCountedPtrArray<QmStep> m_apEntities;
};
