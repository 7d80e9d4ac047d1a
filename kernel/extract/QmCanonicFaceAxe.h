#pragma once
// QmCanonicFaceAxe: the axis of a canonical face (cylinder, cone, sphere,
// torus) found while extracting construction geometry. Its content comes
// with the parameter extraction.
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmCanonicFaceAxe : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmCanonicFaceAxe)

 public:
  QmCanonicFaceAxe() = default;
  QmCanonicFaceAxe(const QmCanonicFaceAxe&) = delete;
  QmCanonicFaceAxe& operator=(const QmCanonicFaceAxe&) = delete;
  ~QmCanonicFaceAxe() override;
};
