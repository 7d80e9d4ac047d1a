#pragma once
// QmDrawingRepresentationItem: the root of the representation items of
// drawings. Type id 1000162, PRC type 0.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmDrawingRepresentationItem : public QmRepresentationItem {
  QM_IDENTITY(QmDrawingRepresentationItem)

 public:
  QmDrawingRepresentationItem() = default;
  // The QmRepresentationItem copy.
  QmDrawingRepresentationItem(const QmDrawingRepresentationItem& other);
  ~QmDrawingRepresentationItem() override;
};
