#pragma once
// QmCanonicFaceAxe: the axis of a face that is a piece of a cylinder (or a
// cone of revolution), found by ExtractCanonicFaceAxes: the face asked for
// (-1 when all faces were), a point of the axis at the middle of the face's
// extent along it, the axis direction, the reference direction of the
// circle's placement, the extent along the axis and the radius.
#include <cstdint>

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

  int32_t m_iFace = -1;
  double m_adAxisPoint[3] = {0.0, 0.0, 0.0};
  double m_adAxisDirection[3] = {0.0, 0.0, 0.0};
  double m_adReferenceDirection[3] = {0.0, 0.0, 0.0};
  double m_dHeight = 0.0;
  double m_dRadius = 0.0;
};
