#pragma once
// QmLight: an ambient light (colours and intensity); its fields come
// with the graphics subsystem. Type id 1001631, PRC type 731.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLight : public QmPRCBase {
  QM_IDENTITY(QmLight)

 public:
  QmLight() = default;
  QmLight(const QmLight&) = default;
  ~QmLight() override;

  // The kind of light: 0 ambient, 1 point, 2 directional, 3 spot.
  virtual int32_t GetLightType() const { return 0; }
};
