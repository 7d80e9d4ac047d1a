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
  QmAnnotationTolSet(const QmAnnotationTolSet&) = delete;
  QmAnnotationTolSet& operator=(const QmAnnotationTolSet&) = delete;
  // Releases the names, then the QmAnnotationSet part (its entries).
  ~QmAnnotationTolSet() override;

  // A counted block of texts (core/QmCountedArrays.h).
  QmArrayBase<QmString> m_asNames;
};
