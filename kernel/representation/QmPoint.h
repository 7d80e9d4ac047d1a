#pragma once
// QmPoint: a point item (type id 1000051, PRC 236): the point (a sibling
// library object, counted), null when new.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObject.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmPoint : public QmRepresentationItem {
  QM_IDENTITY(QmPoint)

 public:
  QmPoint() = default;
  QmPoint(const QmPoint&) = delete;
  QmPoint& operator=(const QmPoint&) = delete;
  ~QmPoint() override;

  QmCstPtr<QmgCountedObject> m_pPoint;
};
