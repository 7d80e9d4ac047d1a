#pragma once
// QmAnnotationEntity: the root of the annotation entities that group the
// markups of a part or a view (items, sets, tree elements). Type id
// 1000700.
//
// The tree has three copies:
// - Clone: a copy whose markups and views are replaced through parallel
//   arrays of old and new pointers (either pair may be missing);
// - CloneShallow: a copy that shares the children (and markup);
// - DeepClone: a copy made inside a deep copy of a part or occurrence,
//   through its clone registry: markups and views that already have a
//   recorded clone are replaced by it.
// Each returns a new entity with count 0 (the caller's first counted
// reference owns it), or null where the kind has no such copy.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

struct QmCloneRegistry;
class QmMarkup;
class QmView;
class ZRVQVisitor;

class QM_KERNEL_API QmAnnotationEntity : public QmStep {
  QM_IDENTITY(QmAnnotationEntity)

 public:
  using MarkupArray = QmArrayBase<QmMarkup*>;
  using ViewArray = QmArrayBase<QmView*>;

  QmAnnotationEntity() = default;
  QmAnnotationEntity(const QmAnnotationEntity&) = default;
  ~QmAnnotationEntity() override;

  virtual bool IsAnnotationSet() const { return false; }
  virtual bool IsAnnotationViewSet() const { return false; }
  virtual bool IsAnnotationTolSet() const { return false; }
  virtual bool IsReferenceFrame() const { return false; }

  // The visit of the annotation tree: a set enters its kind, accepts each
  // child and leaves; an item enters, accepts its markup (enter and leave
  // markup) and leaves; a tree element enters and leaves. A plain entity and
  // a reference frame visit nothing (0).
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // Appends the markups below this entity to markups, each once (compared
  // by identity), and, when entities is given, the items and sets passed
  // (each once). Nothing at this root.
  virtual void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                              QmArrayBase<QmCstPtr<QmAnnotationEntity>>* entities);
  // The same on arrays of counted-pointer entries, each new entry flagged.
  virtual void CollectMarkupPairs(QmArrayBase<QmCountedPtrEntry<QmMarkup>>& markups,
                                  QmArrayBase<QmCountedPtrEntry<QmAnnotationEntity>>* entities);

  // A plain entity: a new entity with a copy of the QmStep part.
  virtual QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                    const ViewArray* oldViews, const ViewArray* newViews) const;
  virtual QmAnnotationEntity* CloneShallow() const;
  // A plain entity has no deep copy: null.
  virtual QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const;
};

// The copy of a markup made when an annotation copy finds no replacement
// for it: a copy of the markup's own kind (QmMarkup::Clone), which refers
// to linked items of its own.
QM_KERNEL_API QmMarkup* QmCopyAnnotationMarkup(QmMarkup* markup);
