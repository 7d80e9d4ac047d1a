#pragma once
// QmAnnotationSet: a set of annotation entities (its children), each held
// by a counted reference. Type id 1000702, PRC type 505.
//
// The sets form a tree without loops: no set holds itself or a set above
// it. The recursive walks (search, removal, collection, copies) go no
// deeper than kQmAnnotationTreeMaxDepth levels of sets (QmAnnotationTreeDepth).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationEntity.h"

class QM_KERNEL_API QmAnnotationSet : public QmAnnotationEntity {
  QM_IDENTITY(QmAnnotationSet)

 public:
  // No child.
  QmAnnotationSet() = default;
  // The QmStep part copied; every child shared.
  QmAnnotationSet(const QmAnnotationSet&) = default;
  // Releases every child; the children of child sets released with it are
  // released by the same loop, not level within level.
  ~QmAnnotationSet() override;

  bool IsAnnotationSet() const override { return true; }

  // Appends the entity as a child unless it already is one, is null, is
  // this set or is a set that holds this one at any depth: the new child's
  // index, or 0xFFFFFFFF.
  uint32_t AddAnnotation(QmAnnotationEntity* entity);
  // Removes the entity from the children, searching the child sets too;
  // with removeEmptied, a child set left without children by the removal
  // is removed as well, at every level. True when the entity was found
  // (sets deeper than the depth limit are not searched).
  bool RemoveAnnotation(const QmAnnotationEntity* entity, bool removeEmptied);
  // The child indexes from this set down to the entity; a direct child is
  // preferred over a deeper occurrence. False (path unchanged) when the
  // entity is nowhere below (sets deeper than the depth limit are not
  // searched).
  bool FindPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const;
  // The children become those of source, which is left without any; a
  // copy of source's graphics and attributes, when it has them, replaces
  // this set's. 0; 0xFFFFFFFF, nothing changed, when this set lies below
  // source (it would come to hold itself).
  uint32_t TakeContent(QmAnnotationSet& source);

  void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                      QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities) override;
  void CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                          QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities) override;

  // The copy constructor, then each child replaced by its Clone. Past the
  // depth limit the children of a copy stay shared.
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  // The copy constructor (children shared).
  QmAnnotationEntity* CloneShallow() const override;
  // The copy constructor, then each child replaced by its DeepClone (a
  // child without one stays shared, as do all children past the depth
  // limit); recorded as this set's clone, and a set already copied in the
  // registry gives its recorded clone.
  QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const override;

  QmCountedPtrArray<QmAnnotationEntity> m_apEntries;

 protected:
  // Replaces the children of copy by their Clone or DeepClone.
  void CloneChildrenInto(QmAnnotationSet& copy, const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                         const ViewArray* oldViews, const ViewArray* newViews) const;
  void DeepCloneChildrenInto(QmAnnotationSet& copy, QmCloneRegistry& registry) const;
};
