#pragma once
// QmPointSet: a set of points (type id 1000068, PRC 236). Its operations come with the
// representation items.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmPointSet : public QmRepresentationItem {
  QM_IDENTITY(QmPointSet)

 public:
  QmPointSet() = default;
  QmPointSet(const QmPointSet&) = delete;
  QmPointSet& operator=(const QmPointSet&) = delete;
  ~QmPointSet() override;
};
