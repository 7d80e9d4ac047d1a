#pragma once
// QmStandard: the root of the stored drafting standards (a named set of
// standard attributes). A counted object with a type of its own, outside
// the entity roots. Type id 1001531.
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QM_KERNEL_API QmStandard : public QmgCountedObjectWithType {
  QM_IDENTITY(QmStandard)

 public:
  QmStandard() = default;
  QmStandard(const QmStandard&) = default;
  ~QmStandard() override;

  // The child standards (entries may be null).
  std::vector<QmCstPtr<QmStandard>> m_apChildren;
};
