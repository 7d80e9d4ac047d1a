#pragma once
// QmSceneDisplayParameters: the scene of a view: activity, lights,
// camera, clipping planes, background style and the default styles per
// entity type. Type id 1001641 (shared with an IFC class), PRC type 741.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QmgPlane;

class QM_KERNEL_API QmSceneDisplayParameters : public QmPRCBase {
  QM_IDENTITY(QmSceneDisplayParameters)

 public:
  // Not active; no clipping plane; background style -1; no default style.
  QmSceneDisplayParameters() = default;
  QmSceneDisplayParameters(const QmSceneDisplayParameters&) = default;
  // Frees its three arrays.
  ~QmSceneDisplayParameters() override;

  uint16_t m_usIsActive = 0;
  QmTArray<QmgPlane*> m_apClippingPlanes;
  int32_t m_iBackgroundStyle = -1;
  QmTArray<unsigned short> m_ausDefaultStyles;
  QmTArray<unsigned int> m_auiDefaultStyleTypes;
};
