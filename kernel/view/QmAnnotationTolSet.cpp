/*
 * Adds release and copying for a tolerance set on top of the base set's child-copy helpers; the
 * copies start from a constructor that shares the children and leaves the names empty.
 */
#include "view/QmAnnotationTolSet.h"

#include "core/QmCloneRegistry.h"
#include "core/QmCountedArrays.h"
#include "core/QmDeepCloner.h"
#include "core/QmHandOut.h"

QM_CHECK_IDENTITY(QmAnnotationTolSet, QmAnnotationSet);

QmAnnotationTolSet::~QmAnnotationTolSet() { ClearStringArray(m_asNames); }

QmAnnotationEntity* QmAnnotationTolSet::Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                                              const ViewArray* oldViews, const ViewArray* newViews) const {
  QmCstPtr<QmAnnotationTolSet> copy(new QmAnnotationTolSet(*this));
  CloneChildrenInto(*copy, oldMarkups, newMarkups, oldViews, newViews);
  return QmHandOut(copy);
}

QmAnnotationEntity* QmAnnotationTolSet::CloneShallow() const { return new QmAnnotationTolSet(*this); }

QmAnnotationEntity* QmAnnotationTolSet::DeepClone(QmCloneRegistry& registry) const {
  if (auto* recorded = dynamic_cast<QmAnnotationEntity*>(registry.GetClone(this))) return recorded;
  QmCstPtr<QmAnnotationTolSet> copy(new QmAnnotationTolSet(*this));
  // Recorded before the children are copied, so that a lookup of this set during their DeepClone
  // finds this copy instead of starting a second one.
  QmDeepCloner::SetClone(&registry, this, copy.Get());
  DeepCloneChildrenInto(*copy, registry);
  return QmHandOut(copy);
}
