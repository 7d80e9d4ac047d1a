#pragma once
// QmGraphicsInMemory: the graphics of the entities of a topology context
// kept in memory while the context is on disk: a byte array and an array
// of graphics blocks (count and capacity). Empty by default. No type
// identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmGraphics.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmGraphicsInMemory : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmGraphicsInMemory)

 public:
  QmGraphicsInMemory() = default;
  // The additional data cloned, the bytes copied, the graphics blocks made
  // anew with the layer, style and behaviour of the source's blocks.
  QmGraphicsInMemory(const QmGraphicsInMemory& other);
  QmGraphicsInMemory& operator=(const QmGraphicsInMemory&) = delete;
  // Frees the graphics blocks, then the bytes.
  ~QmGraphicsInMemory() override;

  QmTArray<unsigned char> m_aBytes;
  QmGraphics* m_pGraphics = nullptr;
  uint32_t m_uiGraphicsCount = 0;
  uint32_t m_uiGraphicsCapacity = 0;
};
