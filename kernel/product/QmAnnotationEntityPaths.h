#pragma once
// Operations on an array of annotation entities that occurrences, part
// definitions and product definitions share: the index path to an entity
// through nested annotation sets, the entity at a path, removal (with the
// sets it empties), and the collection of the markups they hold.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmAnnotationEntity;
class QmAnnotationItem;
class QmMarkup;

namespace qm::product {

// Appends to path the indexes that lead to the entity (first the index in
// entities, then inside each set); false (path unchanged) when absent.
QM_KERNEL_API bool FindAnnotationEntityPath(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                                            const QmAnnotationEntity* entity, QmTArray<uint32_t>& path);
// The entity the path leads to (counted), or null for an empty path, an
// index past a count or a middle element that is not a set.
QM_KERNEL_API QmCstPtr<QmAnnotationEntity> GetAnnotationEntityByPath(
    const QmCountedPtrArray<QmAnnotationEntity>& entities, const QmTArray<uint32_t>& path);
// Removes the entity from the array or from the set that holds it; with
// removeEmptiedSet a set left empty goes too. Whether something went.
QM_KERNEL_API bool RemoveAnnotationEntity(QmCountedPtrArray<QmAnnotationEntity>& entities,
                                          const QmAnnotationEntity* entity, bool removeEmptiedSet);
// Every annotation item (inside sets too) adds its markup and, when items
// is given, itself, without duplicates.
QM_KERNEL_API void CollectAnnotationMarkups(const QmCountedPtrArray<QmAnnotationEntity>& entities,
                                            QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                            QmArrayBase<QmCstPtr<QmAnnotationItem>>* items);

}  // namespace qm::product
