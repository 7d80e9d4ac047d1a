#pragma once
// QmAnnotationViewSet: an annotation set that belongs to a view. Type id
// 1000703, PRC type 505.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmAnnotationSet.h"

class QmView;

class QM_KERNEL_API QmAnnotationViewSet : public QmAnnotationSet {
  QM_IDENTITY(QmAnnotationViewSet)

 public:
  // The QmAnnotationSet defaults, in no view.
  QmAnnotationViewSet() = default;
  QmAnnotationViewSet(const QmAnnotationViewSet&) = delete;
  QmAnnotationViewSet& operator=(const QmAnnotationViewSet&) = delete;
  ~QmAnnotationViewSet() override;

  QmView* GetView() const { return m_pView; }

  // The view the set belongs to (not owned); null: none.
  QmView* m_pView = nullptr;
};
