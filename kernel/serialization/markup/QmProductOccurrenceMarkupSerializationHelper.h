#pragma once
// QmProductOccurrenceMarkupSerializationHelper: the markups block of a
// product occurrence. An occurrence without annotation entities of its own
// has an empty block, even when its prototype has annotations.
#include "base/QmKernelExport.h"
#include "serialization/markup/QmProductMarkupSerializationHelper.h"

class QmProductOccurrence;

class QM_KERNEL_API QmProductOccurrenceMarkupSerializationHelper : public QmProductMarkupSerializationHelper {
 public:
  // No entity.
  QmProductOccurrenceMarkupSerializationHelper() = default;
  explicit QmProductOccurrenceMarkupSerializationHelper(QmProductOccurrence* occurrence);
  // The entity, the written and declared counts and the markups.
  QmProductOccurrenceMarkupSerializationHelper(const QmProductOccurrenceMarkupSerializationHelper& other);
  QmProductOccurrenceMarkupSerializationHelper& operator=(const QmProductOccurrenceMarkupSerializationHelper&) =
      delete;
  ~QmProductOccurrenceMarkupSerializationHelper() override;

  QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() override;
  const QmCountedPtrArray<QmAnnotationEntity>& GetMarkups() const override;
  void ReserveMarkups(uint32_t count) override;
  void AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) override;
  const QmCountedPtrArray<QmView>* GetViews() const override;
  QmPRCAllBase* GetEntity() const override;

 private:
  QmProductOccurrence* m_pEntity = nullptr;
};
