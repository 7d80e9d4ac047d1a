#pragma once
// QmFeature: a node of a feature tree. Type id 1000251, kind chain
// 1000251, 1000101, 1000041. The tree alternates feature and parameter:
// a feature holds parameters (feature/QmFeatureParameter.h), each holding
// child features by counted references, so that one child may sit in
// several parameters. A feature also holds its names, the geometric
// operand it contributes (a CSG operand), the feature-functions handler
// of the reader that made it, and two lists of linked items: the linked
// items proper (any entity: topology references, markups, features,
// items) and the entity-item links (the representation items of the
// feature-based entity that holds the tree). Every walk of a tree is
// bounded by kQmFeatureTreeMaxDepth levels and meets each feature once
// (feature/QmFeatureWalk.h): a child shared by several parameters is
// walked, or copied, once, and a tree that leads back to itself (or nests
// deeper than any file may) ends the walk with a failure, never an endless
// recursion.
#include <cstdint>
#include <new>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmuMallocException.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmBooleanOperand.h"

class QmFeatureBasedEntity;
class QmFeatureExtractParameters;
class QmFeatureFunctionsHandler;
class QmMapPtrToPtr;
class QmProductOccurrence;

// The deepest feature tree a walk follows; deeper trees (and trees that
// lead back to themselves) end the walk with a failure.
inline constexpr uint32_t kQmFeatureTreeMaxDepth = 256;
// The bits of a feature's status word that hold its status.
inline constexpr uint32_t kQmFeatureStatusBits = 0xFu;

class QM_KERNEL_API QmFeature : public QmBooleanOperand {
  QM_IDENTITY(QmFeature)

 public:
  // Operand flags 1, no parameter, no link, type code 0, no operand, the
  // feature-functions handler current at construction.
  QmFeature();
  // The QmStep part and operand flags copied, names shared, the operand
  // cloned, the handler and type code taken; each parameter's Copy (the
  // same children) owned by the copy; both link lists copied (items of
  // their own, the same entities; not registered with the entities).
  QmFeature(const QmFeature& other);
  // Detaches every linked item and entity-item link from its entity's
  // reference fathers, then releases the children.
  ~QmFeature() override;

  // ---- parameters ---------------------------------------------------------------------
  // Appends a parameter (held; a null one is ignored) and tells it this
  // owner. The path of readers, which hand over parameters they hold.
  void AddParameter(QmFeatureParameter* parameter);
  // A fresh parameter (count 0) at index (appended for -1 or an index
  // not below the count). The index, or -1 for an append; -1 (nothing
  // changed) for a null or already held parameter.
  uint32_t InsertParameter(QmFeatureParameter* parameter, int32_t index);
  // Every parameter replaced by its DeepClone, told this owner. 0; -1
  // when a parameter cannot be cloned (tree too deep or looping).
  uint32_t DeepCloneParameters();
  // The features held by every parameter, in order (null entries and
  // entities that are no features left out).
  std::vector<QmFeature*> GetChildFeatures() const;

  // ---- owners -------------------------------------------------------------------------
  // The owner's new index, or -1 when it was already listed.
  uint32_t AddOwner(QmStep* owner);
  // Its former index, or -1 when absent (the order of the others kept).
  uint32_t RemoveOwner(QmStep* owner);
  const std::vector<QmStep*>& GetOwners() const { return m_apOwners; }

  // ---- linked items -------------------------------------------------------------------
  // A fresh item (count 0) with an entity. An item for an entity already
  // linked merges its control flags into the present one (when it has
  // any) and is dropped: the present index. Otherwise the item is kept,
  // the feature registered as a cyclic-reference father of its entity and
  // occurrence: the new index. -1 (the item stays with the caller) for a
  // null or held item or one without entity.
  uint32_t AddLinkedItem(QmFeatureLinkedItem* item);
  // The same on the entity-item links; a second link for an entity is
  // dropped without merging flags.
  uint32_t AddEntityItemLink(QmFeatureLinkedItem* item);
  // A new item for the entity (control flags applied when given) added
  // with AddLinkedItem; -1 without entity.
  uint32_t AddLinkedItemFor(QmPRCAllBase* entity, const uint32_t* controlFlags, QmProductOccurrence* occurrence);
  uint32_t AddLinkedItemForEntity(QmPRCAllBase* entity, QmProductOccurrence* occurrence);
  // Every non-null item with AddLinkedItem (an item refused is deleted);
  // the array is emptied.
  void AddLinkedItems(QmTArray<QmFeatureLinkedItem*>& items);
  // The entity of the item at index, or null past the end.
  QmPRCAllBase* GetLinkedEntity(uint32_t index) const;
  QmPRCAllBase* GetEntityItemLinkEntity(uint32_t index) const;
  // The path of readers: appends an item they hold, unless the list holds
  // one for the same entity already (dropped: 0); 1 when appended. No
  // father bookkeeping (the links of a read tree are as the file says).
  uint32_t AppendReadLinkedItem(QmFeatureLinkedItem* item, bool entityItemLink);
  // The same on the entity-item links.
  uint32_t AddSecondaryLinkedItem(QmFeatureLinkedItem* item) { return AppendReadLinkedItem(item, true); }

  // Appends, for this feature and then depth first for its children, the
  // linked items whose entity is a topology reference with indices. 0;
  // -1 for a tree too deep.
  uint32_t CollectTopologyReferences(QmTArray<QmFeatureLinkedItem*>& out) const;
  // A linked item on a reference to faces with indices.
  bool HasIndexedFaceReference() const;
  // Detaches every item of this feature and its children from its entity
  // (the items stay in their lists). 0; -1 for a tree too deep.
  uint32_t UnlinkReferences();
  // Removes entity from the tree (with move: its linked item becomes an
  // entity-item link). A child parameter whose single child answers 1 is
  // deleted. 1 when every parameter was emptied and no linked item is
  // left; 0 otherwise (and -1 for a tree too deep).
  uint32_t RemoveLinkedEntity(QmPRCAllBase* entity, bool move);
  // -1 when an entity-item link of the tree names a representation item
  // that the entity does not list; else 0.
  virtual uint32_t CheckEntityItemLinks(const QmFeatureBasedEntity& entity) const;

  // ---- geometry -----------------------------------------------------------------------
  QmBooleanOperand* GetPrimitive() const { return m_pPrimitive.Get(); }
  QmBooleanOperand* GetGeometry() const { return m_pPrimitive.Get(); }
  // The primitive becomes the given operand (held; null: none).
  void SetPrimitive(QmBooleanOperand* primitive);
  void AdoptGeometry(QmBooleanOperand* primitive) { SetPrimitive(primitive); }
  // The primitive from any entity: null removes it; a boolean operand
  // becomes it through its clone, a representation item through a CSG
  // primitive holding the item's clone; other entities change nothing.
  // 1 when the primitive was set or removed, 0 otherwise.
  uint32_t SetPrimitiveFromEntity(const QmStep* entity);
  uint32_t SetGeometry(const QmStep* entity) { return SetPrimitiveFromEntity(entity); }
  // The primitive becomes a primitive carrying the feature type id.
  void SetPrimitiveFeatureType(int32_t featureType);

  // ---- copies -------------------------------------------------------------------------
  // A copy whose parameters hold clones of the children and whose links
  // point at copies of their entities (or, while a feature-based entity is
  // copied, at the copy's counterparts). Null for a tree too deep.
  QmBooleanOperand* Clone() const override;
  // A copy whose parameters hold CloneWithMap copies of the children and
  // whose links keep their entities (moved to the counterparts while a
  // feature-based entity is copied). Null for a tree too deep.
  QmBooleanOperand* CloneWithMap(QmMapPtrToPtr* map) const override;
  // Drops this feature's cyclic-reference fathers, takes the other's
  // attributes, graphics, operand flags and names; clears the handler.
  void CopyHeader(const QmFeature& other);

  // ---- questions to the reader module -------------------------------------------------
  // Through feature function 2: a node of kind 2 or 4. False without a
  // handler, a function, or an answer.
  virtual bool IsTreeNode() const;
  // Through feature function 2 (kind above 2) when it answers; otherwise
  // whether a child has an indexed face reference or sub-features.
  virtual bool HasSubFeatures() const;
  // Feature function 3 on this feature; -1 without operand or handler.
  uint32_t RunFeatureFunction();
  // The class name of a typed node; an empty text for plain features.
  virtual QmString& GetTypeName(QmString& out) const;

  // The construction geometry of the tree below this feature, appended to
  // the request's result array (see extract/QmFeatureExtraction.h).
  virtual uint32_t ExtractParameters(QmFeatureExtractParameters& parameters);

  QmFeatureFunctionsHandler* GetFeatureFunctionsHandler() const { return m_pHandler; }
  void SetFeatureFunctionsHandler(QmFeatureFunctionsHandler* handler) { m_pHandler = handler; }

  QmCountedPtrArray<QmFeature> m_apChildren;
  uint8_t m_ucOperandFlags = 1;
  std::vector<QmString> m_aNames;
  std::vector<QmCstPtr<QmFeatureParameter>> m_apParameters;
  QmCstPtr<QmBooleanOperand> m_pPrimitive;
  // The type definition, kept by its 32-bit id.
  bool m_bHasTypeDefinition = false;
  int32_t m_iTypeDefinitionId = 0;
  std::vector<QmCstPtr<QmFeatureLinkedItem>> m_apLinkedItems;
  // The entity-item links.
  std::vector<QmCstPtr<QmFeatureLinkedItem>> m_apSecondaryLinkedItems;
  uint32_t m_uiFeatureTypeCode = 0;
  // The status word (kept in memory only); its low four bits are the
  // feature's status: 2 when the faces a reader's link names were not
  // found.
  uint32_t m_uiStatus = 0;
  void SetStatus(uint32_t value) { m_uiStatus = (m_uiStatus & ~kQmFeatureStatusBits) | (value & kQmFeatureStatusBits); }
  uint32_t GetStatus() const { return m_uiStatus & kQmFeatureStatusBits; }
  // Shared, never set here: the readers' own object.
  QmCstPtr<QmStep> m_pAssociated;

 protected:
  // The clone steps after the copy construction (the typed and atom
  // classes copy themselves and call these). 0, or -1 when a child could
  // not be cloned or the copy construction lacked memory for a part.
  uint32_t RemapAfterClone();
  uint32_t RemapAfterCloneWithMap();
  // False for a copy whose construction could not copy a parameter, a link
  // or the operand (memory ran out).
  bool IsCopyComplete() const { return m_bCopyComplete; }

 private:
  std::vector<QmStep*> m_apOwners;
  QmFeatureFunctionsHandler* m_pHandler = nullptr;
  bool m_bCopyComplete = true;
};

// A copy that runs out of memory (the pool's allocation exception or the
// standard one) answers null.
#define QM_FEATURE_COPY_OUT_OF_MEMORY                                                    \
  catch (const std::bad_alloc&) {                                                        \
    return nullptr;                                                                      \
  }                                                                                      \
  catch (const QmuMallocException&) {                                                    \
    return nullptr;                                                                      \
  }

// The copies of a feature class: Clone through RemapAfterClone, CloneWithMap
// through RemapAfterCloneWithMap; null when the tree below cannot be
// copied or memory runs out on the way.
#define QM_FEATURE_CLONES(Class)                                                         \
  QmBooleanOperand* Clone() const override {                                             \
    try {                                                                                \
      QmCstPtr<Class> copy(new Class(*this));                                            \
      return copy.Get() != nullptr && copy->RemapAfterClone() == 0 ? QmHandOver(copy)    \
                                                                   : nullptr;            \
    }                                                                                    \
    QM_FEATURE_COPY_OUT_OF_MEMORY                                                        \
  }                                                                                      \
  QmBooleanOperand* CloneWithMap(QmMapPtrToPtr*) const override {                        \
    try {                                                                                \
      QmCstPtr<Class> copy(new Class(*this));                                            \
      return copy.Get() != nullptr && copy->RemapAfterCloneWithMap() == 0                \
                 ? QmHandOver(copy)                                                      \
                 : nullptr;                                                              \
    }                                                                                    \
    QM_FEATURE_COPY_OUT_OF_MEMORY                                                        \
  }
// The copies of an atom: Clone a plain copy, CloneWithMap a copy whose
// parameters are deep clones; null as above.
#define QM_FEATURE_ATOM_CLONES(Class)                                                    \
  QmBooleanOperand* Clone() const override {                                             \
    try {                                                                                \
      QmCstPtr<Class> copy(new Class(*this));                                            \
      return copy.Get() != nullptr && copy->IsCopyComplete() ? QmHandOver(copy)          \
                                                             : nullptr;                  \
    }                                                                                    \
    QM_FEATURE_COPY_OUT_OF_MEMORY                                                        \
  }                                                                                      \
  QmBooleanOperand* CloneWithMap(QmMapPtrToPtr*) const override {                        \
    try {                                                                                \
      QmCstPtr<Class> copy(new Class(*this));                                            \
      return copy.Get() != nullptr && copy->IsCopyComplete() &&                          \
                     copy->DeepCloneParameters() == 0                                    \
                 ? QmHandOver(copy)                                                      \
                 : nullptr;                                                              \
    }                                                                                    \
    QM_FEATURE_COPY_OUT_OF_MEMORY                                                        \
  }

// Hands the object of a holder over to a caller, who receives it without
// a reference of its own (count 0), as creators hand out new objects.
template <class T>
T* QmHandOver(QmCstPtr<T>& held) {
  T* object = held.Detach();
  if (object != nullptr) --object->m_uiCount;
  return object;
}

// The clone maps consulted while a feature-based entity is copied (per
// thread): a representation item found at index i of a source array
// stands for the item at index i of the matching target array. Installed
// only when all four arrays are given.
struct QmFeatureCloneMaps {
  const QmCountedPtrArray<QmStep>* m_pSecondarySource = nullptr;
  const QmCountedPtrArray<QmStep>* m_pPrimarySource = nullptr;
  const QmCountedPtrArray<QmStep>* m_pSecondaryTarget = nullptr;
  const QmCountedPtrArray<QmStep>* m_pPrimaryTarget = nullptr;
  QmMapPtrToPtr* m_pPointerMap = nullptr;
  bool IsInstalled() const {
    return m_pSecondarySource != nullptr && m_pPrimarySource != nullptr && m_pSecondaryTarget != nullptr &&
           m_pPrimaryTarget != nullptr;
  }
};
QM_KERNEL_API uint32_t SetFeatureCloneMaps(const QmFeatureCloneMaps& maps);
QM_KERNEL_API uint32_t GetFeatureCloneMaps(QmFeatureCloneMaps& maps);
QM_KERNEL_API QmMapPtrToPtr* GetFeatureCopyPointerMap();

// Counts the levels of a walk of a feature tree on this thread; Enter
// answers false past kQmFeatureTreeMaxDepth (the level is not taken).
class QM_KERNEL_API QmFeatureTreeLevel {
 public:
  QmFeatureTreeLevel();
  QmFeatureTreeLevel(const QmFeatureTreeLevel&) = delete;
  QmFeatureTreeLevel& operator=(const QmFeatureTreeLevel&) = delete;
  ~QmFeatureTreeLevel();
  bool IsTooDeep() const { return m_bTooDeep; }

 private:
  bool m_bTooDeep = false;
};
