#pragma once
// QmGxSourceForGx: the link from a geometry-library object to its kernel
// source: a copy of the source entity's graphics block, carried on the
// library object by a pointer attribute (QmGxAttributeTransfer.h) so that
// the kernel entities built back from it get the graphics again. No type
// identity: readers know it by the attribute that holds it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmGraphics.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmGxSourceForGx : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGxSourceForGx)

 public:
  QmGxSourceForGx() = default;
  explicit QmGxSourceForGx(const QmGraphics& graphics) : m_oGraphics(graphics) {}
  QmGxSourceForGx(const QmGxSourceForGx&) = delete;
  QmGxSourceForGx& operator=(const QmGxSourceForGx&) = delete;
  ~QmGxSourceForGx() override;

  const QmGraphics& GetGraphics() const { return m_oGraphics; }

 private:
  QmGraphics m_oGraphics;
};
