#pragma once
// QmAnnotationTolSet: an annotation set of tolerances with the names of
// its tolerance groups. Type id 1000704, PRC type 505.
#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationSet.h"

class QM_KERNEL_API QmAnnotationTolSet : public QmAnnotationSet {
  QM_IDENTITY(QmAnnotationTolSet)

 public:
  // The QmAnnotationSet defaults; no name.
  QmAnnotationTolSet() = default;
  // The QmAnnotationSet copy (children shared); no name.
  QmAnnotationTolSet(const QmAnnotationTolSet& other) : QmAnnotationSet(other) {}
  QmAnnotationTolSet& operator=(const QmAnnotationTolSet&) = delete;
  // Releases the names, then the QmAnnotationSet part (its entries).
  ~QmAnnotationTolSet() override;

  bool IsAnnotationTolSet() const override { return true; }

  // As for a set; the copies carry no name.
  QmAnnotationEntity* Clone(const MarkupArray* oldMarkups, const MarkupArray* newMarkups,
                            const ViewArray* oldViews, const ViewArray* newViews) const override;
  QmAnnotationEntity* CloneShallow() const override;
  QmAnnotationEntity* DeepClone(QmCloneRegistry& registry) const override;

  // A counted block of texts (core/QmCountedArrays.h).
  QmArrayBase<QmString> m_asNames;
};
