#pragma once
// QmRgbColors: the session's colour table, three floats (red, green,
// blue) per colour. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmRgbColors : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmRgbColors)

 public:
  // No colour.
  QmRgbColors() = default;
  QmRgbColors(const QmRgbColors&) = default;
  // Frees the component array.
  ~QmRgbColors() override;

  uint32_t GetCount() const { return m_afComponents.GetCount() / 3; }
  // The index of an equal colour (components equal at 1/255 resolution),
  // else of the appended colour.
  uint32_t AddColor(float red, float green, float blue);

  QmTArray<float> m_afComponents;
};
