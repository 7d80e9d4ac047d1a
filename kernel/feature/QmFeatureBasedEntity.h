#pragma once
// QmFeatureBasedEntity: the feature trees of a product occurrence with the
// geometry they describe: the root parameters (whose features are the
// trees), the representation items that make up the geometry, and the
// further entities the features link to. Also the trees it owns alone,
// two lists of features held by counted references and one counted
// entity, as older records carry them. Type id 1000202, PRC type 0.
//
// Copying moves the features' links onto the copy's items: while a copy
// runs, a QmFeatureBasedEntityCopyHelper installs the clone maps of
// feature/QmFeature.h (this entity's items and linked entities, index for
// index, onto the copy's).
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmRepresentationItem.h"

class ZRVQVisitor;


class QM_KERNEL_API QmFeatureBasedEntity : public QmStep {
  QM_IDENTITY(QmFeatureBasedEntity)

 public:
  // No tree, no feature, no entity.
  QmFeatureBasedEntity() = default;
  // The QmStep part copied; each tree cloned by its own class and owned
  // alone by the copy (a tree whose class gives no clone is left out,
  // traced); the two lists, the entity and the items shared, one more
  // reference each; each parameter's Copy owned by the copy (which becomes
  // an owner of its root features). The linked entities are not copied.
  QmFeatureBasedEntity(const QmFeatureBasedEntity& other);
  QmFeatureBasedEntity& operator=(const QmFeatureBasedEntity&) = delete;
  // Releases the entity and the two lists, then deletes the trees.
  ~QmFeatureBasedEntity() override;

  // Enter and (when it gave 0) leave of the visitor; the first non-zero
  // result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // Owned trees: a counted block of pointers (NewOwnedPtrBlock).
  QmArrayBase<QmFeature*> m_apTrees;
  QmCountedPtrArray<QmFeature> m_apFeatures;
  QmCountedPtrArray<QmFeature> m_apReferences;
  QmCstPtr<QmStep> m_pEntity;

  // What the entity's stream records carry: the root parameters (whose
  // features are the tree), the representation items the features link
  // to (first item list) and a second item list.
  // Appends the parameter (null refused: -1) and becomes an owner of its
  // features; its index.
  uint32_t AddParameter(QmFeatureParameter* parameter);
  // A representation item of the geometry: its index (appended once; an
  // entity listed among the linked entities moves here). -1 for an entity
  // that is no linkable representation item.
  uint32_t AddRepresentationItem(QmPRCAllBase* entity);
  // An entity the features link to: its index among the representation
  // items when listed there, else among the linked entities (appended
  // once). -1 for an entity that is no linkable representation item.
  uint32_t AddLinkedEntity(QmPRCAllBase* entity);
  int32_t FindRepresentationItem(const QmPRCAllBase* entity) const;
  int32_t FindLinkedEntity(const QmPRCAllBase* entity) const;
  // The features of the root parameters, in order.
  std::vector<QmFeature*> GetRootFeatures() const;
  // -1 when an entity-item link of a tree names an item this entity does
  // not list (or a tree is too deep); else 0.
  uint32_t CheckEntityItemLinks() const;
  // The typed tree nodes whose CAD feature kind is cadType, depth first
  // (nothing below a match); their sub-features are searched in the
  // parameters of kind 6. 0; -1 for a tree too deep (out keeps what was
  // found).
  uint32_t FindFeaturesByType(uint32_t cadType, QmCountedPtrArray<QmFeature>& out) const;
  // Detaches the items from whatever refers to them and the features'
  // links from their entities.
  void UnlinkAll();
  // A copy with clones of the items and linked entities, whose features
  // (clones) link the copy's counterparts. Null when a tree cannot be
  // cloned (too deep or looping).
  QmFeatureBasedEntity* DeepClone() const;
  // A copy sharing the items and linked entities, whose features
  // (CloneWithMap copies) link the same entities. Null as above.
  QmFeatureBasedEntity* Clone() const;
  // Each item converted (B-rep models convert their exact geometry) with
  // the topology references of the trees handed on. 0.
  uint32_t Convert(const uint8_t* options);
  // A new entity (out, count 0) with the item-conversion step done: its
  // items and linked entities are clones of this entity's, index for
  // index, and its features link them. 0; -1 (out null) when a tree cannot
  // be copied.
  uint32_t CopyAndConvert(const uint8_t* options, QmFeatureBasedEntity*& out) const;

  std::vector<QmCstPtr<QmFeatureParameter>> m_apParameters;
  std::vector<QmCstPtr<QmRepresentationItem>> m_apItems;
  // The linked entities.
  std::vector<QmCstPtr<QmRepresentationItem>> m_apSecondItems;
  QmCstPtr<QmStep> m_pAssociated;
};

// Installs the clone maps of a copy from source's items and linked
// entities onto target's for its lifetime; the maps installed before come
// back when it goes (helpers nest).
class QM_KERNEL_API QmFeatureBasedEntityCopyHelper {
 public:
  QmFeatureBasedEntityCopyHelper(const QmFeatureBasedEntity& source, const QmFeatureBasedEntity& target);
  QmFeatureBasedEntityCopyHelper(const QmFeatureBasedEntityCopyHelper&) = delete;
  QmFeatureBasedEntityCopyHelper& operator=(const QmFeatureBasedEntityCopyHelper&) = delete;
  ~QmFeatureBasedEntityCopyHelper();

 private:
  QmFeatureCloneMaps m_oSaved;
  QmCountedPtrArray<QmStep> m_aSecondarySource, m_aPrimarySource, m_aSecondaryTarget, m_aPrimaryTarget;
  QmMapPtrToPtr* m_pMap = nullptr;
};
