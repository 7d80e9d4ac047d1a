#pragma once
// QmProductMarkupSerializationHelper: the markups block of one part
// definition, product definition or product occurrence while it is
// written, prepared or read: the markups the entity's annotation items
// designate, the counts of the native block, and the links from linked
// items to markups not read yet, kept as pending references and resolved
// when the block ends. Its subclasses adapt it to the three entity classes
// (the entity is not counted; the helper lives for one block).
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "serialization/prc/QmPRCIdentifier.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmView.h"

class QmPartDefinition;
class QmProductDefinition;
class QmDeserializationHelper;

// A link whose target waits for the end of the block.
struct QM_KERNEL_API QmPendingMarkupReference {
  QmCstPtr<QmPRCAllBase> m_pFather;              // the markup that owns the linked item
  QmCstPtr<QmMarkupLinkedItem> m_pLinkedItem;    // whose target waits
  QmPRCIdentifier m_oFileStructure;              // of the target
  uint32_t m_uiType = 0;                         // PRC type code of the target
  int32_t m_iIndex = -1;                         // its identifier; -1: no reference
  uint32_t m_auiWords[3] = {0, 0, 0};            // the rest of the reference, as read
};

class QM_KERNEL_API QmProductMarkupSerializationHelper {
 public:
  QmProductMarkupSerializationHelper() = default;
  QmProductMarkupSerializationHelper(const QmProductMarkupSerializationHelper&) = delete;
  QmProductMarkupSerializationHelper& operator=(const QmProductMarkupSerializationHelper&) = delete;
  virtual ~QmProductMarkupSerializationHelper();

  // The entity's annotation entities, their capacity, one more (appended
  // unless present), its views (null for an entity without views), the
  // entity.
  virtual QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() = 0;
  virtual const QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() const = 0;
  virtual void ReserveMarkups(uint32_t count) = 0;
  virtual void AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) = 0;
  virtual const QmCountedPtrArray<QmView>* GetViews() const = 0;
  virtual QmPRCAllBase* GetEntity() const = 0;

  // The markup's position among the block's markups, -1 when absent.
  int32_t FindMarkupIndex(const QmMarkup* markup) const;
  // The markup at the position; null for -1 or a position not below the
  // declared count (or beyond the markups held).
  QmMarkup* GetMarkup(int32_t position) const;
  // Appends a copy of the entry; a later entry for the same linked item
  // takes over its place in the pending index.
  void AddPendingReference(const QmPendingMarkupReference& entry);
  // Each pending linked item owned by the markup: its last entry receives
  // the markup as father when it has none.
  void AttachFathers(QmMarkup& markup);
  // Over the pending entries in order (those without linked item passed
  // over): an entry with a reference gives a linked item without target
  // the markup the read data finds for it, and records the father as a
  // father of the target; an entry without reference records its father
  // on the linked item's target.
  void ResolvePendingMarkupReferences(QmDeserializationHelper& readData);

  const std::vector<QmPendingMarkupReference>& GetPendingReferences() const { return m_aPending; }

  std::vector<QmCstPtr<QmMarkup>> m_aMarkups;
  uint32_t m_uiDeclaredCount = 0;
  uint32_t m_uiWrittenCount = 0;

 protected:
  // The markups the entity designates (collected by its class).
  void TakeMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& collected);
  // What a helper without entity answers.
  QmCountedPtrArray<QmAnnotationEntity> m_aNoMarkups;

 private:
  std::vector<QmPendingMarkupReference> m_aPending;
  std::map<const QmMarkupLinkedItem*, uint32_t> m_oPendingIndex;
};

class QM_KERNEL_API QmPartDefinitionMarkupSerializationHelper : public QmProductMarkupSerializationHelper {
 public:
  // The markups its annotation items designate (none for null).
  explicit QmPartDefinitionMarkupSerializationHelper(QmPartDefinition* part);
  QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() override;
  const QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() const override;
  void ReserveMarkups(uint32_t count) override;
  void AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) override;
  const QmCountedPtrArray<QmView>* GetViews() const override;
  QmPRCAllBase* GetEntity() const override;

 private:
  QmPartDefinition* m_pEntity;
};

class QM_KERNEL_API QmProductDefinitionMarkupSerializationHelper : public QmProductMarkupSerializationHelper {
 public:
  explicit QmProductDefinitionMarkupSerializationHelper(QmProductDefinition* definition);
  QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() override;
  const QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() const override;
  void ReserveMarkups(uint32_t count) override;
  void AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) override;
  // A product definition has no views.
  const QmCountedPtrArray<QmView>* GetViews() const override { return nullptr; }
  QmPRCAllBase* GetEntity() const override;

 private:
  QmProductDefinition* m_pEntity;
};
